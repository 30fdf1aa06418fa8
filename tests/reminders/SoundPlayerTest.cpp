#include <cmath>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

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

} // namespace
