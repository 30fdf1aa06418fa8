#pragma once

#include <string>

#include <QTimer>
#include <QWidget>

#include "platform/Platform.h"

class QPlainTextEdit;

// The text of a desktop note: lies exactly over its skin window and shows the note's text, black, in the text box
// its skin's layout places on the paper. Everything but the text is transparent and leaves the mouse to the skin
// window below. What the user types is saved to the note after a short pause and when the note loses the focus,
// within the length a note may have.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTyped();

    const Platform& m_platform;
    std::string m_id;
    QString m_text;
    QPlainTextEdit* m_box = nullptr;
    QTimer m_saveTimer;
    bool m_showing = false;
};
