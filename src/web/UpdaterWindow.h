#pragma once

#include <optional>
#include <string>

#include <QWidget>

#include "web/UpdateCheck.h"

class Browser;
class MessageBoxes;
class QLabel;
class QPushButton;

// The updater's window: the installed and the available version, and the way to the download page. It replaces no
// files itself; on this system the package manager or the user installs a new version.
class UpdaterWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdaterWindow)

public:
    UpdaterWindow(Browser& browser, MessageBoxes& messageBoxes, QString server, QString downloadPage,
        int timeLimitMs = kVersionTimeLimitMs, QWidget* parent = nullptr);

    // Asks the update server for its newest version; the window shows the answer when it comes, or that the server
    // could not be reached once timeLimitMs have passed.
    void Check();

private:
    void ShowAnswer(const std::optional<std::string>& remoteVersion);

    Browser& m_browser;
    MessageBoxes& m_messageBoxes;
    QString m_downloadPage;
    QLabel* m_available = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_download = nullptr;
    VersionQuery m_query;
};
