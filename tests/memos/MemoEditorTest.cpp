/*
 * GUI tests of the memo add and edit dialogs, built on the MemoGuiTest fixture. They cover how the
 * title box empties and refills, the window title with its times, and the discard question on
 * closing. They also cover layout on resize, byte-exact save and reopen, a pasted HTML page, and
 * an alarm ringing while a long memo loads. Dialogs are shown modeless so each test drives them
 * directly. The test then checks the store through the fixture once a dialog has saved or closed.
 */
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>

#include "MemoGuiFixture.h"
#include "RtfTestDocuments.h"
#include "alarms/AlarmEngine.h"
#include "controls/RtfReader.h"
#include "controls/RtfWriter.h"
#include "memos/AddMemoDialog.h"
#include "memos/EditMemoDialog.h"

using namespace Qt::StringLiterals;

namespace {

class MemoEditorTest : public MemoGuiTest {
protected:
    // Sends focus events straight to the widget, so the title box's focus handling runs without a
    // window having to become active.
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
    // Focusing a title that still holds the default empties it for typing.
    Focus(title);
    EXPECT_EQ(title->text(), QString());
    title->setText(u"   "_s);
    // A title of only spaces counts as blank, so leaving it restores the default. A title with
    // text keeps its surrounding spaces as typed.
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
    // The expected title is the label, three spaces, the add-time label, the fixture's clock time
    // when Add ran, and three trailing spaces.
    const QString added = Text(u"EditEvent", u"edit_event") + u"   "_s + Text(u"EditEvent", u"event_add_time")
        + u"2012-12-01 10:30:00   "_s;
    {
        EditMemoDialog dialog(m_platform, id);
        ASSERT_TRUE(dialog.Loaded());
        EXPECT_EQ(dialog.windowTitle(), added);
        EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
        // The clock is moved before saving, so the stored update time differs from the add time
        // and appears on reopening.
        m_fake.clock.Set(QDateTime(QDate(2012, 12, 3), QTime(9, 15, 1)));
        TextOf(&dialog)->append(u"more"_s);
        ShowModeless(dialog);
        Ok(&dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EditMemoDialog reopened(m_platform, id);
    EXPECT_EQ(reopened.windowTitle(), added + Text(u"EditEvent", u"last_update_time") + u"2012-12-03 09:15:01"_s);
    // append adds a new paragraph, hence the newline between the stored and the added text.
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
    // Each case gives what is changed, how the dialog is closed, the answer the fake message box
    // gives, whether the question must appear, and whether the dialog must end up hidden. No keeps
    // the dialog open; Yes closes it and drops the change.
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
        // Enums are cast to int so the trace shows which case failed.
        SCOPED_TRACE(testing::Message() << int(test.change) << ' ' << int(test.close) << ' ' << int(test.answer));
        // One stored memo serves all cases, so the record of shown boxes is reset each time.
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
            // The answer is queued before closing, because the question is raised during the close
            // itself.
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
        // No close path saves, so the stored title stays "T" in every case.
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
    // Nothing was added to the store.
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
        // The expected layout has 4-pixel side margins and the editor 12 pixels below the title.
        // At 800x600 with buttons h high, the editor is 792 by 576-2h, and OK and Cancel sit at x
        // 605 and 685.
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
    // The first saved bytes, for comparison after a second save with no changes.
    const std::string first = Stored().front().content;
    QTextDocument expected;
    BuildSampleMemo(expected);
    QImage shownFirst;
    {
        EditMemoDialog dialog(m_platform, id);
        EXPECT_EQ(dialog.TitleBox()->text(), QString::fromUtf8("周会 notes"));
        // A freshly reopened memo must not count as changed.
        EXPECT_FALSE(dialog.HasChanges());
        EXPECT_EQ(TextOf(&dialog)->toPlainText(), expected.toPlainText());
        // Renders a clone parented to the dialog, so the copy is freed with the dialog and the
        // editor's own document is left alone.
        shownFirst = Rendered(*TextOf(&dialog)->document()->clone(&dialog));
        EXPECT_TRUE(shownFirst == Rendered(expected)) << "the reopened memo looks different from the one written";
        ShowModeless(dialog);
        Ok(&dialog);
    }
    // Saving an unchanged memo must store exactly the same bytes.
    EXPECT_EQ(Stored().front().content, first);
    EditMemoDialog again(m_platform, id);
    EXPECT_TRUE(Rendered(*TextOf(&again)->document()->clone(&again)) == shownFirst);
}

// What a browser puts on the clipboard for a page with a heading, a link, a table and a picture: the picture's own
// data beside HTML that names it by its address.
QMimeData* CopiedPage()
{
    // The caller owns this until setMimeData hands it to the clipboard.
    auto* data = new QMimeData;
    data->setHtml(u"<h1>Plan</h1><p>See <a href=\"https://example.org/plan\">the plan</a> and the map:</p>"
                  "<table border=1><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>"
                  "<p><img src=\"https://example.org/map.png\" width=40 height=30></p>"_s);
    data->setImageData(QImage::fromData(SamplePng()));
    return data;
}

void ExpectPage(const QTextDocument& document)
{
    const QTextCursor heading = document.find(u"Plan"_s);
    ASSERT_FALSE(heading.isNull());
    // The h1 heading must come through at twice the default point size and bold.
    EXPECT_EQ(heading.charFormat().fontPointSize(), 2 * document.defaultFont().pointSizeF());
    EXPECT_EQ(heading.charFormat().fontWeight(), QFont::Bold);
    const QTextCharFormat link = document.find(u"the plan"_s).charFormat();
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), u"https://example.org/plan"_s);
    // The search starts after "map" because the earlier word "and" also contains a d. The only d
    // after it is the last table cell.
    const QTextTable* table = document.find(u"d"_s, document.find(u"map"_s)).currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), u"d"_s);
    int pictures = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Each picture is one character in an image-format fragment. Summing fragment lengths
            // counts pictures, and 1 means the page's picture came in once.
            pictures += it.fragment().charFormat().isImageFormat() ? it.fragment().length() : 0;
        }
    }
    EXPECT_EQ(pictures, 1);
}

// The editor shows only what a memo keeps, so a page pasted into a memo looks the same once saved and opened again.
TEST_F(MemoEditorTest, APastedPageLooksTheSameWhenOpenedAgain)
{
    QImage shown;
    {
        AddMemoDialog dialog(m_platform);
        ShowModeless(dialog);
        // The clipboard takes ownership of the data from CopiedPage.
        QApplication::clipboard()->setMimeData(CopiedPage());
        TextOf(&dialog)->paste();
        SCOPED_TRACE("pasted");
        ExpectPage(*TextOf(&dialog)->document());
        shown = Rendered(*TextOf(&dialog)->document()->clone(&dialog));
        Ok(&dialog);
    }
    ASSERT_EQ(Stored().size(), 1U);
    EditMemoDialog reopened(m_platform, Stored().front().id);
    SCOPED_TRACE("opened again");
    ExpectPage(*TextOf(&reopened)->document());
    EXPECT_TRUE(Rendered(*TextOf(&reopened)->document()->clone(&reopened)) == shown);
}

// The alarm engine checks from the event loop; opening a long memo leaves it its turns, so an alarm due meanwhile
// rings while the memo is still opening rather than after.
TEST_F(MemoEditorTest, AnAlarmDueWhileALongMemoOpensRingsOnTime)
{
    // With 30000 copies of this line, the memo is long enough that loading it spans many
    // event-loop turns.
    const QString line = u"\\pard\\plain\\fs20 A line of a long memo, with {\\b bold} words in it.\\par\n"_s;
    const QString rtf = u"{\\rtf1 "_s + line.repeated(30000) + u"}"_s;
    const std::string id = Add(rtf, u"Long"_s);
    QTextDocument whole;
    // Reads the whole RTF at once to learn the full plain-text length, which marks when the dialog
    // has finished loading.
    ReadRtf(rtf.toUtf8(), whole);
    const qsizetype length = whole.toPlainText().size();

    // Declared before the engine, so the engine is destroyed first, and its ring callback can
    // never reach a destroyed dialog.
    std::unique_ptr<EditMemoDialog> dialog;
    qsizetype shownAtRing = -1;
    // The fake clock stands at 10:30 and the alarm is set for 10:30, so the alarm is due as soon
    // as the engine runs. The callback records how much text was shown at that moment.
    AlarmEngine engine([this] { return m_fake.clock.Now(); },
        [&](const AlarmRing&) { shownAtRing = TextOf(dialog.get())->toPlainText().size(); });
    AlarmRecord alarm;
    alarm.id = "a";
    alarm.alarmTime = "2012-12-01 10:30:00";
    engine.Rebuild({ alarm });
    engine.Start();

    dialog = std::make_unique<EditMemoDialog>(m_platform, id);
    ShowModeless(*dialog);
    // Waits up to 120 seconds for the full text to appear, processing events meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(TextOf(dialog.get())->toPlainText().size() == length, 120000);
    EXPECT_GE(shownAtRing, 0) << "the alarm did not ring";
    // A count below the full length proves the ring arrived before loading ended.
    EXPECT_LT(shownAtRing, length) << "the alarm rang only once the memo was open";
    // The memo opened whole and can be saved; until then OK waited.
    EXPECT_TRUE(Child<QPushButton>(dialog.get(), "button_ok")->isEnabled());
    EXPECT_FALSE(dialog->HasChanges());
}

} // namespace
