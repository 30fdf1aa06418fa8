/*
 * Tests the memo list page. They cover its columns and widths, adding and cancelling, keyboard
 * focus in the editor, opening a memo by double click or Enter, deleting with renumbering, and
 * refreshing. Actions that open a dialog go through RunModal: the first function triggers the
 * dialog, and the second receives it, checks it and closes it. The test then reads the store
 * through the fixture to see what was saved.
 */
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "support/ListColumns.h"
#include "MemoGuiFixture.h"
#include "memos/AddMemoDialog.h"
#include "memos/EditMemoDialog.h"
#include "memos/MemoPage.h"
#include "support/RunModal.h"

using namespace Qt::StringLiterals;

namespace {

using MemoPageTest = MemoGuiTest;

TEST_F(MemoPageTest, ListsMemosWithNumberHiddenIdTitleAndDate)
{
    const std::string first = Add(u"{\\rtf1 a}"_s, u"  Shopping  "_s);
    // The second memo is added at a later time, so the two rows show different dates.
    m_fake.clock.Set(QDateTime(QDate(2012, 12, 2), QTime(8, 0, 5)));
    const std::string second = Add(u"{\\rtf1 b}"_s, QString::fromUtf8("会议"));
    MemoPage page(m_platform);
    const QTreeWidget* list = page.List();
    ASSERT_EQ(list->columnCount(), 4);
    EXPECT_EQ(list->headerItem()->text(0), Text(u"MyEvents", u"number"));
    EXPECT_EQ(list->headerItem()->text(1), u"ID"_s);
    EXPECT_EQ(list->headerItem()->text(2), Text(u"MyEvents", u"notepad"));
    EXPECT_EQ(list->headerItem()->text(3), Text(u"MyEvents", u"date"));
    EXPECT_TRUE(list->isColumnHidden(1));
    // The number column is fixed at 50 pixels.
    EXPECT_EQ(list->columnWidth(0), 50);
    // The date shows whole; the title takes the rest of the list, which never scrolls sideways, empty or not.
    EXPECT_GT(list->columnWidth(3), list->fontMetrics().horizontalAdvance(u"2012-12-02 08:00:05"_s));
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    // The hidden id column is left out. The visible widths together fill the viewport exactly, so
    // there is never a sideways scroll.
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(2) + list->columnWidth(3), list->viewport()->width());
    EXPECT_EQ(ColumnTexts(list, 0), (QStringList { u"1"_s, u"2"_s }));
    EXPECT_EQ(ColumnTexts(list, 1), (QStringList { QString::fromStdString(first), QString::fromStdString(second) }));
    // Titles are shown as stored, surrounding spaces included.
    EXPECT_EQ(ColumnTexts(list, 2), (QStringList { u"  Shopping  "_s, QString::fromUtf8("会议") }));
    EXPECT_EQ(ColumnTexts(list, 3), (QStringList { u"2012-12-01 10:30:00"_s, u"2012-12-02 08:00:05"_s }));
    // The icon is compared pixel by pixel, with both sides converted to ARGB32 so that format
    // differences do not count.
    const QImage icon = list->topLevelItem(1)->icon(0).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(icon, QPixmap(ResourceSource::Path(u"bitmap_168.png")).toImage().convertToFormat(QImage::Format_ARGB32));
}

TEST_F(MemoPageTest, AddingStoresTheDefaultTitleAndRefillsTheList)
{
    MemoPage page(m_platform);
    RunModal([&] { page.OnAdd(); },
        [&](QWidget* dialog) {
            auto* editor = qobject_cast<AddMemoDialog*>(dialog);
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(editor->windowState() & Qt::WindowMaximized);
            // The add dialog opens with the default title already filled in and focus in the memo
            // text.
            EXPECT_EQ(editor->TitleBox()->text(), Text(u"AddEvent", u"default_title"));
            EXPECT_EQ(editor->focusWidget(), TextOf(editor));
            QTest::keyClicks(TextOf(editor), u"milk "_s);
            TextOf(editor)->insertPlainText(u"买牛奶"_s);
            Ok(editor);
        });
    const std::vector<MemoRecord> memos = Stored();
    ASSERT_EQ(memos.size(), 1U);
    EXPECT_EQ(QString::fromStdString(memos[0].content1), Text(u"AddEvent", u"default_title"));
    // A memo that has only been added has no update time.
    EXPECT_TRUE(memos[0].lastUpdateTime.empty());
    // The stored RTF is read back through a RichTextEditor, so the check covers what a reopened
    // memo shows.
    RichTextEditor reader(m_platform);
    reader.SetRtf(QByteArray::fromStdString(memos[0].content));
    EXPECT_EQ(reader.TextEdit()->toPlainText(), u"milk 买牛奶"_s);
    EXPECT_EQ(ColumnTexts(page.List(), 2), QStringList { Text(u"AddEvent", u"default_title") });
}

// Tab types a tab into the memo; Ctrl+Tab and Ctrl+Shift+Tab leave the text for the next and the previous control.
TEST_F(MemoPageTest, TheKeyboardCanLeaveTheMemoText)
{
    MemoPage page(m_platform);
    RunModal([&] { page.OnAdd(); },
        [&](QWidget* dialog) {
            auto* editor = qobject_cast<AddMemoDialog*>(dialog);
            ASSERT_NE(editor, nullptr);
            editor->activateWindow();
            // Key clicks need an active window for focus to move.
            ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
            QTextEdit* text = TextOf(editor);
            // The editor comes between the title and the buttons.
            editor->TitleBox()->setFocus();
            QTest::keyClick(editor->TitleBox(), Qt::Key_Tab);
            // Focus lands on some widget inside the editor, not necessarily the text box itself.
            EXPECT_TRUE(editor->Editor()->isAncestorOf(QApplication::focusWidget()))
                << QApplication::focusWidget()->objectName().toStdString();
            text->setFocus();
            QTest::keyClick(text, Qt::Key_Tab);
            EXPECT_EQ(text->toPlainText(), u"\t"_s);
            EXPECT_EQ(QApplication::focusWidget(), text);
            // Ctrl+Tab moves focus out without typing anything into the text.
            QTest::keyClick(text, Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_NE(QApplication::focusWidget(), text);
            EXPECT_NE(QApplication::focusWidget(), nullptr);
            text->setFocus();
            QTest::keyClick(text, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_NE(QApplication::focusWidget(), text);
            EXPECT_EQ(text->toPlainText(), u"\t"_s);
            // The tab typed is a change: cancelling asks whether to throw it away.
            m_fake.messageBoxes.Expect(MessageAnswer::Yes);
            Child<QPushButton>(dialog, "button_cancel")->click();
        });
}

TEST_F(MemoPageTest, CancelledAddStoresNothing)
{
    MemoPage page(m_platform);
    RunModal([&] { page.OnAdd(); }, [&](QWidget* dialog) { Child<QPushButton>(dialog, "button_cancel")->click(); });
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(m_fake.messageBoxes.shown.isEmpty());
}

TEST_F(MemoPageTest, DoubleClickOpensTheMemoExceptOnTheDateColumn)
{
    Add(u"{\\rtf1 first}"_s, u"one"_s);
    const std::string id = Add(u"{\\rtf1 second}"_s, u"two"_s);
    MemoPage page(m_platform);
    QTreeWidgetItem* row = page.List()->topLevelItem(1);
    // The date column opens nothing (an editor opening would trip the test).
    page.OnDoubleClick(row, 3);
    // Columns 0 and 2 must open the memo. Column 1 is hidden.
    for (const int column : { 0, 2 }) {
        SCOPED_TRACE(column);
        RunModal([&] { page.OnDoubleClick(page.List()->topLevelItem(1), column); },
            [&](QWidget* dialog) {
                auto* editor = qobject_cast<EditMemoDialog*>(dialog);
                ASSERT_NE(editor, nullptr);
                // The second row opens the memo with the matching text and title.
                EXPECT_EQ(TextOf(editor)->toPlainText(), u"second"_s);
                EXPECT_EQ(editor->TitleBox()->text(), u"two"_s);
                editor->reject();
            });
    }
}

// From the keyboard: Enter on the current row opens it, as a double click on the row would.
TEST_F(MemoPageTest, EnterOpensTheCurrentMemo)
{
    Add(u"{\\rtf1 first}"_s, u"one"_s);
    Add(u"{\\rtf1 second}"_s, u"two"_s);
    MemoPage page(m_platform);
    page.show();
    QTreeWidget* list = page.List();
    list->setCurrentItem(list->topLevelItem(1));
    // Both the main Return key and the keypad Enter key must open the memo.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        SCOPED_TRACE(key);
        // Activation is restored each round, since the editor that just closed may have held it.
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        list->setFocus();
        RunModal([&] { QTest::keyClick(list, key); },
            [&](QWidget* dialog) {
                auto* editor = qobject_cast<EditMemoDialog*>(dialog);
                ASSERT_NE(editor, nullptr);
                EXPECT_EQ(editor->TitleBox()->text(), u"two"_s);
                editor->reject();
            });
    }
}

TEST_F(MemoPageTest, DeletingTwoSelectedMemosRenumbersTheRest)
{
    Add(u"{\\rtf1 a}"_s, u"A"_s);
    Add(u"{\\rtf1 b}"_s, u"B"_s);
    Add(u"{\\rtf1 c}"_s, u"C"_s);
    MemoPage page(m_platform);
    // Selects the first two rows, leaving C as the only memo after deletion.
    page.List()->topLevelItem(0)->setSelected(true);
    page.List()->topLevelItem(1)->setSelected(true);
    page.OnDelete();
    const std::vector<MemoRecord> memos = Stored();
    ASSERT_EQ(memos.size(), 1U);
    EXPECT_EQ(memos[0].content1, "C");
    // The row left behind is renumbered from 1.
    EXPECT_EQ(ColumnTexts(page.List(), 0), QStringList { u"1"_s });
    EXPECT_EQ(ColumnTexts(page.List(), 2), QStringList { u"C"_s });
    // Nothing selected: nothing goes, and the list is refilled all the same.
    page.OnDelete();
    EXPECT_EQ(Stored().size(), 1U);
}

TEST_F(MemoPageTest, RefreshListShowsMemosStoredElsewhere)
{
    MemoPage page(m_platform);
    EXPECT_EQ(page.List()->topLevelItemCount(), 0);
    Add(u"{\\rtf1 x}"_s, u"X"_s);
    // The page does not update on its own. RefreshList rereads the store and fills the list again.
    page.RefreshList();
    EXPECT_EQ(ColumnTexts(page.List(), 2), QStringList { u"X"_s });
}

} // namespace
