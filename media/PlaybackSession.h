// One playback of one address on a thread of its own: our RTSP client (RtspClient, RTP interleaved over the one TCP
// connection) reads the camera, PictureDecoder decodes and converts, each picture goes to a VideoSurface.
//
// No camera can make a session grow or hang: what the client holds is bounded (see RtspClient), what the decoder
// keeps too (see PictureDecoder), and the session ends as Failed when the address cannot be reached within kConnectMs,
// a reply is not complete within kReplyMs, the first picture does not come within kPictureMs of the start or no further
// picture within kPictureMs of the last, or the camera refuses, closes or sends what is no RTSP. stop() ends it from
// outside within a bound. Log lines never carry the address's user information.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <thread>

class VideoSurface;

class PlaybackSession
{
public:
    static constexpr int kConnectMs = 10000;
    static constexpr int kReplyMs = 10000;
    static constexpr int kPictureMs = 15000;

    enum class Event { Playing, Failed };
    // Runs on the session's thread; never after stop() has returned.
    using EventHandler = std::function<void(Event event, const QString &why)>;

    PlaybackSession(const QString &location, std::shared_ptr<VideoSurface> surface, EventHandler onEvent);
    ~PlaybackSession(); // stop()

    // Makes the thread; call once.
    void start();
    // Ends the session: no picture and no event of it reaches anyone once this returns, and the surface loses its
    // picture. Waits for the thread at most boundMs (it wakes at once from every network wait); a thread still busy
    // then (a name look-up cannot be interrupted) is left to end alone.
    void stop(int boundMs = 2000);

    // The address with its user information removed, for log lines.
    static QString locationForLog(const QString &location);
    // Multiplies the time bounds above for sessions started from now on (tests shorten them); 1 by default.
    static void setTimeScale(double scale);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
