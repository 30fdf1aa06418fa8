#pragma once

#include <QWidget>

#include "platform/Platform.h"

class QTextBrowser;

// The help page of the main window: the product, its version, the link that starts the updater and the manual.
class HelpPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpPage)

public:
    explicit HelpPage(const Platform& platform, QWidget* parent = nullptr);

private:
    const Platform& m_platform;
    QWidget* m_form = nullptr;
    QTextBrowser* m_manual = nullptr;
};
