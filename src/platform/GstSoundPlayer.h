#pragma once

#include "platform/SoundPlayer.h"

// Through GStreamer's playbin into the given audio sink: the system's default output, or "fakesink" for tests.
class GstSoundPlayer final : public SoundPlayer {
public:
    explicit GstSoundPlayer(QString audioSink = QString::fromUtf16(u"autoaudiosink"));
    std::unique_ptr<SongPlayback> Play(const QString& file) override;

private:
    QString m_audioSink;
};
