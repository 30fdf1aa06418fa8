/*
 * Builds the one text box shared by the note add and edit dialogs and checks its text when OK is
 * pressed. The constructor loads the layout, finds the box and both buttons, and calls ShowText
 * with an empty text so that even an empty box types in the notes' format. ShowText replaces the
 * whole content and resets every character to NoteEditorFont in black. OnOk refuses text that is
 * too long or that the store cannot hold, and each refusal shows a message and keeps the dialog
 * open. Otherwise it hands the plain text to the subclass's Save and closes the dialog only when
 * Save returns true.
 */
#include "notes/NoteEditorDialog.h"

#include <QPushButton>
#include <QTextEdit>

#include "notes/NoteRules.h"
#include "platform/LocalisedText.h"
#include "platform/MessageBoxes.h"
#include "platform/ResourceSource.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

QFont NoteEditorFont()
{
    // No Linux system has a font of this name: it is served by a Chinese serif (Song/Ming style) font, or by
    // WenQuanYi where none is installed.
    static const bool substituted = [] {
        // The static's initialiser runs only on the first call, so the substitutions are
        // registered once however many dialogs ask for the font.
        QFont::insertSubstitutions(
            u"宋体"_s, { u"AR PL UMing CN"_s, u"Noto Serif CJK SC"_s, u"WenQuanYi Micro Hei"_s });
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(u"宋体"_s);
    font.setPointSize(10);
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

NoteEditorDialog::NoteEditorDialog(const Platform& platform, QStringView layout, QStringView section, QWidget* parent)
    : QDialog(parent)
    , m_platform(platform)
    , m_section(section.toString())
{
    QWidget* form = LoadDialogLayout(layout, this);
    m_text = RequireChild<QTextEdit>(form, u"edit_content");
    m_text->setAcceptRichText(true);
    m_text->document()->setDefaultFont(NoteEditorFont());
    // An empty text still sets the box's current format, so the first letter typed in a new note
    // already comes out bold and black.
    ShowText(QString());
    connect(RequireChild<QPushButton>(form, u"button_ok"), &QPushButton::clicked, this, &NoteEditorDialog::OnOk);
    connect(RequireChild<QPushButton>(form, u"button_cancel"), &QPushButton::clicked, this, &QDialog::reject);
}

NoteEditorDialog::~NoteEditorDialog() = default;

void NoteEditorDialog::ShowText(const QString& text)
{
    // setPlainText drops all earlier formatting. The whole document is then selected so existing
    // text takes the format, and setCurrentCharFormat makes text typed afterwards take it as well.
    m_text->setPlainText(text);
    QTextCharFormat format;
    format.setFont(NoteEditorFont());
    format.setForeground(Qt::black);
    QTextCursor all(m_text->document());
    all.select(QTextCursor::Document);
    all.setCharFormat(format);
    m_text->setCurrentCharFormat(format);
    m_text->moveCursor(QTextCursor::End);
}

void NoteEditorDialog::OnOk()
{
    const QString text = m_text->toPlainText();
    // The size is counted in UTF-16 units: 451 units is refused and 450 passes.
    if (text.size() > kMaxNoteLength) {
        m_platform.messageBoxes.Show(this, Text(m_section, u"content_too_long"), u"Velmora"_s);
        return;
    }
    // Each character the store cannot hold is listed once in the message, joined by spaces into
    // the text's placeholder.
    if (const QStringList lost = UnstorableCharacters(text); !lost.isEmpty()) {
        m_platform.messageBoxes.Show(
            this, FillPlaceholders(Text(m_section, u"unsupported_characters"), { lost.join(u' ') }), u"Velmora"_s);
        return;
    }
    if (Save(text)) {
        accept();
    }
}
