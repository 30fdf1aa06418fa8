#pragma once

#include <QWidget>

#include "platform/Platform.h"

// The notes page of the main window: the list of desktop notes and their editors.
class CMyNotesDlg final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMyNotesDlg)

public:
    explicit CMyNotesDlg(const Platform& platform, QWidget* parent = nullptr);

private:
    const Platform& m_platform;
    QWidget* m_form = nullptr;
};
