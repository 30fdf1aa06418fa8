/*
 * Tests for the rich text editor: shortcuts, toolbar actions, colours and sizes, pictures,
 * clipboard formats, and the limits on what a paste or a load may bring. A fixture shows and
 * focuses one editor holding "one two three" and finds words in its document, so formats can be
 * read back word by word. Most checks work either on the QTextEdit's document or on the RTF the
 * editor writes, and some read that RTF back with ReadRtf. Clipboard tests hand a fresh QMimeData
 * to the application clipboard and then paste, so each paste sees only that data.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>

#include "MemoGuiFixture.h"
#include "RtfTestDocuments.h"
#include "controls/RichTextLimits.h"
#include "controls/RtfReader.h"

using namespace Qt::StringLiterals;

namespace {

// Fixture whose helpers read formats, count pictures and measure table nesting straight from the
// editor's QTextDocument, independent of the editor's own code.
class RichTextEditorTest : public MemoGuiTest {
protected:
    // The window must be active and the edit focused before any key clicks, or QTest key events
    // would not reach the shortcuts; the plain text gives every test the words "one", "two" and
    // "three" to select.
    RichTextEditorTest()
    {
        m_editor.resize(700, 400);
        m_editor.show();
        m_editor.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_editor));
        m_edit->setFocus();
        m_edit->setPlainText(u"one two three"_s);
    }

    // Selects the given word of the text.
    void Select(const QString& word) { m_edit->setTextCursor(m_edit->document()->find(word)); }

    // Reads the format of a word's first character, as the format of its whole run.
    QTextCharFormat FormatOf(const QString& word) const
    {
        QTextCursor at(m_edit->document()->find(word));
        // QTextCursor::charFormat gives the format of the character before the position, so the
        // cursor moves one past the word's start: for "two" at 4..7 it reads from position 5,
        // which is the 't'.
        at.setPosition(at.selectionStart() + 1);
        return at.charFormat();
    }

    // Puts the data on the clipboard and pastes it at the cursor.
    void Paste(QMimeData* data)
    {
        // The clipboard takes ownership of the QMimeData, so callers allocate it with new and
        // never delete it.
        QApplication::clipboard()->setMimeData(data);
        m_edit->paste();
    }

    // Pastes the HTML as the clipboard's only format.
    void PasteHtml(const QString& html)
    {
        auto* data = new QMimeData;
        data->setHtml(html);
        Paste(data);
    }

    // The pictures the editor shows.
    int Pictures() const
    {
        int pictures = 0;
        for (QTextBlock block = m_edit->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                // Adds the fragment's length rather than one, since adjacent pictures with the
                // same format can share one fragment and each picture is one character.
                pictures += it.fragment().charFormat().isImageFormat() ? it.fragment().length() : 0;
            }
        }
        return pictures;
    }

    // How deeply the editor's tables nest.
    int TableDepth() const
    {
        int deepest = 0;
        for (QTextBlock block = m_edit->document()->begin(); block.isValid(); block = block.next()) {
            int depth = 0;
            // Climbs from the block's innermost frame through its parents, counting only the
            // frames that are tables; a block in a table inside a table gives 2.
            for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame != nullptr;
                 frame = frame->parentFrame()) {
                depth += qobject_cast<QTextTable*>(frame) != nullptr ? 1 : 0;
            }
            deepest = std::max(deepest, depth);
        }
        return deepest;
    }

    // Declared before m_edit so that m_editor exists when m_edit's initialiser calls TextEdit().
    RichTextEditor m_editor { m_platform };
    QTextEdit* m_edit = m_editor.TextEdit();
};

TEST_F(RichTextEditorTest, KeyboardShortcutsFormatTheSelection)
{
    // Each case pairs a shortcut with a test of the format it toggles, so one loop checks that the
    // first press applies it to "two" only and the second press takes it off.
    const struct {
        const char* name;
        QKeyCombination keys;
        std::function<bool(const QTextCharFormat&)> applied;
    } cases[] = {
        { "bold", Qt::CTRL | Qt::Key_B, [](const QTextCharFormat& f) { return f.fontWeight() == QFont::Bold; } },
        { "italic", Qt::CTRL | Qt::Key_I, [](const QTextCharFormat& f) { return f.fontItalic(); } },
        { "underline", Qt::CTRL | Qt::Key_U, [](const QTextCharFormat& f) { return f.fontUnderline(); } },
        { "strike", Qt::CTRL | Qt::SHIFT | Qt::Key_X, [](const QTextCharFormat& f) { return f.fontStrikeOut(); } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Select(u"two"_s);
        QTest::keyClick(m_edit, test.keys.key(), test.keys.keyboardModifiers());
        EXPECT_TRUE(test.applied(FormatOf(u"two"_s)));
        EXPECT_FALSE(test.applied(FormatOf(u"one"_s)));
        QTest::keyClick(m_edit, test.keys.key(), test.keys.keyboardModifiers());
        EXPECT_FALSE(test.applied(FormatOf(u"two"_s)));
    }
    // Undo takes the formatting back step by step, and redo again.
    Select(u"three"_s);
    QTest::keyClick(m_edit, Qt::Key_B, Qt::ControlModifier);
    ASSERT_EQ(FormatOf(u"three"_s).fontWeight(), QFont::Bold);
    // Ctrl+Z and Ctrl+Y must undo and redo the single bold step, not the whole text.
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(FormatOf(u"three"_s).fontWeight(), QFont::Bold);
    QTest::keyClick(m_edit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(FormatOf(u"three"_s).fontWeight(), QFont::Bold);
}

TEST_F(RichTextEditorTest, AlignmentAndListsByKeyAndButton)
{
    const struct {
        QKeyCombination keys;
        Qt::Alignment alignment;
    } cases[] = {
        { Qt::CTRL | Qt::Key_E, Qt::AlignHCenter },
        { Qt::CTRL | Qt::Key_R, Qt::AlignRight },
        { Qt::CTRL | Qt::Key_J, Qt::AlignJustify },
        { Qt::CTRL | Qt::Key_L, Qt::AlignLeft },
    };
    for (const auto& test : cases) {
        QTest::keyClick(m_edit, test.keys.key(), test.keys.keyboardModifiers());
        // Qt::AlignAbsolute is masked out so that only the horizontal alignment is compared.
        EXPECT_EQ(m_edit->document()->begin().blockFormat().alignment() & ~Qt::AlignAbsolute, test.alignment);
    }
    QAction* bullets = m_editor.findChild<QAction*>(u"action_bullets"_s);
    QAction* numbers = m_editor.findChild<QAction*>(u"action_numbers"_s);
    ASSERT_TRUE(bullets && numbers);
    // Bullets, then numbers, switch the list's style in place and keep the two actions' checks
    // exclusive; triggering numbers again removes the list and leaves the block with no indent.
    bullets->trigger();
    ASSERT_NE(m_edit->textCursor().currentList(), nullptr);
    EXPECT_EQ(m_edit->textCursor().currentList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_TRUE(bullets->isChecked());
    numbers->trigger();
    EXPECT_EQ(m_edit->textCursor().currentList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_TRUE(numbers->isChecked() && !bullets->isChecked());
    numbers->trigger();
    EXPECT_EQ(m_edit->textCursor().currentList(), nullptr);
    EXPECT_EQ(m_edit->document()->begin().blockFormat().indent(), 0);
}

TEST_F(RichTextEditorTest, ColoursFontAndSizeReachTheSelectionAndTheRtf)
{
    QColor next;
    // The chooser returns whatever next holds at the time of the call; an invalid QColor stands
    // for a cancelled dialog.
    m_editor.SetColorChooser([&](QWidget*, const QColor&) { return next; });
    Select(u"two"_s);
    next = QColor(10, 120, 30);
    m_editor.findChild<QAction*>(u"action_text_color"_s)->trigger();
    next = QColor(250, 250, 0);
    m_editor.findChild<QAction*>(u"action_background_color"_s)->trigger();
    next = QColor();
    // A cancelled choice changes nothing.
    m_editor.findChild<QAction*>(u"action_text_color"_s)->trigger();
    Select(u"two"_s);
    auto* size = m_editor.findChild<QComboBox*>(u"combo_font_size"_s);
    ASSERT_NE(size, nullptr);
    // Emitting textActivated directly stands in for the user choosing 20 from the combo box.
    Q_EMIT size->textActivated(u"20"_s);
    const QTextCharFormat format = FormatOf(u"two"_s);
    EXPECT_EQ(format.foreground().color(), QColor(10, 120, 30));
    EXPECT_EQ(format.background().color(), QColor(250, 250, 0));
    EXPECT_EQ(format.fontPointSize(), 20);
    const QByteArray rtf = m_editor.Rtf();
    // The text colour becomes entry 1 of the RTF colour table and the background entry 2, so the
    // run refers to them as \cf1 and \highlight2.
    EXPECT_TRUE(rtf.contains("\\red10\\green120\\blue30;\\red250\\green250\\blue0;")) << rtf.toStdString();
    // RTF gives font sizes in half points, so 20 pt is written as \fs40.
    EXPECT_TRUE(rtf.contains("\\fs40\\cf1\\highlight2 two")) << rtf.toStdString();
}

TEST_F(RichTextEditorTest, PicturesFromAFileOrThePasteAreSavedWithTheMemo)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(u"p.png"_s);
    const QString text = dir.filePath(u"p.txt"_s);
    {
        QFile file(png);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SamplePng());
        QFile other(text);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not a picture");
    }
    // The fake file dialog answers each OnInsertPicture with the next queued path: first a real
    // PNG, then a text file that must give exactly one "unreadable" message.
    m_fake.files.answers.append(png);
    m_editor.OnInsertPicture();
    m_fake.files.answers.append(text);
    m_fake.messageBoxes.Expect(MessageAnswer::Ok);
    m_editor.OnInsertPicture();
    ASSERT_EQ(m_fake.messageBoxes.shown.size(), 1);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].text, Text(u"RichEdit", u"picture_unreadable").trimmed());

    auto* pasted = new QMimeData;
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    pasted->setImageData(image);
    QApplication::clipboard()->setMimeData(pasted);
    m_edit->paste();

    const QByteArray rtf = m_editor.Rtf();
    // Two pictures are expected: the one from the PNG file and the pasted image; the text file
    // adds none.
    EXPECT_EQ(rtf.count("{\\pict\\pngblip"), 2) << rtf.left(2000).toStdString();
    RichTextEditor reopened(m_platform);
    reopened.SetRtf(rtf);
    // Reading the RTF into a second editor and writing it again must give the same bytes, pictures
    // included.
    EXPECT_EQ(reopened.Rtf(), rtf);
}

// Word processors put RTF on the clipboard under several names; it pastes with its formatting.
TEST_F(RichTextEditorTest, RtfOnTheClipboardPastesWithItsFormatting)
{
    // Each of the three clipboard names must be read as RTF, with the plain text beside it
    // ignored.
    for (const char* format : { "text/rtf", "application/rtf", "text/richtext" }) {
        SCOPED_TRACE(format);
        m_edit->clear();
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(format),
            "{\\rtf1{\\fonttbl{\\f0 DejaVu Serif;}}\\f0\\fs28 plain {\\b "
            "bold}\\par\\trowd\\cellx1000\\cellx2000\\intbl one\\cell "
            "two\\cell\\row\\pard end}");
        data->setText(u"plain bold"_s);
        Paste(data);
        EXPECT_EQ(FormatOf(u"bold"_s).fontWeight(), QFont::Bold);
        // \fs28 is 28 half points, so "plain" must come out at 14 pt.
        EXPECT_EQ(FormatOf(u"plain"_s).fontPointSize(), 14);
        const QTextTable* table = m_edit->document()->find(u"one"_s).currentTable();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->columns(), 2);
    }
}

TEST_F(RichTextEditorTest, ACopyCarriesRtfBesideHtmlAndText)
{
    QTextCursor cursor(m_edit->document());
    // Positions 4..7 are "two" in "one two three"; it is made bold, then 0..7 ("one two") is
    // selected and copied.
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    cursor.setPosition(0);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    m_edit->copy();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), u"one two"_s);
    EXPECT_TRUE(copied->hasHtml());
    // Both RTF names must carry the same content, checked by reading each back into a separate
    // document.
    for (const QString& format : { u"text/rtf"_s, u"application/rtf"_s }) {
        SCOPED_TRACE(format.toStdString());
        QTextDocument read;
        ReadRtf(copied->data(format), read);
        EXPECT_EQ(read.toPlainText(), u"one two"_s);
        QTextCursor two = read.find(u"two"_s);
        EXPECT_EQ(two.charFormat().fontWeight(), QFont::Bold);
    }

    // A picture alone goes as a picture as well.
    m_edit->clear();
    ASSERT_TRUE(m_editor.InsertPicture(SamplePng(30)));
    m_edit->selectAll();
    m_edit->copy();
    // With only a picture selected, the clipboard also holds it as an image of the picture's own
    // size.
    const QImage picture = qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData());
    EXPECT_EQ(picture.size(), QSize(30, 30));
    // And what was copied pastes back with its picture.
    m_edit->moveCursor(QTextCursor::End);
    m_edit->paste();
    // The copy held one picture and pasting it at the end adds a second.
    EXPECT_EQ(Pictures(), 2);
}

TEST_F(RichTextEditorTest, ATypedSizeAppliesToWhatIsTypedNext)
{
    auto* size = m_editor.findChild<QComboBox*>(u"combo_font_size"_s);
    ASSERT_NE(size, nullptr);
    // Values include a fractional size to show that 7.5 is kept as typed rather than rounded.
    for (const QString& typed : { u"13"_s, u"20"_s, u"7.5"_s }) {
        SCOPED_TRACE(typed.toStdString());
        m_edit->moveCursor(QTextCursor::End);
        size->lineEdit()->setFocus();
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), typed);
        QTest::keyClick(size->lineEdit(), Qt::Key_Return);
        // Return in the size box must hand the focus back to the text, so the following typing
        // lands in the editor.
        EXPECT_TRUE(m_edit->hasFocus());
        QTest::keyClicks(m_edit, u" next"_s + typed);
        EXPECT_EQ(FormatOf(u"next"_s + typed).fontPointSize(), typed.toDouble());
        // The size is only for new typing at the cursor, so the existing "three" keeps its size.
        EXPECT_NE(FormatOf(u"three"_s).fontPointSize(), typed.toDouble());
    }
}

// A path or address in pasted HTML is never opened: only the clipboard's own pictures come along.
TEST_F(RichTextEditorTest, PastedHtmlReadsNoLocalFiles)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(u"p.png"_s);
    {
        QFile file(png);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SamplePng());
    }
    const QString before = QDir::currentPath();
    // The working directory is moved to the folder with the PNG so that the relative source
    // "p.png" would resolve to a real file if it were read.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // A file URL, an absolute path, a relative path and a network address, each used as an image
    // source, table background and cell background image.
    const QString sources[] = { QUrl::fromLocalFile(png).toString(), png, u"p.png"_s, u"http://127.0.0.1:9/p.png"_s };
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        m_edit->clear();
        PasteHtml(u"<p>a<img src=\""_s + source + u"\">b</p><table background=\""_s + source
            + u"\"><tr><td style=\"background-image:url("_s + source + u")\">c</td></tr></table>"_s);
        EXPECT_EQ(Pictures(), 0);
        EXPECT_TRUE(m_edit->toPlainText().contains(u"ab"_s));
        // Painting the editor as well checks that drawing the pasted table brings no picture
        // either.
        m_edit->grab();
    }
    QDir::setCurrent(before);

    // A picture within the HTML itself comes along.
    m_edit->clear();
    // A picture embedded as a base64 data URL is part of the pasted data itself, so it is kept.
    PasteHtml(u"<p>x<img src=\"data:image/png;base64,"_s + QString::fromLatin1(SamplePng().toBase64()) + u"\">y</p>"_s);
    EXPECT_EQ(Pictures(), 1);
    QTextDocument reopened;
    ReadRtf(m_editor.Rtf(), reopened);
    // The picture stands in the plain text as U+FFFC, the object replacement character, between
    // "x" and "y".
    EXPECT_EQ(reopened.toPlainText(), u"x\ufffcy"_s);
}

// Nested tables cost Qt time that doubles with every level: a paste keeps a few levels and all the text.
TEST_F(RichTextEditorTest, DeeplyNestedPastesKeepTheirTextAndFewLevels)
{
    // Depths from modest to extreme: whatever the depth, nesting is capped at kMaxTableDepth but
    // every level's label and the innermost word stay.
    for (const int depth : { 20, 40, 100, 2000 }) {
        SCOPED_TRACE(depth);
        m_edit->clear();
        QString html;
        for (int level = 0; level < depth; ++level) {
            html += u"<table border=1><tr><td>L%1</td><td>"_s.arg(level);
        }
        html += u"deep"_s + u"</td></tr></table>"_s.repeated(depth);
        PasteHtml(html);
        EXPECT_LE(TableDepth(), kMaxTableDepth);
        EXPECT_GE(TableDepth(), 1);
        const QString text = m_edit->toPlainText();
        for (int level = 0; level < depth; ++level) {
            ASSERT_TRUE(text.contains(u"L%1"_s.arg(level))) << level;
        }
        EXPECT_TRUE(text.contains(u"deep"_s));
    }
    // Any other element nested deep.
    m_edit->clear();
    // Twenty thousand nested div and b elements must still paste both the innermost text and the
    // paragraph after them.
    PasteHtml(u"<div><b>"_s.repeated(20000) + u"bottom"_s + u"</b></div>"_s.repeated(20000) + u"<p>after</p>"_s);
    EXPECT_TRUE(m_edit->toPlainText().contains(u"bottom"_s));
    EXPECT_TRUE(m_edit->toPlainText().contains(u"after"_s));
}

// A table pasted into a table cell comes as text: tables nest no deeper than a paste brings them.
TEST_F(RichTextEditorTest, ATablePastedIntoATableCellComesAsText)
{
    m_edit->clear();
    PasteHtml(u"<table><tr><td>a</td><td>b</td></tr></table>"_s);
    QTextTable* table = m_edit->document()->find(u"a"_s).currentTable();
    ASSERT_NE(table, nullptr);
    // The cursor is put inside the first cell before the second paste, so the new table would nest
    // at depth 2.
    m_edit->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    PasteHtml(u"<table><tr><td>x</td><td>y</td></tr></table>"_s);
    EXPECT_EQ(TableDepth(), 1);
    // The pasted table's cells arrive in the cell as text followed by tabs, "x\ty\t".
    EXPECT_TRUE(table->cellAt(0, 0).firstCursorPosition().block().text().contains(u"x\ty\t"_s));
}

// What is too large to paste with its formatting comes as plain text, and what is too large even so not at all; the
// user is told either way.
TEST_F(RichTextEditorTest, TooLargePastesAreToldOf)
{
    m_edit->clear();
    auto* large = new QMimeData;
    // The repeated piece is 17 characters, so repeating it kMaxPastedHtmlSize / 14 times gives
    // about 17/14 of the HTML limit, which falls back to the plain text.
    large->setHtml(u"<p><b>big</b></p>"_s.repeated(kMaxPastedHtmlSize / 14));
    large->setText(u"plain big"_s);
    Paste(large);
    EXPECT_EQ(m_edit->toPlainText(), u"plain big"_s);
    ASSERT_EQ(m_fake.messageBoxes.notices.size(), 1);
    EXPECT_EQ(m_fake.messageBoxes.notices[0].text, Text(u"RichEdit", u"paste_plain_text").trimmed());

    // RTF is read only as far as the characters a paste may bring.
    for (const QByteArray& rtf : { "{\\rtf1 " + QByteArray(kMaxPastedTextSize, 'r') + "}",
             "{\\rtf1 " + QByteArray("line\\par ").repeated(kMaxPastedTextSize / 4) + "}" }) {
        m_edit->clear();
        auto* longRtf = new QMimeData;
        longRtf->setData(u"text/rtf"_s, rtf);
        longRtf->setText(u"plain long"_s);
        Paste(longRtf);
        EXPECT_EQ(m_edit->toPlainText(), u"plain long"_s);
    }
    // One notice for the HTML and one for each RTF make three.
    ASSERT_EQ(m_fake.messageBoxes.notices.size(), 3);
    EXPECT_EQ(m_fake.messageBoxes.notices[2].text, Text(u"RichEdit", u"paste_plain_text").trimmed());

    auto* huge = new QMimeData;
    // Plain text one character over the limit is refused outright and the editor keeps its
    // previous text.
    huge->setText(QString(kMaxPastedTextSize + 1, u'x'));
    Paste(huge);
    EXPECT_EQ(m_edit->toPlainText(), u"plain long"_s);
    ASSERT_EQ(m_fake.messageBoxes.notices.size(), 4);
    EXPECT_EQ(m_fake.messageBoxes.notices[3].text, Text(u"RichEdit", u"paste_too_large").trimmed());

    // Too large formatted data with no plain text beside it brings nothing either.
    auto* onlyRtf = new QMimeData;
    // RTF that is too large with no plain text beside it has nothing to fall back to, so it is
    // refused like the huge text.
    onlyRtf->setData(u"text/rtf"_s, "{\\rtf1 " + QByteArray(kMaxPastedTextSize, 'r') + "}");
    Paste(onlyRtf);
    EXPECT_EQ(m_edit->toPlainText(), u"plain long"_s);
    ASSERT_EQ(m_fake.messageBoxes.notices.size(), 5);
    EXPECT_EQ(m_fake.messageBoxes.notices[4].text, Text(u"RichEdit", u"paste_too_large").trimmed());
}

// A text set while a long one is still opening replaces it; the long one does not come after.
TEST_F(RichTextEditorTest, ATextSetWhileALongOneOpensReplacesIt)
{
    // 200000 paragraphs make the load run in steps, with the editor read-only meanwhile.
    m_editor.LoadRtf("{\\rtf1 " + QByteArray("long\\par ").repeated(200000) + "}");
    ASSERT_TRUE(m_editor.IsLoading());
    EXPECT_TRUE(m_edit->isReadOnly());
    m_editor.SetRtf("{\\rtf1 short}");
    EXPECT_FALSE(m_editor.IsLoading());
    // Waiting lets any remaining steps of the old load run; they must not overwrite "short" or
    // make the edit read-only again.
    QTest::qWait(200);
    EXPECT_EQ(m_edit->toPlainText(), u"short"_s);
    EXPECT_FALSE(m_edit->isReadOnly());
}

} // namespace
