#pragma once

#include "memos/MemoEditorDialog.h"

// Adds a memo: opens maximised with the default title and the text ready for typing.
class AddMemoDialog final : public MemoEditorDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddMemoDialog)

public:
    explicit AddMemoDialog(const Platform& platform, QWidget* parent = nullptr);
    ~AddMemoDialog() override;

protected:
    bool Save(const QByteArray& rtf, const QString& title) override;
};
