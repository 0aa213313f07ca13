/*
 * Serves the camera's stream port. StreamService gives each accepted socket its own StreamSession.
 * The session buffers input until one whole request has arrived, checks its magic and its
 * type/length pair, then answers with an acknowledgement carrying a 20-byte media information
 * block. Frames then come either from a 5 ms precise timer that keeps pace with a clock, or, when
 * unpaced, from bytesWritten refills capped by a backlog. Each step goes through sendNext, which
 * applies the identity's fault switches. m_sent, the count of finished video frames, drives the
 * timestamps, the frame numbers, the pacing and every frame-count fault.
 */
#include "stream_service.h"

#include "camera.h"

#include <QtEndian>

namespace camsim {

namespace {

const char kMagic[4] = {'K', 'W', 'V', 'M'};
const int kHeadSize = 20;
const int kLiveRequestSize = 120;
const int kPlaybackRequestSize = 192;
// In unpaced mode, frames are queued only while less than this many bytes are still unwritten;
// bytesWritten resumes the filling.
const int kUnpacedBacklog = 2 * 1024 * 1024;

enum {
    LiveRequest = 0,
    LiveAck = 1,
    LiveFrame = 2,
    WrongType = 3,
    PlaybackRequest = 4,
    PlaybackAck = 5,
    PlaybackFrame = 6
};
enum { PayloadG711A = 8, PayloadH264 = 96, PayloadH265 = 97 };

void putBe16(char *p, quint16 v)
{
    qToBigEndian(v, p);
}

void putBe32(char *p, quint32 v)
{
    qToBigEndian(v, p);
}

// Layout: magic, then the big-endian length at 4, 0x0100 at 8 and the type at 10, with the skip
// flag and count at 12 and 13. The length counts this head and the fixed blocks after it but not a
// frame's payload: 40 for an acknowledgement (20 + 20 media info), 60 + skip for playback frame
// heads.
QByteArray messageHead(quint32 length, int type, quint8 skipFlag = 0, quint8 skipCount = 0)
{
    QByteArray head(kHeadSize, '\0');
    memcpy(head.data(), kMagic, 4);
    putBe32(head.data() + 4, length);
    putBe16(head.data() + 8, 0x0100);
    putBe16(head.data() + 10, quint16(type));
    head[12] = char(skipFlag);
    head[13] = char(skipCount);
    return head;
}

} // namespace

quint16 StreamService::port() const
{
    return camera().state().streamPort;
}

void StreamService::acceptConnection(QTcpSocket *socket)
{
    // The session is a child of the socket, so it is deleted along with the socket when the
    // disconnected signal triggers deleteLater.
    new StreamSession(camera(), socket);
}

StreamSession::StreamSession(Camera &camera, QTcpSocket *socket)
    : QObject(socket), m_camera(camera), m_socket(socket),
      m_from(endpointText(socket->peerAddress(), socket->peerPort()))
{
    connect(socket, &QTcpSocket::readyRead, this, &StreamSession::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &StreamSession::onTick);
}

void StreamSession::onReadyRead()
{
    // Once a request has been taken, further input is read and thrown away so that the buffer
    // cannot grow.
    m_in += m_socket->readAll();
    if (m_requested) {
        m_in.clear(); // a camera ignores what follows the request
        return;
    }
    if (m_in.size() < kHeadSize)
        return;
    if (memcmp(m_in.constData(), kMagic, 4) != 0)
        return refuse(QStringLiteral("bad magic"));
    const quint32 length = qFromBigEndian<quint32>(m_in.constData() + 4);
    const int type = qFromBigEndian<quint16>(m_in.constData() + 10);
    // Only two exact pairs pass: type 0 with 120 bytes, or type 4 with 192. For example, type 0
    // with length 192 is refused before the rest of the request arrives.
    if (!((type == LiveRequest && length == kLiveRequestSize) ||
          (type == PlaybackRequest && length == kPlaybackRequestSize)))
        return refuse(QStringLiteral("type %1 with length %2").arg(type).arg(length));
    // The length includes the 20-byte head, so the whole request is m_in.left(length).
    if (m_in.size() < int(length))
        return;
    // Set before handling so that nothing more is parsed, whether the stream then starts or the
    // connection is refused.
    m_requested = true;
    const QByteArray request = m_in.left(int(length));
    m_in.clear();
    if (!handleRequest(request))
        return;
    startFrames();
}

void StreamSession::refuse(const QString &reason)
{
    m_camera.logEvent(QStringLiteral("stream"), QStringLiteral("bad request"), m_from,
                      {{QStringLiteral("reason"), reason}});
    m_requested = true;
    m_socket->disconnectFromHost();
}

// Channel and stream are the bytes at 20 and 21. For playback, begin and end are little-endian at
// 120 and 124, and the file name fills up to 64 bytes from 128, stopping at the first NUL.
bool StreamSession::handleRequest(const QByteArray &request)
{
    const uchar *r = reinterpret_cast<const uchar *>(request.constData());
    m_playback = qFromBigEndian<quint16>(r + 10) == PlaybackRequest;
    m_channel = r[20];
    m_stream = r[21];
    QJsonObject fields{{QStringLiteral("type"), m_playback ? QStringLiteral("playback") : QStringLiteral("live")},
                       {QStringLiteral("channel"), m_channel},
                       {QStringLiteral("stream"), m_stream}};
    if (m_playback) {
        fields.insert(QStringLiteral("begin"), qint32(qFromLittleEndian<quint32>(r + 120)));
        fields.insert(QStringLiteral("end"), qint32(qFromLittleEndian<quint32>(r + 124)));
        fields.insert(QStringLiteral("file"),
                      QString::fromUtf8(request.constData() + 128, int(qstrnlen(request.constData() + 128, 64))));
    }
    m_camera.logEvent(QStringLiteral("stream"), QStringLiteral("request"), m_from, fields);

    // Params and faults are read once per request, so changes to the camera affect only later
    // connections.
    const QJsonObject params = m_camera.state().params.value(QStringLiteral("stream")).toObject();
    m_faults = m_camera.fault(QStringLiteral("stream"));
    m_paced = params.value(QStringLiteral("paced")).toBool(true);
    m_audio = params.value(QStringLiteral("audio")).toBool(true);
    const int codec = params.value(QStringLiteral("codec")).toString() == QLatin1String("h265") ? 1 : 0;
    QString folder = params.value(QStringLiteral("fixtures")).toString();
    if (folder.isEmpty())
        folder = defaultFixtureFolder();
    QString error;
    m_media = loadStreamMedia(folder, &error);
    // A stream index above 1 is refused, yet it still maps to the main track, so the wrong-type
    // acknowledgement carries the main stream's sizes.
    const bool refused = m_faults.value(QStringLiteral("refuse")).toBool() || m_stream > 1 || !m_media;
    if (!m_media)
        m_camera.logEvent(QStringLiteral("stream"), QStringLiteral("fixture error"), m_from,
                          {{QStringLiteral("error"), error}});
    else
        m_track = &m_media->video[codec][m_stream > 1 ? 0 : m_stream];

    // Media information: audio channels and bits, audio rate, picture width and height, frame rate.
    m_mediaInfo = QByteArray(20, '\0');
    // One audio channel and 16 bits. Without media, the width, height and frame rate stay zero.
    m_mediaInfo[2] = 1;
    m_mediaInfo[3] = 16;
    putBe32(m_mediaInfo.data() + 4, 8000);
    if (m_track) {
        putBe32(m_mediaInfo.data() + 8, quint32(m_track->width));
        putBe32(m_mediaInfo.data() + 12, quint32(m_track->height));
        putBe32(m_mediaInfo.data() + 16, quint32(m_media->fps));
    }
    const int ackType = refused ? WrongType : (m_playback ? PlaybackAck : LiveAck);
    m_socket->write(messageHead(40, ackType) + m_mediaInfo);
    if (refused || m_faults.value(QStringLiteral("closeAfterAck")).toBool()) {
        m_socket->disconnectFromHost();
        return false;
    }
    return true;
}

// Paced mode polls the clock every 5 ms and sends the first frame at once; unpaced mode refills on
// every bytesWritten signal.
void StreamSession::startFrames()
{
    m_clock.start();
    if (m_paced) {
        m_timer.start(5);
        onTick();
    } else {
        connect(m_socket, &QTcpSocket::bytesWritten, this, &StreamSession::fill);
        fill();
    }
}

void StreamSession::onTick()
{
    // The number of frames that should be out by now, counting the frame due at time 0; for
    // example, at 25 fps after 1000 ms, 25 × 1000 / 1000 + 1 = 26.
    const quint64 due = quint64(m_clock.elapsed()) * quint64(m_media->fps) / 1000 + 1;
    // After a long hold-up (a busy machine), resume the pace instead of sending a burst.
    if (due > m_sent + quint64(m_media->fps))
        m_sent = due - 1;
    // Each false return of sendNext also sets m_stopped, so the loop always ends.
    while (!m_stopped && m_sent < due) {
        if (!sendNext())
            m_timer.stop();
    }
}

void StreamSession::fill()
{
    while (!m_stopped && m_socket->state() == QAbstractSocket::ConnectedState &&
           m_socket->bytesToWrite() < kUnpacedBacklog) {
        if (!sendNext())
            break;
    }
}

bool StreamSession::sendNext()
{
    // With "stall" and the default stallAfterFrames of 0, not a single frame is sent.
    const int stallAfter = m_faults.value(QStringLiteral("stallAfterFrames")).toInt(0);
    if (m_faults.value(QStringLiteral("stall")).toBool() && m_sent >= quint64(stallAfter)) {
        m_stopped = true;
        return false;
    }
    if (m_next >= m_track->frames.size()) {
        if (m_playback) {
            m_stopped = true;
            m_socket->disconnectFromHost();
            return false;
        }
        m_next = 0;
    }
    const AccessUnit &unit = m_track->frames[m_next++];
    // Milliseconds derived from the frame count; for example, frame 3 at 25 fps gets 120, and the
    // audio of that frame shares the timestamp.
    const quint64 timestamp = m_sent * 1000 / quint64(m_media->fps);
    const quint64 number = m_sent + 1;
    const int videoType =
        m_track == &m_media->video[1][0] || m_track == &m_media->video[1][1] ? PayloadH265 : PayloadH264;
    const int frameType = m_playback ? PlaybackFrame : LiveFrame;
    const int trickleMs = m_faults.value(QStringLiteral("trickleMs")).toInt(0);
    // The frame due once trickleAfterFrames is reached goes out with its heads but without audio,
    // and the session stops.
    if (trickleMs > 0 && m_sent >= quint64(m_faults.value(QStringLiteral("trickleAfterFrames")).toInt(0))) {
        m_stopped = true;
        const int length = int(unit.bytes.size());
        trickle(trickleMs, frameHeads(frameType, videoType, unit.key, timestamp, length) +
                               QByteArray(reinterpret_cast<const char *>(unit.bytes.data()), length));
        return false;
    }
    // True on the n-th, 2n-th and later frames, counting from 1; for example, n = 3 hits frames 3,
    // 6 and 9, and n ≤ 0 never hits.
    auto every = [this, number](const char *key) {
        const int n = m_faults.value(QLatin1String(key)).toInt(0);
        return n > 0 && number % quint64(n) == 0;
    };
    // Zero bytes replace this video frame, but the track index has already advanced past the real
    // one.
    if (every("oversizedEvery")) {
        const int length = m_faults.value(QStringLiteral("oversizedLength")).toInt(2097152 - 447);
        sendFrame(frameType, videoType, false, timestamp, QByteArray(qMax(0, length), '\0').constData(), length);
    } else {
        sendFrame(every("wrongTypeEvery") ? WrongType : frameType, videoType, unit.key, timestamp,
                  reinterpret_cast<const char *>(unit.bytes.data()), int(unit.bytes.size()));
    }
    if (m_audio && !m_media->audio.isEmpty()) {
        // One A-law byte per sample; at 25 fps this gives 320 bytes per frame. The audio wraps
        // around, so with 1000 bytes at position 900 the chunk takes 100 bytes and then 220 from
        // the start.
        const int chunk = 8000 / m_media->fps;
        QByteArray samples;
        while (samples.size() < chunk) {
            const int n = qMin(chunk - samples.size(), m_media->audio.size() - m_audioPos);
            samples += m_media->audio.mid(m_audioPos, n);
            m_audioPos = (m_audioPos + n) % m_media->audio.size();
        }
        sendFrame(frameType, PayloadG711A, false, timestamp, samples.constData(), samples.size());
    }
    // Counted after the video and the audio, so the garbage and close faults compare against
    // completed frames; the default of -1 for garbageAfterFrames never matches.
    ++m_sent;
    if (m_faults.value(QStringLiteral("garbageAfterFrames")).toInt(-1) == int(m_sent))
        m_socket->write(QByteArray(64, char(0xa5)));
    const int closeAfter = m_faults.value(QStringLiteral("closeAfterFrames")).toInt(0);
    if (closeAfter > 0 && m_sent >= quint64(closeAfter)) {
        m_stopped = true;
        m_socket->disconnectFromHost();
        return false;
    }
    return true;
}

void StreamSession::sendFrame(int messageType, int payloadType, bool key, quint64 timestamp, const char *data,
                              int length)
{
    m_socket->write(frameHeads(messageType, payloadType, key, timestamp, length));
    m_socket->write(data, length);
}

// The frame head holds '$', the channel, the payload type and the key flag, then big-endian
// fields: the 64-bit timestamp at 4, the frame number m_sent + 1 at 12 (shared by the video and
// its audio) and the payload length at 16. Playback adds the media info and skip filler bytes of
// 0x5a.
QByteArray StreamSession::frameHeads(int messageType, int payloadType, bool key, quint64 timestamp, int length) const
{
    const int skip = m_playback ? qMax(0, m_faults.value(QStringLiteral("playbackSkip")).toInt(0)) : 0;
    QByteArray heads = m_playback ? messageHead(quint32(60 + skip), messageType, skip > 0 ? 1 : 0, skip > 0 ? 2 : 0)
                                  : messageHead(40, messageType);
    QByteArray frameHead(kHeadSize, '\0');
    frameHead[0] = '$';
    frameHead[1] = char(m_channel);
    frameHead[2] = char(payloadType);
    frameHead[3] = key ? 1 : 0;
    qToBigEndian(timestamp, frameHead.data() + 4);
    putBe32(frameHead.data() + 12, quint32(m_sent + 1));
    putBe32(frameHead.data() + 16, quint32(length));
    heads += frameHead;
    if (m_playback) {
        heads += m_mediaInfo;
        heads += QByteArray(skip, '\x5a');
    }
    return heads;
}

// The timer is a child of the session; the first byte goes out at once, and the timer stops when
// m_trickle is empty.
void StreamSession::trickle(int intervalMs, const QByteArray &frame)
{
    m_trickle = frame;
    auto *timer = new QTimer(this);
    const auto sendOne = [this, timer] {
        if (m_trickle.isEmpty())
            return timer->stop();
        m_socket->write(m_trickle.constData(), 1);
        m_trickle.remove(0, 1);
    };
    connect(timer, &QTimer::timeout, this, sendOne);
    timer->start(intervalMs);
    sendOne();
}

CAMSIM_REGISTER_TCP_SERVICE(StreamService)

} // namespace camsim
