#include "platform/GstSoundPlayer.h"

#include <mutex>
#include <thread>

#include <gst/gst.h>

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBusPollMs = 100;

class GstSongPlayback final : public SongPlayback {
public:
    GstSongPlayback(const QString& file, const QString& audioSink)
    {
        if (!QFileInfo(file).isFile()) {
            Fail(u"file not found: "_s + file);
            return;
        }
        m_pipeline = gst_element_factory_make("playbin", nullptr);
        GstElement* sink = gst_element_factory_make(audioSink.toUtf8().constData(), nullptr);
        if (m_pipeline == nullptr || sink == nullptr) {
            if (sink != nullptr) {
                gst_object_unref(sink);
            }
            Fail(u"GStreamer cannot play sound here"_s);
            return;
        }
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync") != nullptr) {
            g_object_set(sink, "sync", TRUE, nullptr);
        }
        const QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded();
        g_object_set(m_pipeline, "uri", uri.constData(), "audio-sink", sink, nullptr);
        // Songs have no pictures: keep playbin from opening a video window.
        GstElement* noVideo = gst_element_factory_make("fakesink", nullptr);
        g_object_set(m_pipeline, "video-sink", noVideo, nullptr);
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
        // GStreamer reports on its bus from its own threads; polling it keeps every report on this thread.
        connect(&m_poll, &QTimer::timeout, this, &GstSongPlayback::PollBus);
        m_poll.start(kBusPollMs);
    }

    ~GstSongPlayback() override
    {
        if (m_pipeline != nullptr) {
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_pipeline);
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
        GstBus* bus = gst_element_get_bus(m_pipeline);
        while (GstMessage* message = gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
            const bool finished = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
            QString reason;
            if (!finished) {
                GError* error = nullptr;
                gst_message_parse_error(message, &error, nullptr);
                reason = QString::fromUtf8(error != nullptr ? error->message : "unknown error");
                g_clear_error(&error);
            }
            gst_message_unref(message);
            m_poll.stop();
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            finished ? Q_EMIT Finished() : Q_EMIT Failed(reason);
            break;
        }
        gst_object_unref(bus);
    }

    GstElement* m_pipeline = nullptr;
    QTimer m_poll;
};

// No recording plays longer than this; a stream that never ends must not silence every later chime.
constexpr GstClockTime kLongestSound = 30 * GST_SECOND;
// The built-in tone: a soft short beep.
constexpr double kToneHz = 880.0;
constexpr double kToneVolume = 0.25;
constexpr int kToneBuffers = 12;

GstElement* MakeSink(const QString& name)
{
    GstElement* sink = gst_element_factory_make(name.toUtf8().constData(), nullptr);
    if (sink != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync") != nullptr) {
        // Played in real time, so each sound takes as long as it lasts even in a fakesink.
        g_object_set(sink, "sync", TRUE, nullptr);
    }
    return sink;
}

GstElement* FilePipeline(const QString& file, const QString& audioSink)
{
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* sink = MakeSink(audioSink);
    if (playbin == nullptr || sink == nullptr) {
        if (playbin != nullptr) {
            gst_object_unref(playbin);
        }
        if (sink != nullptr) {
            gst_object_unref(sink);
        }
        return nullptr;
    }
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded();
    g_object_set(playbin, "uri", uri.constData(), "audio-sink", sink, nullptr);
    g_object_set(playbin, "video-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    return playbin;
}

GstElement* TonePipeline(const QString& audioSink)
{
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("audiotestsrc", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = MakeSink(audioSink);
    if (source == nullptr || convert == nullptr || resample == nullptr || sink == nullptr) {
        for (GstElement* element : { source, convert, resample, sink }) {
            if (element != nullptr) {
                gst_object_unref(element);
            }
        }
        gst_object_unref(pipeline);
        return nullptr;
    }
    g_object_set(source, "freq", kToneHz, "volume", kToneVolume, "num-buffers", kToneBuffers, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
    if (!gst_element_link_many(source, convert, resample, sink, nullptr)) {
        gst_object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

} // namespace

// One sequence, played on a thread of its own; destroying it stops the sound and waits for the thread.
class SequenceRun final {
public:
    SequenceRun(QStringList files, QString audioSink, QString bell, GstSoundPlayer::SequenceReport report)
        : m_files(std::move(files))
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
                gst_bus_post(m_bus, gst_message_new_application(nullptr, gst_structure_new_empty("stop")));
            }
        }
        m_thread.join();
    }

private:
    enum class Outcome { kEnded, kFailed, kStopped };

    void Run()
    {
        for (const QString& file : m_files) {
            QString sounded = file;
            Outcome outcome = QFileInfo(file).isFile() ? PlayToEnd(FilePipeline(file, m_audioSink)) : Outcome::kFailed;
            if (outcome == Outcome::kFailed) {
                sounded = m_bell;
                outcome = m_bell.isEmpty() ? Outcome::kFailed : PlayToEnd(FilePipeline(m_bell, m_audioSink));
            }
            if (outcome == Outcome::kFailed) {
                sounded.clear();
                outcome = PlayToEnd(TonePipeline(m_audioSink));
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
        GstBus* bus = gst_element_get_bus(pipeline);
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
            && gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
            const auto types = GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_APPLICATION);
            if (GstMessage* message = gst_bus_timed_pop_filtered(bus, kLongestSound, types)) {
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
                gst_message_unref(message);
            }
        }
        {
            const std::lock_guard lock(m_mutex);
            m_bus = nullptr;
            if (m_stopped) {
                outcome = Outcome::kStopped;
            }
        }
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(bus);
        gst_object_unref(pipeline);
        return outcome;
    }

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

GstSoundPlayer::GstSoundPlayer(QString audioSink, QStringList dataFolders)
    : m_audioSink(std::move(audioSink))
    , m_dataFolders(std::move(dataFolders))
{
    if (!gst_is_initialized()) {
        gst_init(nullptr, nullptr);
    }
}

GstSoundPlayer::~GstSoundPlayer()
{
    StopSequence();
}

void GstSoundPlayer::PlaySequence(const QStringList& files)
{
    StopSequence();
    m_sequence = std::make_unique<SequenceRun>(files, m_audioSink, FindThemeBell(m_dataFolders), m_report);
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
    return std::make_unique<GstSongPlayback>(file, m_audioSink);
}
