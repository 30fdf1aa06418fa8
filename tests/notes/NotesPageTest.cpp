/*
 * Drives the notes page through its add, edit, delete and double-click handlers and checks the
 * list, the store and the desktop note windows afterwards. RunModal starts an action that opens a
 * modal dialog and hands that dialog to a step, and RunModalSequence hands successive dialogs to
 * steps in order. Before each message a step triggers, Expect tells the fake message boxes how to
 * answer, and the shown list records each message that appeared. Every test starts from the
 * fixture's database, so list order and identifiers come from what Add stored.
 */
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>

#include "support/ListColumns.h"
#include "notes/AddNoteDialog.h"
#include "notes/EditNoteDialog.h"
#include "notes/NoteTextArea.h"
#include "notes/NoteRules.h"
#include "notes/NotesGuiFixture.h"

using namespace Qt::StringLiterals;

namespace {

class NotesPageTest : public NotesGuiTest {
protected:
    // Types a text into an open note editor and presses OK.
    static ModalStep TypeAndOk(const QString& text)
    {
        // The text is captured by value because the step runs later, after TypeAndOk has returned.
        return [text](QWidget* modal) {
            auto* editor = dynamic_cast<NoteEditorDialog*>(modal);
            // A failed ASSERT here returns only from the lambda, leaving the dialog open.
            ASSERT_NE(editor, nullptr);
            editor->TextBox()->setPlainText(text);
            editor->OnOk();
        };
    }
};

TEST_F(NotesPageTest, ListShowsNumberAndContentWithTheIdentifierHidden)
{
    const QString first = Add(u"买牛奶"_s);
    const QString second = Add(u"Line one\nline two"_s);
    const QTreeWidget* list = OpenPage().List();
    // Columns are number, content, an empty hidden one, and a hidden one holding the identifier.
    ASSERT_EQ(list->columnCount(), 4);
    EXPECT_EQ(list->headerItem()->text(0), Text(u"MyNotes", u"number"));
    EXPECT_EQ(list->headerItem()->text(1), Text(u"MyNotes", u"content"));
    EXPECT_FALSE(list->isColumnHidden(0));
    EXPECT_FALSE(list->isColumnHidden(1));
    EXPECT_TRUE(list->isColumnHidden(2));
    EXPECT_TRUE(list->isColumnHidden(3));
    EXPECT_EQ(list->columnWidth(0), 50);
    EXPECT_EQ(list->columnWidth(1), 400);
    // Numbers are row positions counted from 1, not stored values.
    EXPECT_EQ(ColumnTexts(list, 0), (QStringList { u"1"_s, u"2"_s }));
    // The store's order, which is not the order of the identifiers.
    const std::vector<NoteRecord> stored = Stored();
    EXPECT_EQ(ColumnTexts(list, 3),
        (QStringList { QString::fromStdString(stored[0].id), QString::fromStdString(stored[1].id) }));
    EXPECT_EQ(ColumnTexts(list, 1), (QStringList { u"买牛奶"_s, u"Line one\nline two"_s }));
    EXPECT_EQ(ColumnTexts(list, 2), (QStringList { QString(), QString() }));
    const QImage icon = QPixmap(ResourceSource::Path(u"bitmap_164.png")).toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    // The list icon is converted to the resource's format before comparing, since a pixmap round
    // trip may change the format.
    EXPECT_EQ(list->topLevelItem(1)->icon(0).pixmap(32, 32).toImage().convertToFormat(icon.format()), icon);
}

TEST_F(NotesPageTest, AddSavesUpTo450UnitsAndPutsTheNoteOnTheDesktop)
{
    NotesPage& page = OpenPage();
    // Each character is one UTF-16 unit, so this string is exactly the limit long.
    const QString longest(kMaxNoteLength, u'字');

    // 451 units: refused with the message, the dialog stays open with the text as it was.
    RunModal([&] { page.OnAdd(); },
        [&](QWidget* modal) {
            auto* editor = dynamic_cast<AddNoteDialog*>(modal);
            ASSERT_NE(editor, nullptr);
            editor->TextBox()->setPlainText(longest + u'!');
            // Primes the fake to answer Ok to the refusal that the next OnOk shows.
            m_fake.messageBoxes.Expect(MessageAnswer::Ok);
            editor->OnOk();
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->TextBox()->toPlainText(), longest + u'!');
            // A second OnOk within the same step, now at the limit, is accepted and closes the
            // dialog without a message.
            editor->TextBox()->setPlainText(longest);
            editor->OnOk();
        });
    ASSERT_EQ(m_fake.messageBoxes.shown.size(), 1);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].text, Text(u"AddNote", u"content_too_long"));
    EXPECT_EQ(m_fake.messageBoxes.shown[0].caption, u"Velmora"_s);

    // An empty text is a note too.
    RunModal([&] { page.OnAdd(); }, TypeAndOk(QString()));
    const std::vector<NoteRecord> stored = Stored();
    ASSERT_EQ(stored.size(), 2U);
    EXPECT_EQ(ShownText(stored[0].content), longest);
    EXPECT_EQ(stored[1].content, "");
    for (const NoteRecord& note : stored) {
        EXPECT_TRUE(note.isRing);
        EXPECT_TRUE(note.isShowOnDesktop);
        // The ring time comes from the fixture's clock at the moment of adding, not from the time
        // Add writes.
        EXPECT_EQ(note.ringTime, "2012-12-01 10:30:00");
    }
    EXPECT_EQ(page.List()->topLevelItemCount(), 2);

    // Each new note stands left of those shown.
    const QRect area = DesktopNotes::PlacementArea();
    ASSERT_EQ(m_registry.size(), 2U);
    // Placement indices run 1 and 2 in the order the notes were added, on the skin 0 size.
    EXPECT_EQ(Note(QString::fromStdString(stored[0].id))->pos(), NotePosition(area, SkinSize(0), 1));
    EXPECT_EQ(Note(QString::fromStdString(stored[1].id))->pos(), NotePosition(area, SkinSize(0), 2));

    // Cancel stores nothing.
    RunModal([&] { page.OnAdd(); }, Reject);
    EXPECT_EQ(Stored().size(), 2U);
}

TEST_F(NotesPageTest, EditorsStartEveryTextInTheNotesFormatAndKeepOnlyTheText)
{
    const QString id = Add(u"plain"_s);
    NotesPage& page = OpenPage();
    RunModal([&] { page.EditNote(id); },
        [&](QWidget* modal) {
            auto* editor = dynamic_cast<EditNoteDialog*>(modal);
            ASSERT_NE(editor, nullptr);
            // The title shows the identifier with every brace removed, as NoteEditTitle does.
            QString bare = id;
            bare.remove(u'{').remove(u'}');
            EXPECT_EQ(editor->windowTitle(), Text(u"EditNote", u"title").replace(u"%s"_s, bare));
            QTextEdit* box = editor->TextBox();
            EXPECT_EQ(box->toPlainText(), u"plain"_s);
            const QTextCharFormat format = box->currentCharFormat();
            EXPECT_EQ(format.fontWeight(), QFont::Bold);
            EXPECT_FALSE(format.fontItalic());
            EXPECT_FALSE(format.fontUnderline());
            EXPECT_EQ(format.font().pointSize(), 10);
            EXPECT_EQ(format.foreground().color(), QColor(Qt::black));
            EXPECT_EQ(format.font().family(), u"宋体"_s);
            // No Linux font has that name: a Chinese serif serves it, or WenQuanYi where none is installed.
            const QString served = QFontInfo(format.font()).family();
            EXPECT_TRUE(served == u"AR PL UMing CN"_s || served == u"WenQuanYi Micro Hei"_s) << served.toStdString();
            // Formatting typed in the box does not reach the note.
            box->setHtml(u"<i style=\"color:red\">red</i> text"_s);
            editor->OnOk();
        });
    EXPECT_EQ(StoredText(id), u"red text"_s);
    EXPECT_EQ(page.List()->topLevelItem(0)->text(1), u"red text"_s);
    // The open desktop window is updated with the new text as well as the store and the list.
    EXPECT_EQ(Note(id)->TextWindow()->NoteText(), u"red text"_s);

    // Reopened, the text is in the notes' format again.
    RunModal([&] { page.EditNote(id); },
        [&](QWidget* modal) {
            auto* editor = dynamic_cast<EditNoteDialog*>(modal);
            ASSERT_NE(editor, nullptr);
            QTextCursor cursor(editor->TextBox()->document());
            // Position 1 lies after the first character, so charFormat reports that character's
            // format.
            cursor.setPosition(1);
            EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
            EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(Qt::black));
            editor->reject();
        });
}

TEST_F(NotesPageTest, EditRefusesOver450UnitsAndOffersTheTextOfADeletedNoteAsANewOne)
{
    // Each pass adds a new note and opens a new page, so the two answers are tested independently.
    for (const MessageAnswer keep : { MessageAnswer::No, MessageAnswer::Yes }) {
        SCOPED_TRACE(keep == MessageAnswer::Yes);
        const QString id = Add(u"old"_s);
        NotesPage& page = OpenPage();
        // Clears the previous pass's messages so the count below covers this pass only.
        m_fake.messageBoxes.shown.clear();
        RunModal([&] { page.EditNote(id); },
            [&](QWidget* modal) {
                auto* editor = dynamic_cast<EditNoteDialog*>(modal);
                ASSERT_NE(editor, nullptr);
                editor->TextBox()->setPlainText(QString(kMaxNoteLength + 1, u'x'));
                m_fake.messageBoxes.Expect(MessageAnswer::Ok);
                editor->OnOk();
                EXPECT_TRUE(editor->isVisible());
                // Meanwhile the note is deleted from its desktop window.
                Store().remove(id.toStdString());
                Q_EMIT m_events.Deleted(id);
                editor->TextBox()->setPlainText(u"typed meanwhile"_s);
                // The answer to the deleted-meanwhile question: Yes stores the typed text as a new
                // note, No discards it.
                m_fake.messageBoxes.Expect(keep);
                editor->OnOk();
            });
        ASSERT_EQ(m_fake.messageBoxes.shown.size(), 2);
        EXPECT_EQ(m_fake.messageBoxes.shown[0].text, Text(u"EditNote", u"content_too_long"));
        EXPECT_EQ(m_fake.messageBoxes.shown[1].text, Text(u"EditNote", u"deleted_meanwhile"));
        // The deleted note stays deleted; kept, its text is a new note, on the desktop and in the list.
        EXPECT_EQ(Note(id), nullptr);
        const std::vector<NoteRecord> stored = Stored();
        if (keep == MessageAnswer::Yes) {
            ASSERT_EQ(stored.size(), 1U);
            EXPECT_EQ(ShownText(stored[0].content), u"typed meanwhile"_s);
            const QString added = QString::fromStdString(stored[0].id);
            EXPECT_NE(added, id);
            ASSERT_NE(Note(added), nullptr);
            EXPECT_EQ(Note(added)->TextWindow()->NoteText(), u"typed meanwhile"_s);
            EXPECT_EQ(page.List()->topLevelItemCount(), 1);
        } else {
            EXPECT_TRUE(stored.empty());
        }
        // Resetting the pointer keeps the fixture's destructor from deleting this page a second
        // time.
        delete m_page;
        m_page = nullptr;
    }
}

TEST_F(NotesPageTest, DeletingRowsTwoAndFourOfFiveNumbersTheOthersAgainAndKeepsTheirDesktopNotes)
{
    QStringList ids;
    for (int n = 1; n <= 5; ++n) {
        ids.append(Add(QString::number(n)));
    }
    NotesPage& page = OpenPage();
    // Opens a desktop window for every stored note, so deletion can be seen to close windows.
    m_desktop.CreateAll();
    QTreeWidget* list = page.List();
    // Zero-based rows 1 and 3 are the second and fourth notes.
    list->topLevelItem(1)->setSelected(true);
    list->topLevelItem(3)->setSelected(true);
    page.OnDelete();
    // The three remaining rows are numbered 1 to 3 again, while their contents stay 1, 3 and 5.
    EXPECT_EQ(ColumnTexts(list, 0), (QStringList { u"1"_s, u"2"_s, u"3"_s }));
    EXPECT_EQ(ColumnTexts(list, 1), (QStringList { u"1"_s, u"3"_s, u"5"_s }));
    EXPECT_EQ(Stored().size(), 3U);
    EXPECT_EQ(Note(ids[1]), nullptr);
    EXPECT_EQ(Note(ids[3]), nullptr);
    EXPECT_EQ(m_registry.size(), 3U);
}

TEST_F(NotesPageTest, DoubleClickEditsOnlyAnExistingRowAndAsksThePassword)
{
    const QString id = Add(u"text"_s);
    ProtectWith(u"Secret"_s);
    NotesPage& page = OpenPage();
    QTreeWidget* list = page.List();

    // Below the last row: nothing opens (an unexpected dialog would fail the test).
    page.OnEdit(nullptr, 0);
    QTreeWidgetItem stray;
    stray.setText(NotesPage::kIdColumn, id);
    page.OnEdit(&stray, 0);

    // A wrong password abandons the edit silently, after the password dialog's own message.
    m_fake.messageBoxes.allowUnexpected = true;
    RunModal([&] { page.OnEdit(list->topLevelItem(0), 1); }, TypePassword(u"secret"_s));
    // The password dialog comes first and the editor second, in that order.
    RunModalSequence(
        [&] { page.OnEdit(list->topLevelItem(0), 1); }, { TypePassword(u"Secret"_s), TypeAndOk(u"changed"_s) });
    EXPECT_EQ(StoredText(id), u"changed"_s);
}

TEST_F(NotesPageTest, DeleteByIdentifierAsksThePasswordAndRefills)
{
    const QString first = Add(u"1"_s);
    const QString second = Add(u"2"_s);
    ProtectWith(u"Secret"_s);
    NotesPage& page = OpenPage();
    m_desktop.CreateAll();
    // Cancelling the password dialog cancels the deletion, and the note's window stays open.
    RunModal([&] { page.DeleteById(first); }, Reject);
    EXPECT_EQ(Stored().size(), 2U);
    EXPECT_NE(Note(first), nullptr);

    RunModal([&] { page.DeleteById(first); }, TypePassword(u"Secret"_s));
    ASSERT_EQ(Stored().size(), 1U);
    EXPECT_EQ(Note(first), nullptr);
    EXPECT_EQ(ColumnTexts(page.List(), 0), (QStringList { u"1"_s }));
    // The remaining row's hidden identifier column holds the second note's identifier.
    EXPECT_EQ(ColumnTexts(page.List(), 3), (QStringList { second }));
}

} // namespace
