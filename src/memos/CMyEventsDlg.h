#pragma once

#include <QWidget>

#include "platform/Platform.h"

// The memo page of the main window: the list of memos and their editors.
class CMyEventsDlg final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMyEventsDlg)

public:
    explicit CMyEventsDlg(const Platform& platform, QWidget* parent = nullptr);

private:
    const Platform& m_platform;
    QWidget* m_form = nullptr;
};
