#include "platform/GstSoundPlayer.h"

#include <gst/gst.h>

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

} // namespace

GstSoundPlayer::GstSoundPlayer(QString audioSink)
    : m_audioSink(std::move(audioSink))
{
    if (!gst_is_initialized()) {
        gst_init(nullptr, nullptr);
    }
}

std::unique_ptr<SongPlayback> GstSoundPlayer::Play(const QString& file)
{
    return std::make_unique<GstSongPlayback>(file, m_audioSink);
}
