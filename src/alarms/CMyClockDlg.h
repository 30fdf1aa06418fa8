#pragma once

#include <QWidget>

#include "platform/Platform.h"

// The alarm page of the main window: the list of stored alarms and their editors.
class CMyClockDlg final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMyClockDlg)

public:
    explicit CMyClockDlg(const Platform& platform, QWidget* parent = nullptr);

private:
    const Platform& m_platform;
    QWidget* m_form = nullptr;
};
