/*
 * Serves a single video stream over RTSP, with RTP interleaved on the same TCP connection.
 * RtspService creates one RtspSession per accepted socket. The session buffers incoming bytes,
 * skips the client's interleaved frames and answers each parsed request in handle. DESCRIBE and
 * SETUP load the fixture track lazily, SETUP fixes the channel and session id, and PLAY starts a 5
 * ms timer that sends frames at the fixture's frame rate. Camera faults can force a status, close
 * the connection after DESCRIBE or stall playback.
 */
#include "rtsp_service.h"

#include "camera.h"
#include "http_service.h"

#include <QRandomGenerator>
#include <QTcpSocket>
#include <QtEndian>

namespace camsim {

namespace {

constexpr int kMaxHead = 16 * 1024;
constexpr int kMaxBody = 64 * 1024;
// Once more than this much output is queued, sendNext drops frames.
constexpr qint64 kMaxBacklog = 4 * 1024 * 1024;
// RTP timestamps tick at 90 kHz.
constexpr int kRtpClock = 90000;
// The only path served; sub-paths such as /mpeg4cif/trackID=1 are accepted too.
const QByteArray kPath = "/mpeg4cif";

} // namespace

struct RtspRequest {
    QByteArray method;
    QByteArray url;
    QByteArray path; // of the URL, without query
    QList<QPair<QByteArray, QByteArray>> headers;

    // First header of that name, compared without regard to case; empty when absent.
    QByteArray header(const QByteArray &name) const
    {
        // Names are compared without regard to case, and the first match wins.
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return QByteArray();
    }
    // The session id that the request names, without its parameters.
    QByteArray session() const { return header("Session").split(';').first().trimmed(); }
};

namespace {

// 0: incomplete; > 0: the number of bytes the request took; -1: not an RTSP request (*why says how).
int parseRequest(const QByteArray &data, RtspRequest *request, QString *why)
{
    const int end = data.indexOf("\r\n\r\n");
    // With no blank line yet and a buffer within kMaxHead, the caller waits for more bytes. A
    // missing terminator past the limit, or a head longer than the limit, is rejected.
    if (end < 0 || end > kMaxHead) {
        if (end < 0 && data.size() <= kMaxHead)
            return 0;
        *why = QStringLiteral("head over %1 bytes").arg(kMaxHead);
        return -1;
    }
    // Splitting on '\n' and trimming each line also strips the '\r'.
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> parts = lines.first().trimmed().split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || !parts[2].startsWith("RTSP/1.")) {
        *why = QStringLiteral("request line \"%1\"").arg(QString::fromLatin1(lines.first().trimmed().left(80)));
        return -1;
    }
    RtspRequest r;
    r.method = parts[0];
    r.url = parts[1];
    const int scheme = r.url.indexOf("://");
    const int slash = scheme < 0 ? -1 : r.url.indexOf('/', scheme + 3);
    r.path = slash < 0 ? QByteArray("/") : r.url.mid(slash);
    if (r.path.contains('?'))
        r.path.truncate(r.path.indexOf('?'));
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0) {
            *why = QStringLiteral("header line without a name");
            return -1;
        }
        r.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    bool ok = true;
    const QByteArray lengthText = r.header("Content-Length");
    // A missing Content-Length counts as 0.
    const int length = lengthText.isEmpty() ? 0 : lengthText.toInt(&ok);
    if (!ok || length < 0 || length > kMaxBody) {
        *why = QStringLiteral("Content-Length \"%1\"").arg(QString::fromLatin1(lengthText.left(20)));
        return -1;
    }
    // Returning 0 until the whole body has arrived makes the caller keep its buffer. The body is
    // counted in the result but is not kept in the request.
    if (data.size() < end + 4 + length)
        return 0;
    *request = r;
    return end + 4 + length;
}

} // namespace

RtspService::RtspService(Camera &camera) : TcpService(camera)
{
    m_clock.start();
}

quint16 RtspService::port() const
{
    return camera().config().rtspPort;
}

void RtspService::acceptConnection(QTcpSocket *socket)
{
    // The session's QObject parent is the socket, and the socket deletes itself on disconnect,
    // which also deletes the session.
    new RtspSession(*this, socket);
}

RtspSession::RtspSession(RtspService &service, QTcpSocket *socket)
    : QObject(socket), m_service(service), m_camera(service.camera()), m_socket(socket),
      m_from(endpointText(socket->peerAddress(), socket->peerPort()))
{
    // The SSRC, first sequence number and timestamp base are all random per session.
    m_rtp.ssrc = QRandomGenerator::global()->generate();
    m_rtp.sequence = quint16(QRandomGenerator::global()->generate());
    m_timestampBase = QRandomGenerator::global()->generate();
    connect(socket, &QTcpSocket::readyRead, this, &RtspSession::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RtspSession::onTick);
}

void RtspSession::onReadyRead()
{
    m_in += m_socket->readAll();
    // Several pipelined requests in one read are handled in turn. The loop stops once the socket
    // is no longer connected.
    while (!m_in.isEmpty() && m_socket->state() == QAbstractSocket::ConnectedState) {
        if (m_in[0] == '$') {
            // Interleaved data from the client (its RTCP reports): skipped.
            if (m_in.size() < 4)
                return;
            // An interleaved frame is '$', a channel byte and a big-endian 16-bit length, followed
            // by that many bytes.
            const int length = qFromBigEndian<quint16>(m_in.constData() + 2);
            if (m_in.size() < 4 + length)
                return;
            m_in.remove(0, 4 + length);
            continue;
        }
        RtspRequest request;
        QString why;
        const int used = parseRequest(m_in, &request, &why);
        if (used == 0)
            return;
        if (used < 0) {
            m_camera.logEvent(QStringLiteral("rtsp"), QStringLiteral("bad request"), m_from,
                              {{QStringLiteral("reason"), why}});
            m_socket->write("RTSP/1.0 400 Bad Request\r\n\r\n");
            m_socket->disconnectFromHost();
            return;
        }
        m_in.remove(0, used);
        if (!handle(request)) {
            m_timer.stop();
            m_socket->disconnectFromHost();
            return;
        }
    }
}

bool RtspSession::handle(const RtspRequest &r)
{
    // A positive fault status overrides every other check, including OPTIONS. The rest run in
    // order: OPTIONS without credentials, unknown method (501), credentials (401), then path
    // (404).
    const QJsonObject faults = m_camera.fault(QStringLiteral("rtsp"));
    static const QList<QByteArray> known = {"OPTIONS", "DESCRIBE", "SETUP", "PLAY", "TEARDOWN", "GET_PARAMETER"};
    QString user;
    const auto authorised = [&] {
        const QByteArray value = r.header("Authorization");
        if (!value.startsWith("Basic "))
            return false;
        // Only Basic credentials are accepted. They split at the first colon, so a password may
        // itself contain colons.
        const QByteArray decoded = QByteArray::fromBase64(value.mid(6).trimmed());
        const int colon = decoded.indexOf(':');
        if (colon < 0 || !m_camera.acceptsCredentials(QString::fromUtf8(decoded.left(colon)),
                                                      QString::fromUtf8(decoded.mid(colon + 1))))
            return false;
        user = QString::fromUtf8(decoded.left(colon));
        return true;
    };

    int status = 200;
    QByteArray headers;
    QByteArray body;
    bool keepOpen = true;
    bool startPlaying = false;
    // Built from the session id as it is before this request, so SETUP writes its own Session
    // header.
    const QByteArray sessionHeader = "Session: " + m_sessionId + "\r\n";
    if (faults.value(QStringLiteral("status")).toInt() > 0) {
        status = faults.value(QStringLiteral("status")).toInt();
    } else if (r.method == "OPTIONS") {
        headers = "Public: " + known.join(", ") + "\r\n";
    } else if (!known.contains(r.method)) {
        status = 501;
    } else if (!authorised()) {
        status = 401;
        headers = "WWW-Authenticate: Basic realm=\"camsim\"\r\n";
    } else if (r.path != kPath && !r.path.startsWith(kPath + '/')) {
        status = 404;
    } else if (r.method == "DESCRIBE") {
        QString error;
        if (!loadTrack(&error)) {
            m_camera.logEvent(QStringLiteral("rtsp"), QStringLiteral("fixture error"), m_from,
                              {{QStringLiteral("error"), error}});
            status = 500;
        } else {
            body = describe();
            headers = "Content-Type: application/sdp\r\nContent-Base: rtsp://" +
                      m_socket->localAddress().toString().toLatin1() + ':' + QByteArray::number(m_socket->localPort()) +
                      kPath + "/\r\n";
        }
        // Applies even when loading failed.
        keepOpen = !faults.value(QStringLiteral("closeAfterDescribe")).toBool();
    } else if (r.method == "SETUP") {
        const QByteArray transport = r.header("Transport");
        const int at = transport.indexOf("interleaved=");
        const QList<QByteArray> channels =
            at < 0 ? QList<QByteArray>() : transport.mid(at + 12).split(';').first().split('-');
        bool ok = false;
        // "interleaved=0-1" gives channel 0. The limit of 254 leaves room for the reply's channel
        // + 1.
        const int channel = channels.isEmpty() ? -1 : channels.first().toInt(&ok);
        QString error;
        if (!transport.contains("RTP/AVP/TCP") || !ok || channel < 0 || channel > 254) {
            status = 461;
        } else if (!m_sessionId.isEmpty() && !r.session().isEmpty() && r.session() != m_sessionId) {
            status = 454;
        } else if (!loadTrack(&error)) {
            status = 500;
        } else {
            m_channel = channel;
            // The id stays the same for later SETUPs on this connection.
            if (m_sessionId.isEmpty())
                m_sessionId = QByteArray::number(QRandomGenerator::global()->generate(), 16).toUpper();
            headers = "Transport: RTP/AVP/TCP;unicast;interleaved=" + QByteArray::number(channel) + '-' +
                      QByteArray::number(channel + 1) + ";ssrc=" + QByteArray::number(m_rtp.ssrc, 16).toUpper() +
                      "\r\nSession: " + m_sessionId + ";timeout=60\r\n";
        }
    } else if (m_sessionId.isEmpty() || r.session() != m_sessionId) {
        // The remaining methods need the matching session, except that GET_PARAMETER with no
        // Session header is answered 200.
        status = r.method == "GET_PARAMETER" && r.session().isEmpty() ? 200 : 454;
    } else if (r.method == "PLAY") {
        if (m_channel < 0) {
            // PLAY before a successful SETUP has no channel yet.
            status = 455;
        } else {
            headers = sessionHeader + "Range: npt=0.000-\r\nRTP-Info: url=" + r.url +
                      ";seq=" + QByteArray::number(m_rtp.sequence) + ";rtptime=" + QByteArray::number(m_timestampBase) +
                      "\r\n";
            // A repeated PLAY answers again but does not restart sending.
            startPlaying = !m_playing;
        }
    } else if (r.method == "TEARDOWN") {
        headers = sessionHeader;
        keepOpen = false;
    } else {
        headers = sessionHeader;
    }

    m_camera.logEvent(QStringLiteral("rtsp"), QStringLiteral("request"), m_from,
                      {{QStringLiteral("method"), QString::fromUtf8(r.method)},
                       {QStringLiteral("path"), QString::fromUtf8(r.path)},
                       {QStringLiteral("user"), user},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("cseq"), QString::fromUtf8(r.header("CSeq"))}});
    QByteArray reply = "RTSP/1.0 " + QByteArray::number(status) + ' ' + statusReason(status) +
                       "\r\nCSeq: " + r.header("CSeq") + "\r\nServer: camsim\r\n" + headers;
    if (!body.isEmpty())
        reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    m_socket->write(reply + "\r\n" + body);
    // The reply is written before any media, so it comes first on the socket.
    if (startPlaying)
        play();
    return keepOpen;
}

bool RtspSession::loadTrack(QString *error)
{
    // The track is cached once loaded; the codec comes from the stream parameters and falls back
    // to H.264 for any value other than "h265".
    if (m_track)
        return true;
    const QJsonObject params = m_camera.state().params.value(QStringLiteral("stream")).toObject();
    m_codec =
        params.value(QStringLiteral("codec")).toString() == QLatin1String("h265") ? VideoCodec::H265 : VideoCodec::H264;
    QString folder = params.value(QStringLiteral("fixtures")).toString();
    if (folder.isEmpty())
        folder = defaultFixtureFolder();
    m_media = loadStreamMedia(folder, error);
    if (!m_media)
        return false;
    m_track = &m_media->video[m_codec == VideoCodec::H264 ? 0 : 1][1];
    return true;
}

QByteArray RtspSession::describe() const
{
    const QList<QByteArray> sets = parameterSets(m_track->frames.front().bytes, m_codec);
    QByteArray format;
    if (m_codec == VideoCodec::H264) {
        const QByteArray sps = sets[0];
        format = "a=rtpmap:96 H264/90000\r\na=fmtp:96 packetization-mode=1;profile-level-id=" +
                 sps.mid(1, 3).toHex().toUpper() + ";sprop-parameter-sets=" + sps.toBase64() + ',' +
                 sets[1].toBase64() + "\r\n";
    } else {
        format = "a=rtpmap:96 H265/90000\r\na=fmtp:96 sprop-vps=" + sets[0].toBase64() +
                 ";sprop-sps=" + sets[1].toBase64() + ";sprop-pps=" + sets[2].toBase64() + "\r\n";
    }
    const QByteArray address = m_socket->localAddress().toString().toLatin1();
    return "v=0\r\no=- " + QByteArray::number(m_rtp.ssrc) + " 1 IN IP4 " + address +
           "\r\ns=camsim sub stream\r\nc=IN IP4 0.0.0.0\r\nt=0 0\r\na=control:*\r\na=range:npt=0-\r\n"
           "m=video 0 RTP/AVP 96\r\n" +
           format + "a=framerate:" + QByteArray::number(m_media->fps) + "\r\na=control:trackID=1\r\n";
}

void RtspSession::play()
{
    m_playing = true;
    // Under the stall fault, the session counts as playing but no timer is started, so no media is
    // sent.
    if (m_camera.faultFlag(QStringLiteral("rtsp"), QStringLiteral("stall")))
        return;
    // Join the camera's running picture, as a live camera does.
    m_next = size_t(m_service.liveMs() * m_media->fps / 1000) % m_track->frames.size();
    // The pacing clock restarts here, so the immediate onTick finds one frame due.
    m_clock.start();
    m_timer.start(5);
    onTick();
}

void RtspSession::onTick()
{
    const quint64 fps = quint64(m_media->fps);
    // At 25 fps and 130 ms elapsed, 4 frames are due; m_sent counts every frame taken, including
    // dropped ones.
    const quint64 due = quint64(m_clock.elapsed()) * fps / 1000 + 1;
    // After a long hold-up (a busy machine), resume the pace instead of sending a burst.
    if (due > m_sent + fps)
        m_sent = due - 1;
    while (m_sent < due && m_socket->state() == QAbstractSocket::ConnectedState)
        sendNext();
}

void RtspSession::sendNext()
{
    const AccessUnit &unit = m_track->frames[m_next];
    m_next = (m_next + 1) % m_track->frames.size();
    // The timestamp follows the frame count, not the wall clock: at 25 fps each frame adds 3600
    // ticks.
    const quint32 timestamp = m_timestampBase + quint32(m_sent * kRtpClock / quint64(m_media->fps));
    ++m_sent;
    // A live camera drops what its viewer does not take in time.
    if (m_socket->bytesToWrite() > kMaxBacklog)
        return;
    for (const QByteArray &packet : packAccessUnit(unit.bytes, m_codec, timestamp, &m_rtp)) {
        // Each RTP packet goes out behind a 4-byte interleaved head carrying the SETUP channel and
        // the packet length.
        char frame[4] = {'$', char(m_channel), 0, 0};
        qToBigEndian(quint16(packet.size()), frame + 2);
        m_socket->write(frame, 4);
        m_socket->write(packet);
    }
}

CAMSIM_REGISTER_TCP_SERVICE(RtspService)

} // namespace camsim
