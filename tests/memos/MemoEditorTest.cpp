#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

#include "MemoGuiFixture.h"
#include "RtfTestDocuments.h"
#include "controls/RtfReader.h"
#include "controls/RtfWriter.h"
#include "memos/AddMemoDialog.h"
#include "memos/EditMemoDialog.h"

using namespace Qt::StringLiterals;

namespace {

class MemoEditorTest : public MemoGuiTest {
protected:
    static void Focus(QWidget* widget)
    {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(widget, &in);
    }
    static void Unfocus(QWidget* widget)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(widget, &out);
    }
};

TEST_F(MemoEditorTest, TitleBoxEmptiesForTypingAndGetsTheDefaultBackWhenLeftBlank)
{
    AddMemoDialog dialog(m_platform);
    QLineEdit* title = dialog.TitleBox();
    const QString defaultTitle = Text(u"AddEvent", u"default_title");
    Focus(title);
    EXPECT_EQ(title->text(), QString());
    title->setText(u"   "_s);
    Unfocus(title);
    EXPECT_EQ(title->text(), defaultTitle);
    title->setText(u"  Plan  "_s);
    Focus(title);
    Unfocus(title);
    EXPECT_EQ(title->text(), u"  Plan  "_s);
}

TEST_F(MemoEditorTest, EditTitleShowsTheUpdateTimeOnlyOnceThereIsOne)
{
    const std::string id = Add(u"{\\rtf1 text}"_s, u"T"_s);
    const QString added = Text(u"EditEvent", u"edit_event") + u"   "_s + Text(u"EditEvent", u"event_add_time")
        + u"2012-12-01 10:30:00   "_s;
    {
        EditMemoDialog dialog(m_platform, id);
        ASSERT_TRUE(dialog.Loaded());
        EXPECT_EQ(dialog.windowTitle(), added);
        EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
        m_fake.clock.Set(QDateTime(QDate(2012, 12, 3), QTime(9, 15, 1)));
        TextOf(&dialog)->append(u"more"_s);
        ShowModeless(dialog);
        Ok(&dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EditMemoDialog reopened(m_platform, id);
    EXPECT_EQ(reopened.windowTitle(), added + Text(u"EditEvent", u"last_update_time") + u"2012-12-03 09:15:01"_s);
    EXPECT_EQ(TextOf(&reopened)->toPlainText(), u"text\nmore"_s);
}

TEST_F(MemoEditorTest, AMemoDeletedMeanwhileIsNotOpened)
{
    EditMemoDialog dialog(m_platform, "{00000000-0000-0000-0000-000000000000}");
    EXPECT_FALSE(dialog.Loaded());
}

TEST_F(MemoEditorTest, ClosingWithChangesAsksBeforeThrowingThemAway)
{
    enum class Change { None, Text, Title, TitleBlanked };
    enum class Close { CancelButton, Escape, CloseButton };
    const struct {
        Change change;
        Close close;
        MessageAnswer answer;
        bool asked;
        bool closed;
    } cases[] = {
        { Change::None, Close::CancelButton, MessageAnswer::Yes, false, true },
        { Change::None, Close::Escape, MessageAnswer::Yes, false, true },
        { Change::None, Close::CloseButton, MessageAnswer::Yes, false, true },
        { Change::TitleBlanked, Close::Escape, MessageAnswer::No, true, false },
        { Change::Text, Close::CancelButton, MessageAnswer::No, true, false },
        { Change::Text, Close::Escape, MessageAnswer::No, true, false },
        { Change::Text, Close::CloseButton, MessageAnswer::No, true, false },
        { Change::Title, Close::Escape, MessageAnswer::No, true, false },
        { Change::Text, Close::CloseButton, MessageAnswer::Yes, true, true },
        { Change::Title, Close::CancelButton, MessageAnswer::Yes, true, true },
    };
    const std::string id = Add(u"{\\rtf1 stored}"_s, u"T"_s);
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << int(test.change) << ' ' << int(test.close) << ' ' << int(test.answer));
        m_fake.messageBoxes.shown.clear();
        EditMemoDialog dialog(m_platform, id);
        ShowModeless(dialog);
        switch (test.change) {
        case Change::None:
            break;
        case Change::Text:
            QTest::keyClicks(TextOf(&dialog), u"x"_s);
            break;
        case Change::Title:
            dialog.TitleBox()->setText(u"T2"_s);
            break;
        case Change::TitleBlanked:
            dialog.TitleBox()->clear();
            break;
        }
        if (test.asked) {
            m_fake.messageBoxes.Expect(test.answer);
        }
        switch (test.close) {
        case Close::CancelButton:
            Child<QPushButton>(&dialog, "button_cancel")->click();
            break;
        case Close::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case Close::CloseButton:
            dialog.close();
            break;
        }
        ASSERT_EQ(m_fake.messageBoxes.shown.size(), test.asked ? 1 : 0);
        if (test.asked) {
            EXPECT_EQ(m_fake.messageBoxes.shown[0].text, Text(u"AddEvent", u"discard_changes"));
            EXPECT_EQ(m_fake.messageBoxes.shown[0].buttons, MessageButtons::YesNo);
        }
        EXPECT_EQ(dialog.isVisible(), !test.closed);
        EXPECT_EQ(Store().list().front().content1, "T");
    }
}

TEST_F(MemoEditorTest, ANewMemoLeftAsItOpenedClosesWithoutAQuestion)
{
    AddMemoDialog dialog(m_platform);
    ShowModeless(dialog);
    // Clicking into the title box empties it; that alone is no change.
    Focus(dialog.TitleBox());
    ASSERT_TRUE(dialog.TitleBox()->text().isEmpty());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(m_fake.messageBoxes.shown.isEmpty());
    EXPECT_TRUE(Stored().empty());
}

TEST_F(MemoEditorTest, LayoutFollowsEverySizeChange)
{
    AddMemoDialog dialog(m_platform);
    dialog.setWindowState(Qt::WindowNoState);
    ShowModeless(dialog);
    for (const QSize size : { QSize(800, 600), QSize(1200, 900), QSize(500, 400) }) {
        SCOPED_TRACE(size.width());
        dialog.resize(size);
        QApplication::processEvents();
        const QWidget* ok = Child<QPushButton>(&dialog, "button_ok");
        const QWidget* cancel = Child<QPushButton>(&dialog, "button_cancel");
        const int titleHeight = dialog.TitleBox()->height();
        const int width = dialog.width() - 8;
        const int height = dialog.height() - 2 * ok->height() - 24;
        EXPECT_EQ(dialog.Editor()->geometry(), QRect(4, titleHeight + 12, width, height));
        EXPECT_EQ(ok->pos(), QPoint(width - 187, height + 40));
        EXPECT_EQ(cancel->pos(), QPoint(width - 107, height + 40));
        EXPECT_EQ(dialog.TitleBox()->width(), width);
    }
}

// A memo with mixed formatting, lists, a picture and Chinese text, written in the editor, saved, reopened and saved
// again, is stored byte for byte the same and looks the same.
TEST_F(MemoEditorTest, AMemoSurvivesSaveAndReopenUnchanged)
{
    std::string id;
    {
        AddMemoDialog dialog(m_platform);
        BuildSampleMemo(*TextOf(&dialog)->document());
        dialog.TitleBox()->setText(QString::fromUtf8("周会 notes"));
        ShowModeless(dialog);
        Ok(&dialog);
        ASSERT_EQ(Stored().size(), 1U);
        id = Stored().front().id;
    }
    const std::string first = Stored().front().content;
    QTextDocument expected;
    BuildSampleMemo(expected);
    QImage shownFirst;
    {
        EditMemoDialog dialog(m_platform, id);
        EXPECT_EQ(dialog.TitleBox()->text(), QString::fromUtf8("周会 notes"));
        EXPECT_FALSE(dialog.HasChanges());
        EXPECT_EQ(TextOf(&dialog)->toPlainText(), expected.toPlainText());
        shownFirst = Rendered(*TextOf(&dialog)->document()->clone(&dialog));
        EXPECT_TRUE(shownFirst == Rendered(expected)) << "the reopened memo looks different from the one written";
        ShowModeless(dialog);
        Ok(&dialog);
    }
    EXPECT_EQ(Stored().front().content, first);
    EditMemoDialog again(m_platform, id);
    EXPECT_TRUE(Rendered(*TextOf(&again)->document()->clone(&again)) == shownFirst);
}

} // namespace
