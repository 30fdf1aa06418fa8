/*
 * Checks that a database file saved by version 1.0 still reads back field by field through each
 * store, and that changed SQLCipher defaults do not alter that. Each test first copies the fixture
 * file into a new temporary folder, so reading never touches the fixture itself. CipherDefault
 * uses its own in-memory connection to read and change one default and puts the earlier value back
 * when destroyed, so one case does not carry into the next. ExpectEveryRecord holds the expected
 * contents and is shared by both tests.
 */
#include <string>

#include <gtest/gtest.h>

#include <QFile>

#include "store/AlarmStore.h"
#include "store/CppSQLite3DB.h"
#include "store/MemoStore.h"
#include "store/NoteStore.h"
#include "store/ReadyMadeDatabase.h"
#include "store/SettingsStore.h"
#include "support/FakeClock.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

// Sets one of SQLCipher's process-wide defaults for its lifetime, as a library built with other defaults has it.
class CipherDefault final {
public:
    CipherDefault(std::string name, const std::string& value)
        : m_name(std::move(name))
    {
        // A connection of its own on an in-memory database, since the defaults are process-wide
        // and need no file.
        m_db.open(":memory:");
        // Read before setting, so the destructor can put back exactly this value.
        m_before = Value();
        Set(value);
    }

    ~CipherDefault()
    {
        // A destructor must not throw, so a failed restore is recorded as a test failure instead.
        try {
            Set(m_before);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "could not restore " << m_name << ": " << error.what();
        }
    }

    std::string Value() { return m_db.runQuery("PRAGMA " + m_name + ";").textColumn(0); }

private:
    void Set(const std::string& value) { m_db.execute("PRAGMA " + m_name + " = " + value + ";"); }

    std::string m_name;
    std::string m_before;
    CppSQLite3DB m_db;
};

// The database of fixtures/velmora-1.0.db3 as written by version 1.0: one alarm, one note, one memo updated once and
// changed settings, texts in UTF-8.
class SavedDatabaseTest : public ::testing::Test {
protected:
    SavedDatabaseTest()
    {
        // Without the copy every later read would meet a missing file, so the failure is reported
        // here, where its cause is plain.
        if (!QFile::copy(QString::fromUtf8(VELMORA_DATABASE_1_0), File())) {
            ADD_FAILURE() << "cannot copy " << VELMORA_DATABASE_1_0;
        }
    }

    QString File() const { return m_folder.Folder().DatabaseFile(); }

    void ExpectEveryRecord()
    {
        const std::vector<AlarmRecord> alarms = AlarmStore(File(), m_clock).list();
        ASSERT_EQ(alarms.size(), 1u);
        AlarmRecord alarm;
        // get fills the record by id; comparing the id back shows that the record was found.
        AlarmStore(File(), m_clock).get("{67559425-646F-4872-A09E-CED92F5C242B}", alarm);
        EXPECT_EQ(alarm.id, "{67559425-646F-4872-A09E-CED92F5C242B}");
        EXPECT_EQ(alarm.alarmTime, "2024-03-11 07:30:00");
        EXPECT_FALSE(alarm.isEveryday);
        EXPECT_TRUE(alarm.isRing);
        EXPECT_EQ(alarm.content, "起床 — water the plants");
        EXPECT_EQ(alarm.ring, "2");
        EXPECT_EQ(alarm.ringType, 1);
        EXPECT_EQ(alarm.addTime, "2024-03-09 06:45:12");
        EXPECT_TRUE(alarm.isRepeat);
        EXPECT_EQ(alarm.repeatInterval, 10);
        EXPECT_TRUE(alarm.isPerWeek);
        EXPECT_FALSE(alarm.isPerMonth);
        EXPECT_EQ(alarm.weekDays, "1,2,3,4,5");
        EXPECT_EQ(alarm.monthDays, "");

        const std::vector<NoteRecord> notes = NoteStore(File(), m_clock).list();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].id, "{128DAAC9-0C35-401b-831C-38C3C324EABF}");
        EXPECT_EQ(notes[0].content, "买牛奶 and bread");
        EXPECT_TRUE(notes[0].isRing);
        EXPECT_EQ(notes[0].ringTime, "2024-03-09 18:00:00");
        EXPECT_TRUE(notes[0].isShowOnDesktop);
        EXPECT_EQ(notes[0].addTime, "2024-03-09 08:00:01");

        const std::vector<MemoRecord> memos = MemoStore(File(), m_clock).list();
        ASSERT_EQ(memos.size(), 1u);
        EXPECT_EQ(memos[0].id, "{C68BEF3B-E5B1-4230-991E-B0D4829A0343}");
        EXPECT_EQ(memos[0].content, "Trip to the hills");
        EXPECT_EQ(memos[0].content1, "{\\rtf1 Pack the tent and the stove}");
        EXPECT_EQ(memos[0].addTime, "2024-03-10 21:15:30");
        EXPECT_EQ(memos[0].lastUpdateTime, "2024-03-12 09:05:00");

        SettingsRecord settings;
        SettingsStore(File()).read(settings);
        // Five of the flags are off and two are on in this file.
        EXPECT_FALSE(settings.isAutoRun || settings.BDBS || settings.isAutoDelAlarmClock || settings.isPwdReq
            || settings.isAutoUpdate);
        EXPECT_TRUE(settings.ZDBS && settings.isRestRemind);
        EXPECT_EQ(settings.ringPlayType, 2);
        // The apostrophe checks that a quote in a stored value survives reading.
        EXPECT_EQ(settings.delPwd, "o'clock");
        EXPECT_EQ(settings.startupWindow, 0);
        EXPECT_EQ(settings.restRemindInterval, 3);
    }

    TempProgramFolder m_folder;
    FakeClock m_clock { QDateTime(QDate(2025, 1, 1), QTime(12, 0)) };
};

TEST_F(SavedDatabaseTest, Version1FileReadsBackEveryRecord)
{
    ExpectEveryRecord();
}

// Each connection sets the file layout itself, so a library whose defaults differ from those version 1.0 was built
// with still reads its files and writes new ones in the same layout.
TEST_F(SavedDatabaseTest, OtherCipherDefaultsChangeNothing)
{
    struct Case {
        const char* setting;
        const char* value;
    };
    const Case cases[] = {
        { "cipher_default_page_size", "4096" },
        { "cipher_default_use_hmac", "0" },
        { "cipher_default_kdf_iter", "1000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const QString written = m_folder.Folder().File(u"written.db3");
        // Removed first because each case creates a database under the same name.
        QFile::remove(written);
        const NoteInput note {
            .content = u"written meanwhile"_s, .isRing = false, .ringTime = u""_s, .isShowOnDesktop = false
        };
        // While otherDefault lives, the changed default is in force both for reading the old file
        // and for writing the new one.
        EXPECT_NO_THROW({
            CipherDefault otherDefault(c.setting, c.value);
            ASSERT_EQ(otherDefault.Value(), c.value);
            ExpectEveryRecord();
            CreateReadyMadeDatabase(written);
            ASSERT_TRUE(NoteStore(written, m_clock).add(note));
        });
        // Read after the default has been restored, so the file written under the other default
        // must open with the normal one.
        EXPECT_NO_THROW({
            const std::vector<NoteRecord> notes = NoteStore(written, m_clock).list();
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].content, "written meanwhile");
        });
    }
}

} // namespace
