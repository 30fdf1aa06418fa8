#pragma once

#include <QDialog>

#include "platform/Platform.h"

class QTextEdit;

// What the add and edit dialogs of a note share: one text box that starts every text in the notes' own format
// (bold 10-point black 宋体), and the length check on OK. Only the plain text is kept; formatting typed in the box
// is lost on saving.
class NoteEditorDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteEditorDialog)

public:
    ~NoteEditorDialog() override;

    QTextEdit* TextBox() const { return m_text; }
    void OnOk();

protected:
    NoteEditorDialog(const Platform& platform, QStringView layout, QStringView section, QWidget* parent);

    // Stores the text; false when the database failed, and the dialog then stays open so nothing typed is lost.
    virtual bool Save(const QString& text) = 0;

    const Platform& PlatformServices() const { return m_platform; }
    void ShowText(const QString& text);

private:
    const Platform& m_platform;
    QString m_section;
    QTextEdit* m_text = nullptr;
};

// The character format every note text starts in.
QFont NoteEditorFont();
