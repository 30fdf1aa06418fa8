#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

// One song being played; it ends by itself at the end of the file, or when the object is destroyed.
class SongPlayback : public QObject {
    Q_OBJECT

public:
    ~SongPlayback() override = default;

Q_SIGNALS:
    // The song played to its end.
    void Finished();
    // The file could not be played; the text says why.
    void Failed(const QString& reason);
};

// Plays sound files.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Songs may take turns: one asked for while others play can wait, silent, until they end or stop.
    virtual std::unique_ptr<SongPlayback> Play(const QString& file) = 0;
    // Plays the files one after the other, each to its end, away from the calling thread, and returns at once. One
    // sequence plays at a time: a new one stops the one still playing. A file that cannot be played sounds the
    // desktop's bell in its place, and the sequence goes on; one that has not ended a little after its length (an
    // output that does not advance) counts as ended.
    virtual void PlaySequence(const QStringList& files) = 0;
    // Whether a song plays or waits for its turn.
    virtual bool SongPlaying() const = 0;
};
