// The player of one camera's live stream: its task logs in with the device record and runs the SDK's receive loop,
// each live frame going to the decoder unchanged. Stop shuts the stream's connection down, so it never waits on
// the camera. A failed connection, request or stream is tried again after a pause that doubles from 1 s to 10 s
// and starts over once a picture came. A stream that brings no new picture for as long as the SDK waits on a
// silent camera (a camera that trickles bytes keeps the SDK's reads going) is interrupted as well: it is shut
// down and played anew, log-in included, after the same pause. What the player is doing is its status, for the
// user.
#pragma once

#include "CustomPlayer.h"
#include "DeviceInfo.h"
#include "StreamSink.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class QTimer;

class StreamPlayer : public CustomPlayer, public StreamSink
{
    Q_OBJECT

public:
    enum Status {
        Idle,
        Connecting,        // logging in, asking for the stream
        Playing,           // pictures arrive
        LoginRefused,      // the camera answered and refused the log-in; the task has ended
        CameraUnreachable, // no answer to the log-in at the address and HTTP port; the task has ended
        StreamUnreachable, // the stream port takes no connection; trying again
        StreamRefused,     // the camera refused the stream request; trying again
        StreamInterrupted, // the stream's connection failed; reconnecting
        StreamBeyondBound  // the decoder refuses the stream's pictures (beyondShape); until pictures come again
    };
    Q_ENUM(Status)

    // How long a stream may bring no new picture: the SDK's wait on a silent camera.
    static constexpr int kStallMs = 5000;
    // Tests shorten it (with a stream whose pictures come closer together), so that watching a stream for several
    // such periods takes less of their time; 0 or less restores kStallMs.
    static void setStallMs(int ms);

    explicit StreamPlayer(const DEVICE_INFO &device, QObject *parent = nullptr);
    ~StreamPlayer() override;

    const DEVICE_INFO &device() const { return m_device; }
    Status status() const { return m_status; }
    // What made the decoder refuse the stream, for StreamBeyondBound.
    StreamShape beyondShape() const;

    // Why the last log-in failed (NetSDKInstance::login's reason), for LoginRefused and CameraUnreachable.
    int loginReason() const { return m_loginReason; }

    void onLogin(NetSDKInstance::LoginResult result, int reason) override;
    bool onStreamOpened(StreamHandle *handle) override;
    void onStreamClosed(StreamHandle *handle) override;
    int onStreamData(StreamHandle *handle, int channel, int stream, int type, const uint8_t *data, int length) override;
    int onStreamStatus(int event, const QString &message) override;

signals:
    // The status changed; emitted on the task's thread.
    void statusChanged();

protected:
    void run() override;
    void interrupt() override;
    void pictureDecoded() override;

private:
    void setStatus(Status status);
    // Waits before the next attempt; false when stop came meanwhile or the stream is being shut for a stall.
    bool backOff();
    // GUI thread: ends a running receive loop, which waits a moment for it.
    void shutStream();
    // GUI thread, on a timer: interrupts a stream whose pictures stopped.
    void checkPictures();

    const DEVICE_INFO m_device;
    std::atomic<Status> m_status{Idle};
    std::atomic<int> m_loginReason{0};
    std::atomic<int> m_retryMs;
    std::mutex m_waitLock;
    std::condition_variable m_wake;
    // The stream handle while realPlay holds it. A stop shuts it down only once its loop runs (a status event came):
    // before that, the loop's start would race the stop over the handle.
    std::mutex m_streamLock;
    StreamHandle *m_stream = nullptr;
    std::atomic<bool> m_looping{false};
    mutable std::mutex m_beyondLock;
    StreamShape m_beyond = {};
    // While the camera has accepted the stream: the steady clock's time (ms) of its acceptance or of the last
    // picture since.
    std::atomic<bool> m_watching{false};
    std::atomic<int64_t> m_lastPictureMs{0};
    std::atomic<bool> m_stalled{false}; // the stream was shut down for want of pictures
    QTimer *m_watchdog;
};
