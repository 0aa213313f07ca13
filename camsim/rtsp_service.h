// The camera's RTSP server (RTSP/1.0 with RTP over TCP, interleaved), on the port the identity's "ports" give as
// "rtsp" (the programs use 554); without it nothing listens. It serves the sub-stream fixture at the path
// "/mpeg4cif" (and its track "/mpeg4cif/trackID=1") as a live camera does: every session joins the camera's own
// running clock, so a new viewer starts wherever the picture is and waits for the next key frame.
//
// Methods: OPTIONS; DESCRIBE (SDP with the parameter sets), SETUP (only "RTP/AVP/TCP" with "interleaved"; 461
// otherwise), PLAY, TEARDOWN, GET_PARAMETER (keep-alive). Every method but OPTIONS needs Basic authorization with one
// of the camera's accounts (401 with a Basic challenge otherwise). RTCP that the client sends interleaved is read and
// ignored.
//
// Identity params "stream": {"codec": "h264" | "h265" (default h264), "fixtures": "<dir>"} as for the stream port.
// Fault switches, identity faults "rtsp":
//   "status": n                 every request is answered with status n
//   "closeAfterDescribe": true  the connection is closed right after the answer to DESCRIBE
//   "stall": true               PLAY is answered, then nothing is sent; the connection stays open
// Events (channel "rtsp"): "request" {method, path, user (the account that authorised it, "" when none), status,
// cseq}; "bad request" {reason} for bytes that are no RTSP request (answered 400, then the connection is closed).
#pragma once

#include "rtp_packer.h"
#include "service.h"
#include "stream_media.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTimer>

namespace camsim {

class RtspService : public TcpService
{
    Q_OBJECT
public:
    explicit RtspService(Camera &camera);
    quint16 port() const override;
    void acceptConnection(QTcpSocket *socket) override;

    // Milliseconds on the camera's live clock, which runs from the service's start.
    qint64 liveMs() const { return m_clock.elapsed(); }

private:
    QElapsedTimer m_clock;
};

struct RtspRequest;

// One connection of the RTSP port; a child of its socket.
class RtspSession : public QObject
{
    Q_OBJECT
public:
    RtspSession(RtspService &service, QTcpSocket *socket);

private:
    void onReadyRead();
    // Answers one request; false when the connection is to be closed.
    bool handle(const RtspRequest &request);
    bool loadTrack(QString *error);
    QByteArray describe() const;
    void play();
    void onTick();
    void sendNext();

    RtspService &m_service;
    Camera &m_camera;
    QTcpSocket *m_socket;
    QString m_from;
    QByteArray m_in;
    QByteArray m_sessionId;
    int m_channel = -1; // interleaved channel of RTP, -1 before SETUP
    bool m_playing = false;
    std::shared_ptr<const StreamMedia> m_media;
    const VideoTrack *m_track = nullptr;
    VideoCodec m_codec = VideoCodec::H264;
    RtpStream m_rtp;
    quint32 m_timestampBase = 0;
    size_t m_next = 0;  // next access unit of the track
    quint64 m_sent = 0; // access units sent since PLAY
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace camsim
