/*
 * Checks the spoken time chime in three layers. The first is the pure builders that turn an hour
 * and minute into an ordered list of recording files for Mandarin or English, plus the mapping
 * from interface language to voice. The second is TimeChime, which, fed moments through Tick,
 * plays one such list on a FakeSoundPlayer at the full and half hours switched on in
 * SettingMirrors. The third is its NextChime question, asked about a given moment across midnight,
 * a clock change and quiet hours. The fixture builds TimeChime over references to its own mirrors
 * and sound fake, so each case writes settings into m_mirrors and reads results from
 * m_sound.sequences.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "platform/LocalisedText.h"
#include "reminders/ChimeSequence.h"
#include "reminders/TimeChime.h"
#include "store/SettingMirrors.h"
#include "support/FakeSoundPlayer.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

// Reduces each path to a short name: everything from the first dot is cut, English recordings keep
// an "en/" prefix and others keep only their last path part, so "sound/en/N07.wav" gives "en/N07"
// and "sound/T07.wav" gives "T07".
QStringList Names(const QStringList& files)
{
    QStringList names;
    for (const QString& file : files) {
        // The English words keep their folder, so a Mandarin word can never pass for one.
        const QString name = file.section(u'.', 0, 0);
        // mid(6) drops the six characters of "sound/", leaving "en/" and the word.
        names << (name.startsWith(u"sound/en/") ? name.mid(6) : name.section(u'/', -1));
    }
    return names;
}

TEST(ChimeSequenceTest, SpeaksEachTimeWithItsRecordings)
{
    // The rows show the rules: the period word splits the day at 5, 12 and 19 o'clock (AM0, AM1,
    // PM, EM). The hour is read on a twelve-hour dial where 0 and 12 both give T00 and 11 gives
    // T10 T01. Minutes are left out on the full hour; otherwise 5 gives T00 T05, 10 gives T10 and
    // 47 gives T40 T07, each followed by MIN.
    const struct {
        int hour;
        int minute;
        const char* files;
    } cases[] = {
        { 0, 0, "zhong TIMENOW AM0 T00 POINT" },
        { 7, 30, "zhong TIMENOW AM1 T07 POINT T30 MIN" },
        { 12, 0, "zhong TIMENOW PM T00 POINT" },
        { 14, 30, "zhong TIMENOW PM T02 POINT T30 MIN" },
        { 23, 0, "zhong TIMENOW EM T10 T01 POINT" },
        { 8, 5, "zhong TIMENOW AM1 T08 POINT T00 T05 MIN" },
        { 8, 10, "zhong TIMENOW AM1 T08 POINT T10 MIN" },
        { 8, 47, "zhong TIMENOW AM1 T08 POINT T40 T07 MIN" },
        // The edges of the parts of the day, and the two hours that take two words.
        { 4, 0, "zhong TIMENOW AM0 T04 POINT" },
        { 5, 0, "zhong TIMENOW AM1 T05 POINT" },
        { 11, 0, "zhong TIMENOW AM1 T10 T01 POINT" },
        { 18, 30, "zhong TIMENOW PM T06 POINT T30 MIN" },
        { 19, 0, "zhong TIMENOW EM T07 POINT" },
        { 20, 59, "zhong TIMENOW EM T08 POINT T50 T09 MIN" },
        { 13, 20, "zhong TIMENOW PM T01 POINT T20 MIN" },
        { 10, 19, "zhong TIMENOW AM1 T10 POINT T10 T09 MIN" },
    };
    for (const auto& each : cases) {
        // One test loops over every row, so the trace labels a failure with its time, such as
        // "8:5".
        SCOPED_TRACE(QString(u"%1:%2"_s).arg(each.hour).arg(each.minute).toStdString());
        EXPECT_EQ(Names(ChimeSequence(each.hour, each.minute)).join(u' ').toStdString(), each.files);
    }
}

TEST(ChimeSequenceTest, SpeaksEachTimeInEnglish)
{
    // Here 0 and 12 both read N12, OCLOCK appears only on the full hour, and MIDNIGHT or NOON
    // replace AM or PM only at 0:00 and 12:00, so 0:30 still says AM and 12:30 says PM.
    const struct {
        int hour;
        int minute;
        const char* files;
    } cases[] = {
        { 14, 30, "zhong en/ITIS en/N02 en/N30 en/PM" },
        { 19, 0, "zhong en/ITIS en/N07 en/OCLOCK en/PM" },
        { 7, 30, "zhong en/ITIS en/N07 en/N30 en/AM" },
        // Twelve on the dial, midnight and noon on the full hour.
        { 0, 0, "zhong en/ITIS en/N12 en/OCLOCK en/MIDNIGHT" },
        { 0, 30, "zhong en/ITIS en/N12 en/N30 en/AM" },
        { 12, 0, "zhong en/ITIS en/N12 en/OCLOCK en/NOON" },
        { 12, 30, "zhong en/ITIS en/N12 en/N30 en/PM" },
        { 11, 0, "zhong en/ITIS en/N11 en/OCLOCK en/AM" },
        { 23, 0, "zhong en/ITIS en/N11 en/OCLOCK en/PM" },
        // The minutes: "oh" before a single digit, the teens in one word, the tens with their units.
        { 8, 5, "zhong en/ITIS en/N08 en/OH en/N05 en/AM" },
        { 8, 10, "zhong en/ITIS en/N08 en/N10 en/AM" },
        { 8, 19, "zhong en/ITIS en/N08 en/N19 en/AM" },
        { 8, 47, "zhong en/ITIS en/N08 en/N40 en/N07 en/AM" },
        { 21, 59, "zhong en/ITIS en/N09 en/N50 en/N09 en/PM" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(QString(u"%1:%2"_s).arg(each.hour).arg(each.minute).toStdString());
        EXPECT_EQ(Names(EnglishChimeSequence(each.hour, each.minute)).join(u' ').toStdString(), each.files);
    }
}

TEST(ChimeSequenceTest, TheEnglishInterfaceSpeaksEnglishAndTheChineseOnesMandarin)
{
    // All three Chinese interface languages map to Mandarin. ChimeSequenceOf is checked by
    // comparing it with direct calls to each voice's builder.
    EXPECT_EQ(ChimeVoiceOf(kEnglish), ChimeVoice::English);
    for (int chinese : { kSimplifiedChinese, kTraditionalChineseTaiwan, kTraditionalChineseHongKong }) {
        EXPECT_EQ(ChimeVoiceOf(chinese), ChimeVoice::Mandarin);
    }
    EXPECT_EQ(ChimeSequenceOf(ChimeVoice::English, 14, 30), EnglishChimeSequence(14, 30));
    EXPECT_EQ(ChimeSequenceOf(ChimeVoice::Mandarin, 14, 30), ChimeSequence(14, 30));
}

TEST(ChimeSequenceTest, NamesOnlyTheTwentyThreeRecordings)
{
    // Sweeps all 1440 minutes of the day and collects every file named. The set must equal exactly
    // the 23 below, so an unused recording and a name with no recording both fail.
    QSet<QString> used;
    for (int hour = 0; hour < 24; ++hour) {
        for (int minute = 0; minute < 60; ++minute) {
            for (const QString& file : ChimeSequence(hour, minute)) {
                used.insert(file);
            }
        }
    }
    QSet<QString> expected;
    for (const char* name : { "zhong", "TIMENOW", "AM0", "AM1", "PM", "EM", "T00", "T01", "T02", "T03", "T04", "T05",
             "T06", "T07", "T08", "T09", "T10", "T20", "T30", "T40", "T50", "POINT", "MIN" }) {
        expected.insert(u"sound/"_s + QString::fromLatin1(name) + u".wav"_s);
    }
    EXPECT_EQ(used, expected);
}

// The English sentences use every English recording the build makes, the bell of the Mandarin set, and nothing else.
TEST(ChimeSequenceTest, EnglishNamesOnlyItsThirtyRecordingsAndTheBell)
{
    // Same sweep for English: the bell, seven words, N01 to N19 and the four tens make 31 files.
    QSet<QString> used;
    for (int hour = 0; hour < 24; ++hour) {
        for (int minute = 0; minute < 60; ++minute) {
            for (const QString& file : EnglishChimeSequence(hour, minute)) {
                used.insert(file);
            }
        }
    }
    QSet<QString> expected { u"sound/zhong.wav"_s };
    for (const char* name : { "ITIS", "OH", "OCLOCK", "AM", "PM", "NOON", "MIDNIGHT" }) {
        expected.insert(u"sound/en/"_s + QString::fromLatin1(name) + u".wav"_s);
    }
    for (int number = 1; number <= 19; ++number) {
        // Width 2 with a '0' fill turns 5 into "05", matching names such as N05.
        expected.insert(u"sound/en/N%1.wav"_s.arg(number, 2, 10, QChar(u'0')));
    }
    for (int tens : { 20, 30, 40, 50 }) {
        expected.insert(u"sound/en/N%1.wav"_s.arg(tens));
    }
    EXPECT_EQ(used, expected);
}

// The defaults keep the night quiet; the cases that are not about quiet hours switch them off.
SettingMirrors Unquiet()
{
    SettingMirrors mirrors;
    mirrors.quietHours.on = false;
    return mirrors;
}

class TimeChimeTest : public ::testing::Test {
protected:
    // Builds a local moment on one fixed day; the milliseconds let cases probe both ends of second
    // zero.
    static QDateTime At(int hour, int minute, int second, int ms = 0)
    {
        return QDateTime(QDate(2026, 12, 11), QTime(hour, minute, second, ms));
    }

    SettingMirrors m_mirrors = Unquiet();
    FakeSoundPlayer m_sound;
    TempProgramFolder m_folder;
    // Members are initialised in declaration order, and m_chime keeps references to the three
    // above it, so it has to stay declared after them.
    TimeChime m_chime { m_mirrors, m_sound, m_folder.Folder(), ChimeVoice::Mandarin };
};

TEST_F(TimeChimeTest, ChimesAtSecondZeroOfTheHoursAndHalfHoursThatAreOn)
{
    // Tick chimes anywhere inside second zero of :00 or :30 (10:30:00.999 still does, 10:00:01
    // does not), never at :15, and each mark chimes only while its own switch is on.
    const struct {
        bool hour;
        bool halfHour;
        QDateTime now;
        bool chimes;
    } cases[] = {
        { true, true, At(10, 0, 0), true },
        { true, true, At(10, 30, 0, 999), true },
        { true, true, At(10, 0, 1), false },
        { true, true, At(10, 29, 59, 999), false },
        { true, true, At(10, 15, 0), false },
        { true, false, At(10, 0, 0), true },
        { true, false, At(10, 30, 0), false },
        { false, true, At(10, 0, 0), false },
        { false, true, At(10, 30, 0), true },
        { false, false, At(10, 0, 0), false },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.now.toString(Qt::ISODateWithMs).toStdString() + (each.hour ? " hour" : "")
            + (each.halfHour ? " half-hour" : ""));
        m_mirrors.hourChime = each.hour;
        m_mirrors.halfHourChime = each.halfHour;
        // Cleared per row so the size check counts only this row's Tick.
        m_sound.sequences.clear();
        EXPECT_EQ(m_chime.Tick(each.now), each.chimes);
        EXPECT_EQ(m_sound.sequences.size(), each.chimes ? 1 : 0);
    }
}

TEST_F(TimeChimeTest, ADueChimeIsSkippedWhileAnAlarmsSongPlays)
{
    m_mirrors.hourChime = true;
    // While this handle lives, a due chime is skipped; after reset the next due chime, at 11:00,
    // plays again.
    std::unique_ptr<SongPlayback> song = m_sound.Play(u"song.mp3"_s);
    EXPECT_FALSE(m_chime.Tick(At(10, 0, 0)));
    EXPECT_TRUE(m_sound.sequences.isEmpty());
    // The settings page's test still speaks.
    m_chime.Play(At(10, 0, 0));
    EXPECT_EQ(m_sound.sequences.size(), 1);
    song.reset();
    EXPECT_TRUE(m_chime.Tick(At(11, 0, 0)));
}

TEST_F(TimeChimeTest, PlaysTheRecordingsOfTheProgramFolder)
{
    m_mirrors.halfHourChime = true;
    // ASSERT stops the test before at(0) could read an empty list.
    ASSERT_TRUE(m_chime.Tick(At(7, 30, 0)));
    ASSERT_EQ(m_sound.sequences.size(), 1);
    const QStringList files = m_sound.sequences.at(0);
    EXPECT_EQ(Names(files).join(u' '), u"zhong TIMENOW AM1 T07 POINT T30 MIN"_s);
    for (const QString& file : files) {
        // Each full path lies under the temporary program folder's sound directory, so the paths
        // come from the folder TimeChime was given.
        EXPECT_TRUE(file.startsWith(m_folder.Path() + u"/sound/"_s)) << file.toStdString();
    }
}

TEST_F(TimeChimeTest, NextChimeIsTheNextFullOrHalfHourThatIsOn)
{
    // NextChime gives the first enabled mark strictly after now: at exactly 7:30:00, or 5 ms
    // later, the answer is 8:00. From 23:40 with only full hours it rolls over to the next day's
    // midnight.
    const struct {
        bool hour;
        bool halfHour;
        QDateTime now;
        QDateTime next;
    } cases[] = {
        { true, true, At(7, 29, 55), At(7, 30, 0) },
        { true, true, At(7, 30, 0), At(8, 0, 0) },
        { true, true, At(7, 30, 0, 5), At(8, 0, 0) },
        { true, false, At(7, 29, 55), At(8, 0, 0) },
        { false, true, At(7, 31, 0), At(8, 30, 0) },
        { false, true, At(7, 0, 0), At(7, 30, 0) },
        { true, false, At(23, 40, 0), QDateTime(QDate(2026, 12, 12), QTime(0, 0)) },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.now.toString(Qt::ISODateWithMs).toStdString());
        m_mirrors.hourChime = each.hour;
        m_mirrors.halfHourChime = each.halfHour;
        EXPECT_EQ(m_chime.NextChime(each.now), std::optional(each.next));
    }
    m_mirrors.hourChime = false;
    m_mirrors.halfHourChime = false;
    EXPECT_EQ(m_chime.NextChime(At(7, 0, 0)), std::nullopt);
}

// On the night the clocks go forward, 02:00 to 02:59 does not exist; the next full hour after 01:30 is 03:00.
TEST_F(TimeChimeTest, NextChimeAcrossAClockChangeIsAFullHourOfLocalTime)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    m_mirrors.hourChime = true;
    const QDateTime now(QDate(2026, 3, 29), QTime(1, 40), berlin);
    const std::optional<QDateTime> next = m_chime.NextChime(now);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->time(), QTime(3, 0));
    // From 01:40 the local 03:00 is only 1200 seconds away, because the hour from 02:00 is
    // skipped; counting 80 minutes would overshoot.
    EXPECT_EQ(now.secsTo(*next), 20 * 60);
}

TEST_F(TimeChimeTest, TheQuietHoursChimeNothingButTheTestStillSpeaks)
{
    m_mirrors.hourChime = true;
    m_mirrors.halfHourChime = true;
    // The range includes its start and excludes its end: 23:00 stays silent while 7:00 chimes. Of
    // the six rows only 22:30 and 7:00 play, giving two sequences before Play adds a third.
    m_mirrors.quietHours = { true, QTime(23, 0), QTime(7, 0) };
    const struct {
        QDateTime now;
        bool chimes;
    } cases[] = {
        { At(22, 30, 0), true },
        { At(23, 0, 0), false },
        { At(0, 0, 0), false },
        { At(3, 30, 0), false },
        { At(6, 30, 0), false },
        { At(7, 0, 0), true },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.now.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(m_chime.Tick(each.now), each.chimes);
    }
    EXPECT_EQ(m_sound.sequences.size(), 2);
    m_chime.Play(At(0, 0, 0));
    EXPECT_EQ(m_sound.sequences.size(), 3);
}

// The chime's timer sleeps through the quiet hours to the first chime after them, however long they are.
TEST_F(TimeChimeTest, NextChimeSkipsTheQuietHours)
{
    // A range from 7:30 to 7:00 leaves half an hour free, so from 7:10 the next chime is 7:00 the
    // following day. A range from 0:00 to 23:30 leaves only 23:30 to midnight, which holds a half
    // hour but no full hour, hence nullopt without half-hour chimes. Equal bounds at 5:00 still
    // let 5:00 chime.
    const struct {
        bool halfHour;
        QuietHours quiet;
        QDateTime now;
        std::optional<QDateTime> next;
    } cases[] = {
        { true, { true, QTime(23, 0), QTime(7, 0) }, At(22, 40, 0), At(7, 0, 0).addDays(1) },
        { false, { true, QTime(23, 0), QTime(7, 0) }, At(3, 0, 0), At(7, 0, 0) },
        { true, { true, QTime(23, 0), QTime(7, 0) }, At(6, 59, 0), At(7, 0, 0) },
        { true, { true, QTime(7, 30), QTime(7, 0) }, At(7, 10, 0), At(7, 0, 0).addDays(1) },
        { false, { true, QTime(0, 0), QTime(23, 30) }, At(12, 0, 0), std::nullopt },
        { true, { true, QTime(0, 0), QTime(23, 30) }, At(12, 0, 0), At(23, 30, 0) },
        { true, { true, QTime(5, 0), QTime(5, 0) }, At(4, 40, 0), At(5, 0, 0) },
    };
    m_mirrors.hourChime = true;
    for (const auto& each : cases) {
        SCOPED_TRACE(
            (each.now.toString(Qt::ISODate) + u' ' + each.quiet.from.toString() + u'-' + each.quiet.to.toString())
                .toStdString());
        m_mirrors.halfHourChime = each.halfHour;
        m_mirrors.quietHours = each.quiet;
        EXPECT_EQ(m_chime.NextChime(each.now), each.next);
    }
}

TEST_F(TimeChimeTest, TheEnglishVoicePlaysTheEnglishRecordingsOfTheProgramFolder)
{
    // A second chime on the same mirrors and sound fake, speaking English: the bell comes from
    // sound/ and the words from sound/en/.
    TimeChime english(m_mirrors, m_sound, m_folder.Folder(), ChimeVoice::English);
    m_mirrors.halfHourChime = true;
    ASSERT_TRUE(english.Tick(At(14, 30, 0)));
    ASSERT_EQ(m_sound.sequences.size(), 1);
    const QStringList expected { m_folder.Path() + u"/sound/zhong.wav"_s, m_folder.Path() + u"/sound/en/ITIS.wav"_s,
        m_folder.Path() + u"/sound/en/N02.wav"_s, m_folder.Path() + u"/sound/en/N30.wav"_s,
        m_folder.Path() + u"/sound/en/PM.wav"_s };
    EXPECT_EQ(m_sound.sequences.at(0), expected);
}

} // namespace
