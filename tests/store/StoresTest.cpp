/*
 * Tests the settings, alarm, memo and note stores against a fresh ready-made database in a
 * temporary program folder, with a fake clock standing at 2012-12-01 07:12:43 as the add and
 * update time. Each test opens short-lived store objects on the same file, so every value checked
 * has gone through the database and back. The settings row is also read with raw SQL, so that the
 * store's own reader cannot hide a setter that writes the wrong column. A last test checks the
 * form and uniqueness of new record ids.
 */
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "store/AlarmStore.h"
#include "store/CppSQLite3DB.h"
#include "store/MemoStore.h"
#include "store/NoteStore.h"
#include "store/OpenKeyedDatabase.h"
#include "store/ReadyMadeDatabase.h"
#include "store/SettingsStore.h"
#include "store/StoreText.h"
#include "support/FakeClock.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

std::string Flag(bool on)
{
    return on ? "1" : "0";
}

class StoresTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the temporary folder exists when the ready-made
    // database is written into it; every test starts from that file.
    StoresTest() { CreateReadyMadeDatabase(File()); }

    QString File() const { return m_folder.Folder().DatabaseFile(); }

    static AlarmInput Alarm(const QString& content = u"Get up"_s)
    {
        AlarmInput alarm;
        alarm.alarmTime = u"2012-12-01 07:12:00"_s;
        alarm.isRing = true;
        alarm.content = content;
        alarm.ring = u"1"_s;
        alarm.ringType = 1;
        alarm.isPerWeek = true;
        alarm.weekDays = u"1,3,5"_s;
        return alarm;
    }

    // A note as the editors store it: ringing and shown on the desktop.
    static NoteInput Note(const QString& content, const QString& ringTime = {})
    {
        return { .content = content, .isRing = true, .ringTime = ringTime, .isShowOnDesktop = true };
    }

    // The settings row as stored, column by column (every column of the table, by name), read with SQL rather than
    // through SettingsStore.
    static std::map<std::string, std::string> SettingsColumns(const QString& file)
    {
        const std::unique_ptr<CppSQLite3DB> db = OpenKeyedDatabase(file);
        std::vector<std::string> names;
        for (CppSQLite3Query info = db->runQuery("pragma table_info(softSetting);"); !info.atEnd(); info.next()) {
            names.push_back(info.textField("name"));
        }
        std::map<std::string, std::string> columns;
        CppSQLite3Query row = db->runQuery("select * from softSetting;");
        EXPECT_FALSE(row.atEnd());
        for (const std::string& name : names) {
            // With no row, every column maps to an empty string after the failure above has been
            // recorded, so the caller still gets a full map.
            columns[name] = row.atEnd() ? std::string() : row.textField(name);
        }
        return columns;
    }

    TempProgramFolder m_folder;
    FakeClock m_clock { QDateTime(QDate(2012, 12, 1), QTime(7, 12, 43)) };
};

TEST_F(StoresTest, ReadyMadeSettingsAreAllOff)
{
    SettingsRecord settings;
    // Preset to a value the ready-made row does not hold, so the check for 1 below proves read
    // overwrote it.
    settings.restRemindInterval = 99;
    SettingsStore(File()).read(settings);
    EXPECT_FALSE(settings.isAutoRun || settings.ZDBS || settings.BDBS || settings.isAutoDelAlarmClock
        || settings.isPwdReq || settings.isRestRemind || settings.isAutoUpdate);
    EXPECT_EQ(settings.ringPlayType, 0);
    EXPECT_EQ(settings.startupWindow, 0);
    EXPECT_EQ(settings.restRemindInterval, 1);
    EXPECT_EQ(settings.delPwd, "");
    // The file made by the fixture already exists, and the test expects EnsureDatabaseExists to
    // answer false for it.
    EXPECT_FALSE(EnsureDatabaseExists(File()));
}

TEST_F(StoresTest, SettersChangeTheRow)
{
    SettingsStore store(File());
    // Each setter is expected to return 1 for the single settings row it changes.
    EXPECT_EQ(store.setAutoDelAlarmClock(true), 1);
    EXPECT_EQ(store.setAutoRun(true), 1);
    EXPECT_EQ(store.setHalfHourChime(true), 1);
    EXPECT_EQ(store.setHourChime(true), 1);
    EXPECT_EQ(store.setPasswordRequired(true), 1);
    EXPECT_EQ(store.setRingPlayType(2), 1);
    EXPECT_EQ(store.setRestRemind(true), 1);
    EXPECT_EQ(store.setRestRemindInterval(5), 1);
    EXPECT_EQ(store.setAutoUpdate(true), 1);
    SettingsRecord settings;
    store.read(settings);
    EXPECT_TRUE(settings.isAutoRun && settings.ZDBS && settings.BDBS && settings.isAutoDelAlarmClock
        && settings.isPwdReq && settings.isRestRemind && settings.isAutoUpdate);
    EXPECT_EQ(settings.ringPlayType, 2);
    EXPECT_EQ(settings.restRemindInterval, 5);
}

// Each setter writes its own column of the settings row and no other. The row is read straight from the table, so
// two setters whose columns were swapped (the hour chime writing the half-hour chime's column) fail here even if the
// record reader were swapped the same way.
TEST_F(StoresTest, EachSetterChangesOnlyItsOwnColumn)
{
    // One row of the table below: the setter to call, the column it must write, the text that
    // column must then hold, and how to pull the same value out of a SettingsRecord.
    struct Case {
        const char* setter;
        std::function<int(SettingsStore&)> set;
        const char* column;
        // The stored value after the call, as text; every one differs from the ready-made row.
        const char* stored;
        // The same value as SettingsStore::read gives it back.
        std::function<std::string(const SettingsRecord&)> readBack;
    };
    const Case cases[] = {
        { "setAutoDelAlarmClock", [](SettingsStore& s) { return s.setAutoDelAlarmClock(true); }, "isAutoDelAlarmClock",
            "1", [](const SettingsRecord& r) { return Flag(r.isAutoDelAlarmClock); } },
        { "setAutoRun", [](SettingsStore& s) { return s.setAutoRun(true); }, "isAutoRun", "1",
            [](const SettingsRecord& r) { return Flag(r.isAutoRun); } },
        { "setHalfHourChime", [](SettingsStore& s) { return s.setHalfHourChime(true); }, "BDBS", "1",
            [](const SettingsRecord& r) { return Flag(r.BDBS); } },
        { "setHourChime", [](SettingsStore& s) { return s.setHourChime(true); }, "ZDBS", "1",
            [](const SettingsRecord& r) { return Flag(r.ZDBS); } },
        { "setPasswordRequired", [](SettingsStore& s) { return s.setPasswordRequired(true); }, "isPwdReq", "1",
            [](const SettingsRecord& r) { return Flag(r.isPwdReq); } },
        { "setRingPlayType", [](SettingsStore& s) { return s.setRingPlayType(2); }, "ringPlayType", "2",
            [](const SettingsRecord& r) { return std::to_string(r.ringPlayType); } },
        { "setDeletePassword", [](SettingsStore& s) { return s.setDeletePassword(u"pw"_s); }, "delPwd", "pw",
            [](const SettingsRecord& r) { return r.delPwd; } },
        { "setRestRemind", [](SettingsStore& s) { return s.setRestRemind(true); }, "isRestRemind", "1",
            [](const SettingsRecord& r) { return Flag(r.isRestRemind); } },
        { "setRestRemindInterval", [](SettingsStore& s) { return s.setRestRemindInterval(5); }, "restRemindInterval",
            "5", [](const SettingsRecord& r) { return std::to_string(r.restRemindInterval); } },
        { "setAutoUpdate", [](SettingsStore& s) { return s.setAutoUpdate(true); }, "isAutoUpdate", "1",
            [](const SettingsRecord& r) { return Flag(r.isAutoUpdate); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setter);
        // A fresh folder and database for each case, so that one case's write cannot show up as a
        // changed column in the next.
        TempProgramFolder folder;
        const QString file = folder.Folder().DatabaseFile();
        CreateReadyMadeDatabase(file);
        const std::map<std::string, std::string> before = SettingsColumns(file);
        // The column must exist, and its ready-made value must differ from the expected one;
        // otherwise a setter that did nothing would pass.
        ASSERT_EQ(before.count(c.column), 1U);
        ASSERT_NE(before.at(c.column), c.stored);

        SettingsStore store(file);
        EXPECT_EQ(c.set(store), 1);
        std::map<std::string, std::string> after = SettingsColumns(file);
        EXPECT_EQ(after[c.column], c.stored);
        // Puts the changed column back to its old value, so that the whole-map comparison fails
        // only if some other column moved too.
        after[c.column] = before.at(c.column);
        EXPECT_EQ(after, before) << "another column changed";

        SettingsRecord record;
        store.read(record);
        EXPECT_EQ(c.readBack(record), c.stored);
    }
}

TEST_F(StoresTest, PasswordsWithQuotesAreStoredAsTyped)
{
    // The passwords hold single quotes, SQL text and backslashes, and must come back from read
    // exactly as they were given.
    for (const QString& password : { u"it's"_s, u"x';delete from alarmClock;--"_s, u"密码'\"\\"_s }) {
        SCOPED_TRACE(password.toStdString());
        // One alarm is added on each pass, before the password is written.
        ASSERT_TRUE(AlarmStore(File(), m_clock).add(Alarm()));
        EXPECT_EQ(SettingsStore(File()).setDeletePassword(password), 1);
        SettingsRecord settings;
        SettingsStore(File()).read(settings);
        EXPECT_EQ(QString::fromStdString(settings.delPwd), password);
    }
    // Three passes add three alarms, and all three are still there: none of the passwords ran as
    // SQL against the alarm table.
    EXPECT_EQ(AlarmStore(File(), m_clock).list().size(), 3u);
}

TEST_F(StoresTest, AlarmContentLimitAndAlarmTime)
{
    struct Case {
        const char* name;
        AlarmInput alarm;
        bool stored;
    };
    AlarmInput noTime = Alarm();
    noTime.alarmTime.clear();
    const Case cases[] = {
        { "450 characters", Alarm(QString(450, u'闹')), true },
        { "451 characters", Alarm(QString(451, u'闹')), false },
        { "450 units with a surrogate pair over the limit", Alarm(QString(449, u'a') + u"😀"_s), false },
        { "empty alarm time", noTime, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row count is taken before each case, so a refused add must leave the table as it was
        // and an accepted one must add exactly one row.
        const size_t before = AlarmStore(File(), m_clock).list().size();
        std::string id;
        EXPECT_EQ(AlarmStore(File(), m_clock).add(c.alarm, &id), c.stored);
        EXPECT_EQ(AlarmStore(File(), m_clock).list().size(), before + (c.stored ? 1 : 0));
        // The id is filled in only when the add succeeds.
        EXPECT_EQ(id.empty(), !c.stored);
    }
}

TEST_F(StoresTest, AlarmRoundTripAndUpdateKeepsAddTime)
{
    std::string id;
    ASSERT_TRUE(AlarmStore(File(), m_clock).add(Alarm(u"起床了"_s), &id));
    AlarmRecord record;
    AlarmStore(File(), m_clock).get(id, record);
    EXPECT_EQ(record.id, id);
    EXPECT_EQ(record.alarmTime, "2012-12-01 07:12:00");
    EXPECT_EQ(record.content, "起床了");
    EXPECT_EQ(record.ring, "1");
    EXPECT_EQ(record.ringType, 1);
    EXPECT_EQ(record.addTime, "2012-12-01 07:12:43");
    EXPECT_TRUE(record.isRing && record.isPerWeek);
    EXPECT_FALSE(record.isEveryday || record.isRepeat || record.isPerMonth);
    EXPECT_EQ(record.weekDays, "1,3,5");

    // The clock is moved before the update, so an update that rewrote addTime would show the new
    // time; the check below expects the original 07:12:43.
    m_clock.Set(QDateTime(QDate(2013, 1, 2), QTime(8, 0)));
    AlarmInput changed = Alarm(u"Changed"_s);
    changed.isRepeat = true;
    changed.repeatInterval = 90;
    changed.isPerWeek = false;
    changed.isPerMonth = true;
    changed.monthDays = u"1,15,31"_s;
    ASSERT_TRUE(AlarmStore(File(), m_clock).update(id, changed));
    AlarmStore(File(), m_clock).get(id, record);
    EXPECT_EQ(record.content, "Changed");
    EXPECT_EQ(record.repeatInterval, 90);
    EXPECT_EQ(record.monthDays, "1,15,31");
    EXPECT_EQ(record.addTime, "2012-12-01 07:12:43");

    // An update with 451 characters of content is refused, as an add would be.
    EXPECT_FALSE(AlarmStore(File(), m_clock).update(id, Alarm(QString(451, u'x'))));
    // An id that matches no row makes update return false.
    EXPECT_FALSE(AlarmStore(File(), m_clock).update("{no such id}", changed));
}

TEST_F(StoresTest, OverlongRingPathIsStoredEmpty)
{
    AlarmInput alarm = Alarm();
    // "/music/" is 7 characters, so 248 more make 255 in all; the second path has 256.
    alarm.ring = u"/music/"_s + QString(248, u'a');
    AlarmInput longer = Alarm();
    longer.ring = u"/music/"_s + QString(249, u'a');
    std::string fits;
    std::string tooLong;
    ASSERT_TRUE(AlarmStore(File(), m_clock).add(alarm, &fits));
    ASSERT_TRUE(AlarmStore(File(), m_clock).add(longer, &tooLong));
    AlarmRecord record;
    AlarmStore(File(), m_clock).get(fits, record);
    // The 255-character path comes back whole; this ASCII text has as many bytes as characters.
    EXPECT_EQ(record.ring.size(), 255u);
    AlarmStore(File(), m_clock).get(tooLong, record);
    // The 256-character path does not make add fail; the ring is stored as an empty string
    // instead.
    EXPECT_EQ(record.ring, "");
}

TEST_F(StoresTest, RemoveTwiceAndGetMissingLeavesRecord)
{
    std::string id;
    ASSERT_TRUE(AlarmStore(File(), m_clock).add(Alarm(), &id));
    EXPECT_TRUE(AlarmStore(File(), m_clock).remove(id));
    // The second remove finds no row and returns false.
    EXPECT_FALSE(AlarmStore(File(), m_clock).remove(id));

    AlarmRecord record;
    record.content = "untouched";
    // get on an id with no row leaves every field of the record as it was.
    AlarmStore(File(), m_clock).get(id, record);
    EXPECT_EQ(record.content, "untouched");

    MemoRecord memo;
    memo.content = "untouched";
    // The alarm's id, now deleted, was never a memo or note id, so these lookups and removes all
    // find nothing.
    MemoStore(File(), m_clock).get(id, memo);
    EXPECT_EQ(memo.content, "untouched");
    EXPECT_FALSE(MemoStore(File(), m_clock).remove(id));
    EXPECT_FALSE(NoteStore(File(), m_clock).remove(id));
}

TEST_F(StoresTest, MemoGetsItsUpdateTimeOnlyWhenUpdated)
{
    std::string id;
    ASSERT_TRUE(MemoStore(File(), m_clock).add("{\\rtf1 body}", u"Title"_s, &id));
    MemoRecord memo;
    MemoStore(File(), m_clock).get(id, memo);
    // lastUpdateTime stays empty until the first update.
    EXPECT_EQ(memo.lastUpdateTime, "");
    EXPECT_EQ(memo.addTime, "2012-12-01 07:12:43");

    m_clock.Set(QDateTime(QDate(2012, 12, 2), QTime(9, 30, 5)));
    ASSERT_TRUE(MemoStore(File(), m_clock).update(id, "{\\rtf1 new}", u"text"_s));
    const std::vector<MemoRecord> memos = MemoStore(File(), m_clock).list();
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_EQ(memos[0].content, "{\\rtf1 new}");
    EXPECT_EQ(memos[0].content1, "text");
    // The update takes its time from the clock as moved above, while addTime keeps the time of the
    // add.
    EXPECT_EQ(memos[0].lastUpdateTime, "2012-12-02 09:30:05");
    EXPECT_EQ(memos[0].addTime, "2012-12-01 07:12:43");
}

TEST_F(StoresTest, NotesKeepTheirLimitAndAddTime)
{
    std::string id;
    // 451 characters are refused; the 450 characters below fit.
    EXPECT_FALSE(NoteStore(File(), m_clock).add(Note(QString(451, u'a'))));
    ASSERT_TRUE(NoteStore(File(), m_clock).add(Note(QString(450, u'便'), u"2012-12-01 07:12:43"_s), &id));
    m_clock.Set(QDateTime(QDate(2012, 12, 3), QTime(1, 2, 3)));
    ASSERT_TRUE(NoteStore(File(), m_clock).update(id, Note(u"short"_s, u"2012-12-03 01:02:03"_s)));
    // This overlong update is refused, and the content stays "short", as the list below shows.
    EXPECT_FALSE(NoteStore(File(), m_clock).update(id, Note(QString(451, u'a'))));
    const std::vector<NoteRecord> notes = NoteStore(File(), m_clock).list();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].content, "short");
    EXPECT_EQ(notes[0].ringTime, "2012-12-03 01:02:03");
    EXPECT_EQ(notes[0].addTime, "2012-12-01 07:12:43");
    EXPECT_TRUE(notes[0].isRing && notes[0].isShowOnDesktop);
}

TEST_F(StoresTest, NoteFlagsReachTheirOwnColumns)
{
    const auto stored = [this](const std::string& id) {
        NoteRecord note;
        NoteStore(File(), m_clock).get(id, note);
        // Reads back both flags of the stored note as a pair, so they can be compared with what
        // was written.
        return std::pair(note.isRing, note.isShowOnDesktop);
    };
    // One flag on at a time, so that a flag written into the other's column shows.
    const struct {
        bool isRing;
        bool isShowOnDesktop;
    } cases[] = { { true, false }, { false, true } };
    for (const auto& [isRing, isShowOnDesktop] : cases) {
        SCOPED_TRACE(isRing);
        NoteInput note { .content = u"note"_s, .isRing = isRing, .ringTime = {}, .isShowOnDesktop = isShowOnDesktop };
        std::string id;
        ASSERT_TRUE(NoteStore(File(), m_clock).add(note, &id));
        EXPECT_EQ(stored(id), std::pair(isRing, isShowOnDesktop));
        // Both flags are flipped for the update, so that update is also shown to write each flag
        // to its own column.
        note.isRing = !isRing;
        note.isShowOnDesktop = !isShowOnDesktop;
        ASSERT_TRUE(NoteStore(File(), m_clock).update(id, note));
        EXPECT_EQ(stored(id), std::pair(!isRing, !isShowOnDesktop));
    }
}

TEST(StoreTextTest, RecordIdsAreFreshGuidTexts)
{
    const QRegularExpression pattern(u"^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"_s);
    std::set<std::string> seen;
    // 200 ids are made in a row; the set must end with 200 entries, so no id repeats.
    for (int i = 0; i < 200; ++i) {
        const std::string id = NewRecordId();
        // Each id is exactly kRecordIdLength characters long and has the braced form the pattern
        // checks.
        EXPECT_EQ(id.size(), kRecordIdLength);
        EXPECT_TRUE(pattern.match(QString::fromStdString(id)).hasMatch()) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

} // namespace
