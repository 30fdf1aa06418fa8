#pragma once

#include <string>

#include "memos/MemoEditorDialog.h"

// Edits a stored memo: its title shows when it was added and last changed.
class EditMemoDialog final : public MemoEditorDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditMemoDialog)

public:
    EditMemoDialog(const Platform& platform, std::string id, QWidget* parent = nullptr);
    ~EditMemoDialog() override;

    // Whether the memo was found (it may have been deleted meanwhile) and read.
    bool Loaded() const { return m_loaded; }

protected:
    bool Save(const QByteArray& rtf, const QString& title) override;

private:
    std::string m_id;
    bool m_loaded = false;
};
