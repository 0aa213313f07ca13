#include "StreamPlayer.h"

#include <QTimer>
#include <QtGlobal>

#include <chrono>

namespace {

const int kFirstRetryMs = 1000;
const int kLastRetryMs = 10000;
const int kWatchdogMs = 250;
std::atomic<int> g_stallMs{StreamPlayer::kStallMs};

// The SDK's receive loop events: the camera accepted the stream, and those that send the loop back to connecting.
enum { kConnectFailed = 18, kRequestFailed = 20, kAckAccepted = 21, kAckRefused = 22, kConnectionLost = 23 };

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void StreamPlayer::setStallMs(int ms)
{
    g_stallMs = ms > 0 ? ms : kStallMs;
}

StreamPlayer::StreamPlayer(const DEVICE_INFO &device, QObject *parent)
    : CustomPlayer(parent), m_device(device), m_retryMs(kFirstRetryMs), m_watchdog(new QTimer(this))
{
    connect(m_watchdog, &QTimer::timeout, this, &StreamPlayer::checkPictures);
    m_watchdog->start(kWatchdogMs);
}

StreamPlayer::~StreamPlayer()
{
    // The task reads the record and calls back into this class: it ends before either goes.
    endTask();
}

void StreamPlayer::run()
{
    m_retryMs = kFirstRetryMs;
    setStatus(Connecting);
    m_stalled = false;
    NetSDKInstance::instance()->realPlay(m_device, m_device.stream, this);
    while (m_stalled.exchange(false) && backOff())
        NetSDKInstance::instance()->realPlay(m_device, m_device.stream, this);
}

void StreamPlayer::interrupt()
{
    {
        std::lock_guard<std::mutex> guard(m_waitLock);
    }
    m_wake.notify_all();
    shutStream();
}

void StreamPlayer::checkPictures()
{
    if (!m_watching || stopRequested() || nowMs() - m_lastPictureMs < g_stallMs)
        return;
    m_watching = false;
    m_stalled = true;
    setStatus(StreamInterrupted);
    // Ends a back-off as well, which would hold the loop (and this thread) meanwhile.
    interrupt();
}

void StreamPlayer::shutStream()
{
    std::lock_guard<std::mutex> guard(m_streamLock);
    // Shuts a read that waits on the camera down and waits for the loop to end, which takes a moment.
    if (m_stream && m_looping)
        NETSDK_StopRealPlay(m_stream);
}

void StreamPlayer::onLogin(NetSDKInstance::LoginResult result, int reason)
{
    // Before the status, which the window reads it for.
    m_loginReason = reason;
    if (result == NetSDKInstance::LoginRefused)
        setStatus(LoginRefused);
    else if (result == NetSDKInstance::LoginUnanswered)
        setStatus(CameraUnreachable);
}

bool StreamPlayer::onStreamOpened(StreamHandle *handle)
{
    std::lock_guard<std::mutex> guard(m_streamLock);
    m_stream = handle;
    m_looping = false;
    return !stopRequested();
}

void StreamPlayer::onStreamClosed(StreamHandle *)
{
    // Waits while a stop is shutting the stream down: the handle goes only after that.
    std::lock_guard<std::mutex> guard(m_streamLock);
    m_stream = nullptr;
    m_looping = false;
    m_watching = false;
}

int StreamPlayer::onStreamStatus(int event, const QString &)
{
    if (!m_looping) {
        std::lock_guard<std::mutex> guard(m_streamLock);
        m_looping = true;
    }
    if (stopRequested())
        return -1;
    if (event == kAckAccepted) {
        m_lastPictureMs = nowMs();
        m_watching = true;
    }
    switch (event) {
    case kConnectFailed:
        setStatus(StreamUnreachable);
        break;
    case kAckRefused:
        setStatus(StreamRefused);
        break;
    case kRequestFailed:
    case kConnectionLost:
        setStatus(StreamInterrupted);
        break;
    default:
        return 0;
    }
    m_watching = false;
    return backOff() ? 0 : -1;
}

int StreamPlayer::onStreamData(StreamHandle *, int, int, int type, const uint8_t *data, int length)
{
    if (type == 2 && decode(data, length) == SDR_ERR_BOUND) {
        {
            std::lock_guard<std::mutex> guard(m_beyondLock);
            m_beyond = refusedShape();
        }
        // The camera is sending; a new connection would bring the same pictures, so the notice stays.
        m_lastPictureMs = nowMs();
        setStatus(StreamBeyondBound);
    }
    return 0;
}

StreamShape StreamPlayer::beyondShape() const
{
    std::lock_guard<std::mutex> guard(m_beyondLock);
    return m_beyond;
}

void StreamPlayer::pictureDecoded()
{
    m_lastPictureMs = nowMs();
    m_retryMs = kFirstRetryMs;
    setStatus(Playing);
}

void StreamPlayer::setStatus(Status status)
{
    if (m_status.exchange(status) != status)
        emit statusChanged();
}

bool StreamPlayer::backOff()
{
    const int ms = m_retryMs;
    m_retryMs = qMin(2 * ms, kLastRetryMs);
    std::unique_lock<std::mutex> guard(m_waitLock);
    return !m_wake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stopRequested() || m_stalled; });
}
