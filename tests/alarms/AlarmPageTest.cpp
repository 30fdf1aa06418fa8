/*
 * Tests the alarm list page against the real store and an engine that reads the fixture's fake
 * clock and collects every ring in m_rung. Each test writes records through the store, then
 * OpenPage has the engine load the database before building the page. The checks cover the column
 * layout, row texts and icons, deletion and its effect on the engine's alarms and mute timers,
 * password gating of delete and edit, refilling after add, edit and expiry removal, and how an add
 * made in a minute that already rang keeps the engine's per-minute state.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

#include "support/ListColumns.h"
#include "alarms/AlarmEngine.h"
#include "alarms/AlarmRules.h"
#include "alarms/AlarmTexts.h"
#include "alarms/AddAlarmDialog.h"
#include "alarms/EditAlarmDialog.h"
#include "alarms/AlarmPage.h"
#include "alarms/AlarmGuiFixture.h"
#include "platform/ResourceSource.h"
#include "platform/TimerTable.h"
#include "password/PasswordDialog.h"
#include "store/SettingsStore.h"
#include "support/PasswordSteps.h"
#include "support/RunModal.h"

using namespace Qt::StringLiterals;

namespace {

// Every list text comes from the MyColck section of the loaded language file.
QString ListText(QStringView key)
{
    return Text(u"MyColck", key);
}

// Icons have no content equality, so both sides are rendered to 32x32 ARGB32 images and compared
// pixel by pixel.
QImage IconImage(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Converted to the same format as IconImage, so EXPECT_EQ compares pixels rather than formats.
QImage Picture(const char16_t* name)
{
    return QPixmap(ResourceSource::Path(name)).toImage().convertToFormat(QImage::Format_ARGB32);
}

class AlarmPageTest : public AlarmGuiTest {
protected:
    // Opened as the program opens it: the session has the engine read the store first.
    std::unique_ptr<AlarmPage> OpenPage()
    {
        // This is the program's order: the page's first fill meets an engine that already holds
        // the stored alarms.
        m_engine.Load(m_fake.folder.Folder().DatabaseFile());
        return std::make_unique<AlarmPage>(m_platform, m_engine);
    }

    // kUserSong rings a song path, and any other type stores its number as the ring. An interval
    // above zero turns repeat on. The content is the time text, so rows can be told apart by their
    // content column.
    std::string AddAlarm(const char* time, int ringType = 0, int interval = 0, bool everyDay = false)
    {
        AlarmInput alarm;
        alarm.alarmTime = QString::fromLatin1(time);
        alarm.isEveryday = everyDay;
        alarm.isRing = true;
        alarm.ringType = ringType;
        alarm.ring = ringType == kUserSong ? u"/music/a.mp3"_s : QString::number(ringType);
        alarm.isRepeat = interval > 0;
        alarm.repeatInterval = interval;
        alarm.content = QString::fromLatin1(time);
        return Add(alarm);
    }

    // The password is written into the database file, so a page that is already open asks for it
    // at the next delete or edit.
    void ProtectWith(const QString& password) const { ::ProtectWith(m_fake.folder.Folder().DatabaseFile(), password); }

    std::vector<AlarmList::Record> m_rung;
    // The clock lambda reads the fake clock on every call, so m_fake.clock.Set moves the engine's
    // time. m_rung is declared first, so it exists before any ring can reach it.
    AlarmEngine m_engine { [this] { return m_fake.clock.Now(); },
        [this](const AlarmRing& ring) { m_rung.push_back(ring.alarm); } };
};

TEST_F(AlarmPageTest, EmptyStoreShowsTheColumnsWithTheIdentifierHidden)
{
    const auto page = OpenPage();
    const QTreeWidget* list = page->List();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    ASSERT_EQ(list->columnCount(), 5);
    const QTreeWidgetItem* header = list->headerItem();
    EXPECT_EQ(header->text(0), ListText(u"number"));
    EXPECT_EQ(header->text(1), u"ID"_s);
    EXPECT_EQ(header->text(2), ListText(u"remind_time"));
    EXPECT_EQ(header->text(3), ListText(u"content"));
    EXPECT_EQ(header->text(4), ListText(u"remarks"));
    // The record id is kept in column 1 but never shown.
    EXPECT_TRUE(list->isColumnHidden(1));
    EXPECT_EQ(list->columnWidth(2), 210);
}

TEST_F(AlarmPageTest, RowsShowNumberIconScheduleContentAndRemarks)
{
    // One alarm before the clock's time, one a day ahead that runs a program, one already past
    // with a 30-minute interval, and a daily alarm playing a song.
    const std::string past = AddAlarm("2012-12-01 07:00:00");
    const std::string ahead = AddAlarm("2012-12-02 07:00:00", kRunProgram);
    const std::string pastDayInterval = AddAlarm("2012-11-30 07:00:00", 1, 30);
    const std::string daily = AddAlarm("2012-11-01 07:05:00", kUserSong, 0, true);
    const auto page = OpenPage();
    const QTreeWidget* list = page->List();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(ColumnTexts(list, 0), (QStringList { u"1"_s, u"2"_s, u"3"_s, u"4"_s }));
    EXPECT_EQ(ColumnTexts(list, 1).first(), QString::fromStdString(past));
    EXPECT_EQ(ColumnTexts(list, 3).first(), u"2012-12-01 07:00:00"_s);
    // The daily alarm shows the everyday text, the hour without a leading zero, and the one-time
    // reminder text.
    EXPECT_EQ(ColumnTexts(list, 2)[3], ListText(u"everyday") + u" 7:05"_s + ListText(u"remind_one_time"));
    EXPECT_EQ(ColumnTexts(list, 4),
        (QStringList { ListText(u"has_expired"), Text(u"EditAlarmClock", u"run_the_program"), ListText(u"has_expired"),
            u"/music/a.mp3"_s }));
    const QImage expired = Picture(u"bitmap_161.png");
    const QImage active = Picture(u"bitmap_223.png");
    // Past rows carry the expired picture; the alarm ahead and the daily one carry the active
    // picture.
    EXPECT_EQ(IconImage(list->topLevelItem(0)->icon(0)), expired);
    EXPECT_EQ(IconImage(list->topLevelItem(1)->icon(0)), active);
    EXPECT_EQ(IconImage(list->topLevelItem(2)->icon(0)), expired);
    EXPECT_EQ(IconImage(list->topLevelItem(3)->icon(0)), active);

    // Only the first fill registers the mute timers of interval alarms.
    EXPECT_TRUE(m_engine.MuteTimers().Find(pastDayInterval).has_value());
    // Added after the first fill, so the reload shows its row but registers no mute timer for it.
    const std::string later = AddAlarm("2012-12-01 12:00:00", 0, 10);
    page->ReloadAlarms();
    EXPECT_EQ(list->topLevelItemCount(), 5);
    EXPECT_FALSE(m_engine.MuteTimers().Find(later).has_value());
}

TEST_F(AlarmPageTest, DeletingSelectedRowsKeepsTheOthersNumbersAndStopsTheirAlarms)
{
    AddAlarm("2012-12-02 07:00:00");
    const std::string second = AddAlarm("2012-12-02 08:00:00", 0, 15);
    AddAlarm("2012-12-02 09:00:00");
    const std::string fourth = AddAlarm("2012-12-02 10:00:00");
    const auto page = OpenPage();
    QTreeWidget* list = page->List();
    list->topLevelItem(1)->setSelected(true);
    list->topLevelItem(3)->setSelected(true);
    page->OnDelete();
    // The rows that remain keep their numbers 1 and 3 instead of being renumbered.
    EXPECT_EQ(ColumnTexts(list, 0), (QStringList { u"1"_s, u"3"_s }));
    EXPECT_EQ(Stored().size(), 2U);
    EXPECT_EQ(m_engine.Alarms().Find(second), nullptr);
    EXPECT_EQ(m_engine.Alarms().Find(fourth), nullptr);
    EXPECT_EQ(m_engine.Alarms().Records().size(), 2U);
    EXPECT_FALSE(m_engine.MuteTimers().Find(second).has_value());

    // Nothing selected: nothing deleted.
    list->clearSelection();
    page->OnDelete();
    EXPECT_EQ(Stored().size(), 2U);
}

TEST_F(AlarmPageTest, MuteTimerOfADeletedIntervalAlarmStillEnds)
{
    const std::string id = AddAlarm("2012-12-01 10:30:00", 0, 15);
    const auto page = OpenPage();
    // Firing the tick timer at the clock's minute rings the alarm, and because it has an interval
    // it starts a mute timer.
    m_engine.OnTimer(AlarmChecker::kTickTimer);
    ASSERT_EQ(m_rung.size(), 1U);
    const std::optional<int> muteTimer = m_engine.MuteTimers().Find(id);
    ASSERT_TRUE(muteTimer.has_value());
    EXPECT_TRUE(m_engine.Timers().IsRunning(*muteTimer));

    page->List()->topLevelItem(0)->setSelected(true);
    page->OnDelete();
    EXPECT_FALSE(m_engine.MuteTimers().Find(id).has_value());
    // The timer number was kept from before the delete; firing it still stops the timer, though
    // the table no longer maps the alarm to it.
    m_engine.OnTimer(*muteTimer);
    EXPECT_FALSE(m_engine.Timers().IsRunning(*muteTimer));
}

TEST_F(AlarmPageTest, WrongOrCancelledPasswordStopsDeleteAndEdit)
{
    AddAlarm("2012-12-02 07:00:00");
    ProtectWith(u"Secret"_s);
    const auto page = OpenPage();
    QTreeWidget* list = page->List();
    list->topLevelItem(0)->setSelected(true);
    // Lets the wrong-password message boxes appear without failing the test.
    m_fake.messageBoxes.allowUnexpected = true;

    RunModal([&] { page->OnDelete(); }, TypePassword(u"secret"_s));
    // A wrong case and a leading space are both rejected, so the comparison is exact and nothing
    // is trimmed.
    RunModal([&] { page->OnDelete(); }, TypePassword(u" Secret"_s));
    ASSERT_EQ(m_fake.messageBoxes.shown.size(), 2);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].text, Text(u"PwdInput", u"pwd_wrong"));
    // A cancelled password opens no editor (an unexpected dialog would fail the test).
    RunModal(
        [&] { page->OnEdit(list->topLevelItem(0)); }, [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(Stored().size(), 1U);
    EXPECT_EQ(list->topLevelItemCount(), 1);

    // Only the exact password lets the delete go through.
    RunModal([&] { page->OnDelete(); }, TypePassword(u"Secret"_s));
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST_F(AlarmPageTest, AddAndEditRefillTheList)
{
    const auto page = OpenPage();
    RunModal([&] { page->OnAdd(); },
        [](QWidget* modal) {
            auto* editor = qobject_cast<AddAlarmDialog*>(modal);
            ASSERT_NE(editor, nullptr);
            editor->findChild<QLineEdit*>(u"edit_content"_s)->setText(u"喝水"_s);
            editor->OnOk();
        });
    QTreeWidget* list = page->List();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(ColumnTexts(list, 3), QStringList { u"喝水"_s });
    // The add dialog's default time is the minute after the fake clock.
    EXPECT_EQ(ColumnTexts(list, 2), QStringList { u"2012-12-01 10:31:00"_s });
    EXPECT_EQ(m_engine.Alarms().Records().size(), 1U);

    // Protecting the database after the page is open makes the edit ask for the password before
    // the editor opens.
    ProtectWith(u"pw"_s);
    RunModalSequence([&] { page->OnEdit(list->topLevelItem(0)); },
        { TypePassword(u"pw"_s), [](QWidget* modal) {
             auto* editor = qobject_cast<EditAlarmDialog*>(modal);
             ASSERT_NE(editor, nullptr);
             editor->findChild<QLineEdit*>(u"edit_content"_s)->setText(u"喝茶"_s);
             editor->OnOk();
         } });
    EXPECT_EQ(ColumnTexts(list, 3), QStringList { u"喝茶"_s });
    EXPECT_EQ(Stored().front().content, "喝茶");
}

} // namespace

TEST_F(AlarmPageTest, AlarmsRemovedAsExpiredLeaveTheListAtOnce)
{
    AddAlarm("2012-12-01 09:00:00");
    const std::string ahead = AddAlarm("2012-12-02 09:00:00");
    // With auto-delete on, RemoveExpired drops alarms whose time has passed.
    SettingsStore(m_fake.folder.Folder().DatabaseFile()).setAutoDelAlarmClock(true);
    const auto page = OpenPage();
    ASSERT_EQ(page->List()->topLevelItemCount(), 2);
    m_engine.RemoveExpired(m_fake.folder.Folder().DatabaseFile(), m_fake.clock.Now());
    // The page refills without a ReloadAlarms call, leaving only the alarm that is still ahead.
    EXPECT_EQ(ColumnTexts(page->List(), 1), QStringList { QString::fromStdString(ahead) });
    EXPECT_EQ(m_engine.Alarms().Records().size(), 1U);
}

TEST_F(AlarmPageTest, AnAddInTheMinuteOfARingNeitherRingsItAgainNorDropsASnooze)
{
    const std::string rung = AddAlarm("2012-12-01 10:30:00");
    const std::string snoozed = AddAlarm("2012-12-01 10:30:00");
    const auto page = OpenPage();
    // Both alarms ring at the clock's own minute, and one of them is then snoozed for one minute.
    m_engine.Tick(m_fake.clock.Now());
    ASSERT_EQ(m_rung.size(), 2U);
    const qint64 minute = AlarmMoment::At(m_fake.clock.Now()).wall.Minutes();
    m_engine.Snooze(snoozed, minute, 0, 1, m_fake.clock.Now());

    RunModal([&] { page->OnAdd(); },
        [](QWidget* modal) {
            auto* editor = qobject_cast<AddAlarmDialog*>(modal);
            ASSERT_NE(editor, nullptr);
            editor->OnOk();
        });
    ASSERT_EQ(page->List()->topLevelItemCount(), 3);
    m_fake.clock.Set(m_fake.clock.Now().addSecs(10));
    // Ten seconds later is still the same minute, so the rebuild caused by the add must not ring
    // the two alarms again.
    m_engine.Tick(m_fake.clock.Now());
    EXPECT_EQ(m_rung.size(), 2U);
    m_fake.clock.Set(m_fake.clock.Now().addSecs(60));
    m_engine.Tick(m_fake.clock.Now());
    // A minute on, the snooze and the new alarm for the following minute both ring, and the snooze
    // comes first.
    ASSERT_EQ(m_rung.size(), 4U) << "the snooze and the alarm added for 10:31";
    EXPECT_EQ(m_rung[2]->id, snoozed);
}
