/*
 * Builds the shared memo editor from a layout: the title box and buttons come from the form, and a
 * rich-text editor is laid over a placeholder widget that is then hidden. OpenText and the
 * editor's Loaded signal keep OK disabled while text is loading. OnOk screens the title and then
 * calls the subclass's Save, closing only when Save returns true. reject asks before closing only
 * when HasChanges finds a change, and the event filter swaps the default title out and back in as
 * the title box gains and loses focus.
 */
#include "memos/MemoEditorDialog.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "controls/RichTextEditor.h"
#include "platform/LocalisedText.h"
#include "platform/MessageBoxes.h"
#include "platform/ResourceSource.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

QString DefaultMemoTitle()
{
    return Text(u"AddEvent", u"default_title");
}

namespace {

// A blank title is shown as the default one once the box is left, so the two count as the same.
QString ShownTitle(const QString& title)
{
    // Example: a title of two spaces and the default title both give the default here, so opening
    // with the default and leaving the box blank counts as no change.
    return title.trimmed().isEmpty() ? DefaultMemoTitle() : title;
}

} // namespace

MemoEditorDialog::MemoEditorDialog(
    const Platform& platform, QStringView layout, QStringView placeholder, QWidget* parent)
    : QDialog(parent)
    , m_platform(platform)
    , m_form(LoadDialogLayout(layout, this))
    , m_title(RequireChild<QLineEdit>(m_form, u"edit_1066"))
    , m_ok(RequireChild<QPushButton>(m_form, u"button_ok"))
    , m_cancel(RequireChild<QPushButton>(m_form, u"button_cancel"))
{
    // The editor grows with the dialog (resizeEvent), so this dialog, unlike the others, may be made larger.
    setMinimumSize(size());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QWidget* place = RequireChild<QWidget>(m_form, placeholder);
    m_editor = new RichTextEditor(platform, m_form);
    m_editor->setObjectName(u"richedit_32819"_s);
    // The placeholder's rectangle is only the starting place; Arrange, called at the end of the
    // constructor, sets the editor's real size.
    m_editor->setGeometry(place->geometry());
    place->hide();
    // Made after the layout's buttons, the editor would come after them in the tab order: it follows the title.
    setTabOrder(m_title, m_editor);
    // Lets eventFilter see the title box's focus changes.
    m_title->installEventFilter(this);
    // Enter in the title box goes on to the text rather than closing the dialog.
    connect(m_title, &QLineEdit::returnPressed, m_editor, [this] { m_editor->setFocus(); });
    connect(m_ok, &QPushButton::clicked, this, &MemoEditorDialog::OnOk);
    // While text is loading OpenText leaves OK disabled, and this signal enables it again.
    connect(m_editor, &RichTextEditor::Loaded, m_ok, [this] { m_ok->setEnabled(true); });
    connect(m_cancel, &QPushButton::clicked, this, &MemoEditorDialog::reject);
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    Arrange();
}

MemoEditorDialog::~MemoEditorDialog() = default;

void MemoEditorDialog::SetOpeningTitle(const QString& title)
{
    m_title->setText(title);
    // Recorded as given, untrimmed; HasChanges passes both sides through ShownTitle before
    // comparing them.
    m_openingTitle = title;
}

bool MemoEditorDialog::HasChanges() const
{
    return m_editor->IsModified() || ShownTitle(m_title->text()) != ShownTitle(m_openingTitle);
}

void MemoEditorDialog::OpenText(QByteArray rtf)
{
    m_editor->LoadRtf(std::move(rtf));
    m_ok->setEnabled(!m_editor->IsLoading());
}

void MemoEditorDialog::OnOk()
{
    if (m_editor->IsLoading()) {
        return;
    }
    // On any character the store cannot hold, the characters are listed with spaces between them,
    // and the dialog stays open with nothing saved.
    if (const QStringList lost = UnstorableCharacters(m_title->text()); !lost.isEmpty()) {
        m_platform.messageBoxes.Show(this,
            FillPlaceholders(Text(u"AddEvent", u"unsupported_characters"), { lost.join(u' ') }),
            Text(u"AddEvent", u"prompt"));
        return;
    }
    if (Save(m_editor->Rtf(), m_title->text())) {
        accept();
    }
}

void MemoEditorDialog::reject()
{
    // A No answer or a dismissed box keeps the dialog open; only Yes goes on to close it.
    if (HasChanges()
        && m_platform.messageBoxes.Show(this, Text(u"AddEvent", u"discard_changes"), Text(u"AddEvent", u"prompt"),
               MessageButtons::YesNo, MessageIcon::Question)
            != MessageAnswer::Yes) {
        return;
    }
    QDialog::reject();
}

void MemoEditorDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Arrange();
}

void MemoEditorDialog::Arrange()
{
    // Example: a 600 by 400 dialog with 30-pixel-high buttons gives an editor 592 wide and 316
    // high, placed at the title box's height plus 12, with OK at x 405 and Cancel at x 485, both
    // at y 356.
    const QSize client = size();
    const int editorWidth = client.width() - 8;
    const int editorHeight = client.height() - 2 * m_ok->height() - 24;
    m_editor->setGeometry(4, m_title->height() + 12, editorWidth, editorHeight);
    m_ok->move(editorWidth - 187, editorHeight + 40);
    m_cancel->move(editorWidth - 107, editorHeight + 40);
    m_title->resize(editorWidth, m_title->height());
}

bool MemoEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title) {
        if (event->type() == QEvent::FocusIn && m_title->text() == DefaultMemoTitle()) {
            m_title->clear();
        } else if (event->type() == QEvent::FocusOut && m_title->text().trimmed().isEmpty()) {
            m_title->setText(DefaultMemoTitle());
        }
    }
    // The event is never consumed, so the title box still handles the focus change after its text
    // has been swapped.
    return QDialog::eventFilter(watched, event);
}
