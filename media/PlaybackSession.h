// One playback of one address on a thread of its own: libavformat's RTSP client over TCP, libavcodec on that thread
// (one decoding thread), libswscale to RGB32 at the picture's own size, each picture handed to a VideoSurface.
// The session ends by itself when the address cannot be opened or the stream fails, stalls (10 s without data) or
// ends; stop() ends it from outside within a bound. Log lines never carry the address's user information.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <thread>

class VideoSurface;

class PlaybackSession
{
public:
    enum class Event { Playing, Failed };
    // Runs on the session's thread; never after stop() has returned.
    using EventHandler = std::function<void(Event event, const QString &why)>;

    PlaybackSession(const QString &location, std::shared_ptr<VideoSurface> surface, EventHandler onEvent);
    ~PlaybackSession(); // stop()

    // Makes the thread; call once.
    void start();
    // Ends the session: no picture and no event of it reaches anyone once this returns, and the surface loses its
    // picture. Waits for the thread at most boundMs (libavformat's interrupt callback ends every network wait); a
    // thread still busy then (a name look-up cannot be interrupted) is left to end alone.
    void stop(int boundMs = 2000);

    // The address with its user information removed, for log lines.
    static QString locationForLog(const QString &location);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};
