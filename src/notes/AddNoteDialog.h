#pragma once

#include <string>

#include "notes/NoteEditorDialog.h"

// Adds a note. Once it is accepted, NewId names the stored note.
class AddNoteDialog final : public NoteEditorDialog {
    Q_OBJECT

public:
    AddNoteDialog(const Platform& platform, QWidget* parent);

    const std::string& NewId() const { return m_newId; }

private:
    bool Save(const QString& text) override;

    std::string m_newId;
};
