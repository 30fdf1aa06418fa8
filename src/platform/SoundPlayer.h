#pragma once

#include <memory>

#include <QObject>
#include <QString>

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
    virtual std::unique_ptr<SongPlayback> Play(const QString& file) = 0;
};
