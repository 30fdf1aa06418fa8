#pragma once

#include <QList>
#include <QPointer>

#include "platform/SoundPlayer.h"

// Plays nothing; records the files asked for and lets the test end the current song.
class FakeSoundPlayer final : public SoundPlayer {
public:
    class Playback final : public SongPlayback {
    public:
        void Finish() { Q_EMIT Finished(); }
        void Fail(const QString& reason) { Q_EMIT Failed(reason); }
    };

    std::unique_ptr<SongPlayback> Play(const QString& file) override
    {
        played.append(file);
        auto playback = std::make_unique<Playback>();
        current = playback.get();
        return playback;
    }

    void PlaySequence(const QStringList& files) override { sequences.append(files); }
    // A song plays from Play until its owner lets it go.
    bool SongPlaying() const override { return !current.isNull(); }

    QStringList played;
    // Every sequence asked for, in order.
    QList<QStringList> sequences;
    // The playback last started, none once its owner let it go.
    QPointer<Playback> current;
};
