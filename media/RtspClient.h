// The client side of one RTSP/1.0 conversation with a camera over one TCP connection, RTP interleaved on it
// (RTP/AVP/TCP): OPTIONS, DESCRIBE, SETUP of the first H.264 or H.265 video track, PLAY, then keep-alives, with Basic
// or Digest authorization when the camera asks for it. It only works on bytes and the time it is given (no socket,
// no clock), so the session feeds it and a fuzz target can too.
//
// Whatever the camera sends, what the client holds stays bounded: a message head kMaxHeadBytes, a body
// kMaxBodyBytes, an interleaved frame 64 KiB (its length field), a video frame in assembly
// RtpDepacketizer::kMaxUnitBytes. Past a bound, on a reply that is not "200", on bytes that are no RTSP, when a
// reply is not complete replyTimeoutMs after its request, or when the camera does not offer RTP over TCP (a SETUP
// answer without an interleaved channel, or 461), the conversation fails with a reason. Reasons and requests
// never carry the user information of the address.
#pragma once

#include "RtpDepacketizer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class RtspClient
{
public:
    static constexpr int kMaxHeadBytes = 32 * 1024;
    static constexpr int kMaxBodyBytes = 64 * 1024;

    enum class Phase { Idle, Options, Describe, Setup, Play, Playing, Failed };

    // location: "rtsp://[user[:password]@]host[:port]/path", user and password percent-encoded; the client has
    // failed at once when it is no such address.
    RtspClient(const QString &location, qint64 replyTimeoutMs);
    ~RtspClient();

    // Queues OPTIONS, once. False when the client has failed or started already.
    bool start(qint64 nowMs);
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

    // Bytes from the camera. False once the conversation failed; nothing is taken after that.
    bool receive(const char *data, size_t size, qint64 nowMs);
    // Fails the conversation when a reply is overdue and queues a keep-alive when one is due. False once failed.
    bool tick(qint64 nowMs);
    // When tick() has something to do next; -1: nothing pending.
    qint64 nextTickMs() const;
    // The requests queued so far, to be sent in order.
    QByteArray takeOutgoing();
    // Queues TEARDOWN when a session was set up (the caller sends it on its way out, without waiting).
    void teardown();

    Phase phase() const { return m_phase; }
    bool failed() const { return m_phase == Phase::Failed; }
    QString error() const { return m_error; }

    // From the answer to DESCRIBE on: the track's codec and its parameter sets from the description (Annex B, may
    // be empty).
    VideoCodec codec() const { return m_codec; }
    QByteArray parameterSets() const { return m_parameterSets; }
    // Video frames completed so far, oldest first.
    std::vector<AccessUnit> takeUnits();

private:
    struct Request {
        int cseq = 0;
        QByteArray method;
        QByteArray url;
        QByteArray headers; // extra header lines
        qint64 sentMs = 0;
        int authTries = 0;
        bool keepAlive = false;
    };
    struct Message;

    void send(const QByteArray &method, const QByteArray &url, const QByteArray &headers, qint64 nowMs,
              int authTries = 0, bool keepAlive = false);
    bool parseLocation(const QString &location);
    bool fail(const QString &why);
    // One message or interleaved frame from the front of the input; false when more bytes are needed (or failed).
    bool takeOne(qint64 nowMs);
    void onReply(const Message &reply, qint64 nowMs);
    void onFrame(int channel, const uint8_t *data, size_t size);
    bool retryWithAuthorization(const Request &request, const Message &reply, qint64 nowMs);
    QByteArray authorization(const QByteArray &method, const QByteArray &url);
    bool readDescription(const Message &reply, const QByteArray &requestUrl);
    bool readSetup(const Message &reply);

    const qint64 m_replyTimeoutMs;
    Phase m_phase = Phase::Idle;
    QString m_error;

    QString m_host;
    quint16 m_port = 554;
    QByteArray m_url; // without user information
    QByteArray m_user;
    QByteArray m_password;

    QByteArray m_in;
    int m_pos = 0;      // start of what is not taken yet
    int m_scanned = 0;  // bytes after m_pos already searched for the end of a head
    int m_headEnd = -1; // end of the head at m_pos whose body is still incomplete
    QByteArray m_out;
    int m_cseq = 0;
    QList<Request> m_pending;

    // Authorization: the camera's challenge, once it sent one.
    QByteArray m_scheme; // "Basic", "Digest" or empty
    QByteArray m_realm;
    QByteArray m_nonce;
    QByteArray m_opaque;
    bool m_qopAuth = false;
    int m_nonceCount = 0;

    VideoCodec m_codec = VideoCodec::H264;
    int m_payloadType = -1;
    QByteArray m_parameterSets;
    QByteArray m_trackUrl;
    QByteArray m_aggregateUrl;
    QByteArray m_session;
    int m_channel = 0;
    bool m_getParameter = false;
    qint64 m_keepAliveMs = 30000;
    qint64 m_nextKeepAlive = -1;
    std::unique_ptr<RtpDepacketizer> m_depacketizer;
};
