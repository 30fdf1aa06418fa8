/*
 * Reads the language index from the config file, derives its text and library files from the
 * language code, makes the language current for the text lookups, and then loads its library.
 */
#include "app/LanguageSelection.h"

#include "platform/InterfaceLanguage.h"
#include "platform/LanguageLibrary.h"
#include "platform/LocalisedText.h"
#include "platform/ProgramFolder.h"

LanguageChoice SelectLanguage(const ProgramFolder& folder)
{
    LanguageChoice choice;
    choice.index = LanguageIndexFromConfig(folder.ConfigFile());
    const QString code = LanguageCode(choice.index);
    choice.textFile = folder.LanguageTextFile(code);
    choice.libraryFile = folder.LanguageLibraryFile(code);
    SetCurrentLanguage(choice.index, choice.textFile);
    choice.libraryLoaded = LanguageLibrary::Use(choice.libraryFile);
    return choice;
}
