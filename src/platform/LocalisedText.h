#pragma once

#include <functional>
#include <initializer_list>

#include <QString>

// The interface language chosen at start-up, for the rest of the run: 0 English, 1 Simplified Chinese, 2 Traditional
// Chinese (Taiwan), 3 Traditional Chinese (Hong Kong).
enum LanguageIndex : int {
    kEnglish = 0,
    kSimplifiedChinese = 1,
    kTraditionalChineseTaiwan = 2,
    kTraditionalChineseHongKong = 3
};

void SetCurrentLanguage(int index, const QString& textFile);
int CurrentLanguageIndex();
const QString& CurrentLanguageTextFile();

// A value of a language or configuration file with every backslash-n pair turned into a line break.
QString GetIniText(QStringView section, QStringView key, const QString& file);

// Puts the values, in order, in the places of the "%s" marks of a language text.
QString FillPlaceholders(QString text, std::initializer_list<QString> values);

// The text shown to the user for a section and key of the current language file. English texts get one blank
// before and after, which keeps them off the edges of the controls they are placed in.
QString Text(QStringView section, QStringView key);

// The texts of one section of the current language file, by key: what the code that words things for several
// sections is handed.
using SectionText = std::function<QString(QStringView key)>;
SectionText SectionTexts(QStringView section);
