#pragma once

#include <functional>
#include <memory>

#include <QStringList>

#include "platform/SoundPlayer.h"

class GstLibrary;
class SequenceRun;
class SongTurns;

// Through GStreamer's playbin into the given audio sink: the system's default output, or "fakesink" for tests (an
// element with its properties, as gst-launch-1.0 writes them). Songs take turns, one playing at a time, so that
// many rings at once do not each hold a pipeline with its threads and descriptors. Sequences play on a thread of
// their own, each sound for no longer than its length and a short margin; a file of one that cannot be played is
// replaced by the bell of the freedesktop sound theme, found in the data folders, or by a short tone of our own when
// no theme is installed. Making a player costs nothing: GStreamer is loaded and started with the first sound (a song
// on the calling thread, a sequence on its own).
class GstSoundPlayer final : public SoundPlayer {
public:
    // What a sequence sounded for one of its files: the file itself, the theme's bell in its place, or an empty name
    // for the built-in tone. Told on the sequence's thread, after the sound ended.
    using SequenceReport = std::function<void(const QString& file, const QString& sounded)>;

    // library: the GStreamer to play with; null for the program's own (GstLibrary::Shared).
    explicit GstSoundPlayer(QString audioSink = QString::fromUtf16(u"autoaudiosink"),
        QStringList dataFolders = SystemDataFolders(), const GstLibrary* library = nullptr);
    ~GstSoundPlayer() override;

    std::unique_ptr<SongPlayback> Play(const QString& file) override;
    void PlaySequence(const QStringList& files) override;
    bool SongPlaying() const override;
    // Stops the sequence playing, if any, and waits for its thread.
    void StopSequence();
    void ReportSequences(SequenceReport report) { m_report = std::move(report); }

    // The freedesktop theme's bell in the given data folders, empty when none has it.
    static QString FindThemeBell(const QStringList& dataFolders);
    // The user's data folder and the system's ($XDG_DATA_HOME, $XDG_DATA_DIRS).
    static QStringList SystemDataFolders();

private:
    QString m_audioSink;
    QStringList m_dataFolders;
    const GstLibrary* m_library;
    SequenceReport m_report;
    std::unique_ptr<SequenceRun> m_sequence;
    // Shared with the songs, which may outlive the player.
    std::shared_ptr<SongTurns> m_songTurns;
};
