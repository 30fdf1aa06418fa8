// Starts the built program on its own Xvfb display under libfaketime a few seconds before the minute of a stored
// alarm and watches, with xdotool, for its ringing window.
#include <cstdio>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "platform/Clock.h"
#include "store/AlarmStore.h"
#include "store/ReadyMadeDatabase.h"

namespace {

const QString kFakeTimeLibrary = u"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"_qs;
const QString kRingTitle = u"设定时间到了"_qs;

class RingEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"Xvfb"_qs).isEmpty()
            || QStandardPaths::findExecutable(u"xdotool"_qs).isEmpty() || !QFile::exists(kFakeTimeLibrary)) {
            GTEST_FAIL() << "Xvfb, xdotool and libfaketime are needed (tools/install-deps.sh installs them)";
        }
        m_display = u":"_qs + QString::number(QRandomGenerator::global()->bounded(500, 900));
        m_xvfb.start(u"Xvfb"_qs, { m_display, u"-screen"_qs, u"0"_qs, u"1280x800x24"_qs, u"-nolisten"_qs, u"tcp"_qs });
        ASSERT_TRUE(m_xvfb.waitForStarted());
        QThread::msleep(700);
        ASSERT_EQ(m_xvfb.state(), QProcess::Running);
        PrepareProgramFolder();
    }

    void TearDown() override
    {
        for (QProcess* process : { &m_program, &m_xvfb }) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000)) {
                    process->kill();
                    process->waitForFinished();
                }
            }
        }
    }

    // The program, its texts and a database with one silent alarm for 2026-12-11 08:00; the built-in resources.
    void PrepareProgramFolder()
    {
        const QString source = QString::fromUtf8(VELMORA_APP_DIR);
        const QString folder = m_root.path();
        QDir().mkpath(folder + u"/language/velmora"_qs);
        ASSERT_TRUE(QFile::copy(source + u"/velmora"_qs, folder + u"/velmora"_qs));
        QFile::setPermissions(folder + u"/velmora"_qs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(
            QFile::copy(source + u"/language/velmora/zh_cn.ini"_qs, folder + u"/language/velmora/zh_cn.ini"_qs));
        QFile config(folder + u"/cfg.ini"_qs);
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[settings]\nlanguage=zh_cn\n");
        config.close();

        const QString database = folder + u"/velmora.db3"_qs;
        CreateReadyMadeDatabase(database);
        SystemClock clock;
        AlarmInput alarm;
        alarm.alarmTime = u"2026-12-11 08:00:00"_qs;
        alarm.isRing = true;
        alarm.ringType = 3;
        alarm.ring = u"3"_qs;
        alarm.content = u"End-to-end alarm"_qs;
        ASSERT_TRUE(AlarmStore(database, clock).add(alarm));
        QDir().mkpath(folder + u"/run"_qs);
        QFile::setPermissions(folder + u"/run"_qs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void StartProgramAt(const QString& fakeStart)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_qs, m_display);
        environment.remove(u"QT_QPA_PLATFORM"_qs);
        environment.insert(u"XDG_RUNTIME_DIR"_qs, m_root.path() + u"/run"_qs);
        environment.insert(u"LD_PRELOAD"_qs, kFakeTimeLibrary);
        environment.insert(u"FAKETIME"_qs, u"@"_qs + fakeStart);
        environment.insert(u"FAKETIME_DONT_FAKE_MONOTONIC"_qs, u"1"_qs);
        environment.insert(u"FAKETIME_DONT_RESET"_qs, u"1"_qs);
        // A sanitised build accepts a preloaded library only with this.
        environment.insert(u"ASAN_OPTIONS"_qs, u"verify_asan_link_order=0:detect_leaks=0"_qs);
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(m_root.path() + u"/velmora"_qs, {});
        ASSERT_TRUE(m_program.waitForStarted());
    }

    int VisibleRingWindows()
    {
        QProcess search;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_qs, m_display);
        search.setProcessEnvironment(environment);
        search.start(u"xdotool"_qs, { u"search"_qs, u"--onlyvisible"_qs, u"--name"_qs, kRingTitle });
        search.waitForFinished(5000);
        int count = 0;
        for (const QByteArray& line : search.readAllStandardOutput().split('\n')) {
            count += line.trimmed().isEmpty() ? 0 : 1;
        }
        return count;
    }

    QTemporaryDir m_root;
    QString m_display;
    QProcess m_xvfb;
    QProcess m_program;
};

TEST_F(RingEndToEndTest, RingingWindowOpensAtTheAlarmMinuteExactlyOnce)
{
    QElapsedTimer sinceStart;
    StartProgramAt(u"2026-12-11 07:59:56"_qs);
    sinceStart.start();
    // The faked clock reaches 08:00:00 four seconds after the start.
    constexpr qint64 kMinuteStartsMs = 4000;

    qint64 appearedMs = -1;
    while (sinceStart.elapsed() < kMinuteStartsMs + 8000 && appearedMs < 0) {
        ASSERT_EQ(m_program.state(), QProcess::Running);
        if (VisibleRingWindows() > 0) {
            appearedMs = sinceStart.elapsed();
        }
        QThread::msleep(100);
    }
    ASSERT_GE(appearedMs, 0) << "no ringing window appeared";
    std::printf("ringing window seen %lld ms after the start; the minute began at %lld ms\n",
        static_cast<long long>(appearedMs), static_cast<long long>(kMinuteStartsMs));
    EXPECT_GE(appearedMs, kMinuteStartsMs - 500) << "rang before its minute";
    EXPECT_LE(appearedMs, kMinuteStartsMs + 2000) << "rang more than two seconds into its minute";

    // For the rest of the minute, and a little after it, no second window opens.
    while (sinceStart.elapsed() < kMinuteStartsMs + 62000) {
        ASSERT_EQ(VisibleRingWindows(), 1);
        QThread::msleep(1000);
    }
}

} // namespace
