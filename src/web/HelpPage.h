#pragma once

#include <QWidget>

#include "platform/Platform.h"

// The help page of the main window: the product, its version and the link that starts the updater.
class HelpPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpPage)

public:
    explicit HelpPage(const Platform& platform, QWidget* parent = nullptr);

private:
    const Platform& m_platform;
    QWidget* m_form = nullptr;
};
