#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

class ProgramFolder;

// The clock skins: one folder each under Theme in the program folder.
QString ThemeFolder(const ProgramFolder& programFolder);

// The folder of a skin by its name, or none for a name that could lead out of the Theme folder or is not a skin's:
// empty, with a slash, or beginning with a dot (which also rules out "." and "..").
std::optional<QString> SkinFolderPath(const QString& themeFolder, const QString& name);

// Where a skin's folder really is, every link on the way followed; none when the name is not a skin's (as above)
// or when that place is not a folder inside the Theme folder. A skin may link to another skin's folder, never out
// of the Theme folder.
std::optional<QString> ResolveSkinFolder(const QString& themeFolder, const QString& name);

// The skins in the Theme folder: every folder whose name does not begin with a dot. A directory has no order of its
// own on Linux, so they are listed by name (ignoring case, then by code units), which keeps the menu and the skin
// taken when none is chosen the same from run to run.
QStringList ListSkins(const QString& themeFolder);

// A skin whose folder name says so has a second dial (dial1.png) that takes turns with the first every second.
bool IsButterflySkin(const QString& name);

// A file a skin's setting.xml names, inside the skin's folder; none for an absolute name or one with a ".." part.
std::optional<QString> SkinFilePath(const QString& skinFolder, const QString& file);

// The bytes of a file a skin names, read so that no file can swamp the program or hold it up: none for a name
// SkinFilePath refuses, when the file's real place is not inside the skin's folder, when it is not a regular file (a
// device, a FIFO, a socket), when it holds more than maxBytes or when it cannot be read. A FIFO is opened without
// waiting for a writer, and at most maxBytes + 1 bytes are ever read.
std::optional<QByteArray> ReadSkinFile(const QString& skinFolder, const QString& file, qint64 maxBytes);
