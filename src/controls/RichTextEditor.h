#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QColor>
#include <QWidget>

#include "platform/Platform.h"

class QAction;
class QComboBox;
class QFontComboBox;
class QMimeData;
class QTextCharFormat;
class QTextEdit;
class QToolBar;

// A rich-text editor with its formatting toolbar (font family and size, bold, italic, underline, strike-through, text
// and background colour, alignment, bulleted and numbered lists, picture, undo and redo) whose whole content is read
// and written as RTF. It shows only what RTF keeps: a paste brings what the RTF writer keeps of it (ReadPasted).
// Its document loads nothing by itself (SelfContainedDocument).
class RichTextEditor final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RichTextEditor)

public:
    // Asks the user for a colour, starting from initial; an invalid colour when the user cancels.
    using ColorChooser = std::function<QColor(QWidget* parent, const QColor& initial)>;

    explicit RichTextEditor(const Platform& platform, QWidget* parent = nullptr);
    ~RichTextEditor() override;

    QByteArray Rtf() const;
    // Replaces the content; the editor then counts as unchanged, with nothing to undo.
    void SetRtf(QByteArrayView rtf);
    // The same, read a slice at a time between other events so that a long text holds nothing up (an alarm due
    // meanwhile rings on time). Until Loaded the editor shows that it is opening and takes no typing; a short text is
    // there at once.
    void LoadRtf(QByteArray rtf);
    bool IsLoading() const { return m_loading != nullptr; }
    // Whether the content differs from what was last set (undoing every change makes it unchanged again).
    bool IsModified() const;

    QTextEdit* TextEdit() const { return m_edit; }
    void SetColorChooser(ColorChooser chooser) { m_chooseColor = std::move(chooser); }

    // What the toolbar's picture button does: asks for a PNG or JPEG file and inserts it at the cursor.
    void OnInsertPicture();
    // Inserts encoded PNG or JPEG data at the cursor, shown no wider than the editor; false when it is no picture.
    bool InsertPicture(const QByteArray& encoded);
    // Inserts clipboard or drop data at the cursor as a memo keeps it, and tells the user when it was too large to
    // paste whole.
    void Paste(const QMimeData& source);

Q_SIGNALS:
    void Loaded();

private:
    struct Loading;

    void ContinueLoading();
    void ShowLoaded();
    void ApplySize(const QString& text);
    QAction* AddAction(const char16_t* name, const char16_t* key, const QKeySequence& shortcut, bool checkable);
    void BuildToolBar();
    void MergeFormat(const QTextCharFormat& format);
    void ChooseColor(bool background);
    void SetAlignment(Qt::Alignment alignment);
    void ToggleList(int style);
    void ShowCharFormat(const QTextCharFormat& format);
    void ShowBlockFormat();

    const Platform& m_platform;
    QToolBar* m_toolBar = nullptr;
    QTextEdit* m_edit = nullptr;
    QFontComboBox* m_fontBox = nullptr;
    QComboBox* m_sizeBox = nullptr;
    QAction* m_bold = nullptr;
    QAction* m_italic = nullptr;
    QAction* m_underline = nullptr;
    QAction* m_strike = nullptr;
    QAction* m_left = nullptr;
    QAction* m_center = nullptr;
    QAction* m_right = nullptr;
    QAction* m_justify = nullptr;
    QAction* m_bullets = nullptr;
    QAction* m_numbers = nullptr;
    ColorChooser m_chooseColor;
    std::unique_ptr<Loading> m_loading;
};
