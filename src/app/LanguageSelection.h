#pragma once

#include <QString>

class ProgramFolder;

// The language the interface uses for this run and the files it comes from.
struct LanguageChoice {
    int index = 0;
    QString textFile;
    QString libraryFile;
    bool libraryLoaded = false;
};

// The key "language" of section "settings": "eng", "zh_cn", "zh_tw" or "zh_hk" exactly; anything else, a missing
// key or file included, leaves the choice to the system locale.
int LanguageIndexFromConfig(const QString& configFile);
int LanguageFromSystem();
int LanguageIndexFromLocaleId(int localeId);
QString LanguageCode(int index);

// Chooses the language, makes it current for the text lookups and loads its resource library (the built-in
// resources stay in use when it cannot be loaded).
LanguageChoice SelectLanguage(const ProgramFolder& folder);
