// velmora-updater: shows the installed and the available version of Velmora and opens the download page on request.
#include <QApplication>

#include "platform/Browser.h"
#include "platform/InterfaceLanguage.h"
#include "platform/LocalisedText.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceSource.h"
#include "web/UpdaterWindow.h"
#include "web/WebAddresses.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InitBuiltInResources();
    // The program's own language choice: the configured one, else the one of the user's locale.
    const ProgramFolder folder = ProgramFolder::OfExecutable();
    const int language = LanguageIndexFromConfig(folder.ConfigFile());
    SetCurrentLanguage(language, folder.LanguageTextFile(LanguageCode(language)));

    SystemBrowser browser;
    UpdaterWindow window(browser, UpdateServerAddress(), DownloadPageAddress());
    window.show();
    window.Check();
    return app.exec();
}
