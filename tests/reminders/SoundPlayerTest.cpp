#include <cmath>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "platform/GstLibrary.h"
#include "platform/GstSoundPlayer.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

// A WAV file of silence, long enough to notice that playing takes real time.
QByteArray SilentWav(int milliseconds)
{
    const quint32 rate = 8000;
    const quint32 samples = rate * milliseconds / 1000;
    QByteArray wav;
    auto put32 = [&](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    wav.append("RIFF");
    put32(36 + samples);
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate);
    put16(1);
    put16(8);
    wav.append("data");
    put32(samples);
    wav.append(QByteArray(int(samples), char(128)));
    return wav;
}

// A Sun audio file of silence: a format whose length only GStreamer reads.
QByteArray SilentAu(int milliseconds)
{
    const quint32 rate = 8000;
    const quint32 samples = rate * milliseconds / 1000;
    QByteArray au(".snd");
    auto put32 = [&](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            au.append(char((v >> shift) & 0xff));
        }
    };
    // Header length, data length, 8-bit linear samples, rate, one channel.
    for (quint32 field : { 24u, samples, 2u, rate, 1u }) {
        put32(field);
    }
    au.append(QByteArray(int(samples), char(0)));
    return au;
}

// An output that takes sound and never plays it, like a suspended device: it renders each buffer an hour late.
const QString kStalledSink = u"fakesink ts-offset=3600000000000"_s;

int Entries(const char* folder)
{
    return int(
        QDir(QString::fromUtf8(folder)).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Plays into a fakesink in real time: nothing reaches a sound card.
TEST(GstSoundPlayerTest, PlaysAFileToItsEndInRealTime)
{
    TempProgramFolder folder;
    folder.WriteFile(u"tick.wav"_s, SilentWav(400));
    GstSoundPlayer player(u"fakesink"_s);
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<SongPlayback> playback = player.Play(folder.Folder().File(u"tick.wav"));
    QSignalSpy finished(playback.get(), &SongPlayback::Finished);
    QSignalSpy failed(playback.get(), &SongPlayback::Failed);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_EQ(failed.count(), 0);
}

TEST(GstSoundPlayerTest, MissingOrBrokenFilesFail)
{
    TempProgramFolder folder;
    folder.WriteFile(u"broken.mp3"_s, QByteArray(2000, 'x'));
    GstSoundPlayer player(u"fakesink"_s);
    for (const char16_t* name : { u"absent.mp3", u"broken.mp3" }) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        const std::unique_ptr<SongPlayback> playback = player.Play(folder.Folder().File(name));
        QSignalSpy failed(playback.get(), &SongPlayback::Failed);
        ASSERT_TRUE(failed.wait(5000));
        EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    }
}

TEST(GstSoundPlayerTest, SystemSongsPlay)
{
    GstSoundPlayer player(u"fakesink"_s);
    for (const char* song : { "/mp3/1.mp3", "/mp3/2.mp3" }) {
        SCOPED_TRACE(song);
        const std::unique_ptr<SongPlayback> playback
            = player.Play(QString::fromUtf8(VELMORA_APP_DIR) + QString::fromUtf8(song));
        QSignalSpy finished(playback.get(), &SongPlayback::Finished);
        QSignalSpy failed(playback.get(), &SongPlayback::Failed);
        // A second of a song that lasts ten or more: it decodes and does not end early.
        QTest::qWait(1000);
        EXPECT_EQ(failed.count(), 0) << (failed.isEmpty() ? std::string()
                                                          : failed.at(0).at(0).toString().toStdString());
        EXPECT_EQ(finished.count(), 0);
    }
}

// Collects what a player's sequences sounded, told on their threads.
class SequenceLog {
public:
    explicit SequenceLog(GstSoundPlayer& player)
    {
        player.ReportSequences([this](const QString& file, const QString& sounded) {
            const std::lock_guard lock(m_mutex);
            m_entries.append(
                file.section(u'/', -1) + u" -> "_s + (sounded.isEmpty() ? u"tone"_s : sounded.section(u'/', -1)));
        });
    }

    QStringList Entries() const
    {
        const std::lock_guard lock(m_mutex);
        return m_entries;
    }

    bool WaitFor(int count, int timeoutMs = 10000) const
    {
        return QTest::qWaitFor([&] { return Entries().size() >= count; }, timeoutMs);
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_entries;
};

TEST(GstSoundPlayerTest, PlaysASequenceFileByFileEachToItsEnd)
{
    TempProgramFolder folder;
    for (const char16_t* name : { u"a.wav", u"b.wav", u"c.wav" }) {
        folder.WriteFile(QString::fromUtf16(name), SilentWav(300));
    }
    GstSoundPlayer player(u"fakesink"_s, {});
    SequenceLog log(player);
    QElapsedTimer clock;
    clock.start();
    player.PlaySequence(
        { folder.Folder().File(u"a.wav"), folder.Folder().File(u"b.wav"), folder.Folder().File(u"c.wav") });
    // The caller is not held up while it plays.
    EXPECT_LT(clock.elapsed(), 250);
    ASSERT_TRUE(log.WaitFor(3));
    EXPECT_GE(clock.elapsed(), 850);
    EXPECT_EQ(log.Entries(), (QStringList { u"a.wav -> a.wav"_s, u"b.wav -> b.wav"_s, u"c.wav -> c.wav"_s }));
}

// A missing or unplayable file sounds the theme's bell in its place, or the built-in tone without a theme, and the
// sequence goes on.
TEST(GstSoundPlayerTest, AFileThatCannotBePlayedIsReplacedAndTheSequenceGoesOn)
{
    TempProgramFolder folder;
    folder.WriteFile(u"ok.wav"_s, SilentWav(100));
    folder.WriteFile(u"broken.wav"_s, QByteArray(3000, 'x'));
    folder.WriteFile(u"theme/sounds/freedesktop/stereo/bell.oga"_s, SilentWav(100));
    const QStringList files
        = { folder.Folder().File(u"absent.wav"), folder.Folder().File(u"broken.wav"), folder.Folder().File(u"ok.wav") };
    const struct {
        QStringList dataFolders;
        const char16_t* standIn;
    } cases[] = {
        { { folder.Path() + u"/nothing"_s, folder.Path() + u"/theme"_s }, u"bell.oga" },
        { { folder.Path() + u"/nothing"_s }, u"tone" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(QString::fromUtf16(each.standIn).toStdString());
        GstSoundPlayer player(u"fakesink"_s, each.dataFolders);
        SequenceLog log(player);
        player.PlaySequence(files);
        ASSERT_TRUE(log.WaitFor(3));
        const QString standIn = QString::fromUtf16(each.standIn);
        EXPECT_EQ(log.Entries(),
            (QStringList { u"absent.wav -> "_s + standIn, u"broken.wav -> "_s + standIn, u"ok.wav -> ok.wav"_s }));
    }
}

// One chime at a time: a test link clicked during a chime stops it, so two sentences never speak over each other.
TEST(GstSoundPlayerTest, ANewSequenceStopsTheOneStillPlaying)
{
    TempProgramFolder folder;
    folder.WriteFile(u"long.wav"_s, SilentWav(3000));
    folder.WriteFile(u"short.wav"_s, SilentWav(200));
    GstSoundPlayer player(u"fakesink"_s, {});
    SequenceLog log(player);
    QElapsedTimer clock;
    clock.start();
    player.PlaySequence({ folder.Folder().File(u"long.wav"), folder.Folder().File(u"short.wav") });
    QTest::qWait(300);
    player.PlaySequence({ folder.Folder().File(u"short.wav") });
    ASSERT_TRUE(log.WaitFor(1));
    EXPECT_LT(clock.elapsed(), 2000);
    QTest::qWait(400);
    EXPECT_EQ(log.Entries(), QStringList { u"short.wav -> short.wav"_s });
}

// An output that never advances holds each recording for its length and a short margin, not for the longest any
// sound may take, and the recording counts as ended, not as one to replace: the rest of the sentence follows. The
// length comes from the WAV header, from GStreamer for other files, and is known for the built-in tone.
TEST(GstSoundPlayerTest, AStalledOutputHoldsEachRecordingOnlyAboutItsLength)
{
    TempProgramFolder folder;
    folder.WriteFile(u"a.wav"_s, SilentWav(300));
    folder.WriteFile(u"b.wav"_s, SilentWav(300));
    // Found as the theme's bell, but not a WAV file.
    folder.WriteFile(u"theme/sounds/freedesktop/stereo/bell.wav"_s, SilentAu(300));
    const struct {
        const char* name;
        QStringList files;
        QStringList dataFolders;
        QStringList sounded;
    } cases[] = {
        { "recordings", { folder.Folder().File(u"a.wav"), folder.Folder().File(u"b.wav") }, {},
            { u"a.wav -> a.wav"_s, u"b.wav -> b.wav"_s } },
        { "the theme's bell", { folder.Folder().File(u"absent.wav") }, { folder.Path() + u"/theme"_s },
            { u"absent.wav -> bell.wav"_s } },
        { "the tone", { folder.Folder().File(u"absent.wav") }, {}, { u"absent.wav -> tone"_s } },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        GstSoundPlayer player(kStalledSink, each.dataFolders);
        SequenceLog log(player);
        player.PlaySequence(each.files);
        // Each sound's length and the margin, with room for a loaded machine; the longest wait is 30 s.
        ASSERT_TRUE(log.WaitFor(int(each.files.size()), 12000)) << log.Entries().join(u", "_s).toStdString();
        EXPECT_EQ(log.Entries(), each.sounded);
    }
}

// The recordings the build made are there and play to their end.
TEST(GstSoundPlayerTest, TheChimeRecordingsPlay)
{
    GstSoundPlayer player(u"fakesink"_s, {});
    SequenceLog log(player);
    const QString sound = QString::fromUtf8(VELMORA_APP_DIR) + u"/sound/"_s;
    player.PlaySequence({ sound + u"zhong.wav"_s, sound + u"T07.wav"_s });
    ASSERT_TRUE(log.WaitFor(2));
    EXPECT_EQ(log.Entries(), (QStringList { u"zhong.wav -> zhong.wav"_s, u"T07.wav -> T07.wav"_s }));
}

// Many rings at once do not each hold a pipeline with its threads and descriptors: songs take turns, each starting
// in the order asked once the one before it ended or stopped.
TEST(GstSoundPlayerTest, ManySongsAtOnceTakeTurns)
{
    TempProgramFolder folder;
    folder.WriteFile(u"song.wav"_s, SilentWav(300));
    const QString song = folder.Folder().File(u"song.wav");
    GstSoundPlayer player(u"fakesink"_s);
    EXPECT_FALSE(player.SongPlaying());
    {
        // GStreamer's own start (its registry, its threads) is not counted.
        const std::unique_ptr<SongPlayback> first = player.Play(song);
        EXPECT_TRUE(player.SongPlaying());
        ASSERT_TRUE(QSignalSpy(first.get(), &SongPlayback::Finished).wait(5000));
    }
    EXPECT_FALSE(player.SongPlaying());
    const int descriptors = Entries("/proc/self/fd");
    const int threads = Entries("/proc/self/task");

    constexpr int kSongs = 200;
    std::vector<std::unique_ptr<SongPlayback>> songs;
    std::vector<std::unique_ptr<QSignalSpy>> finished;
    for (int i = 0; i < kSongs; ++i) {
        songs.push_back(player.Play(song));
        finished.push_back(std::make_unique<QSignalSpy>(songs.back().get(), &SongPlayback::Finished));
    }
    QTest::qWait(150);
    EXPECT_LT(Entries("/proc/self/fd") - descriptors, 20);
    EXPECT_LT(Entries("/proc/self/task") - threads, 20);

    // One that stops while it waits never plays; the first ends and the third, the next still waiting, follows.
    songs[1].reset();
    ASSERT_TRUE(finished[0]->wait(5000));
    EXPECT_TRUE(finished[3]->isEmpty());
    ASSERT_TRUE(finished[2]->wait(5000));
    // One that stops while it plays hands its turn on at once.
    songs[3].reset();
    ASSERT_TRUE(finished[4]->wait(5000));
    EXPECT_TRUE(finished[5]->isEmpty());
    EXPECT_TRUE(player.SongPlaying());
    songs.clear();
    EXPECT_FALSE(player.SongPlaying());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Entries("/proc/self/fd") <= descriptors; }, 5000));
}

// Without a usable GStreamer songs fail with the reason, and sequences end without a sound, instead of the program.
TEST(GstSoundPlayerTest, WithoutAUsableGStreamerSongsFailAndSequencesStaySilent)
{
    TempProgramFolder folder;
    folder.WriteFile(u"tick.wav"_s, SilentWav(100));
    // A library that is not there, and one that is there but has none of GStreamer's functions.
    for (const char* fileName : { "libvelmora-no-such-gstreamer.so.0", "libc.so.6" }) {
        SCOPED_TRACE(fileName);
        const GstLibrary library(fileName);
        EXPECT_EQ(library.Api(), nullptr);
        EXPECT_NE(library.Error(), "");
        GstSoundPlayer player(u"fakesink"_s, {}, &library);
        const std::unique_ptr<SongPlayback> playback = player.Play(folder.Folder().File(u"tick.wav"));
        QSignalSpy failed(playback.get(), &SongPlayback::Failed);
        ASSERT_TRUE(failed.wait(5000));
        EXPECT_TRUE(failed.at(0).at(0).toString().contains(QString::fromUtf8(library.Error())));
        SequenceLog log(player);
        player.PlaySequence({ folder.Folder().File(u"tick.wav") });
        QTest::qWait(200);
        player.StopSequence();
        EXPECT_TRUE(log.Entries().isEmpty());
    }
    EXPECT_NE(GstLibrary::Shared().Api(), nullptr) << GstLibrary::Shared().Error();
}

} // namespace
