/*
 * A rich-text memo widget whose toolbar changes the text through MergeFormat, SetAlignment and
 * ToggleList, while ShowCharFormat and ShowBlockFormat keep the toolbar's boxes and checked
 * buttons matching the text at the cursor. Content leaves as RTF through WriteRtf. It comes in
 * through a Loading, which reads into a separate document: SetRtf reads it in one call, while
 * LoadRtf reads it in timed slices through queued ContinueLoading calls. Both end in ShowLoaded,
 * which swaps that document in. Pastes and drops reach Paste through MemoTextEdit, and pictures
 * are checked by their signature before AddPicture stores them under a name.
 */
#include "controls/RichTextEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QColorDialog>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "controls/RichTextClipboard.h"
#include "controls/RichTextLimits.h"
#include "controls/RtfPictures.h"
#include "controls/RtfReader.h"
#include "controls/RtfWriter.h"
#include "controls/SelfContainedDocument.h"
#include "platform/FileChooser.h"
#include "platform/LocalisedText.h"
#include "platform/MessageBoxes.h"

using namespace Qt::StringLiterals;

namespace {

// How long a long memo is read at a time before other events have their turn.
constexpr int kLoadingSliceMs = 50;

// Looks the key up in the RichEdit texts and trims surrounding whitespace, so labels, tooltips and
// accessible names carry no stray spaces.
QString EditorText(QStringView key)
{
    return Text(u"RichEdit", key).trimmed();
}

// The text box: pastes and drops come as a memo keeps them, and copies carry RTF.
class MemoTextEdit final : public QTextEdit {
public:
    // The editor is also this box's parent widget, so the pointer stays valid for the box's whole
    // life; it is not owned here.
    MemoTextEdit(RichTextEditor* editor, QWidget* parent)
        : QTextEdit(parent)
        , m_editor(editor)
    {
    }

protected:
    // Accepts drags and pastes only of data CanPaste approves, so unsupported data shows no drop
    // indicator.
    bool canInsertFromMimeData(const QMimeData* source) const override { return CanPaste(*source); }

    // Every paste and drop goes through the editor's Paste instead of QTextEdit's own import, so
    // it gets the same limits and notices.
    void insertFromMimeData(const QMimeData* source) override { m_editor->Paste(*source); }

    // Ownership of the mime data built from the current selection passes to Qt through release.
    QMimeData* createMimeDataFromSelection() const override { return CopiedSelection(textCursor()).release(); }

    // Tab types a tab into the memo; Ctrl+Tab and Ctrl+Shift+Tab move on to the other controls, so the keyboard is
    // never held in the text.
    void keyPressEvent(QKeyEvent* key) override
    {
        // Qt reports Shift+Tab as Key_Backtab, so both keys are tested.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && key->modifiers().testFlag(Qt::ControlModifier)) {
            // Goes backwards for Backtab, or for Tab with Shift held.
            const bool back = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
            // Calls QWidget's version directly: QTextEdit's override refuses to move the focus
            // while Tab is typed into the text.
            QWidget::focusNextPrevChild(!back);
            return;
        }
        // Every other key, including a plain Tab, is handled by the text box.
        QTextEdit::keyPressEvent(key);
    }

private:
    RichTextEditor* m_editor;
};

// A small toolbar picture: a letter drawn in the style it stands for, or a colour bar.
QIcon LetterIcon(const QString& letter, const std::function<void(QFont&)>& style, const QColor& bar = QColor())
{
    // 20 by 20 pixels, the toolbar's icon size set in the constructor.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    // With a colour bar the letter is smaller (13 px) and centred in the top 16 px, which leaves
    // the 4 px strip from y 16 to 20 for the bar.
    font.setPixelSize(bar.isValid() ? 13 : 15);
    // The callback applies the style the letter stands for; plain letters pass a lambda that does
    // nothing.
    style(font);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 20, bar.isValid() ? 16 : 20), Qt::AlignCenter, letter);
    if (bar.isValid()) {
        painter.fillRect(QRect(2, 16, 16, 4), bar);
    }
    return QIcon(pixmap);
}

// Lines standing for an alignment or a list.
QIcon LinesIcon(Qt::Alignment alignment, int listStyle = 0)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 2));
    // Alternating long and short lines, so that left, centred and right alignment look different.
    const int widths[] = { 16, 10, 16, 12 };
    for (int line = 0; line < 4; ++line) {
        // The four lines lie at y = 3, 8, 13 and 18.
        const int y = 3 + line * 5;
        // For a list, the first 6 px hold a marker (the numbers 1 to 4 for a decimal list, a dot
        // otherwise), and the line runs from x 7 to 18.
        if (listStyle != 0) {
            if (listStyle == QTextListFormat::ListDecimal) {
                QFont font = painter.font();
                font.setPixelSize(6);
                painter.setFont(font);
                painter.drawText(QRect(0, y - 3, 6, 6), Qt::AlignCenter, QString::number(line + 1));
            } else {
                painter.drawPoint(2, y);
            }
            painter.drawLine(7, y, 18, y);
            continue;
        }
        // Justified lines are all full width.
        const int width = alignment == Qt::AlignJustify ? 16 : widths[line];
        const int left = alignment == Qt::AlignHCenter ? 10 - width / 2 : alignment == Qt::AlignRight ? 18 - width : 2;
        painter.drawLine(left, y, left + width, y);
    }
    return QIcon(pixmap);
}

} // namespace

RichTextEditor::RichTextEditor(const Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_toolBar(new QToolBar(this))
    , m_edit(new MemoTextEdit(this, this))
    , m_chooseColor([](QWidget* owner, const QColor& initial) { return QColorDialog::getColor(initial, owner); })
{
    m_toolBar->setObjectName(u"toolbar_format"_s);
    m_toolBar->setIconSize(QSize(20, 20));
    m_edit->setObjectName(u"edit_rich_text"_s);
    m_edit->setAccessibleName(EditorText(u"memo_text"));
    m_edit->setAcceptRichText(true);
    // The replacement document is parented to the text box, which is how ShowLoaded knows it may
    // delete it later; it keeps the old document's default font.
    auto* document = new SelfContainedDocument(m_edit);
    document->setDefaultFont(m_edit->document()->defaultFont());
    m_edit->setDocument(document);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_edit);
    // Focusing the editor focuses its text box.
    setFocusProxy(m_edit);
    // A control that takes the focus (for its text), so a dialog can place it in its tab order.
    setFocusPolicy(Qt::StrongFocus);
    // The toolbar must exist before the first ShowCharFormat call below, which sets the checked
    // state of its actions.
    BuildToolBar();

    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, &RichTextEditor::ShowCharFormat);
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::ShowBlockFormat);
    // Brings the toolbar in line with the empty document right away, before any cursor movement.
    ShowCharFormat(m_edit->currentCharFormat());
    ShowBlockFormat();
}

// A memo being read into a document of its own, which the editor shows once it is all there.
struct RichTextEditor::Loading {
    explicit Loading(QByteArray rtf)
        : document(std::make_unique<SelfContainedDocument>())
        , reading(std::move(rtf), *document)
    {
    }

    // Declared before reading, so the document exists when reading is built from it and outlives
    // it on destruction; it has no parent until ShowLoaded hands it to the text box.
    std::unique_ptr<QTextDocument> document;
    RtfReading reading;
};

// Defined here, where Loading is a complete type, as the unique_ptr member requires.
RichTextEditor::~RichTextEditor() = default;

QAction* RichTextEditor::AddAction(
    const char16_t* name, const char16_t* key, const QKeySequence& shortcut, bool checkable)
{
    auto* action = new QAction(this);
    action->setObjectName(QString::fromUtf16(name));
    QString tip = EditorText(key);
    if (!shortcut.isEmpty()) {
        // The tooltip names the shortcut in the platform's own notation, e.g. the bold key's text
        // in parentheses after the label.
        tip += u" ("_s + shortcut.toString(QKeySequence::NativeText) + u')';
        action->setShortcut(shortcut);
        // The shortcut works only while the focus is inside this editor, so two editors in one
        // window do not compete for it.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    action->setText(EditorText(key));
    action->setToolTip(tip);
    action->setCheckable(checkable);
    // Added to the editor as well, so the shortcut works wherever the focus is inside it.
    addAction(action);
    m_toolBar->addAction(action);
    return action;
}

void RichTextEditor::BuildToolBar()
{
    m_fontBox = new QFontComboBox(m_toolBar);
    m_fontBox->setObjectName(u"combo_font"_s);
    m_fontBox->setToolTip(EditorText(u"font"));
    m_fontBox->setAccessibleName(EditorText(u"font"));
    m_toolBar->addWidget(m_fontBox);
    m_sizeBox = new QComboBox(m_toolBar);
    m_sizeBox->setObjectName(u"combo_font_size"_s);
    m_sizeBox->setToolTip(EditorText(u"font_size"));
    m_sizeBox->setEditable(true);
    m_sizeBox->setAccessibleName(EditorText(u"font_size"));
    m_sizeBox->lineEdit()->setAccessibleName(EditorText(u"font_size"));
    // Typed sizes are applied but never added to the list.
    m_sizeBox->setInsertPolicy(QComboBox::NoInsert);
    for (const int size : QFontDatabase::standardSizes()) {
        m_sizeBox->addItem(QString::number(size));
    }
    m_toolBar->addWidget(m_sizeBox);
    connect(m_fontBox, &QComboBox::textActivated, this, [this](const QString& family) {
        QTextCharFormat format;
        // Only the family is set, so size and style of the selection stay as they are.
        format.setFontFamilies({ family });
        MergeFormat(format);
    });
    connect(m_sizeBox, &QComboBox::textActivated, this, &RichTextEditor::ApplySize);
    // A typed size and Enter: the box itself only reports sizes of its list.
    connect(m_sizeBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Sizes from the list already arrive through textActivated; only sizes not in the list are
        // applied here, so none is applied twice.
        if (m_sizeBox->findText(m_sizeBox->currentText()) < 0) {
            ApplySize(m_sizeBox->currentText());
        }
    });
    m_toolBar->addSeparator();

    m_bold = AddAction(u"action_bold", u"bold", QKeySequence::Bold, true);
    m_bold->setIcon(LetterIcon(u"B"_s, [](QFont& font) { font.setBold(true); }));
    m_italic = AddAction(u"action_italic", u"italic", QKeySequence::Italic, true);
    m_italic->setIcon(LetterIcon(u"I"_s, [](QFont& font) { font.setItalic(true); }));
    m_underline = AddAction(u"action_underline", u"underline", QKeySequence::Underline, true);
    m_underline->setIcon(LetterIcon(u"U"_s, [](QFont& font) { font.setUnderline(true); }));
    m_strike = AddAction(u"action_strike", u"strike", QKeySequence(u"Ctrl+Shift+X"_s), true);
    m_strike->setIcon(LetterIcon(u"S"_s, [](QFont& font) { font.setStrikeOut(true); }));
    connect(m_bold, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        // The button's new checked state decides between bold and normal weight.
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        MergeFormat(format);
    });
    connect(m_italic, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        MergeFormat(format);
    });
    connect(m_underline, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        MergeFormat(format);
    });
    connect(m_strike, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontStrikeOut(on);
        MergeFormat(format);
    });
    // Colour buttons are not checkable: each press opens the chooser.
    QAction* foreground = AddAction(u"action_text_color", u"text_color", QKeySequence(), false);
    foreground->setIcon(LetterIcon(
        u"A"_s, [](QFont&) {}, Qt::red));
    QAction* background = AddAction(u"action_background_color", u"background_color", QKeySequence(), false);
    background->setIcon(LetterIcon(
        u"ab"_s, [](QFont&) {}, Qt::yellow));
    connect(foreground, &QAction::triggered, this, [this] { ChooseColor(false); });
    connect(background, &QAction::triggered, this, [this] { ChooseColor(true); });
    m_toolBar->addSeparator();

    m_left = AddAction(u"action_align_left", u"align_left", QKeySequence(u"Ctrl+L"_s), true);
    m_center = AddAction(u"action_align_center", u"align_center", QKeySequence(u"Ctrl+E"_s), true);
    m_right = AddAction(u"action_align_right", u"align_right", QKeySequence(u"Ctrl+R"_s), true);
    m_justify = AddAction(u"action_align_justify", u"align_justify", QKeySequence(u"Ctrl+J"_s), true);
    // The group makes the four alignment buttons exclusive, so exactly one shows checked.
    auto* alignments = new QActionGroup(this);
    const std::pair<QAction*, Qt::Alignment> aligned[] = { { m_left, Qt::AlignLeft }, { m_center, Qt::AlignHCenter },
        { m_right, Qt::AlignRight }, { m_justify, Qt::AlignJustify } };
    for (const auto& [action, alignment] : aligned) {
        action->setIcon(LinesIcon(alignment));
        alignments->addAction(action);
        // The init-capture copies each pass's alignment into its own lambda.
        connect(action, &QAction::triggered, this, [this, alignment = alignment] { SetAlignment(alignment); });
    }
    m_bullets = AddAction(u"action_bullets", u"bullets", QKeySequence(u"Ctrl+Shift+8"_s), true);
    m_bullets->setIcon(LinesIcon(Qt::AlignLeft, QTextListFormat::ListDisc));
    m_numbers = AddAction(u"action_numbers", u"numbers", QKeySequence(u"Ctrl+Shift+7"_s), true);
    m_numbers->setIcon(LinesIcon(Qt::AlignLeft, QTextListFormat::ListDecimal));
    connect(m_bullets, &QAction::triggered, this, [this] { ToggleList(QTextListFormat::ListDisc); });
    connect(m_numbers, &QAction::triggered, this, [this] { ToggleList(QTextListFormat::ListDecimal); });
    m_toolBar->addSeparator();

    QAction* picture = AddAction(u"action_picture", u"picture", QKeySequence(), false);
    picture->setIcon(LetterIcon(u"\x25a3"_s, [](QFont&) {}));
    connect(picture, &QAction::triggered, this, &RichTextEditor::OnInsertPicture);
    m_toolBar->addSeparator();

    // The text box takes these keys itself (Ctrl+Z, Ctrl+Y); the buttons only show them.
    auto* undo = new QAction(m_toolBar);
    undo->setObjectName(u"action_undo"_s);
    undo->setText(EditorText(u"undo"));
    undo->setToolTip(
        EditorText(u"undo") + u" ("_s + QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText) + u')');
    undo->setIcon(LetterIcon(u"\x21b6"_s, [](QFont&) {}));
    // Disabled until the text box reports something to undo or redo, via the connections below.
    undo->setEnabled(false);
    auto* redo = new QAction(m_toolBar);
    redo->setObjectName(u"action_redo"_s);
    redo->setText(EditorText(u"redo"));
    redo->setToolTip(
        EditorText(u"redo") + u" ("_s + QKeySequence(QKeySequence::Redo).toString(QKeySequence::NativeText) + u')');
    redo->setIcon(LetterIcon(u"\x21b7"_s, [](QFont&) {}));
    redo->setEnabled(false);
    m_toolBar->addAction(undo);
    m_toolBar->addAction(redo);
    connect(undo, &QAction::triggered, m_edit, &QTextEdit::undo);
    connect(redo, &QAction::triggered, m_edit, &QTextEdit::redo);
    connect(m_edit, &QTextEdit::undoAvailable, undo, &QAction::setEnabled);
    connect(m_edit, &QTextEdit::redoAvailable, redo, &QAction::setEnabled);
}

QByteArray RichTextEditor::Rtf() const
{
    // Writes the whole document, not just the selection.
    return WriteRtf(*m_edit->document());
}

void RichTextEditor::SetRtf(QByteArrayView rtf)
{
    // The new reading replaces any one in progress and is read in a single call; ShowLoaded then
    // swaps its document in.
    m_loading = std::make_unique<Loading>(rtf.toByteArray());
    m_loading->reading.Continue();
    ShowLoaded();
}

void RichTextEditor::LoadRtf(QByteArray rtf)
{
    m_loading = std::make_unique<Loading>(std::move(rtf));
    // Until the reading finishes, the shown document is empty and read-only and displays the
    // opening placeholder.
    m_edit->document()->clear();
    m_edit->setReadOnly(true);
    m_edit->setPlaceholderText(EditorText(u"opening"));
    // The first slice runs at once, so a short text appears without waiting for the event loop.
    ContinueLoading();
}

void RichTextEditor::ContinueLoading()
{
    // Another text may have been set meanwhile.
    if (!m_loading) {
        return;
    }
    // Continue returns false when the 50 ms slice ran out first; the next slice is queued behind
    // pending events and is dropped if the editor is destroyed.
    if (!m_loading->reading.Continue(QDeadlineTimer(kLoadingSliceMs))) {
        QTimer::singleShot(0, this, &RichTextEditor::ContinueLoading);
        return;
    }
    ShowLoaded();
}

void RichTextEditor::ShowLoaded()
{
    // Read into a document of its own, which the editor lays out bit by bit once it shows it; read into the shown
    // one, it would be laid out whole at the end of the reading.
    const std::unique_ptr<Loading> loading = std::move(m_loading);
    QTextDocument* shown = m_edit->document();
    // The editor deletes only the document it made itself.
    const bool ownShown = shown->parent() == m_edit;
    loading->document->setDefaultFont(shown->defaultFont());
    // Parenting it to the text box first lets the next ShowLoaded recognise it as the editor's own
    // and delete it.
    loading->document->setParent(m_edit);
    m_edit->setDocument(loading->document.release());
    if (ownShown) {
        // Deleted only after setDocument, so the text box never points to a freed document.
        delete shown;
    }
    m_edit->setReadOnly(false);
    m_edit->setPlaceholderText(QString());
    // The caret starts at the beginning of the memo.
    m_edit->moveCursor(QTextCursor::Start);
    ShowCharFormat(m_edit->currentCharFormat());
    ShowBlockFormat();
    Q_EMIT Loaded();
}

bool RichTextEditor::IsModified() const
{
    // The reading clears the modified flag when it finishes, so a freshly loaded memo counts as
    // unchanged.
    return m_edit->document()->isModified();
}

void RichTextEditor::ApplySize(const QString& text)
{
    bool ok = false;
    const double size = text.toDouble(&ok);
    // Text that is not a number, or a value outside the range above 0 up to 1638, is ignored; for
    // example "10.5" sets 10.5 pt, while "0" or "abc" changes nothing.
    if (ok && size > 0 && size <= 1638) {
        QTextCharFormat format;
        format.setFontPointSize(size);
        MergeFormat(format);
    }
}

void RichTextEditor::MergeFormat(const QTextCharFormat& format)
{
    // Applies to the selection when there is one (one step to undo), otherwise to what is typed next.
    m_edit->mergeCurrentCharFormat(format);
    // Hands the focus back to the text after a toolbar click, so typing goes on at once.
    m_edit->setFocus();
}

void RichTextEditor::ChooseColor(bool background)
{
    const QTextCharFormat current = m_edit->currentCharFormat();
    // The chooser starts from the colour at the cursor.
    const QColor initial = background ? current.background().color() : current.foreground().color();
    const QColor color = m_chooseColor(this, initial);
    // An invalid colour means the user cancelled, and nothing changes.
    if (!color.isValid()) {
        return;
    }
    QTextCharFormat format;
    if (background) {
        format.setBackground(color);
    } else {
        format.setForeground(color);
    }
    MergeFormat(format);
}

void RichTextEditor::SetAlignment(Qt::Alignment alignment)
{
    // AlignAbsolute keeps left meaning left and right meaning right, even in right-to-left text.
    m_edit->setAlignment(alignment | Qt::AlignAbsolute);
    // Setting an alignment does not move the cursor, so the buttons are refreshed here explicitly.
    ShowBlockFormat();
    m_edit->setFocus();
}

void RichTextEditor::ToggleList(int style)
{
    // The same style removes the list from the selected paragraphs, another style restyles the
    // list, and no list creates one indented one level.
    QTextCursor cursor = m_edit->textCursor();
    QTextList* list = cursor.currentList();
    // One edit block, so one undo step reverses the whole change.
    cursor.beginEditBlock();
    if (list != nullptr && list->format().style() == style) {
        // Every selected paragraph leaves its list and its indent.
        QTextBlock block = m_edit->document()->findBlock(cursor.selectionStart());
        const QTextBlock end = m_edit->document()->findBlock(cursor.selectionEnd());
        while (block.isValid()) {
            if (QTextList* own = block.textList()) {
                own->remove(block);
                QTextCursor at(block);
                QTextBlockFormat format = block.blockFormat();
                format.setIndent(0);
                at.setBlockFormat(format);
            }
            if (block == end) {
                break;
            }
            block = block.next();
        }
    } else if (list != nullptr) {
        // The format belongs to the list, so every item of it changes style, including items
        // outside the selection.
        QTextListFormat format = list->format();
        format.setStyle(static_cast<QTextListFormat::Style>(style));
        list->setFormat(format);
    } else {
        QTextListFormat format;
        format.setStyle(static_cast<QTextListFormat::Style>(style));
        format.setIndent(1);
        cursor.createList(format);
    }
    cursor.endEditBlock();
    // Refreshes the bullet and number buttons, which follow the cursor's list.
    ShowBlockFormat();
    m_edit->setFocus();
}

void RichTextEditor::OnInsertPicture()
{
    const QString file = m_platform.files.OpenFile(this, EditorText(u"picture_files") + u" (*.png *.jpg *.jpeg)"_s);
    if (file.isEmpty()) {
        return;
    }
    QFile input(file);
    QByteArray bytes;
    // A file that cannot be opened leaves the bytes empty, which InsertPicture rejects, so one
    // message covers both cases.
    if (input.open(QIODevice::ReadOnly)) {
        bytes = input.readAll();
    }
    if (!InsertPicture(bytes)) {
        m_platform.messageBoxes.Show(this, EditorText(u"picture_unreadable"), Text(u"RichEdit", u"prompt"));
    }
}

bool RichTextEditor::InsertPicture(const QByteArray& encoded)
{
    // The signature check comes before Qt sees the data, so only PNG and JPEG go in, even where Qt
    // could read other formats.
    if (PictureKindOf(encoded) == PictureKind::Unknown) {
        return false;
    }
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the header without decoding the whole picture; an empty size counts as
    // unreadable.
    QSize size = reader.size();
    if (!reader.canRead() || size.isEmpty()) {
        return false;
    }
    // A large photograph is shown at the editor's width; it is saved as it came.
    const int widest = std::max(200, m_edit->viewport()->width() - 20);
    // For example, with a viewport 620 px wide the limit is 600, and a 1200 by 800 picture is
    // shown at 600 by 400; a narrower viewport never brings the limit below 200.
    if (size.width() > widest) {
        size = size.scaled(widest, size.height(), Qt::KeepAspectRatio);
    }
    QTextImageFormat format;
    // The picture goes in under the name AddPicture returns, one per content, so inserting the
    // same picture twice keeps one copy of its bytes.
    format.setName(AddPicture(*m_edit->document(), encoded));
    format.setWidth(size.width());
    format.setHeight(size.height());
    m_edit->textCursor().insertImage(format);
    m_edit->setFocus();
    return true;
}

void RichTextEditor::Paste(const QMimeData& source)
{
    QTextCursor cursor = m_edit->textCursor();
    // A paste into a table cell brings no tables: tables nest no deeper, and the table's room is its own.
    const int tableCells = cursor.currentTable() != nullptr ? 0 : kMaxPastedTableCells;
    // The document's default font is passed to ReadPasted together with the table budget.
    const PastedContent pasted = ReadPasted(source, m_edit->document()->defaultFont(), tableCells);
    // Only one kind is inserted: a formatted document first, then a picture, then plain text.
    if (pasted.document) {
        InsertPasted(cursor, *pasted.document);
        // Setting the cursor back puts the caret after the inserted content and scrolls to it.
        m_edit->setTextCursor(cursor);
        m_edit->ensureCursorVisible();
    } else if (!pasted.picture.isEmpty()) {
        // A pasted picture that cannot be read is dropped without a message.
        InsertPicture(pasted.picture);
    } else if (!pasted.text.isEmpty()) {
        cursor.insertText(pasted.text);
        m_edit->setTextCursor(cursor);
        m_edit->ensureCursorVisible();
    }
    // When both flags are set, the too-large notice is the one shown.
    if (pasted.tooLarge || pasted.formattingLeftOut) {
        m_platform.messageBoxes.Notify(
            this, EditorText(pasted.tooLarge ? u"paste_too_large" : u"paste_plain_text"), Text(u"RichEdit", u"prompt"));
    }
}

void RichTextEditor::ShowCharFormat(const QTextCharFormat& format)
{
    const QFont font = format.font();
    // While the boxes follow the cursor, the blockers keep all their signals quiet.
    const QSignalBlocker fontBlocker(m_fontBox);
    const QSignalBlocker sizeBlocker(m_sizeBox);
    QString family = font.family();
    const QStringList families = format.fontFamilies().toStringList();
    // The family list, which the font box sets, takes precedence over the font's own family.
    if (!families.isEmpty()) {
        family = families.front();
    }
    m_fontBox->setCurrentFont(QFont(family));
    // A format without its own point size shows the document's default size.
    const double size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                       : m_edit->document()->defaultFont().pointSizeF();
    m_sizeBox->setEditText(QString::number(size));
    // Any weight above Medium counts as bold, e.g. DemiBold as well as Bold.
    m_bold->setChecked(format.fontWeight() > QFont::Medium);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    m_strike->setChecked(format.fontStrikeOut());
}

void RichTextEditor::ShowBlockFormat()
{
    // Centre is tested first, then justify, then right or trailing; anything else, including no
    // alignment bits, shows left.
    const Qt::Alignment alignment = m_edit->alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter) {
        m_center->setChecked(true);
    } else if (alignment & Qt::AlignJustify) {
        m_justify->setChecked(true);
    } else if (alignment & (Qt::AlignRight | Qt::AlignTrailing)) {
        m_right->setChecked(true);
    } else {
        m_left->setChecked(true);
    }
    const QTextList* list = m_edit->textCursor().currentList();
    const QTextListFormat::Style style = list != nullptr ? list->format().style() : QTextListFormat::ListStyleUndefined;
    // Disc, circle and square lists all count as bullets.
    m_bullets->setChecked(style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare);
    // Any other list style, such as decimal, roman or alphabetic, checks the numbers button.
    m_numbers->setChecked(list != nullptr && !m_bullets->isChecked());
}
