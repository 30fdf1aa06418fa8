#pragma once

#include <QString>

#include "platform/InterfaceLanguage.h"

class ProgramFolder;

// The language the interface uses for this run and the files it comes from.
struct LanguageChoice {
    int index = 0;
    QString textFile;
    QString libraryFile;
    bool libraryLoaded = false;
};

// Chooses the language, makes it current for the text lookups and loads its resource library (the built-in
// resources stay in use when it cannot be loaded).
LanguageChoice SelectLanguage(const ProgramFolder& folder);
