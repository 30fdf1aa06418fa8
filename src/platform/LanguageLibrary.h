#pragma once

#include <QString>

// The resource library of the interface language (a Qt binary resource file of layouts, menus and pictures),
// registered under :/library for the rest of the run once it has passed its checks.
class LanguageLibrary final {
public:
    // Loads the library when it is exactly as the build made it: it must match the checksum written beside it
    // ("<file>.sha256"). False, with nothing registered, otherwise or while another library is in use.
    static bool Use(const QString& libraryFile);
    static bool InUse();
    // Lets go of the library; tests that load one end with it.
    static void Release();

    // The resource path an item of the library has ("dialog_144.ui" -> ":/library/dialog_144.ui").
    static QString ItemPath(QStringView name);
};
