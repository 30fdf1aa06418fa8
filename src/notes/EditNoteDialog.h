#pragma once

#include <string>

#include "notes/NoteEditorDialog.h"

// Changes the text of a stored note. Its title names the note by its identifier without braces.
class EditNoteDialog final : public NoteEditorDialog {
    Q_OBJECT

public:
    EditNoteDialog(const Platform& platform, std::string id, QWidget* parent);

    // False when the database could not be read: the dialog must not run, or OK would overwrite the note with an
    // empty text.
    bool Loaded() const { return m_loaded; }
    // Whether OK changed a stored note. A note deleted meanwhile is not brought back: OK offers to keep the text
    // as a new note instead, whose identifier is then AddedId.
    bool Changed() const { return m_changed; }
    const std::string& AddedId() const { return m_addedId; }
    const std::string& Id() const { return m_id; }
    const QString& SavedText() const { return m_savedText; }

    // The title of the edit dialog of a note: while one is open, no second one opens for the same note.
    static QString TitleFor(QStringView id);

private:
    bool Save(const QString& text) override;

    std::string m_id;
    bool m_loaded = false;
    bool m_changed = false;
    std::string m_addedId;
    QString m_savedText;
};
