// Starts the built program on its own Xvfb display under libfaketime, waits for its main window however slowly a
// sanitised build starts, then moves the faked clock on so that the minute of a stored alarm begins a few seconds to a
// minute later, and watches, with xdotool, for its ringing window.
#include <cstdio>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/Clock.h"
#include "store/AlarmStore.h"
#include "store/ReadyMadeDatabase.h"
#include "EndToEnd.h"

using namespace Qt::StringLiterals;

namespace {

const QString kRingTitle = u"设定时间到了"_s;
const QString kAlarmTime = u"2026-12-11 08:00:00"_s;
// A sanitised build on a busy machine may take a long while to show its first window.
constexpr int kMainWindowTimeoutMs = 120000;
// Once the main window is up, the alarm minute begins at least this long after the faked clock is moved on.
constexpr qint64 kLeadMs = 4000;
// What a quick start takes, to the main window.
constexpr qint64 kQuickStartMs = 5000;

qint64 RealNowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

class RingEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_fakeTimeLibrary = FindFakeTimeLibrary();
        if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty()
            || QStandardPaths::findExecutable(u"xdotool"_s).isEmpty() || m_fakeTimeLibrary.isEmpty()) {
            GTEST_FAIL() << "Xvfb, xdotool and libfaketime are needed (tools/install-deps.sh installs them)";
        }
        StartXvfb();
        PrepareProgramFolder();
    }

    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(5000)) {
                m_program.kill();
                m_program.waitForFinished();
            }
        }
    }

    void StartXvfb() { ASSERT_TRUE(m_display.Start()) << "Xvfb did not report its display"; }

    // The program, its texts and a database with one silent alarm; the built-in resources.
    void PrepareProgramFolder()
    {
        const QString folder = m_root.path();
        ASSERT_TRUE(CopyProgramIn(folder, u"zh_cn"_s));

        const QString database = folder + u"/velmora.db3"_s;
        CreateReadyMadeDatabase(database);
        SystemClock clock;
        AlarmInput alarm;
        alarm.alarmTime = kAlarmTime;
        alarm.isRing = true;
        alarm.ringType = 3;
        alarm.ring = u"3"_s;
        alarm.content = u"End-to-end alarm"_s;
        ASSERT_TRUE(AlarmStore(database, clock).add(alarm));
    }

    QString FakeTimeFile() const { return m_root.path() + u"/faketime.rc"_s; }

    // Sets the program's faked clock to read fakeMs now, as a whole-second offset from the real clock, and returns
    // the offset in milliseconds. The file is replaced at once, so the program never reads half of it.
    qint64 SetFakeClock(qint64 fakeMs) { return SetFakeOffset((fakeMs - RealNowMs()) / 1000 * 1000); }

    // Sets the faked clock to run offsetMs (whole seconds) ahead of the real one.
    qint64 SetFakeOffset(qint64 offsetMs)
    {
        const qint64 offsetS = offsetMs / 1000;
        QSaveFile file(FakeTimeFile());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((offsetS >= 0 ? "+" : "") + QByteArray::number(offsetS) + '\n');
        EXPECT_TRUE(file.commit());
        return offsetS * 1000;
    }

    void StartProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_display.Name());
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_root.path() + u"/run"_s);
        environment.insert(u"LD_PRELOAD"_s, m_fakeTimeLibrary);
        environment.remove(u"FAKETIME"_s);
        environment.insert(u"FAKETIME_TIMESTAMP_FILE"_s, FakeTimeFile());
        // The file is read again after a second, so a new offset takes hold well before the alarm minute.
        environment.insert(u"FAKETIME_CACHE_DURATION"_s, u"1"_s);
        // Timers run on the real monotonic clock; only the wall clock is faked.
        environment.insert(u"FAKETIME_DONT_FAKE_MONOTONIC"_s, u"1"_s);
        // A sanitised build accepts a preloaded library only with this.
        environment.insert(u"ASAN_OPTIONS"_s, u"verify_asan_link_order=0:detect_leaks=0"_s);
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(m_root.path() + u"/velmora"_s, {});
        ASSERT_TRUE(m_program.waitForStarted());
    }

    // Visible windows on the display that xdotool finds with these search options.
    int VisibleWindows(const QStringList& search) const { return int(m_display.VisibleWindows(search).size()); }

    int VisibleRingWindows() { return VisibleWindows({ u"--name"_s, kRingTitle }); }

    bool WaitForMainWindow()
    {
        const QStringList ofTheProgram { u"--pid"_s, QString::number(m_program.processId()) };
        QDeadlineTimer deadline(kMainWindowTimeoutMs);
        while (!deadline.hasExpired() && m_program.state() == QProcess::Running) {
            if (VisibleWindows(ofTheProgram) > 0) {
                return true;
            }
            m_program.waitForFinished(200);
        }
        return false;
    }

    // Starts the program ten minutes before its alarm, then moves the clock to just before the alarm minute and
    // checks that exactly one ringing window opens in that minute.
    void ExpectOneRingAtTheAlarmMinute(bool databaseLocked);

    QTemporaryDir m_root;
    QString m_fakeTimeLibrary;
    VirtualDisplay m_display;
    QProcess m_program;
};

// Holds a write lock on the program's database from another process, as another program using the file would.
class DatabaseLockHolder {
public:
    bool Take(const QString& database)
    {
        m_sqlcipher.setProcessChannelMode(QProcess::MergedChannels);
        m_sqlcipher.start(u"sqlcipher"_s, { database });
        if (!m_sqlcipher.waitForStarted()) {
            return false;
        }
        m_sqlcipher.write("PRAGMA key='{5E2C91B4-0A7D-4C3E-9F18-B6D47A20C3E5}';\nPRAGMA kdf_iter=4;\n"
                          "BEGIN EXCLUSIVE;\nSELECT 'locked', count(*) FROM alarmClock;\n");
        QDeadlineTimer deadline(10000);
        QByteArray output;
        while (!output.contains("locked") && m_sqlcipher.waitForReadyRead(int(deadline.remainingTime()))) {
            output += m_sqlcipher.readAll();
        }
        return output.contains("locked");
    }
    ~DatabaseLockHolder()
    {
        m_sqlcipher.closeWriteChannel();
        if (!m_sqlcipher.waitForFinished(5000)) {
            m_sqlcipher.kill();
            m_sqlcipher.waitForFinished();
        }
    }

private:
    QProcess m_sqlcipher;
};

TEST_F(RingEndToEndTest, RingingWindowOpensAtTheAlarmMinuteExactlyOnce)
{
    ExpectOneRingAtTheAlarmMinute(false);
}

TEST_F(RingEndToEndTest, AnAlarmRingsOnTimeWhileAnotherProgramLocksTheDatabase)
{
    ExpectOneRingAtTheAlarmMinute(true);
}

void RingEndToEndTest::ExpectOneRingAtTheAlarmMinute(bool databaseLocked)
{
    const qint64 alarmMs = QDateTime::fromString(kAlarmTime, u"yyyy-MM-dd HH:mm:ss"_s).toMSecsSinceEpoch();
    // Ten minutes early while the program starts, however long that takes; a minute of the faked clock begins a few
    // seconds after a quick start, so the wait below is short.
    const qint64 earlyOffsetMs = SetFakeClock(alarmMs - 600000 - kLeadMs - kQuickStartMs);
    const qint64 startedMs = RealNowMs();
    StartProgram();
    ASSERT_TRUE(WaitForMainWindow()) << "the main window did not appear";
    std::printf("main window seen %lld ms after the start\n", static_cast<long long>(RealNowMs() - startedMs));
    ASSERT_EQ(VisibleRingWindows(), 0) << "rang ten minutes early";
    DatabaseLockHolder lock;
    if (databaseLocked) {
        ASSERT_TRUE(lock.Take(m_root.path() + u"/velmora.db3"_s)) << "no write lock on the database";
    }

    // The program sleeps from one minute of its clock to the next, and the faked clock moves on unseen, as over a
    // sleep. So it moves on by whole minutes, to make the alarm minute begin at one of the program's wake-ups: the
    // first at least kLeadMs from now. From here the real clock tells when that is.
    constexpr qint64 kMinuteMs = 60000;
    const qint64 minuteStartsMs = ((RealNowMs() + kLeadMs + earlyOffsetMs) / kMinuteMs + 1) * kMinuteMs - earlyOffsetMs;
    SetFakeOffset(alarmMs - minuteStartsMs);
    qint64 appearedMs = 0;
    bool appeared = false;
    while (RealNowMs() < minuteStartsMs + 8000 && !appeared) {
        ASSERT_EQ(m_program.state(), QProcess::Running);
        if (VisibleRingWindows() > 0) {
            appearedMs = RealNowMs() - minuteStartsMs;
            appeared = true;
        }
        m_program.waitForFinished(100);
    }
    ASSERT_TRUE(appeared) << "no ringing window appeared";
    std::printf("ringing window seen %lld ms after the alarm minute began\n", static_cast<long long>(appearedMs));
    EXPECT_GE(appearedMs, -500) << "rang before its minute";
    EXPECT_LE(appearedMs, 2000) << "rang more than two seconds into its minute";

    // For the rest of the minute, and a little after it, no second window opens.
    while (RealNowMs() < minuteStartsMs + 62000) {
        ASSERT_EQ(m_program.state(), QProcess::Running);
        ASSERT_EQ(VisibleRingWindows(), 1);
        m_program.waitForFinished(1000);
    }
}

} // namespace

namespace {

// The program last ran two hours before now and its alarm fell due an hour ago: the start shows it as missed.
TEST_F(RingEndToEndTest, AnAlarmMissedWhileTheProgramWasNotRunningShowsAtTheStart)
{
    const QDateTime alarm = QDateTime::fromString(kAlarmTime, u"yyyy-MM-dd HH:mm:ss"_s);
    QFile config(m_root.path() + u"/cfg.ini"_s);
    ASSERT_TRUE(config.open(QIODevice::Append));
    config.write("lastSeen=" + alarm.addSecs(-3600).toUTC().toString(Qt::ISODate).toLatin1() + '\n');
    config.close();
    SetFakeClock(alarm.addSecs(3600).toMSecsSinceEpoch());
    StartProgram();
    ASSERT_TRUE(WaitForMainWindow()) << "the main window did not appear";
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && VisibleRingWindows() == 0) {
        ASSERT_EQ(m_program.state(), QProcess::Running);
        m_program.waitForFinished(200);
    }
    EXPECT_EQ(VisibleRingWindows(), 1) << "the missed alarm did not show, or showed more than once";
    // Shown once: it does not come back.
    m_program.waitForFinished(3000);
    EXPECT_EQ(VisibleRingWindows(), 1);
}

} // namespace
