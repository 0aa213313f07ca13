// A scripted RTSP camera for the preview layer's tests: on 127.0.0.1 at a free port, one thread per connection, it
// answers OPTIONS, DESCRIBE, SETUP and PLAY as a camera does (H.264, RTP interleaved on channel 0) until the point
// where its attack starts, and keeps that up until the client goes or the camera is stopped.
//
//     HostileCamera camera(HostileCamera::Attack::EndlessFiller);
//     QVERIFY2(camera.listen(&error), qPrintable(error));
//     ... play "rtsp://127.0.0.1:<camera.port()>/mpeg4cif" ...
//     camera.attackBytes() // bytes of the attack sent so far
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class HostileCamera
{
public:
    enum class Attack {
        HugeContentLength,  // DESCRIBE answered with Content-Length 2000000000 and a body that never ends
        EndlessHeaders,     // OPTIONS answered with header lines that never end
        Trickle,            // OPTIONS answered one byte every 200 ms
        UnfinishedFragment, // after PLAY: a fragmentation unit that starts and never ends
        EndlessFiller,      // after PLAY: filler units, all of one frame, that never end
        HugePicture,        // parameter sets and key frames of 8192 x 8192 pictures
        GarbageRtp,         // after PLAY: interleaved frames of random bytes
    };

    explicit HostileCamera(Attack attack);
    ~HostileCamera(); // stop()

    bool listen(QString *error);
    quint16 port() const { return m_port; }
    // Closes every connection and ends the threads.
    void stop();
    // Bytes of the attack sent so far (over all connections).
    qint64 attackBytes() const { return m_attackBytes; }

    // H.264 parameter sets and an IDR slice of a picture of that many macroblocks a side (no valid picture data).
    static QByteArray sequenceParameterSet(int widthInMacroblocks, int heightInMacroblocks);
    static QByteArray pictureParameterSet();
    static QByteArray idrSlice();

private:
    void acceptLoop();
    void serve(int fd);
    bool sendAll(int fd, const QByteArray &data, bool attack = false);
    bool sendFrame(int fd, const QByteArray &rtp);
    // Waits up to ms, or less when stopped; false when stopped.
    bool pause(int ms);

    const Attack m_attack;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopped{false};
    std::atomic<qint64> m_attackBytes{0};
    std::mutex m_mutex;
    std::condition_variable m_stopChanged;
    std::vector<int> m_connections;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};
