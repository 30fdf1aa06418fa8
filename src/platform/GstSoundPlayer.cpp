#include "platform/GstSoundPlayer.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include "platform/GstLibrary.h"
#include "platform/WavLength.h"

using namespace Qt::StringLiterals;

namespace {

using namespace std::chrono_literals;

constexpr int kBusPollMs = 100;
// Songs take turns: a GStreamer pipeline holds threads and descriptors of its own, so however many windows ring at
// once only this many songs play; the others wait, silent, in the order they came, and start as earlier ones end.
constexpr std::size_t kSongsAtOnce = 1;
// A recording may end this much later than its length (the pipeline's start, a busy machine) before it counts as
// ended: an output that does not advance (no device, a suspended one) holds a sentence only that much longer.
constexpr std::chrono::nanoseconds kLateMargin = 2s;
// A recording whose length is not known, not even once GStreamer has opened it, plays no longer than this; a stream
// that never ends must not silence every later chime.
constexpr std::chrono::nanoseconds kLongestSound = 30s;
// The built-in tone: a soft beep of about a quarter of a second, well within the length it is given.
constexpr double kToneHz = 880.0;
constexpr double kToneVolume = 0.25;
constexpr int kToneBuffers = 12;
constexpr std::chrono::nanoseconds kToneLength = 1s;

// The audio sink from its description (an element and its properties, as gst-launch-1.0 writes them).
GstElement* MakeSink(const GstApi& gst, const QString& description)
{
    GError* error = nullptr;
    GstElement* sink = gst.parse_launch(description.toUtf8().constData(), &error);
    if (error != nullptr) {
        gst.error_free(error);
        if (sink != nullptr) {
            gst.object_unref(sink);
        }
        return nullptr;
    }
    if (sink != nullptr && gst.object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync") != nullptr) {
        // Played in real time, so each sound takes as long as it lasts even in a fakesink.
        gst.object_set(sink, "sync", TRUE, nullptr);
    }
    return sink;
}

GstElement* FilePipeline(const GstApi& gst, const QString& file, const QString& audioSink)
{
    GstElement* playbin = gst.element_factory_make("playbin", nullptr);
    GstElement* sink = MakeSink(gst, audioSink);
    if (playbin == nullptr || sink == nullptr) {
        if (playbin != nullptr) {
            gst.object_unref(playbin);
        }
        if (sink != nullptr) {
            gst.object_unref(sink);
        }
        return nullptr;
    }
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded();
    gst.object_set(playbin, "uri", uri.constData(), "audio-sink", sink, nullptr);
    // Songs and recordings have no pictures: keep playbin from opening a video window.
    gst.object_set(playbin, "video-sink", gst.element_factory_make("fakesink", nullptr), nullptr);
    return playbin;
}

GstElement* TonePipeline(const GstApi& gst, const QString& audioSink)
{
    GstElement* pipeline = gst.pipeline_new(nullptr);
    GstElement* source = gst.element_factory_make("audiotestsrc", nullptr);
    GstElement* convert = gst.element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst.element_factory_make("audioresample", nullptr);
    GstElement* sink = MakeSink(gst, audioSink);
    if (source == nullptr || convert == nullptr || resample == nullptr || sink == nullptr) {
        for (GstElement* element : { source, convert, resample, sink }) {
            if (element != nullptr) {
                gst.object_unref(element);
            }
        }
        gst.object_unref(pipeline);
        return nullptr;
    }
    gst.object_set(source, "freq", kToneHz, "volume", kToneVolume, "num-buffers", kToneBuffers, nullptr);
    // A pipeline is a bin: the checked cast (GST_BIN) would be one more function to look up.
    gst.bin_add_many(reinterpret_cast<GstBin*>(pipeline), source, convert, resample, sink, nullptr);
    if (!gst.element_link_many(source, convert, resample, sink, nullptr)) {
        gst.object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

class GstSongPlayback;

} // namespace

// The songs of one player holding a turn, and those waiting for one. Used on the thread that plays the songs.
class SongTurns final {
public:
    SongTurns() = default;
    SongTurns(const SongTurns&) = delete;
    SongTurns& operator=(const SongTurns&) = delete;

    // Starts the song when a turn is free, else puts it at the end of the queue.
    void Ask(GstSongPlayback& song)
    {
        m_waiting.push_back(&song);
        StartWaiting();
    }

    // The song ended or stops, or no longer waits: the next waiting one starts.
    void Leave(GstSongPlayback& song)
    {
        std::erase(m_playing, &song);
        std::erase(m_waiting, &song);
        StartWaiting();
    }

    bool Busy() const { return !m_playing.empty() || !m_waiting.empty(); }

private:
    void StartWaiting();

    std::vector<GstSongPlayback*> m_playing;
    std::deque<GstSongPlayback*> m_waiting;
};

namespace {

class GstSongPlayback final : public SongPlayback {
public:
    GstSongPlayback(
        const QString& file, const QString& audioSink, const GstLibrary& library, std::shared_ptr<SongTurns> turns)
        : m_gst(library.Api())
        , m_file(file)
        , m_audioSink(audioSink)
        , m_turns(std::move(turns))
    {
        if (!QFileInfo(file).isFile()) {
            Fail(u"file not found: "_s + file);
            return;
        }
        if (m_gst == nullptr) {
            Fail(u"GStreamer cannot be loaded: "_s + QString::fromStdString(library.Error()));
            return;
        }
        connect(&m_poll, &QTimer::timeout, this, &GstSongPlayback::PollBus);
        m_turns->Ask(*this);
    }

    ~GstSongPlayback() override
    {
        StopPipeline();
        m_turns->Leave(*this);
    }

    // Its turn came: false when the song cannot be played here (told through Failed).
    bool Start()
    {
        m_pipeline = FilePipeline(*m_gst, m_file, m_audioSink);
        if (m_pipeline == nullptr) {
            Fail(u"GStreamer cannot play sound here"_s);
            return false;
        }
        m_gst->element_set_state(m_pipeline, GST_STATE_PLAYING);
        // GStreamer reports on its bus from its own threads; polling it keeps every report on this thread.
        m_poll.start(kBusPollMs);
        return true;
    }

private:
    void Fail(const QString& reason)
    {
        // After the caller has connected to the signal.
        QTimer::singleShot(0, this, [this, reason] { Q_EMIT Failed(reason); });
    }

    void StopPipeline()
    {
        m_poll.stop();
        if (m_pipeline != nullptr) {
            m_gst->element_set_state(m_pipeline, GST_STATE_NULL);
            m_gst->object_unref(m_pipeline);
            m_pipeline = nullptr;
        }
    }

    void PollBus()
    {
        GstBus* bus = m_gst->element_get_bus(m_pipeline);
        GstMessage* message = m_gst->bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        m_gst->object_unref(bus);
        if (message == nullptr) {
            return;
        }
        const bool finished = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
        QString reason;
        if (!finished) {
            GError* error = nullptr;
            m_gst->message_parse_error(message, &error, nullptr);
            reason = QString::fromUtf8(error != nullptr ? error->message : "unknown error");
            if (error != nullptr) {
                m_gst->error_free(error);
            }
        }
        m_gst->mini_object_unref(GST_MINI_OBJECT_CAST(message));
        // The pipeline's threads and descriptors go now, and its turn passes on, before the owner hears of it and
        // perhaps asks for the song again.
        StopPipeline();
        m_turns->Leave(*this);
        finished ? Q_EMIT Finished() : Q_EMIT Failed(reason);
    }

    const GstApi* m_gst;
    const QString m_file;
    const QString m_audioSink;
    const std::shared_ptr<SongTurns> m_turns;
    GstElement* m_pipeline = nullptr;
    QTimer m_poll;
};

} // namespace

void SongTurns::StartWaiting()
{
    while (m_playing.size() < kSongsAtOnce && !m_waiting.empty()) {
        GstSongPlayback* next = m_waiting.front();
        m_waiting.pop_front();
        if (next->Start()) {
            m_playing.push_back(next);
        }
    }
}

// One sequence, played on a thread of its own; destroying it stops the sound and waits for the thread.
class SequenceRun final {
public:
    SequenceRun(const GstLibrary* library, QStringList files, QString audioSink, QString bell,
        GstSoundPlayer::SequenceReport report)
        : m_library(library)
        , m_files(std::move(files))
        , m_audioSink(std::move(audioSink))
        , m_bell(std::move(bell))
        , m_report(std::move(report))
        , m_thread([this] { Run(); })
    {
    }

    ~SequenceRun()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
            // Wakes the thread from its wait for the end of the sound.
            if (m_bus != nullptr) {
                m_gst->bus_post(m_bus, m_gst->message_new_application(nullptr, m_gst->structure_new_empty("stop")));
            }
        }
        m_thread.join();
    }

private:
    enum class Outcome { kEnded, kFailed, kStopped };
    using Length = std::optional<std::chrono::nanoseconds>;

    void Run()
    {
        // Loaded here, the first time, so that the caller does not wait for GStreamer's start either.
        m_gst = (m_library != nullptr ? *m_library : GstLibrary::Shared()).Api();
        if (m_gst == nullptr) {
            return;
        }
        const auto lengthOf = [](const QString& file) -> Length {
            if (const std::optional<std::chrono::milliseconds> length = WavLength(file)) {
                return *length;
            }
            return std::nullopt;
        };
        for (const QString& file : m_files) {
            QString sounded = file;
            Outcome outcome = QFileInfo(file).isFile()
                ? PlayToEnd(FilePipeline(*m_gst, file, m_audioSink), lengthOf(file))
                : Outcome::kFailed;
            if (outcome == Outcome::kFailed) {
                sounded = m_bell;
                outcome = m_bell.isEmpty() ? Outcome::kFailed
                                           : PlayToEnd(FilePipeline(*m_gst, m_bell, m_audioSink), lengthOf(m_bell));
            }
            if (outcome == Outcome::kFailed) {
                sounded.clear();
                outcome = PlayToEnd(TonePipeline(*m_gst, m_audioSink), kToneLength);
            }
            if (outcome == Outcome::kStopped) {
                return;
            }
            if (m_report) {
                m_report(file, sounded);
            }
        }
    }

    // Plays until the sound ends, fails or is stopped, or its time is up, which counts as its end: its length, once
    // known, and the margin.
    Outcome PlayToEnd(GstElement* pipeline, Length length)
    {
        if (pipeline == nullptr) {
            return Outcome::kFailed;
        }
        GstBus* bus = m_gst->element_get_bus(pipeline);
        Outcome outcome = Outcome::kFailed;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopped) {
                outcome = Outcome::kStopped;
            } else {
                m_bus = bus;
            }
        }
        if (outcome != Outcome::kStopped
            && m_gst->element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
            outcome = WaitForEnd(pipeline, bus, length);
        }
        {
            const std::lock_guard lock(m_mutex);
            m_bus = nullptr;
            if (m_stopped) {
                outcome = Outcome::kStopped;
            }
        }
        m_gst->element_set_state(pipeline, GST_STATE_NULL);
        m_gst->object_unref(bus);
        m_gst->object_unref(pipeline);
        return outcome;
    }

    Outcome WaitForEnd(GstElement* pipeline, GstBus* bus, Length length)
    {
        using Clock = std::chrono::steady_clock;
        const auto types
            = GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_APPLICATION | GST_MESSAGE_ASYNC_DONE);
        Clock::time_point deadline = Clock::now() + (length ? *length + m_margin : kLongestSound);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
            GstMessage* message
                = left.count() > 0 ? m_gst->bus_timed_pop_filtered(bus, GstClockTime(left.count()), types) : nullptr;
            if (message == nullptr) {
                // The output did not take the sound in its time; for the rest of the sequence each sound waits its
                // length alone, so that a silent output holds the whole sentence only one margin longer.
                m_margin = std::chrono::nanoseconds::zero();
                return Outcome::kEnded;
            }
            const GstMessageType type = GST_MESSAGE_TYPE(message);
            if (type == GST_MESSAGE_ASYNC_DONE && !length) {
                // Opened and ready to play: GStreamer now knows how long most files last.
                gint64 duration = -1;
                if (m_gst->element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration >= 0) {
                    length = std::chrono::nanoseconds(duration);
                    deadline = Clock::now() + *length + m_margin;
                }
            }
            m_gst->mini_object_unref(GST_MINI_OBJECT_CAST(message));
            switch (type) {
            case GST_MESSAGE_EOS:
                return Outcome::kEnded;
            case GST_MESSAGE_APPLICATION:
                return Outcome::kStopped;
            case GST_MESSAGE_ERROR:
                return Outcome::kFailed;
            default:
                break;
            }
        }
    }

    // The library given, or null for the program's own.
    const GstLibrary* const m_library;
    // Set by the thread before it plays; read under the lock once m_bus is set.
    const GstApi* m_gst = nullptr;
    const QStringList m_files;
    const QString m_audioSink;
    const QString m_bell;
    const GstSoundPlayer::SequenceReport m_report;
    // How much longer than its length a sound may take; used by the thread alone.
    std::chrono::nanoseconds m_margin = kLateMargin;
    std::mutex m_mutex;
    bool m_stopped = false;
    GstBus* m_bus = nullptr;
    // Last, so the thread starts once everything it uses exists.
    std::thread m_thread;
};

GstSoundPlayer::GstSoundPlayer(QString audioSink, QStringList dataFolders, const GstLibrary* library)
    : m_audioSink(std::move(audioSink))
    , m_dataFolders(std::move(dataFolders))
    , m_library(library)
    , m_songTurns(std::make_shared<SongTurns>())
{
}

GstSoundPlayer::~GstSoundPlayer()
{
    StopSequence();
}

bool GstSoundPlayer::SongPlaying() const
{
    return m_songTurns->Busy();
}

void GstSoundPlayer::PlaySequence(const QStringList& files)
{
    StopSequence();
    m_sequence = std::make_unique<SequenceRun>(m_library, files, m_audioSink, FindThemeBell(m_dataFolders), m_report);
}

void GstSoundPlayer::StopSequence()
{
    m_sequence.reset();
}

QString GstSoundPlayer::FindThemeBell(const QStringList& dataFolders)
{
    for (const QString& folder : dataFolders) {
        for (const char16_t* name : { u"bell.oga", u"bell.ogg", u"bell.wav" }) {
            const QString file = folder + u"/sounds/freedesktop/stereo/"_s + QString::fromUtf16(name);
            if (QFileInfo(file).isFile()) {
                return file;
            }
        }
    }
    return {};
}

QStringList GstSoundPlayer::SystemDataFolders()
{
    QStringList folders;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    folders << (home.isEmpty() ? QDir::homePath() + u"/.local/share"_s : home);
    const QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    folders << (system.isEmpty() ? u"/usr/local/share:/usr/share"_s : system).split(u':', Qt::SkipEmptyParts);
    return folders;
}

std::unique_ptr<SongPlayback> GstSoundPlayer::Play(const QString& file)
{
    return std::make_unique<GstSongPlayback>(
        file, m_audioSink, m_library != nullptr ? *m_library : GstLibrary::Shared(), m_songTurns);
}
