/*
 * Exercises ScriptRequests against a real database file in a fresh temporary folder. Each test
 * builds a ready-made database and fills it through the stores or through ScriptRequests itself.
 * It then checks what calendar export, import, listing and removal report and leave behind. Every
 * request gets a new ScriptRequests from Requests(), so the database file is all that carries over
 * between calls. The fixed clock makes results that depend on now predictable. The record equality
 * operators let EXPECT_EQ compare whole lists of stored records field by field.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include "app/ScriptRequests.h"
#include "controls/RtfWriter.h"
#include "platform/Clock.h"
#include "store/MemoStore.h"
#include "store/NoteStore.h"
#include "store/ReadyMadeDatabase.h"
#include "store/SettingsStore.h"

using namespace Qt::StringLiterals;

// Records are equal when every stored field is.
static bool operator==(const AlarmRecord& a, const AlarmRecord& b)
{
    // Every stored field is compared, so a round trip that loses or changes any one of them fails
    // the list comparisons below.
    return a.id == b.id && a.alarmTime == b.alarmTime && a.isEveryday == b.isEveryday && a.isRing == b.isRing
        && a.content == b.content && a.ring == b.ring && a.ringType == b.ringType && a.addTime == b.addTime
        && a.isRepeat == b.isRepeat && a.repeatInterval == b.repeatInterval && a.isPerWeek == b.isPerWeek
        && a.isPerMonth == b.isPerMonth && a.weekDays == b.weekDays && a.monthDays == b.monthDays;
}

static bool operator==(const NoteRecord& a, const NoteRecord& b)
{
    return a.id == b.id && a.content == b.content && a.isRing == b.isRing && a.ringTime == b.ringTime
        && a.isShowOnDesktop == b.isShowOnDesktop && a.addTime == b.addTime;
}

static bool operator==(const MemoRecord& a, const MemoRecord& b)
{
    return a.id == b.id && a.content == b.content && a.content1 == b.content1 && a.addTime == b.addTime
        && a.lastUpdateTime == b.lastUpdateTime;
}

namespace {

class ScriptRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Each test gets its own database in its own folder, so no test sees another's entries.
        CreateReadyMadeDatabase(Database());
    }

    QString Database() const { return m_folder.filePath(u"velmora.db3"_s); }
    QString File(const QString& name) const { return m_folder.filePath(name); }
    ScriptRequests Requests() const { return ScriptRequests(Database(), m_clock, ProgramRtfConversion()); }
    AlarmStore Alarms() const { return AlarmStore(Database(), m_clock); }

    void ProtectWithPassword() const
    {
        SettingsStore settings(Database());
        settings.setDeletePassword(u"secret"_s);
        settings.setPasswordRequired(true);
    }

    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(File(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_folder;
    // 2026-12-13 14:30 is a Sunday; the weekly listing below is worked out from this moment.
    FixedClock m_clock { QDateTime(QDate(2026, 12, 13), QTime(14, 30)) };
};

TEST_F(ScriptRequestsTest, EverythingExportedRemovedAndImportedComesBackEqual)
{
    AlarmInput weekly { u"2026-12-14 06:45:00"_s, false, true, u"Gym 健身"_s, u"/home/me/song.mp3"_s, 7, true, 15, true,
        false, u"1,3,5"_s, QString() };
    AlarmInput monthly { u"2026-12-01 20:00:00"_s, false, false, u"Rent"_s, u"4"_s, 4, false, 0, false, true, QString(),
        u"1,15,31"_s };
    // Two alarms go straight through the store, one through ScriptRequests, and there is one note
    // and one memo. That makes five entries, the count the export must report.
    ASSERT_TRUE(Alarms().add(weekly));
    ASSERT_TRUE(Alarms().add(monthly));
    ASSERT_FALSE(Requests().AddAlarm(u"07:30"_s, true, u"Stand-up"_s).id.isEmpty());
    ASSERT_TRUE(NoteStore(Database(), m_clock).add({ u"Buy milk\n牛奶"_s, true, u"2026-12-20 10:00:00"_s, true }));
    QTextDocument memoText;
    memoText.setHtml(u"<p><b>Bold</b> and <i>italic</i> 斜体</p><ul><li>one</li></ul>"_s);
    ASSERT_TRUE(MemoStore(Database(), m_clock).add(WriteRtf(memoText), u"Plans 计划"_s));

    const std::vector<AlarmRecord> alarms = Alarms().list();
    const std::vector<NoteRecord> notes = NoteStore(Database(), m_clock).list();
    const std::vector<MemoRecord> memos = MemoStore(Database(), m_clock).list();
    const ScriptRequests::Counted exported = Requests().ExportCalendar(File(u"all.ics"_s));
    ASSERT_TRUE(exported.problem.isEmpty()) << exported.problem.toStdString();
    EXPECT_EQ(exported.count, 5U);

    // The database is removed and built again, so the import is the only source of the entries.
    // Equal lists then show the file kept every field.
    ASSERT_TRUE(QFile::remove(Database()));
    CreateReadyMadeDatabase(Database());
    const ScriptRequests::Counted imported = Requests().ImportCalendar(File(u"all.ics"_s));
    ASSERT_TRUE(imported.problem.isEmpty()) << imported.problem.toStdString();
    EXPECT_EQ(imported.count, 5U);
    // The note is new to the fresh database, so it is reported as added.
    EXPECT_EQ(imported.notesAdded.size(), 1);
    EXPECT_EQ(Alarms().list(), alarms);
    EXPECT_EQ(NoteStore(Database(), m_clock).list(), notes);
    EXPECT_EQ(MemoStore(Database(), m_clock).list(), memos);

    // A second import updates what the first brought.
    const ScriptRequests::Counted again = Requests().ImportCalendar(File(u"all.ics"_s));
    // Matching entries are changed in place rather than added again, so the alarm list keeps its
    // length and content.
    EXPECT_EQ(again.notesChanged.size(), 1);
    EXPECT_EQ(Alarms().list(), alarms);
}

TEST_F(ScriptRequestsTest, PasswordProtectionRefusesRemovingAndChangingStoredEntries)
{
    const QString id = Requests().AddAlarm(u"07:30"_s, true, u"Stand-up"_s).id;
    ASSERT_TRUE(Requests().ExportCalendar(File(u"all.ics"_s)).problem.isEmpty());
    ProtectWithPassword();

    const ScriptRequests::Removed removed = Requests().RemoveAlarm(id);
    // A refusal is reported as a problem with failed left false, which tells a refused request
    // from one that broke. The alarm stays stored.
    EXPECT_FALSE(removed.removed);
    EXPECT_FALSE(removed.problem.isEmpty());
    EXPECT_FALSE(removed.failed);
    EXPECT_EQ(Alarms().list().size(), 1U);

    const ScriptRequests::Counted imported = Requests().ImportCalendar(File(u"all.ics"_s));
    // Import would change stored entries, so it is refused as well, with nothing counted.
    EXPECT_FALSE(imported.problem.isEmpty());
    EXPECT_EQ(imported.count, 0U);

    // Adding needs no password, in the window as here.
    EXPECT_TRUE(Requests().AddAlarm(u"08:00"_s, false, u"New"_s).problem.isEmpty());
}

TEST_F(ScriptRequestsTest, AFileThatCannotBeTakenWholeChangesNothing)
{
    ASSERT_TRUE(Requests().AddAlarm(u"07:30"_s, true, u"Stand-up"_s).problem.isEmpty());
    const std::vector<AlarmRecord> before = Alarms().list();
    const QByteArray event = "BEGIN:VEVENT\r\nUID:a@example.com\r\nDTSTART:20270101T080000Z\r\nSUMMARY:Fine\r\n"
                             "END:VEVENT\r\n";
    // The cut file lacks END:VCALENDAR. The other file carries a byte that is not valid UTF-8
    // after a good event, so a partial import would have added that event.
    Write(u"cut.ics"_s, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + event);
    Write(u"latin1.ics"_s, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + event + "X-NAME:caf\xe9\r\nEND:VCALENDAR\r\n");
    // A FIFO with no writer, a missing file and /dev/zero join the two bad files. Each must be
    // refused without touching the stored alarms.
    ASSERT_EQ(mkfifo(File(u"pipe.ics"_s).toLocal8Bit().constData(), 0600), 0);
    for (const QString& name : { u"cut.ics"_s, u"latin1.ics"_s, u"pipe.ics"_s, u"missing.ics"_s, u"/dev/zero"_s }) {
        SCOPED_TRACE(name.toStdString());
        const ScriptRequests::Counted imported = Requests().ImportCalendar(File(name));
        EXPECT_FALSE(imported.problem.isEmpty());
        // These are reported as problems with the input, not as failures, and the alarm list must
        // match what it was before.
        EXPECT_FALSE(imported.failed);
        EXPECT_EQ(imported.count, 0U);
        EXPECT_EQ(Alarms().list(), before);
    }
}

TEST_F(ScriptRequestsTest, AnotherProgramsEventBecomesOneAlarmHoweverOftenImported)
{
    Write(u"other.ics"_s,
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:meeting-1@example.com\r\n"
        "DTSTART:20270105T090000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=TU\r\nSUMMARY:Team meeting\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n");
    // Importing the same file twice must match the event by its UID and keep a single alarm.
    ASSERT_TRUE(Requests().ImportCalendar(File(u"other.ics"_s)).problem.isEmpty());
    ASSERT_TRUE(Requests().ImportCalendar(File(u"other.ics"_s)).problem.isEmpty());
    const ScriptRequests::Listed listed = Requests().ListAlarms();
    ASSERT_EQ(listed.alarms.size(), 1U);
    EXPECT_EQ(listed.alarms[0].text, u"Team meeting"_s);
    // A weekly rule on Tuesdays is listed as weekly with day 2.
    EXPECT_EQ(listed.alarms[0].kind, u"weekly 2"_s);
    // 2026-12-13 is a Sunday; the test runs in UTC.
    EXPECT_EQ(listed.alarms[0].nextRing, u"2026-12-15T09:00:00Z"_s);
}

} // namespace
