#pragma once

#include "memos/CMemoEditorDlg.h"

// Adds a memo: opens maximised with the default title and the text ready for typing.
class CAddEventDlg final : public CMemoEditorDlg {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAddEventDlg)

public:
    explicit CAddEventDlg(const Platform& platform, QWidget* parent = nullptr);
    ~CAddEventDlg() override;

protected:
    bool Save(const QString& rtf, const QString& title) override;
};
