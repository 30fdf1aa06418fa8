#pragma once

#include <QHash>
#include <QString>

// INI files as the program's configuration and language files use them: section and key names are matched without
// regard to case, the first match wins, a missing file, section or key reads as the empty text, and at most
// kMaxIniValueLength UTF-16 units of a value are returned. Files are UTF-8.
inline constexpr qsizetype kMaxIniValueLength = 999;

QString ReadIniValue(const QString& path, QStringView section, QStringView key);

// Every value of a file at once, by IniValueKey, under the same rules: for a file read many times over.
QHash<QString, QString> ReadIniValues(const QString& path);
QString IniValueKey(QStringView section, QStringView key);

// Sets one key, creating the file, section or key when missing. Every other byte of the file stays as it was, so a
// hand-edited file keeps its comments, order and line endings. The file is replaced atomically.
bool WriteIniValue(const QString& path, QStringView section, QStringView key, QStringView value);
