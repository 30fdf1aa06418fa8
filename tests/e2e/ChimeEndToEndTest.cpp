// The built program with both chimes on, on its own Xvfb display under libfaketime, started a few seconds before a
// full or half hour: strace, from outside the program, records the recordings it opens. It must speak that time once,
// in order, in the language of its interface, and nothing more; inside the quiet hours it must open none. The sound
// goes nowhere: GStreamer sees only the plugins that decode, none that plays to a sound card, so its automatic output
// falls back to a silent one.
#include <cstdio>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "EndToEnd.h"
#include "store/ReadyMadeDatabase.h"
#include "store/SettingsStore.h"

using namespace Qt::StringLiterals;

namespace {

// Real time from the start to the full or half hour of the faked clock, and the time a spoken time takes at most.
constexpr int kLeadMs = 15000;
constexpr int kSentenceMs = 40000;

// The decoding plugins a chime needs; with no output plugin among them, autoaudiosink plays into a fake sink.
const char* const kSilentPlugins[] = { "coreelements", "playback", "typefindfunctions", "wavparse", "audioconvert",
    "audioresample", "volume", "autodetect", "audiotestsrc", "ogg", "vorbis", "pbtypes", "rawparse" };

class ChimeEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_fakeTime = FindFakeTimeLibrary();
        if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty() || QStandardPaths::findExecutable(u"strace"_s).isEmpty()
            || m_fakeTime.isEmpty()) {
            GTEST_FAIL() << "Xvfb, strace and libfaketime are needed (tools/install-deps.sh installs them)";
        }
        ASSERT_TRUE(m_display.Start(QSize(1024, 768))) << "Xvfb did not report its display";
    }

    void TearDown() override
    {
        // The program is strace's child: ending it ends strace.
        QFile children(u"/proc/%1/task/%1/children"_s.arg(m_program.processId()));
        if (m_program.state() != QProcess::NotRunning && children.open(QIODevice::ReadOnly)) {
            for (const QByteArray& child : children.readAll().trimmed().split(' ')) {
                if (!child.isEmpty()) {
                    QProcess::execute(u"kill"_s, { QString::fromLatin1(child) });
                }
            }
            m_program.waitForFinished(10000);
        }
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(10000)) {
                m_program.kill();
                m_program.waitForFinished();
            }
        }
    }

    // The program folder in language, with the recordings of both voices and cfg.ini's lines added.
    void PrepareProgramFolder(const QString& language, const QByteArray& configLines = {})
    {
        const QString source = QString::fromUtf8(VELMORA_APP_DIR);
        const QString folder = m_root.path() + u"/program"_s;
        ASSERT_TRUE(CopyProgramIn(folder, language));
        QFile config(folder + u"/cfg.ini"_s);
        ASSERT_TRUE(config.open(QIODevice::Append));
        config.write(configLines);
        config.close();
        for (const auto& [subfolder, count] : { std::pair { u"/sound"_s, 23 }, std::pair { u"/sound/en"_s, 30 } }) {
            QDir().mkpath(folder + subfolder);
            const QStringList recordings = QDir(source + subfolder).entryList({ u"*.wav"_s });
            ASSERT_EQ(recordings.size(), count) << subfolder.toStdString();
            for (const QString& name : recordings) {
                ASSERT_TRUE(QFile::copy(source + subfolder + u'/' + name, folder + subfolder + u'/' + name));
            }
        }
        CreateReadyMadeDatabase(folder + u"/velmora.db3"_s);
        SettingsStore settings(folder + u"/velmora.db3"_s);
        settings.setHourChime(true);
        settings.setHalfHourChime(true);

        QDir().mkpath(m_root.path() + u"/plugins"_s);
        for (const char* plugin : kSilentPlugins) {
            const QString name = u"libgst"_s + QString::fromLatin1(plugin) + u".so"_s;
            QFile::link(
                QString::fromUtf8(VELMORA_GST_PLUGINS_DIR) + u'/' + name, m_root.path() + u"/plugins/"_s + name);
        }
        MakePrivateFolder(m_root.path() + u"/run"_s);
    }

    // The recordings the program opened, in order, by their names without the folder sound and the extension
    // ("zhong", "en/ITIS"). GStreamer opens a file a few times to play it once, so opens of the same file in a row
    // count once.
    QStringList OpenedRecordings() const
    {
        QFile log(m_root.path() + u"/opened.log"_s);
        if (!log.open(QIODevice::ReadOnly)) {
            return {};
        }
        static const QRegularExpression opened(
            uR"(openat\(.*"[^"]*/sound/((?:en/)?[A-Za-z0-9]+)\.wav".*\)\s*=\s*\d+)"_s);
        QStringList names;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QRegularExpressionMatch match = opened.match(QString::fromUtf8(line));
            if (match.hasMatch() && (names.isEmpty() || names.last() != match.captured(1))) {
                names << match.captured(1);
            }
        }
        return names;
    }

    // Starts the program under strace with its faked clock at start ("2026-12-11 07:29:45"), kLeadMs before a full
    // or half hour.
    void StartProgram(const QString& start)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_display.Name());
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_root.path() + u"/run"_s);
        environment.insert(u"LD_PRELOAD"_s, m_fakeTime);
        // The faked wall clock starts at start when the program starts and runs on; timers keep the real monotonic
        // one.
        environment.insert(u"FAKETIME"_s, u"@"_s + start);
        environment.insert(u"FAKETIME_DONT_FAKE_MONOTONIC"_s, u"1"_s);
        environment.insert(u"ASAN_OPTIONS"_s, u"verify_asan_link_order=0:detect_leaks=0"_s);
        environment.insert(u"GST_PLUGIN_SYSTEM_PATH_1_0"_s, m_root.path() + u"/plugins"_s);
        environment.insert(u"GST_PLUGIN_PATH_1_0"_s, m_root.path() + u"/plugins"_s);
        environment.insert(u"GST_REGISTRY_1_0"_s, m_root.path() + u"/registry.bin"_s);
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.setStandardOutputFile(QProcess::nullDevice());
        m_program.start(u"strace"_s,
            { u"-f"_s, u"-qq"_s, u"--seccomp-bpf"_s, u"-e"_s, u"trace=openat"_s, u"-e"_s, u"signal=none"_s, u"-o"_s,
                m_root.path() + u"/opened.log"_s, m_root.path() + u"/program/velmora"_s });
        ASSERT_TRUE(m_program.waitForStarted());
    }

    // Waits for the full or half hour, kLeadMs after the start, checking that nothing was said before it; then for
    // the words spoken (up to words recordings), and three seconds more, with the program still running. Returns
    // the recordings opened.
    QStringList OpenedAroundTheTime(int words)
    {
        QDeadlineTimer due(kLeadMs);
        while (!due.hasExpired()) {
            if (m_program.state() != QProcess::Running) {
                ADD_FAILURE() << "the program ended";
                return {};
            }
            m_program.waitForFinished(200);
            if (due.remainingTime() > 1000 && !OpenedRecordings().isEmpty()) {
                ADD_FAILURE() << "a chime before its time";
            }
        }
        QDeadlineTimer spoken(kSentenceMs);
        while (!spoken.hasExpired() && OpenedRecordings().size() < words) {
            m_program.waitForFinished(200);
        }
        const QStringList opened = OpenedRecordings();
        std::printf("%lld ms after the time: %s\n", static_cast<long long>(kSentenceMs - spoken.remainingTime()),
            qPrintable(opened.isEmpty() ? u"nothing"_s : opened.join(u' ')));
        // And after it, past second 1, nothing more.
        m_program.waitForFinished(3000);
        EXPECT_EQ(m_program.state(), QProcess::Running);
        return OpenedRecordings();
    }

    QTemporaryDir m_root;
    QString m_fakeTime;
    VirtualDisplay m_display;
    QProcess m_program;
};

TEST_F(ChimeEndToEndTest, TheHalfHourIsSpokenOnceInOrderAndNothingAfter)
{
    PrepareProgramFolder(u"zh_cn"_s);
    StartProgram(u"2026-12-11 07:29:45"_s);
    EXPECT_EQ(OpenedAroundTheTime(7).join(u' ').toStdString(), "zhong TIMENOW AM1 T07 POINT T30 MIN");
}

TEST_F(ChimeEndToEndTest, TheEnglishInterfaceSpeaksTheEnglishRecordings)
{
    PrepareProgramFolder(u"eng"_s);
    StartProgram(u"2026-12-11 14:29:45"_s);
    EXPECT_EQ(OpenedAroundTheTime(5).join(u' ').toStdString(), "zhong en/ITIS en/N02 en/N30 en/PM");
}

// A new install keeps the night quiet: at midnight, with both chimes on, no recording is opened.
TEST_F(ChimeEndToEndTest, MidnightIsQuietByDefault)
{
    PrepareProgramFolder(u"eng"_s);
    StartProgram(u"2026-12-11 23:59:45"_s);
    // Waits the whole time a sentence may take for a first word that must not come.
    EXPECT_EQ(OpenedAroundTheTime(1), QStringList());
}

// With the quiet hours switched off in cfg.ini, midnight is spoken.
TEST_F(ChimeEndToEndTest, MidnightIsSpokenWithTheQuietHoursOff)
{
    PrepareProgramFolder(u"eng"_s, "quietHours=no\n");
    StartProgram(u"2026-12-11 23:59:45"_s);
    EXPECT_EQ(OpenedAroundTheTime(5).join(u' ').toStdString(), "zhong en/ITIS en/N12 en/OCLOCK en/MIDNIGHT");
}

} // namespace
