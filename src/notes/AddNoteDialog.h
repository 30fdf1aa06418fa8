#pragma once

#include <string>

#include "notes/CNoteEditorDlg.h"

// Adds a note. Once it is accepted, NewId names the stored note.
class CAddNoteDlg final : public CNoteEditorDlg {
    Q_OBJECT

public:
    CAddNoteDlg(const Platform& platform, QWidget* parent);

    const std::string& NewId() const { return m_newId; }

private:
    bool Save(const QString& text) override;

    std::string m_newId;
};
