// The camera's stream port (default 1680, the identity's "ports.stream"): one live or playback stream per
// connection. A request (120 bytes live, 192 playback) is answered with the 40-byte acknowledgement, then frames
// follow, each behind a message head and a frame head (and, for playback, a media information block): video of
// the requested stream interleaved with G.711 A-law audio, paced in real time.
//
// Identity params "stream": {"codec": "h264" | "h265" (default h264), "paced": true, "audio": true,
//                            "fixtures": "<dir>"}.
// Fault switches, identity faults "stream":
//   "refuse": true            the acknowledgement carries a wrong type, then the connection is closed
//   "closeAfterAck": true     the connection is closed right after the acknowledgement
//   "stall": true             nothing is sent after "stallAfterFrames" frames (default 0); the connection stays
//   "trickleMs": n            after "trickleAfterFrames" frames (default 0) the next frame goes out one byte every
//                             n ms, the first at once; nothing follows it
//   "closeAfterFrames": n     the connection is closed after n frames
//   "wrongTypeEvery": n       every n-th frame goes out with message type 3
//   "oversizedEvery": n       every n-th frame announces and sends "oversizedLength" bytes (default 2097152 - 447)
//   "garbageAfterFrames": n   64 bytes of garbage follow the n-th frame, once
//   "playbackSkip": n         playback frames carry n skipped bytes (skip flag 1, count 2) in front of the payload
// Events (channel "stream"): "request" {type: "live"|"playback", channel, stream, begin, end, file}, and
// "bad request" {reason} for a request that is not understood (the connection is then closed).
#pragma once

#include "service.h"
#include "stream_media.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTimer>

namespace camsim {

class StreamService : public TcpService
{
    Q_OBJECT
public:
    using TcpService::TcpService;
    quint16 port() const override;
    void acceptConnection(QTcpSocket *socket) override;
};

// One connection of the stream port; a child of its socket.
class StreamSession : public QObject
{
    Q_OBJECT
public:
    StreamSession(Camera &camera, QTcpSocket *socket);

private:
    void onReadyRead();
    bool handleRequest(const QByteArray &request);
    void refuse(const QString &reason);
    void startFrames();
    void onTick();
    void fill();
    // Sends the next video frame and its audio; false when the stream has ended or stalls.
    bool sendNext();
    void sendFrame(int messageType, int payloadType, bool key, quint64 timestamp, const char *data, int length);
    QByteArray frameHeads(int messageType, int payloadType, bool key, quint64 timestamp, int length) const;
    void trickle(int intervalMs, const QByteArray &frame);

    Camera &m_camera;
    QTcpSocket *m_socket;
    QString m_from;
    QByteArray m_in;
    bool m_requested = false;
    bool m_playback = false;
    int m_channel = 0;
    int m_stream = 0;
    bool m_paced = true;
    bool m_audio = true;
    QJsonObject m_faults;
    std::shared_ptr<const StreamMedia> m_media;
    const VideoTrack *m_track = nullptr;
    QByteArray m_mediaInfo;
    quint64 m_sent = 0; // video frames sent
    size_t m_next = 0;  // next video frame of the track
    int m_audioPos = 0;
    bool m_stopped = false;
    QTimer m_timer;
    QByteArray m_trickle; // bytes of the trickled frame not sent yet
    QElapsedTimer m_clock;
};

} // namespace camsim
