#include "platform/GstSoundPlayer.h"

#include <mutex>
#include <thread>

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include "platform/GstLibrary.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kBusPollMs = 100;

class GstSongPlayback final : public SongPlayback {
public:
    GstSongPlayback(const QString& file, const QString& audioSink, const GstLibrary& library)
        : m_gst(library.Api())
    {
        if (!QFileInfo(file).isFile()) {
            Fail(u"file not found: "_s + file);
            return;
        }
        if (m_gst == nullptr) {
            Fail(u"GStreamer cannot be loaded: "_s + QString::fromStdString(library.Error()));
            return;
        }
        m_pipeline = m_gst->element_factory_make("playbin", nullptr);
        GstElement* sink = m_gst->element_factory_make(audioSink.toUtf8().constData(), nullptr);
        if (m_pipeline == nullptr || sink == nullptr) {
            if (sink != nullptr) {
                m_gst->object_unref(sink);
            }
            Fail(u"GStreamer cannot play sound here"_s);
            return;
        }
        if (m_gst->object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync") != nullptr) {
            m_gst->object_set(sink, "sync", TRUE, nullptr);
        }
        const QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded();
        m_gst->object_set(m_pipeline, "uri", uri.constData(), "audio-sink", sink, nullptr);
        // Songs have no pictures: keep playbin from opening a video window.
        GstElement* noVideo = m_gst->element_factory_make("fakesink", nullptr);
        m_gst->object_set(m_pipeline, "video-sink", noVideo, nullptr);
        m_gst->element_set_state(m_pipeline, GST_STATE_PLAYING);
        // GStreamer reports on its bus from its own threads; polling it keeps every report on this thread.
        connect(&m_poll, &QTimer::timeout, this, &GstSongPlayback::PollBus);
        m_poll.start(kBusPollMs);
    }

    ~GstSongPlayback() override
    {
        if (m_pipeline != nullptr) {
            m_gst->element_set_state(m_pipeline, GST_STATE_NULL);
            m_gst->object_unref(m_pipeline);
        }
    }

private:
    void Fail(const QString& reason)
    {
        // After the caller has connected to the signal.
        QTimer::singleShot(0, this, [this, reason] { Q_EMIT Failed(reason); });
    }

    void PollBus()
    {
        GstBus* bus = m_gst->element_get_bus(m_pipeline);
        while (
            GstMessage* message = m_gst->bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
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
            m_poll.stop();
            m_gst->element_set_state(m_pipeline, GST_STATE_NULL);
            finished ? Q_EMIT Finished() : Q_EMIT Failed(reason);
            break;
        }
        m_gst->object_unref(bus);
    }

    const GstApi* m_gst;
    GstElement* m_pipeline = nullptr;
    QTimer m_poll;
};

// No recording plays longer than this; a stream that never ends must not silence every later chime.
constexpr GstClockTime kLongestSound = 30 * GST_SECOND;
// The built-in tone: a soft short beep.
constexpr double kToneHz = 880.0;
constexpr double kToneVolume = 0.25;
constexpr int kToneBuffers = 12;

GstElement* MakeSink(const GstApi& gst, const QString& name)
{
    GstElement* sink = gst.element_factory_make(name.toUtf8().constData(), nullptr);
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

} // namespace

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

    void Run()
    {
        // Loaded here, the first time, so that the caller does not wait for GStreamer's start either.
        m_gst = (m_library != nullptr ? *m_library : GstLibrary::Shared()).Api();
        if (m_gst == nullptr) {
            return;
        }
        for (const QString& file : m_files) {
            QString sounded = file;
            Outcome outcome
                = QFileInfo(file).isFile() ? PlayToEnd(FilePipeline(*m_gst, file, m_audioSink)) : Outcome::kFailed;
            if (outcome == Outcome::kFailed) {
                sounded = m_bell;
                outcome = m_bell.isEmpty() ? Outcome::kFailed : PlayToEnd(FilePipeline(*m_gst, m_bell, m_audioSink));
            }
            if (outcome == Outcome::kFailed) {
                sounded.clear();
                outcome = PlayToEnd(TonePipeline(*m_gst, m_audioSink));
            }
            if (outcome == Outcome::kStopped) {
                return;
            }
            if (m_report) {
                m_report(file, sounded);
            }
        }
    }

    Outcome PlayToEnd(GstElement* pipeline)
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
            const auto types = GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_APPLICATION);
            if (GstMessage* message = m_gst->bus_timed_pop_filtered(bus, kLongestSound, types)) {
                switch (GST_MESSAGE_TYPE(message)) {
                case GST_MESSAGE_EOS:
                    outcome = Outcome::kEnded;
                    break;
                case GST_MESSAGE_APPLICATION:
                    outcome = Outcome::kStopped;
                    break;
                default:
                    break;
                }
                m_gst->mini_object_unref(GST_MINI_OBJECT_CAST(message));
            }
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

    // The library given, or null for the program's own.
    const GstLibrary* const m_library;
    // Set by the thread before it plays; read under the lock once m_bus is set.
    const GstApi* m_gst = nullptr;
    const QStringList m_files;
    const QString m_audioSink;
    const QString m_bell;
    const GstSoundPlayer::SequenceReport m_report;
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
{
}

GstSoundPlayer::~GstSoundPlayer()
{
    StopSequence();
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
        file, m_audioSink, m_library != nullptr ? *m_library : GstLibrary::Shared());
}
