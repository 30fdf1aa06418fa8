#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include "MemoGuiFixture.h"
#include "RtfTestDocuments.h"

using namespace Qt::StringLiterals;

namespace {

class RichTextEditorTest : public MemoGuiTest {
protected:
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

    QTextCharFormat FormatOf(const QString& word) const
    {
        QTextCursor at(m_edit->document()->find(word));
        at.setPosition(at.selectionStart() + 1);
        return at.charFormat();
    }

    RichTextEditor m_editor { m_platform };
    QTextEdit* m_edit = m_editor.TextEdit();
};

TEST_F(RichTextEditorTest, KeyboardShortcutsFormatTheSelection)
{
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
        EXPECT_EQ(m_edit->document()->begin().blockFormat().alignment() & ~Qt::AlignAbsolute, test.alignment);
    }
    QAction* bullets = m_editor.findChild<QAction*>(u"action_bullets"_s);
    QAction* numbers = m_editor.findChild<QAction*>(u"action_numbers"_s);
    ASSERT_TRUE(bullets && numbers);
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
    Q_EMIT size->textActivated(u"20"_s);
    const QTextCharFormat format = FormatOf(u"two"_s);
    EXPECT_EQ(format.foreground().color(), QColor(10, 120, 30));
    EXPECT_EQ(format.background().color(), QColor(250, 250, 0));
    EXPECT_EQ(format.fontPointSize(), 20);
    const QByteArray rtf = m_editor.Rtf();
    EXPECT_TRUE(rtf.contains("\\red10\\green120\\blue30;\\red250\\green250\\blue0;")) << rtf.toStdString();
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
    EXPECT_EQ(rtf.count("{\\pict\\pngblip"), 2) << rtf.left(2000).toStdString();
    RichTextEditor reopened(m_platform);
    reopened.SetRtf(rtf);
    EXPECT_EQ(reopened.Rtf(), rtf);
}

} // namespace
