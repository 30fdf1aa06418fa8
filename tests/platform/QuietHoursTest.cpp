/*
 * Checks IsQuietTime against quiet periods that stay within one day, cross midnight, or are empty.
 * It also checks that ReadQuietHours and WriteQuietHours keep the quietHours, quietFrom and
 * quietTo settings in cfg.ini. Unreadable values fall back one key at a time, and other settings
 * in the file are kept.
 */
#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "platform/QuietHours.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

TEST(QuietHoursTest, WhichMomentsAreQuiet)
{
    const struct {
        bool on;
        QTime from;
        QTime to;
        QTime now;
        bool quiet;
    } cases[] = {
        // Across midnight: the first minute counts, the last does not.
        { true, QTime(23, 0), QTime(7, 0), QTime(23, 0), true },
        { true, QTime(23, 0), QTime(7, 0), QTime(22, 59, 59), false },
        { true, QTime(23, 0), QTime(7, 0), QTime(0, 0), true },
        { true, QTime(23, 0), QTime(7, 0), QTime(0, 30), true },
        { true, QTime(23, 0), QTime(7, 0), QTime(6, 59, 59), true },
        { true, QTime(23, 0), QTime(7, 0), QTime(7, 0), false },
        { true, QTime(23, 0), QTime(7, 0), QTime(12, 0), false },
        // Within one day.
        { true, QTime(1, 0), QTime(5, 30), QTime(0, 59), false },
        { true, QTime(1, 0), QTime(5, 30), QTime(1, 0), true },
        { true, QTime(1, 0), QTime(5, 30), QTime(5, 29, 59), true },
        { true, QTime(1, 0), QTime(5, 30), QTime(5, 30), false },
        { true, QTime(1, 0), QTime(5, 30), QTime(23, 0), false },
        // From midnight, and up to midnight.
        { true, QTime(0, 0), QTime(6, 0), QTime(0, 0), true },
        { true, QTime(0, 0), QTime(6, 0), QTime(23, 59), false },
        { true, QTime(22, 0), QTime(0, 0), QTime(23, 59, 59), true },
        { true, QTime(22, 0), QTime(0, 0), QTime(0, 0), false },
        // A start equal to the end holds no time, whatever the seconds.
        { true, QTime(7, 0), QTime(7, 0), QTime(7, 0), false },
        { true, QTime(7, 0), QTime(7, 0, 30), QTime(7, 0, 10), false },
        { true, QTime(0, 0), QTime(0, 0), QTime(3, 0), false },
        // Off, and no time at all.
        { false, QTime(23, 0), QTime(7, 0), QTime(0, 0), false },
        { true, QTime(23, 0), QTime(7, 0), QTime(), false },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE((each.from.toString() + u'-' + each.to.toString() + u" at "_s + each.now.toString()
            + (each.on ? u""_s : u" off"_s))
                         .toStdString());
        EXPECT_EQ(IsQuietTime({ each.on, each.from, each.to }, each.now), each.quiet);
    }
}

class QuietHoursFileTest : public ::testing::Test {
protected:
    QString Config() const { return m_folder.Folder().ConfigFile(); }

    TempProgramFolder m_folder;
};

TEST_F(QuietHoursFileTest, AMissingOrUnreadableKeyKeepsItsDefault)
{
    // With no file at all the defaults come back.
    EXPECT_EQ(ReadQuietHours(Config()), QuietHours {});
    // Each bad value falls back on its own: "maybe" is not a yes or no, 25:00 is not a time, and
    // "7" lacks minutes.
    m_folder.WriteFile(u"cfg.ini"_s, "[settings]\nquietHours=maybe\nquietFrom=25:00\nquietTo=7\n");
    EXPECT_EQ(ReadQuietHours(Config()), QuietHours {});
    // "no" reads as off, and the spaces around " 06:45 " are trimmed before the time is parsed.
    m_folder.WriteFile(u"cfg.ini"_s, "[settings]\nquietHours=no\nquietFrom=22:15\nquietTo= 06:45 \n");
    EXPECT_EQ(ReadQuietHours(Config()), (QuietHours { false, QTime(22, 15), QTime(6, 45) }));
}

TEST_F(QuietHoursFileTest, AProgramThatRanBeforeQuietHoursKeepsChimingAtNight)
{
    // A file with lastSeen but no quietHours key reads as off; only an explicit yes turns quiet
    // hours on.
    m_folder.WriteFile(u"cfg.ini"_s, "[settings]\nlastSeen=2026-12-01T08:00:00Z\n");
    EXPECT_FALSE(ReadQuietHours(Config()).on);
    m_folder.WriteFile(u"cfg.ini"_s, "[settings]\nlastSeen=2026-12-01T08:00:00Z\nquietHours=yes\n");
    EXPECT_TRUE(ReadQuietHours(Config()).on);
}

TEST_F(QuietHoursFileTest, WritesTheThreeKeysBesideTheOtherSettings)
{
    m_folder.WriteFile(u"cfg.ini"_s, "[settings]\nshowClock=yes\n");
    const QuietHours quiet { false, QTime(0, 30), QTime(5, 0) };
    ASSERT_TRUE(WriteQuietHours(Config(), quiet));
    EXPECT_EQ(ReadQuietHours(Config()), quiet);
    // Times are written as two-digit hours and minutes, so 0:30 becomes "00:30".
    EXPECT_EQ(ReadIniValue(Config(), u"settings", u"quietFrom"), u"00:30"_s);
    EXPECT_EQ(ReadIniValue(Config(), u"settings", u"showClock"), u"yes"_s);
}

TEST_F(QuietHoursFileTest, AFileThatCannotBeWrittenIsReported)
{
    // The parent folder does not exist, so the write fails and false is returned.
    EXPECT_FALSE(WriteQuietHours(m_folder.Path() + u"/no such folder/cfg.ini"_s, QuietHours {}));
}

} // namespace
