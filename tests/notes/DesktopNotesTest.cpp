/*
 * Tests for the notes shown on the desktop: how they are placed and skinned, their menus, how
 * typed text is saved and checked, password prompts, scrolling and dragging, and remembered
 * places. The fixture adds stored notes with Add, creates windows through m_desktop, looks windows
 * up with Note, and answers modal dialogs through RunModal, whose second function receives the
 * open dialog. Skins come from the noteSkin setting of the config file and places from its
 * notePlaces section, both read and written directly with the INI helpers. Several tests flush
 * deferred deletes so that windows closed or replaced by deleteLater are really gone before
 * checking.
 */
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "notes/EditNoteDialog.h"
#include "notes/NoteTextArea.h"
#include "notes/DesktopWindowSystem.h"
#include "notes/NoteRules.h"
#include "notes/NotesGuiFixture.h"
#include "support/Latin1Locale.h"
#include "platform/IniFile.h"
#include "platform/WindowPlace.h"

using namespace Qt::StringLiterals;

namespace {

// Fixture adding helpers to read the skin setting, list menu commands, send wheel events and build
// a text long enough to scroll.
class DesktopNotesTest : public NotesGuiTest {
protected:
    QString Config() const { return ReadIniValue(m_fake.folder.Folder().ConfigFile(), u"settings", u"noteSkin"); }

    // Gives each action's data as its command number, and 0 for an entry that opens a submenu, so
    // the skin submenu appears as 0 in the context menu's list.
    static QList<int> Commands(const QMenu* menu)
    {
        QList<int> commands;
        for (const QAction* action : menu->actions()) {
            commands.append(action->menu() != nullptr ? 0 : action->data().toInt());
        }
        return commands;
    }

    static QList<int> Checked(const QMenu* menu)
    {
        QList<int> checked;
        for (const QAction* action : menu->actions()) {
            if (action->isChecked()) {
                checked.append(action->data().toInt());
            }
        }
        return checked;
    }

    // Sends a vertical wheel event of the given angle delta at local point (5, 5); in Qt one wheel
    // notch is 120.
    static void Wheel(QWidget* target, int delta)
    {
        QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    // Forty numbered lines, enough to give the note a vertical scroll bar.
    static QString LongText()
    {
        QStringList lines;
        for (int n = 1; n <= 40; ++n) {
            lines.append(u"line %1"_s.arg(n));
        }
        return lines.join(u'\n');
    }
};

TEST_F(DesktopNotesTest, StartUpPlacesEveryStoredNoteInTheConfiguredSkin)
{
    const struct {
        const char* setting;
        int skin;
    } cases[] = { { "", 0 }, { "1", 1 }, { "12", 0 }, { "2", 2 }, { "9", 9 } };
    const QString first = Add(u"one"_s);
    const QString second = Add(u"two"_s);
    const QString third = Add(u"three"_s);
    const QRect area = DesktopNotes::PlacementArea();
    for (const auto& [setting, skin] : cases) {
        SCOPED_TRACE(setting);
        UseSkinSetting(setting);
        m_desktop.CreateAll();
        int k = 0;
        for (const QString& id : { first, second, third }) {
            const DesktopNote* note = Note(id);
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->Skin(), skin);
            // The k-th note, counted from 1 in the order they were added, takes place k of the
            // placement area for the skin's size.
            EXPECT_EQ(note->geometry(), QRect(NotePosition(area, SkinSize(skin), ++k), SkinSize(skin)));
            EXPECT_TRUE(note->isVisible());
            EXPECT_EQ(note->TextWindow()->geometry(), note->rect());
        }
        EXPECT_EQ(Note(second)->TextWindow()->NoteText(), u"two"_s);
        // Forgetting every window lets the next CreateAll build the notes again in the next skin.
        for (const QString& id : { first, second, third }) {
            m_desktop.Forget(id);
        }
    }
}

TEST_F(DesktopNotesTest, NoteWindowsAreFramelessTranslucentToolWindowsThatDoNotTakeTheFocus)
{
    const QString id = Add(u"one"_s);
    m_desktop.CreateAll();
    const DesktopNote* note = Note(id);
    EXPECT_TRUE(note->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(note->windowType(), Qt::Tool);
    EXPECT_TRUE(note->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(note->testAttribute(Qt::WA_ShowWithoutActivating));
    // WA_ShowWithoutActivating keeps the notes from becoming the active window when shown.
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
}

TEST_F(DesktopNotesTest, WithoutACompositorTheWindowIsCutToItsPicture)
{
    const QString id = Add(u"one"_s);
    m_desktop.CreateAll();
    DesktopNote* note = Note(id);
    // Without a window shape the note falls back to a mask, cut from the skin picture: outside at
    // its corners, inside at its centre. With the shape in use the mask is empty again.
    note->UseWindowShape(false);
    const QRegion shape = note->mask();
    // The transparent corner is cut away, the middle of the paper stays.
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(note->width() - 1, note->height() - 1)));
    EXPECT_TRUE(shape.contains(QPoint(note->width() / 2, note->height() / 2)));
    note->UseWindowShape(true);
    EXPECT_TRUE(note->mask().isEmpty());

    // When the compositor goes away, every note is cut to its picture at once.
    const QString other = Add(u"two"_s);
    m_desktop.CreateForNew(other);
    // The compositor's Stopped signal must switch every shown note to a mask, the newly created
    // one included.
    Q_EMIT m_desktop.Compositor().Stopped();
    for (const QString& shown : { id, other }) {
        EXPECT_FALSE(Note(shown)->mask().isEmpty());
        EXPECT_FALSE(Note(shown)->mask().contains(QPoint(0, 0)));
    }
}

TEST_F(DesktopNotesTest, MenuOffersEveryCommandAndTheSkinsButTwoWithTheCurrentOneChecked)
{
    const QString id = Add(u"one"_s);
    for (const char* setting : { "0", "7", "2" }) {
        SCOPED_TRACE(setting);
        UseSkinSetting(setting);
        m_desktop.CreateAll();
        DesktopNote* note = Note(id);
        EXPECT_EQ(Commands(note->ContextMenu()),
            (QList<int> { kNewNoteCommand, kEditNoteCommand, kDeleteNoteCommand, 0, kCloseNoteCommand }));
        // Entry 3 of the context menu opens the skin menu, which is why Commands lists 0 there.
        EXPECT_EQ(note->ContextMenu()->actions()[3]->menu(), note->SkinMenu());
        EXPECT_EQ(note->ContextMenu()->actions()[0]->text(), Text(u"NoteBackground", u"new"));
        EXPECT_EQ(
            Commands(note->SkinMenu()), (QList<int> { 56814, 56815, 56817, 56818, 56819, 56820, 56821, 56822, 56823 }));
        note->MarkSkin();
        const int skin = NoteSkinFromConfig(QString::fromLatin1(setting));
        // For setting "2" no skin entry is checked; otherwise only kSkinCommand plus the skin is.
        EXPECT_EQ(Checked(note->SkinMenu()), skin == 2 ? QList<int> {} : QList<int> { kSkinCommand + skin });
        m_desktop.Forget(id);
    }
}

TEST_F(DesktopNotesTest, ReskinWritesTheSettingAndReplacesTheNotesInIdentifierOrder)
{
    QStringList ids { Add(u"a"_s), Add(u"b"_s), Add(u"c"_s) };
    m_desktop.CreateAll();
    const QPointer<DesktopNote> before = Note(ids[0]);
    Note(ids[1])->move(10, 300);

    // A skin command from any one note re-skins them all and stores the new skin as "1".
    m_desktop.OnCommand(ids[1], kSkinCommand + 1);
    EXPECT_EQ(Config(), u"1"_s);
    // The new windows are placed in the sorted order of the identifiers, so the note moved to (10,
    // 300) goes back to its slot too.
    std::sort(ids.begin(), ids.end());
    const QRect area = DesktopNotes::PlacementArea();
    int k = 0;
    for (const QString& id : ids) {
        ASSERT_NE(Note(id), nullptr);
        EXPECT_EQ(Note(id)->Skin(), 1);
        EXPECT_EQ(Note(id)->pos(), NotePosition(area, SkinSize(1), ++k));
    }
    // The old windows are removed with deferred deletes; flushing them must leave the guarded
    // pointer to the first old window null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before.isNull());

    // A note added now stands left of the three.
    const QString added = Add(u"d"_s);
    m_desktop.CreateForNew(added);
    // The three re-skinned notes hold slots 1 to 3, so a new note takes slot 4.
    EXPECT_EQ(Note(added)->pos(), NotePosition(area, SkinSize(1), 4));
}

TEST_F(DesktopNotesTest, ClosedNoteStaysStoredAndAnEditBringsItBackAtTheRightEdge)
{
    const QString first = Add(u"one"_s);
    const QString second = Add(u"two"_s);
    NotesPage& page = OpenPage();
    m_desktop.CreateAll();
    // Closing removes only the window: both notes stay stored and listed on the page.
    m_desktop.OnCommand(second, kCloseNoteCommand);
    EXPECT_EQ(Note(second), nullptr);
    EXPECT_EQ(Stored().size(), 2U);
    EXPECT_EQ(page.List()->topLevelItemCount(), 2);

    // The first function opens the edit dialog from the page; the second changes the text in the
    // modal dialog and confirms it.
    RunModal([&] { page.EditNote(second); },
        [](QWidget* modal) {
            auto* editor = dynamic_cast<EditNoteDialog*>(modal);
            ASSERT_NE(editor, nullptr);
            editor->TextBox()->setPlainText(u"two again"_s);
            editor->OnOk();
        });
    ASSERT_NE(Note(second), nullptr);
    // The edited note gets a window again at slot 1 for skin 0, with the new text.
    EXPECT_EQ(Note(second)->pos(), NotePosition(DesktopNotes::PlacementArea(), SkinSize(0), 1));
    EXPECT_EQ(Note(second)->TextWindow()->TextBox()->toPlainText(), u"two again"_s);
}

TEST_F(DesktopNotesTest, CloseEditAndDeleteAskThePasswordNewDoesNot)
{
    const QString id = Add(u"one"_s);
    ProtectWith(u"Secret"_s);
    NotesPage& page = OpenPage();
    m_desktop.CreateAll();
    for (const int command : { kCloseNoteCommand, kEditNoteCommand, kDeleteNoteCommand }) {
        SCOPED_TRACE(command);
        // Each guarded command opens a password prompt; rejecting it must leave the window and the
        // store unchanged.
        RunModal([&] { m_desktop.OnCommand(id, command); }, Reject);
        EXPECT_NE(Note(id), nullptr);
        EXPECT_EQ(Stored().size(), 1U);
    }
    // For a new note the dialog that opens is the note editor itself, with no password prompt
    // before it.
    RunModal([&] { m_desktop.OnCommand(id, kNewNoteCommand); },
        [](QWidget* modal) {
            auto* editor = dynamic_cast<NoteEditorDialog*>(modal);
            ASSERT_NE(editor, nullptr);
            editor->TextBox()->setPlainText(u"new one"_s);
            editor->OnOk();
        });
    EXPECT_EQ(Stored().size(), 2U);
    EXPECT_EQ(m_registry.size(), 2U);
    EXPECT_EQ(page.List()->topLevelItemCount(), 2);

    // With the right password the delete goes through: the window, the stored note and its page
    // entry all go.
    RunModal([&] { m_desktop.OnCommand(id, kDeleteNoteCommand); }, TypePassword(u"Secret"_s));
    EXPECT_EQ(Note(id), nullptr);
    EXPECT_EQ(Stored().size(), 1U);
    EXPECT_EQ(page.List()->topLevelItemCount(), 1);
}

TEST_F(DesktopNotesTest, ASecondEditOfTheSameNoteOpensNoSecondDialog)
{
    const QString id = Add(u"one"_s);
    const QString other = Add(u"two"_s);
    OpenPage();
    m_desktop.CreateAll();
    // The first dialog stays open while the handler tries again for the same note, which must open
    // nothing, and for another note, which must open its own dialog.
    RunModal([&] { m_desktop.OnCommand(id, kEditNoteCommand); },
        [&](QWidget* modal) {
            // A second dialog would fail the test through the modal tripwire.
            m_desktop.OnCommand(id, kEditNoteCommand);
            // Another note still gets its own.
            RunModal([&] { m_desktop.OnCommand(other, kEditNoteCommand); }, Reject);
            Reject(modal);
        });
}

TEST_F(DesktopNotesTest, TypingOnANoteSavesItAfterAPauseAndOnLeavingWithinTheLimit)
{
    const QString id = Add(u"start"_s);
    NotesPage& page = OpenPage();
    m_desktop.CreateAll();
    NoteTextArea* text = Note(id)->TextWindow();
    QPlainTextEdit* box = text->TextBox();
    // The spy lets the test wait for the save that follows a pause in typing, up to five seconds.
    QSignalSpy saved(text, &NoteTextArea::TextSaved);

    box->moveCursor(QTextCursor::End);
    box->insertPlainText(u" typed"_s);
    EXPECT_TRUE(text->SavePending());
    EXPECT_EQ(StoredText(id), u"start"_s);
    ASSERT_TRUE(saved.wait(5000));
    EXPECT_EQ(StoredText(id), u"start typed"_s);
    EXPECT_EQ(page.List()->topLevelItem(0)->text(1), u"start typed"_s);

    // Leaving the note saves at once.
    box->insertPlainText(u"!"_s);
    // A focus-out sent directly to the box saves at once without waiting for the pause.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(box, &focusOut);
    EXPECT_FALSE(text->SavePending());
    EXPECT_EQ(StoredText(id), u"start typed!"_s);

    // Nothing beyond the limit is taken.
    const QString full(kMaxNoteLength, u'x');
    box->setPlainText(full);
    box->moveCursor(QTextCursor::End);
    box->insertPlainText(u"yz"_s);
    EXPECT_EQ(box->toPlainText(), full);
    text->SaveTyped();
    EXPECT_EQ(StoredText(id), full);

    // A text from the editor replaces typing not yet saved.
    box->insertPlainText(u"lost"_s);
    box->setPlainText(full.left(10) + u"lost"_s);
    // SetText replaces the box's content and drops the pending save, so "lost" is never stored.
    text->SetText(u"from the editor"_s);
    EXPECT_FALSE(text->SavePending());
    EXPECT_EQ(box->toPlainText(), u"from the editor"_s);
}

TEST_F(DesktopNotesTest, TypingWhatTheCharacterSetCannotHoldIsTakenBackAndSaid)
{
    const QString id = Add(u"Tea"_s);
    m_desktop.CreateAll();
    NoteTextArea* text = Note(id)->TextWindow();
    QPlainTextEdit* box = text->TextBox();
    const Latin1Locale latin1;
    // The test depends on the Latin-1 setting the helper brings being active before typing.
    ASSERT_TRUE(latin1.Active());

    box->moveCursor(QTextCursor::End);
    box->insertPlainText(u" 起床"_s);
    // The screen shows what the store keeps, never a text that would come back with '?' in it.
    EXPECT_EQ(box->toPlainText(), u"Tea"_s);
    EXPECT_FALSE(text->SavePending());
    ASSERT_EQ(m_fake.messageBoxes.notices.size(), 1);
    // The notice names the refused characters separated by a space.
    EXPECT_TRUE(m_fake.messageBoxes.notices[0].text.contains(u"起 床"_s));
    box->insertPlainText(u" café"_s);
    text->SaveTyped();
    // "é" fits Latin-1, so this typing is kept and saved.
    EXPECT_EQ(StoredText(id), u"Tea café"_s);
}

TEST_F(DesktopNotesTest, ClosingTheProgramInThePauseStillSavesWhatWasTyped)
{
    const QString id = Add(u"start"_s);
    m_desktop.CreateAll();
    Note(id)->TextWindow()->TextBox()->setPlainText(u"typed just now"_s);
    // Forgetting the window during the pause, then flushing its deletion, must still store the
    // typed text.
    m_desktop.Forget(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(StoredText(id), u"typed just now"_s);
}

TEST_F(DesktopNotesTest, AReskinRightAfterTypingKeepsWhatWasTyped)
{
    const QString id = Add(u"start"_s);
    m_desktop.CreateAll();
    Note(id)->TextWindow()->TextBox()->setPlainText(u"typed just now"_s);
    // Re-skinning replaces the window right after typing; the typed text must be both stored and
    // shown by the new window.
    m_desktop.OnCommand(id, kSkinCommand + 4);
    EXPECT_EQ(StoredText(id), u"typed just now"_s);
    EXPECT_EQ(Note(id)->TextWindow()->TextBox()->toPlainText(), u"typed just now"_s);
}

TEST_F(DesktopNotesTest, UpDownAndSingleWheelNotchesScrollOneLine)
{
    const QString id = Add(LongText());
    m_desktop.CreateAll();
    DesktopNote* note = Note(id);
    QPlainTextEdit* box = note->TextWindow()->TextBox();
    QScrollBar* bar = box->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 5);
    bar->setValue(3);

    const struct {
        QWidget* target;
        int delta;
        int value;
    } wheels[] = { { box->viewport(), -120, 4 }, { box->viewport(), 120, 3 }, { box->viewport(), 240, 3 },
        { box->viewport(), -240, 3 }, { box->viewport(), -60, 3 }, { note, -120, 4 }, { note, 120, 3 } };
    for (const auto& [target, delta, value] : wheels) {
        SCOPED_TRACE(delta);
        Wheel(target, delta);
        EXPECT_EQ(bar->value(), value);
    }
    // Down scrolls one line, 3 to 4, and two Ups go back to 2, without editing the text.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(bar->value(), 4);
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(bar->value(), 2);
    // The keys scroll the text, they do not change it.
    EXPECT_EQ(box->toPlainText(), LongText());
}

TEST_F(DesktopNotesTest, APressOnBlankPaperAndAMoveDragTheNoteAPressOnLettersSelects)
{
    const QString id = Add(u"hello there\n\nlast line"_s);
    m_desktop.CreateAll();
    DesktopNote* note = Note(id);
    QPlainTextEdit* box = note->TextWindow()->TextBox();
    QWidget* paper = box->viewport();
    QTextCursor cursor(box->document());
    const auto caretAt = [&](int position) {
        cursor.setPosition(position);
        return box->cursorRect(cursor);
    };
    // In "hello there\n\nlast line", position 2 is inside "hello", 11 is the end of the first line
    // and 12 is the empty second line.
    const QRect firstLetters = caretAt(2);
    const QRect endOfFirstLine = caretAt(11);
    const QRect emptyLine = caretAt(12);
    const struct {
        const char* where;
        QPoint press;
        bool drags;
    } cases[] = {
        { "on letters", firstLetters.center(), false },
        { "after the end of a line", QPoint(endOfFirstLine.right() + 20, endOfFirstLine.center().y()), true },
        { "on an empty line", emptyLine.center() + QPoint(20, 0), true },
        { "below the text", QPoint(20, paper->height() - 4), true },
    };
    const QPoint by(-40, 30);
    for (const auto& [where, press, drags] : cases) {
        SCOPED_TRACE(where);
        ASSERT_TRUE(paper->rect().contains(press));
        const QPoint before = note->pos();
        const QPoint pressGlobal = paper->mapToGlobal(press);
        box->moveCursor(QTextCursor::Start);
        // Apart from the last case's release, so the press is no double-click.
        QTest::mousePress(paper, Qt::LeftButton, {}, press, QApplication::doubleClickInterval() + 50);
        // A small first move, then the full offset, both given relative to where the press was
        // made on the screen.
        for (const QPoint step : { QPoint(-2, 1), by }) {
            const QPoint global = pressGlobal + step;
            QMouseEvent move(QEvent::MouseMove, QPointF(paper->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(paper, &move);
        }
        QTest::mouseRelease(paper, Qt::LeftButton, {}, paper->mapFromGlobal(pressGlobal + by));
        // Only a press away from the letters drags the note by the offset; a press on letters
        // selects instead, and no case changes the text.
        EXPECT_EQ(note->pos(), drags ? before + by : before);
        EXPECT_EQ(box->textCursor().hasSelection(), !drags);
        EXPECT_EQ(box->toPlainText(), u"hello there\n\nlast line"_s);
    }
}

TEST_F(DesktopNotesTest, WithProtectionOnTheFirstChangeTypedOnANoteAsksThePasswordOnceEachFocus)
{
    const QString id = Add(u"one\ntwo"_s);
    ProtectWith(u"Secret"_s);
    m_desktop.CreateAll();
    QPlainTextEdit* box = Note(id)->TextWindow()->TextBox();
    box->moveCursor(QTextCursor::End);
    const auto loseFocus = [&] {
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(box, &out);
    };

    // Moving the caret, copying and scrolling ask nothing (an unexpected dialog would fail the test).
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Up);

    // Refused: neither that key nor the next one changes the text, and the password is not asked again.
    RunModal([&] { QTest::keyClick(box, Qt::Key_X); }, Reject);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->toPlainText(), u"one\ntwo"_s);

    // The next focus asks again; given, typing goes on without asking, Up moves the caret, and the text is stored.
    loseFocus();
    box->moveCursor(QTextCursor::End);
    RunModal([&] { QTest::keyClick(box, Qt::Key_X); }, TypePassword(u"Secret"_s));
    QTest::keyClick(box, Qt::Key_Y);
    EXPECT_EQ(box->toPlainText(), u"one\ntwoxy"_s);
    // After the password, Up moves the caret to the first line instead of asking or scrolling.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->textCursor().blockNumber(), 0);
    Note(id)->TextWindow()->SaveTyped();
    EXPECT_EQ(StoredText(id), u"one\ntwoxy"_s);

    // A paste of another program's selection with the middle button asks too.
    loseFocus();
    // A middle-button paste is a change too and asks again after the focus was lost.
    RunModal([&] { QTest::mouseClick(box->viewport(), Qt::MiddleButton, {}, QPoint(5, 5)); }, Reject);
    EXPECT_EQ(box->toPlainText(), u"one\ntwoxy"_s);
}

TEST_F(DesktopNotesTest, AMovedNoteComesBackWhereTheUserLeftItWhileThatPlaceFitsTheScreen)
{
    const QString id = Add(u"one"_s);
    const QString other = Add(u"two"_s);
    const QString config = m_fake.folder.Folder().ConfigFile();
    const QRect area = DesktopNotes::PlacementArea();
    const auto restart = [&] {
        for (const QString& note : { id, other }) {
            m_desktop.Forget(note);
        }
        m_desktop.CreateAll();
    };
    const auto kept = [&] { return ReadIniValue(config, u"notePlaces", id); };

    m_desktop.CreateAll();
    // The program's own placing is not kept.
    QTest::qWait(500);
    EXPECT_EQ(kept(), QString());

    DesktopNote* note = Note(id);
    const QPoint grip = note->mapToGlobal(QPoint(5, 5));
    note->BeginDrag(grip);
    note->FollowPointer(grip + QPoint(-300, 200));
    const QPoint dropped = note->pos();
    // The place is written some time after the drag, so QTRY_VERIFY polls until it appears.
    QTRY_VERIFY(!kept().isEmpty());
    restart();
    EXPECT_EQ(Note(id)->pos(), dropped);
    // The other note was not moved and keeps its usual slot 2.
    EXPECT_EQ(Note(other)->pos(), NotePosition(area, SkinSize(0), 2));

    // A place off the screen's area, or on a screen that is gone, gives the usual placement.
    const QString screen = Note(id)->screen()->name();
    // The first value puts the note's left edge at the area's right edge, off the area; the second
    // names a screen that does not exist. Both fall back to slot 1.
    for (const QString& value : { u"%1,0,%2"_s.arg(area.right()).arg(screen), u"10,10,gone-screen"_s }) {
        SCOPED_TRACE(value.toStdString());
        WriteIniValue(config, u"notePlaces", id, value);
        restart();
        EXPECT_EQ(Note(id)->pos(), NotePosition(area, SkinSize(0), 1));
    }

    // A re-skin places every note anew, and a deleted note's place is forgotten.
    WriteIniValue(config, u"notePlaces", id, WindowPlaceText(dropped, screen));
    m_desktop.OnCommand(id, kSkinCommand + 1);
    EXPECT_EQ(kept(), QString());
    WriteIniValue(config, u"notePlaces", other, WindowPlaceText(dropped, screen));
    // The Deleted event removes the deleted note's stored place.
    Q_EMIT m_events.Deleted(other);
    EXPECT_EQ(ReadIniValue(config, u"notePlaces", other), QString());
}

TEST_F(DesktopNotesTest, ShowAllNotesBringsBackTheNotesClosedFromTheirMenus)
{
    const QString first = Add(u"one"_s);
    const QString second = Add(u"two"_s);
    NotesPage& page = OpenPage();
    m_desktop.CreateAll();
    const QPoint secondPlace = Note(second)->pos();
    m_desktop.OnCommand(first, kCloseNoteCommand);
    ASSERT_EQ(Note(first), nullptr);

    // Show all must create a window for the closed note and leave the other note's window where it
    // was.
    auto* showAll = page.findChild<QPushButton*>(u"button_show_all"_s);
    ASSERT_NE(showAll, nullptr);
    EXPECT_EQ(showAll->text(), Text(u"MyNotes", u"show_all"));
    showAll->click();
    ASSERT_NE(Note(first), nullptr);
    EXPECT_TRUE(Note(first)->isVisible());
    EXPECT_EQ(Note(first)->TextWindow()->NoteText(), u"one"_s);
    // The note still shown keeps its window and place; the other takes the first free place, its own.
    EXPECT_EQ(Note(second)->pos(), secondPlace);
    // The reopened note takes the first free slot, slot 1.
    EXPECT_EQ(Note(first)->pos(), NotePosition(DesktopNotes::PlacementArea(), SkinSize(0), 1));
    EXPECT_EQ(m_registry.size(), 2U);
}

TEST_F(DesktopNotesTest, ADisplayChangeNudgesTheNoteFromWhereItLastStood)
{
    const QString id = Add(u"one"_s);
    m_desktop.CreateAll();
    DesktopNote* note = Note(id);
    note->move(200, 100);
    EXPECT_EQ(note->LastRect().topLeft(), QPoint(200, 100));
    note->OnDisplayChange();
    // OnDisplayChange moves the note from its last rectangle by one pixel left and one down: (200,
    // 100) becomes (199, 101), with the skin's size unchanged.
    EXPECT_EQ(note->pos(), QPoint(199, 101));
    EXPECT_EQ(note->size(), QSize(kNoteSkins[0].width, kNoteSkins[0].height));
}

TEST_F(DesktopNotesTest, ANoteClosedByTheWindowSystemLeavesTheRegistry)
{
    const QString id = Add(u"one"_s);
    m_desktop.CreateAll();
    QPointer<DesktopNote> note = Note(id);
    // Closing the window directly, then flushing deferred deletes, must remove the window and its
    // registry entry while the note stays stored.
    note->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(note.isNull());
    EXPECT_EQ(Note(id), nullptr);
    EXPECT_EQ(Stored().size(), 1U);
}

TEST_F(DesktopNotesTest, ANoteNoLongerStoredShowsEmpty)
{
    // The identifier was never added, so the store has no text for it and the window opens empty.
    m_desktop.CreateForNew(u"{00000000-0000-0000-0000-000000000000}"_s);
    const DesktopNote* note = Note(u"{00000000-0000-0000-0000-000000000000}"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->TextWindow()->TextBox()->toPlainText().isEmpty());
}

} // namespace
