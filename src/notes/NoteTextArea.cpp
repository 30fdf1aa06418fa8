#include "notes/NoteTextArea.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

#include "notes/NoteRules.h"
#include "password/PasswordDialog.h"
#include "platform/Clock.h"
#include "platform/LocalisedText.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceSource.h"
#include "store/NoteStore.h"
#include "store/RunGuarded.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

// Whether a key would change the text of a plain text box (moving the caret, selecting and copying do not).
bool ChangesText(const QKeyEvent* key)
{
    for (const QKeySequence::StandardKey change :
        { QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo }) {
        if (key->matches(change)) {
            return true;
        }
    }
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return true;
    default:
        break;
    }
    const QString text = key->text();
    return !text.isEmpty() && text.front().isPrint() && !key->modifiers().testFlag(Qt::ControlModifier);
}

} // namespace

NoteTextArea::NoteTextArea(const Platform& platform, std::string id, int skin, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_id(std::move(id))
{
    const NoteSkin& look = kNoteSkins[size_t(skin)];
    QWidget* form = LoadLayoutInto(look.layout, this);
    m_box = RequireChild<QPlainTextEdit>(form, look.textBox);

    // Only the text is drawn: the paper of the skin shows through the box and its page.
    form->setAutoFillBackground(false);
    setAutoFillBackground(false);
    m_box->setFrameShape(QFrame::NoFrame);
    m_box->setAutoFillBackground(false);
    m_box->viewport()->setAutoFillBackground(false);
    QPalette palette = m_box->palette();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Base, Qt::transparent);
        palette.setColor(group, QPalette::Window, Qt::transparent);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    m_box->setPalette(palette);
    m_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_box->setContextMenuPolicy(Qt::NoContextMenu);
    m_box->installEventFilter(this);
    m_box->viewport()->installEventFilter(this);

    // A note that is no longer stored shows empty.
    NoteRecord note;
    RunGuarded(m_platform.messageBoxes, nullptr,
        [&] { NoteStore(m_platform.programFolder.DatabaseFile(), m_platform.clock).get(m_id, note); });
    SetText(ShownText(note.content));

    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSavePauseMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &NoteTextArea::SaveTyped);
    connect(m_box, &QPlainTextEdit::textChanged, this, &NoteTextArea::OnTyped);
}

NoteTextArea::~NoteTextArea()
{
    // The program may end in the pause after typing; what was typed is still the user's.
    if (m_saveTimer.isActive()) {
        SaveTyped();
    }
}

void NoteTextArea::SetText(const QString& text)
{
    m_saveTimer.stop();
    m_text = text;
    m_showing = true;
    m_box->setPlainText(text);
    m_showing = false;
    update();
}

void NoteTextArea::ScrollLines(int lines)
{
    QScrollBar* bar = m_box->verticalScrollBar();
    // A plain text box scrolls by lines: one step of its bar is one line.
    bar->setValue(bar->value() + lines * bar->singleStep());
}

void NoteTextArea::OnTyped()
{
    if (m_showing) {
        return;
    }
    const QString typed = m_box->toPlainText();
    QString kept = TypedNoteText(typed, m_text);
    // Characters the store's character set cannot hold would be kept as '?' while the note shows them: the change
    // is taken back, as one over the limit is, and the user told why.
    const QStringList lost = UnstorableCharacters(kept);
    if (!lost.isEmpty()) {
        kept = m_text;
        m_platform.messageBoxes.Notify(
            this, FillPlaceholders(Text(u"EditNote", u"unsupported_characters"), { lost.join(u' ') }), u"Velmora"_s);
    }
    if (kept != typed) {
        // Over the limit or not storable: the change is taken back, the cursor stays where it was before it.
        QTextCursor cursor = m_box->textCursor();
        const int position = std::min(int(kept.size()), cursor.position() - int(typed.size() - kept.size()));
        m_showing = true;
        m_box->setPlainText(kept);
        m_showing = false;
        cursor = m_box->textCursor();
        cursor.setPosition(std::max(0, position));
        m_box->setTextCursor(cursor);
        return;
    }
    m_text = typed;
    m_saveTimer.start();
}

void NoteTextArea::SaveTyped()
{
    m_saveTimer.stop();
    const QString text = m_text;
    bool saved = false;
    RunGuarded(m_platform.messageBoxes, nullptr, [&] {
        const QString now = m_platform.clock.Now().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        saved = NoteStore(m_platform.programFolder.DatabaseFile(), m_platform.clock)
                    .update(m_id, { .content = text, .isRing = true, .ringTime = now, .isShowOnDesktop = true });
    });
    if (saved) {
        Q_EMIT TextSaved();
    }
}

bool NoteTextArea::MayChange()
{
    if (!m_askingPassword && !m_passwordAsked) {
        m_askingPassword = true;
        m_mayChange = PasswordCheckPasses(m_platform, this);
        m_askingPassword = false;
        m_passwordAsked = true;
    }
    return m_mayChange;
}

bool NoteTextArea::OnLetters(const QPoint& viewportPos) const
{
    QTextCursor lineStart = m_box->cursorForPosition(viewportPos);
    QTextCursor lineEnd = lineStart;
    lineStart.movePosition(QTextCursor::StartOfLine);
    lineEnd.movePosition(QTextCursor::EndOfLine);
    const QRect start = m_box->cursorRect(lineStart);
    const QRect end = m_box->cursorRect(lineEnd);
    // The nearest line may be far above the point (below the last line) or hold no letters at all.
    return viewportPos.y() >= start.top() && viewportPos.y() <= start.bottom() && viewportPos.x() >= start.left()
        && viewportPos.x() <= end.left();
}

bool NoteTextArea::FilterMouse(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_paperPress.reset();
        m_draggingPaper = false;
        if (event->button() == Qt::LeftButton && !OnLetters(event->position().toPoint())) {
            m_paperPress = global;
        }
        return false;
    case QEvent::MouseMove:
        if (!m_paperPress || !event->buttons().testFlag(Qt::LeftButton)) {
            return false;
        }
        if (!m_draggingPaper && (global - *m_paperPress).manhattanLength() >= QApplication::startDragDistance()) {
            m_draggingPaper = true;
            Q_EMIT PaperDragStarted(*m_paperPress);
        }
        if (m_draggingPaper) {
            Q_EMIT PaperDragMoved(global);
        }
        // Moves from the paper drag the note; they never select.
        return true;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton && m_paperPress) {
            m_paperPress.reset();
            return std::exchange(m_draggingPaper, false);
        }
        // The middle button pastes the selection of another program.
        return event->button() == Qt::MiddleButton && !MayChange();
    default:
        return false;
    }
}

bool NoteTextArea::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Up and Down scroll a note being read; once the user types, they move the caret as in any text.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && !m_typing) {
            ScrollLines(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        if (ChangesText(key)) {
            if (!MayChange()) {
                return true;
            }
            m_typing = true;
        }
        break;
    }
    case QEvent::InputMethod:
        if (!static_cast<QInputMethodEvent*>(event)->commitString().isEmpty() && !MayChange()) {
            return true;
        }
        break;
    case QEvent::Drop:
        if (!MayChange()) {
            return true;
        }
        break;
    case QEvent::Wheel:
        ScrollLines(WheelScrollLines(static_cast<QWheelEvent*>(event)->angleDelta().y()));
        return true;
    case QEvent::FocusOut:
        if (watched == m_box && !m_askingPassword) {
            // The next time the note has the focus, the first change asks again.
            m_passwordAsked = false;
            m_mayChange = false;
            m_typing = false;
        }
        if (watched == m_box && m_saveTimer.isActive()) {
            SaveTyped();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The right button only opens the note's menu, on release.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            return true;
        }
        if (watched == m_box->viewport() && FilterMouse(static_cast<QMouseEvent*>(event))) {
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (watched == m_box->viewport() && FilterMouse(static_cast<QMouseEvent*>(event))) {
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            Q_EMIT ContextMenuAsked(mouse->globalPosition().toPoint());
            return true;
        }
        if (watched == m_box->viewport() && FilterMouse(mouse)) {
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
