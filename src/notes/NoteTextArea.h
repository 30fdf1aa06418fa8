#pragma once

#include <optional>
#include <string>

#include <QTimer>
#include <QWidget>

#include "platform/Platform.h"

class QMouseEvent;
class QPlainTextEdit;

// The text of a desktop note: lies exactly over its skin window and shows the note's text, black, in the text box
// its skin's layout places on the paper. Everything but the text is transparent and leaves the mouse to the skin
// window below; a press on the paper where there are no letters, followed by a move, drags the note. What the user
// types is saved to the note after a short pause and when the note loses the focus, within the length a note may
// have. While password protection is on, the first change typed after the note takes the focus asks for the
// password, and the text stays as it is when the password is not given.
class NoteTextArea final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteTextArea)

public:
    // The pause in typing after which the text is saved.
    static constexpr int kSavePauseMs = 700;

    // Loads the layout of a skin (0 to 9) and shows the stored text of the note id.
    NoteTextArea(const Platform& platform, std::string id, int skin, QWidget* parent);
    ~NoteTextArea() override;

    const std::string& NoteId() const { return m_id; }
    const QString& NoteText() const { return m_text; }
    QPlainTextEdit* TextBox() const { return m_box; }
    bool SavePending() const { return m_saveTimer.isActive(); }

    // Shows a text saved elsewhere (the note editor); typing not yet saved gives way to it.
    void SetText(const QString& text);
    // Scrolls the text by lines (negative: up).
    void ScrollLines(int lines);
    // Saves what was typed and not yet saved.
    void SaveTyped();

Q_SIGNALS:
    // The right button was released over the text.
    void ContextMenuAsked(const QPoint& globalPos);
    // Typed text reached the note.
    void TextSaved();
    // The pointer, pressed on the paper at pressGlobal, moved far enough to drag the note; then every move on.
    void PaperDragStarted(const QPoint& pressGlobal);
    void PaperDragMoved(const QPoint& global);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTyped();
    // Whether the text may change now: asks for the password, once for each time the note has the focus.
    bool MayChange();
    // Whether a point of the text box's viewport lies on letters rather than on blank paper.
    bool OnLetters(const QPoint& viewportPos) const;
    bool FilterMouse(QMouseEvent* event);

    const Platform& m_platform;
    std::string m_id;
    QString m_text;
    QPlainTextEdit* m_box = nullptr;
    QTimer m_saveTimer;
    bool m_showing = false;
    // The password was given (or protection is off) since the note took the focus.
    bool m_mayChange = false;
    bool m_passwordAsked = false;
    bool m_askingPassword = false;
    // Keys typed since the note took the focus: then Up and Down move the caret instead of scrolling.
    bool m_typing = false;
    std::optional<QPoint> m_paperPress;
    bool m_draggingPaper = false;
};
