#pragma once

#include <QWidget>

#include "platform/Platform.h"

// The settings page of the main window; every change is stored at once.
class CSoftSettingDlg final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSoftSettingDlg)

public:
    explicit CSoftSettingDlg(const Platform& platform, QWidget* parent = nullptr);

private:
    const Platform& m_platform;
    QWidget* m_form = nullptr;
};
