#include "PlaybackSession.h"

#include "VideoSurface.h"

#include <QImage>
#include <QLoggingCategory>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

Q_LOGGING_CATEGORY(lcMedia, "korvane.media")

namespace {

constexpr const char *kIoTimeoutUs = "10000000";
// Pictures are shown from the first key frame on; a stream that flags none is decoded whole after this long.
constexpr auto kKeyFrameWait = std::chrono::seconds(5);

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

} // namespace

struct PlaybackSession::Shared {
    QString location;
    std::shared_ptr<VideoSurface> surface;
    quint64 token = 0;
    std::atomic<bool> stopRequested{false};

    std::mutex eventMutex; // held while an event is delivered, so that stop() can cut the handler off
    EventHandler onEvent;

    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;

    void report(Event event, const QString &why)
    {
        std::lock_guard<std::mutex> lock(eventMutex);
        if (onEvent)
            onEvent(event, why);
    }

    static int interrupted(void *opaque) { return static_cast<Shared *>(opaque)->stopRequested.load() ? 1 : 0; }

    void run();
    // Decodes until the stream ends or the session is stopped; the reason it ended.
    QString play(AVFormatContext *format, int streamIndex, AVCodecContext *decoder);
    void show(const AVFrame *frame, SwsContext **scaler, QImage *spare);
};

PlaybackSession::PlaybackSession(const QString &location, std::shared_ptr<VideoSurface> surface, EventHandler onEvent)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->location = location;
    m_shared->surface = std::move(surface);
    m_shared->onEvent = std::move(onEvent);
}

PlaybackSession::~PlaybackSession()
{
    stop();
}

void PlaybackSession::start()
{
    static std::once_flag networkInit;
    std::call_once(networkInit, [] { avformat_network_init(); });
    m_shared->token = m_shared->surface->attach();
    m_thread = std::thread([shared = m_shared] {
        pthread_setname_np(pthread_self(), "media-player");
        shared->run();
        std::lock_guard<std::mutex> lock(shared->doneMutex);
        shared->done = true;
        shared->doneChanged.notify_all();
    });
}

void PlaybackSession::stop(int boundMs)
{
    if (!m_thread.joinable())
        return;
    m_shared->stopRequested = true;
    {
        std::lock_guard<std::mutex> lock(m_shared->eventMutex);
        m_shared->onEvent = nullptr;
    }
    m_shared->surface->release(m_shared->token);
    std::unique_lock<std::mutex> lock(m_shared->doneMutex);
    const bool ended =
        m_shared->doneChanged.wait_for(lock, std::chrono::milliseconds(boundMs), [this] { return m_shared->done; });
    lock.unlock();
    if (ended) {
        m_thread.join();
    } else {
        qCWarning(lcMedia, "Player of %s still busy after %d ms; left to end alone",
                  qPrintable(locationForLog(m_shared->location)), boundMs);
        m_thread.detach();
    }
}

QString PlaybackSession::locationForLog(const QString &location)
{
    // Everything up to the last '@' of the address may be user information (an unencoded password may hold '/').
    const int scheme = location.indexOf(QLatin1String("://"));
    const int at = location.lastIndexOf(QLatin1Char('@'));
    if (scheme < 0 || at < scheme)
        return location;
    return location.left(scheme + 3) + location.mid(at + 1);
}

void PlaybackSession::Shared::run()
{
    const QString shown = locationForLog(location);
    AVFormatContext *format = avformat_alloc_context();
    if (!format) {
        report(Event::Failed, QStringLiteral("out of memory"));
        return;
    }
    format->interrupt_callback = {&Shared::interrupted, this};
    AVDictionary *options = nullptr;
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    av_dict_set(&options, "timeout", kIoTimeoutUs, 0);
    av_dict_set(&options, "allowed_media_types", "video", 0);
    int rc = avformat_open_input(&format, location.toUtf8().constData(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        if (!stopRequested) {
            qCWarning(lcMedia, "Cannot open %s: %s", qPrintable(shown), qPrintable(avError(rc)));
            report(Event::Failed, avError(rc));
        }
        return; // avformat_open_input freed the context
    }

    // The stream description names the codec and carries the parameter sets, so decoding starts without probing
    // packets first; only a description without a codec is probed.
    const AVCodec *codec = nullptr;
    int streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (streamIndex < 0 && !stopRequested && avformat_find_stream_info(format, nullptr) >= 0)
        streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext *decoder = nullptr;
    QString why;
    if (streamIndex < 0 || !codec) {
        why = QStringLiteral("no video stream that can be decoded");
    } else if (!(decoder = avcodec_alloc_context3(codec))) {
        why = QStringLiteral("out of memory");
    } else {
        avcodec_parameters_to_context(decoder, format->streams[streamIndex]->codecpar);
        decoder->thread_count = 1;
        rc = avcodec_open2(decoder, codec, nullptr);
        if (rc < 0)
            why = avError(rc);
    }
    if (why.isEmpty()) {
        report(Event::Playing, QString());
        why = play(format, streamIndex, decoder);
    }
    if (!stopRequested) {
        qCWarning(lcMedia, "Playing %s ended: %s", qPrintable(shown), qPrintable(why));
        report(Event::Failed, why);
    }
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
}

QString PlaybackSession::Shared::play(AVFormatContext *format, int streamIndex, AVCodecContext *decoder)
{
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    SwsContext *scaler = nullptr;
    QImage spare;
    QString why;
    bool keySeen = false;
    const auto firstPacket = std::chrono::steady_clock::now();
    while (!stopRequested && packet && frame) {
        int rc = av_read_frame(format, packet);
        if (rc < 0) {
            why = rc == AVERROR_EOF ? QStringLiteral("the stream ended") : avError(rc);
            break;
        }
        if (packet->stream_index == streamIndex) {
            // A live stream is joined anywhere: what comes before the first key frame cannot be shown.
            keySeen = keySeen || (packet->flags & AV_PKT_FLAG_KEY) ||
                      std::chrono::steady_clock::now() - firstPacket > kKeyFrameWait;
            if (keySeen && avcodec_send_packet(decoder, packet) >= 0) {
                while (!stopRequested && avcodec_receive_frame(decoder, frame) == 0) {
                    show(frame, &scaler, &spare);
                    av_frame_unref(frame);
                }
            }
        }
        av_packet_unref(packet);
    }
    if (!packet || !frame)
        why = QStringLiteral("out of memory");
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    return why;
}

void PlaybackSession::Shared::show(const AVFrame *frame, SwsContext **scaler, QImage *spare)
{
    const int width = frame->width;
    const int height = frame->height;
    if (width <= 0 || height <= 0)
        return;
    *scaler = sws_getCachedContext(*scaler, width, height, AVPixelFormat(frame->format), width, height,
                                   AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!*scaler)
        return;
    // Reuse the picture the widget let go of; one still being painted is shared and left alone.
    QImage picture;
    if (spare->isDetached() && spare->width() == width && spare->height() == height)
        picture = std::move(*spare);
    else
        picture = QImage(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return;
    uint8_t *planes[4] = {picture.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(picture.bytesPerLine()), 0, 0, 0};
    sws_scale(*scaler, frame->data, frame->linesize, 0, height, planes, strides);
    *spare = QImage();
    surface->present(token, std::move(picture), spare);
}
