// camsim's RTSP server on port 554 (in a network namespace of the test's own), spoken to byte by byte: the answers
// and their log lines, the RTP it sends decoded back to pictures, its faults; and the RTP packing on its own.
#include "camsim_process.h"
#include "rtp_packer.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

extern "C" {
#include <libavcodec/avcodec.h>
}

using namespace camsim;

namespace {

// Bound in milliseconds for every wait on the server, 30 s.
const int kBoundMs = 30000;
// The password itself contains a colon; Basic credentials split at the first colon, so the user is
// admin and the password pa:ss.
const QByteArray kGoodAuth = "Authorization: Basic " + QByteArray("admin:pa:ss").toBase64();

// One identity, C1, on loopback address 1 with RTSP on port 554 and one account; params go
// straight into the identity, and faults are nested under "rtsp".
QJsonObject scenario(const QJsonObject &params = {}, const QJsonObject &faults = {})
{
    const QJsonObject identity{{"id", "C1"},
                               {"address", CamsimProcess::loopbackAddress(1)},
                               {"ports", QJsonObject{{"rtsp", 554}}},
                               {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", "pa:ss"}}}},
                               {"params", params},
                               {"faults", QJsonObject{{"rtsp", faults}}}};
    return QJsonObject{{"identities", QJsonArray{identity}}};
}

// A blocking RTSP client over one connection; interleaved packets that arrive meanwhile are queued.
class RtspClient
{
public:
    bool open()
    {
        m_socket.connectToHost(CamsimProcess::loopbackAddress(1), 554);
        return m_socket.waitForConnected(kBoundMs);
    }

    // Sends "method url" with the extra header lines; the reply's status (-1 when none came), head and body.
    int request(const QByteArray &method, const QByteArray &path, const QByteArray &headers = QByteArray(),
                QByteArray *head = nullptr, QByteArray *body = nullptr)
    {
        const QByteArray url = "rtsp://" + CamsimProcess::loopbackAddress(1).toLatin1() + ":554" + path;
        // m_cseq is raised before it is sent, so the first request carries CSeq 1; each header
        // line in headers must end in "\r\n", and the final "\r\n" closes the head.
        m_socket.write(method + ' ' + url + " RTSP/1.0\r\nCSeq: " + QByteArray::number(++m_cseq) + "\r\n" + headers +
                       "\r\n");
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            // Packets that arrived before or between replies are moved into m_packets first, so a
            // reply can only be found at the front of m_in.
            skipPackets();
            const int end = m_in.indexOf("\r\n\r\n");
            // A '$' still at the front means skipPackets stopped at a packet that is not complete
            // yet, so no reply can be parsed before more bytes arrive.
            if (end >= 0 && !m_in.startsWith('$')) {
                // The head keeps the last header line's "\r\n" but drops the blank line.
                const QByteArray replyHead = m_in.left(end + 2);
                const int at = replyHead.indexOf("Content-Length: ");
                // 16 is the length of "Content-Length: "; for example "Content-Length: 512\r\n"
                // gives 512, and a head with no such header has no body.
                const int length = at < 0 ? 0 : replyHead.mid(at + 16).split('\r').first().toInt();
                // end + 4 is the first body byte, so the reply is taken only once its whole body
                // has arrived.
                if (m_in.size() >= end + 4 + length) {
                    if (head)
                        *head = replyHead;
                    if (body)
                        *body = m_in.mid(end + 4, length);
                    m_in.remove(0, end + 4 + length);
                    // A reply whose CSeq is not the last one sent is still removed from m_in, but
                    // it counts as no reply.
                    if (!replyHead.contains("CSeq: " + QByteArray::number(m_cseq) + "\r\n"))
                        return -1;
                    // "RTSP/1.0 " is 9 characters, so bytes 9 to 11 hold the status code, as in
                    // "RTSP/1.0 200 OK".
                    return replyHead.mid(9, 3).toInt();
                }
            }
            // All rounds share one 30 s bound; once it is spent, waitForBytes gives up.
            if (!waitForBytes(kBoundMs - int(timer.elapsed())))
                return -1;
        }
    }

    // The next interleaved packet; false when none came within timeoutMs.
    bool packet(int *channel, QByteArray *data, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_packets.isEmpty()) {
            skipPackets();
            // Bytes already read may hold a complete packet, so they are parsed before any wait;
            // each wait gets only the time left of timeoutMs.
            if (m_packets.isEmpty() && !waitForBytes(timeoutMs - int(timer.elapsed())))
                return false;
        }
        *channel = m_packets.first().first;
        *data = m_packets.takeFirst().second;
        return true;
    }

    bool closedByPeer()
    {
        // True when the socket is already unconnected or the peer closes it within the bound.
        return m_socket.state() == QAbstractSocket::UnconnectedState || m_socket.waitForDisconnected(kBoundMs);
    }

private:
    bool waitForBytes(int timeoutMs)
    {
        // A spent or negative bound returns at once, because waitForReadyRead(-1) would wait
        // without any limit.
        if (timeoutMs <= 0 || !m_socket.waitForReadyRead(timeoutMs))
            return false;
        m_in += m_socket.readAll();
        return true;
    }

    void skipPackets()
    {
        // An interleaved frame is '$', a channel byte, a 16-bit big-endian length and the payload;
        // for example "$", 0x02, 0x00, 0x10 and 16 bytes give channel 2 with 16 bytes.
        while (m_in.size() >= 4 && m_in[0] == '$') {
            const int length = qFromBigEndian<quint16>(m_in.constData() + 2);
            // An incomplete frame stays in m_in until more bytes arrive.
            if (m_in.size() < 4 + length)
                return;
            m_packets.append({int(quint8(m_in[1])), m_in.mid(4, length)});
            m_in.remove(0, 4 + length);
        }
    }

    QTcpSocket m_socket;
    // Bytes received but not yet taken as a reply or a packet.
    QByteArray m_in;
    int m_cseq = 0;
    // Complete interleaved packets in arrival order, as channel and payload.
    QList<QPair<int, QByteArray>> m_packets;
};

// Annex B access units from RTP (single NAL units and fragments), one per marker bit.
QByteArray depacketize(const QByteArray &payload, VideoCodec codec)
{
    static const QByteArray startCode("\0\0\0\1", 4);
    // 28 is the FU-A type for H.264, and 49 the fragmentation unit type for H.265.
    const int fuType = codec == VideoCodec::H264 ? 28 : 49;
    // H.264 keeps the NAL type in the low five bits of the first byte; H.265 keeps it in bits 1 to
    // 6.
    const int type = codec == VideoCodec::H264 ? (payload[0] & 0x1f) : ((payload[0] >> 1) & 0x3f);
    // Any other type is taken as one whole NAL unit and only gets a start code.
    if (type != fuType)
        return startCode + payload;
    // H.264 fragments begin with an indicator byte and an FU header; H.265 fragments begin with a
    // two-byte payload header and an FU header.
    const int headSize = codec == VideoCodec::H264 ? 2 : 3;
    const quint8 fu = quint8(payload[headSize - 1]);
    QByteArray out;
    if (fu & 0x80) { // start: the NAL header comes back from the indicator and the FU header
        out = startCode;
        if (codec == VideoCodec::H264) {
            // F and NRI come from the indicator and the type from the FU header: indicator 0x7c
            // with FU header 0x85 gives 0x60 | 0x05 = 0x65.
            out.append(char((payload[0] & 0xe0) | (fu & 0x1f)));
        } else {
            // Keeps the F bit and the top layer bit, and puts the FU type into bits 1 to 6: a
            // first byte 0x62 (type 49) with FU header 0x81 gives 0x02, and the second byte
            // follows unchanged.
            out.append(char((payload[0] & 0x81) | ((fu & 0x3f) << 1)));
            out.append(payload[1]);
        }
    }
    // Middle and end fragments add only their data, which continues the NAL unit begun by the
    // start fragment.
    return out + payload.mid(headSize);
}

} // namespace

class TestCamsimRtsp : public QObject
{
    Q_OBJECT
private slots:
    void packing_data();
    void packing();
    void requests();
    void rtpDecodes_data();
    void rtpDecodes();
    void faults_data();
    void faults();

private:
    bool canBind554(QString *why);
};

bool TestCamsimRtsp::canBind554(QString *why)
{
    QTcpServer probe;
    // The probe closes its port when it goes out of scope, before camsim binds port 554.
    if (probe.listen(QHostAddress(CamsimProcess::loopbackAddress(1)), 554))
        return true;
    *why = QStringLiteral("port 554 cannot be bound here (%1): run as root, where the test gets a network "
                          "namespace of its own")
               .arg(probe.errorString());
    return false;
}

// QSKIP and QVERIFY2 return from the calling function, so this macro only works inside a void test
// slot; without port 554 the test is skipped rather than failed.
#define START_CAMSIM(camsim, scenario)                                                                                 \
    do {                                                                                                               \
        QString why_;                                                                                                  \
        if (!canBind554(&why_))                                                                                        \
            QSKIP(qPrintable(why_));                                                                                   \
        QVERIFY2((camsim).start(scenario, &why_), qPrintable(why_));                                                   \
    } while (false)

void TestCamsimRtsp::packing_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<QList<int>>("nalSizes");
    // Expected RTP payload size of each packet, in order, after the fixed RTP head.
    QTest::addColumn<QList<int>>("payloadSizes");
    QTest::addColumn<int>("maxPayload");
    QTest::newRow("H.264 NAL units that fit")
        << int(VideoCodec::H264) << QList<int>{10, 20} << QList<int>{10, 20} << 100;
    QTest::newRow("H.264 NAL of exactly the limit")
        << int(VideoCodec::H264) << QList<int>{100} << QList<int>{100} << 100;
    // A 101-byte NAL leaves 100 bytes after its header: 98 fit into the first packet after the
    // 2-byte FU-A head, and 2 go into the second, giving payloads of 100 and 4.
    QTest::newRow("H.264 NAL one byte over: FU-A")
        << int(VideoCodec::H264) << QList<int>{101} << QList<int>{100, 4} << 100;
    QTest::newRow("H.264 parameter sets, then a fragmented slice")
        << int(VideoCodec::H264) << QList<int>{20, 5, 250} << QList<int>{20, 5, 100, 100, 55} << 100;
    QTest::newRow("H.265 NAL one byte over: FU")
        << int(VideoCodec::H265) << QList<int>{101} << QList<int>{100, 5} << 100;
}

void TestCamsimRtsp::packing()
{
    QFETCH(int, codec);
    QFETCH(QList<int>, nalSizes);
    QFETCH(QList<int>, payloadSizes);
    QFETCH(int, maxPayload);
    const VideoCodec videoCodec = VideoCodec(codec);
    // NAL units of distinct bytes that hold no start code; the header says a slice (H.264 type 1, H.265 type 1).
    std::vector<uint8_t> annexB;
    QByteArray expected;
    for (int n = 0; n < nalSizes.size(); ++n) {
        QByteArray nal(nalSizes[n], '\0');
        // Every byte is between 0x10 and 0xD7, never zero, so no start code can appear inside a
        // unit.
        for (int i = 0; i < nal.size(); ++i)
            nal[i] = char(0x10 + (i + n) % 200);
        nal[0] = videoCodec == VideoCodec::H264 ? char(0x61) : char(0x02);
        if (videoCodec == VideoCodec::H265)
            nal[1] = char(0x01);
        const QByteArray withStart = QByteArray("\0\0\0\1", 4) + nal;
        annexB.insert(annexB.end(), withStart.begin(), withStart.end());
        expected += withStart;
    }
    RtpStream stream;
    // Starting at 65534 makes a unit of several packets wrap past 65535 to 0; with five packets
    // the numbers run 65534, 65535, 0, 1, 2.
    stream.sequence = 65534;
    stream.ssrc = 0x11223344;
    // The same timestamp, 123456, is expected on every packet of the access unit.
    const QList<QByteArray> packets = packAccessUnit(annexB, videoCodec, 123456, &stream, maxPayload);

    QCOMPARE(packets.size(), payloadSizes.size());
    QByteArray rebuilt;
    for (int i = 0; i < packets.size(); ++i) {
        const QByteArray &p = packets[i];
        QCOMPARE(p.size() - kRtpHeadSize, payloadSizes[i]);
        // 0x80 is RTP version 2 with no padding, no extension and no CSRC entries.
        QCOMPARE(quint8(p[0]), quint8(0x80));
        QCOMPARE(bool(p[1] & 0x80), i == packets.size() - 1); // marker on the access unit's last packet only
        QCOMPARE(int(p[1] & 0x7f), 96);
        QCOMPARE(qFromBigEndian<quint16>(p.constData() + 2), quint16(65534 + i));
        QCOMPARE(qFromBigEndian<quint32>(p.constData() + 4), quint32(123456));
        QCOMPARE(qFromBigEndian<quint32>(p.constData() + 8), quint32(0x11223344));
        rebuilt += depacketize(p.mid(kRtpHeadSize), videoCodec);
    }
    QCOMPARE(rebuilt, expected);
    // The stream's counter moves on by one per packet, with wraparound: 65534 plus five packets
    // leaves 3.
    QCOMPARE(stream.sequence, quint16(65534 + packets.size()));
}

void TestCamsimRtsp::requests()
{
    CamsimProcess camsim;
    START_CAMSIM(camsim, scenario());
    RtspClient client;
    QVERIFY(client.open());
    const QByteArray wrongAuth = "Authorization: Basic " + QByteArray("admin:wrong").toBase64() + "\r\n";
    const QByteArray auth = kGoodAuth + "\r\n";
    // user is the name expected in the server's log event, empty where no account was accepted for
    // the request.
    struct Step {
        QByteArray method;
        QByteArray path;
        QByteArray headers;
        int status;
        QByteArray replyHas;
        QString user;
    } steps[] = {
        {"OPTIONS", "/mpeg4cif", "", 200, "Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN", ""},
        {"DESCRIBE", "/mpeg4cif", "", 401, "WWW-Authenticate: Basic realm=", ""},
        {"DESCRIBE", "/mpeg4cif", wrongAuth, 401, "WWW-Authenticate: Basic", ""},
        {"DESCRIBE", "/other", auth, 404, "", "admin"},
        {"DESCRIBE", "/mpeg4cif", auth, 200, "Content-Type: application/sdp", "admin"},
        {"PLAY", "/mpeg4cif/", auth, 454, "", "admin"},
        {"SETUP", "/mpeg4cif/trackID=1", auth + "Transport: RTP/AVP;unicast;client_port=5000-5001\r\n", 461, "",
         "admin"},
        {"SETUP", "/mpeg4cif/trackID=1", auth + "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n", 200,
         "Transport: RTP/AVP/TCP;unicast;interleaved=0-1", "admin"},
        {"RECORD", "/mpeg4cif/", auth, 501, "", ""},
    };
    // Filled from the successful SETUP reply, taken as the text after "Session: " up to the first
    // ';'.
    QByteArray session;
    for (const Step &step : steps) {
        QByteArray head;
        QByteArray body;
        QCOMPARE(client.request(step.method, step.path, step.headers, &head, &body), step.status);
        QVERIFY2(head.contains(step.replyHas), head.constData());
        if (step.method == "DESCRIBE" && step.status == 200) {
            QVERIFY(body.contains("m=video 0 RTP/AVP 96\r\n"));
            QVERIFY(body.contains("a=rtpmap:96 H264/90000\r\n"));
            QVERIFY(body.contains(";sprop-parameter-sets="));
        }
        if (step.method == "SETUP" && step.status == 200)
            session = head.mid(head.indexOf("Session: ") + 9).split(';').first();
    }
    const QByteArray inSession = auth + "Session: " + session + "\r\n";
    // PLAY succeeds only now, inside the session, and the first packet comes on channel 0, as the
    // SETUP transport asked.
    QCOMPARE(client.request("PLAY", "/mpeg4cif/", inSession), 200);
    int channel = -1;
    QByteArray packet;
    QVERIFY(client.packet(&channel, &packet, kBoundMs));
    QCOMPARE(channel, 0);
    QCOMPARE(client.request("TEARDOWN", "/mpeg4cif/", inSession), 200);
    // After TEARDOWN the server is expected to close the connection.
    QVERIFY(client.closedByPeer());

    // Waits for the nine steps plus the PLAY and TEARDOWN after them; only the first nine events
    // are compared, in order.
    QVERIFY(camsim.events().waitFor({"rtsp", "request", "C1"}, kBoundMs, nullptr, int(std::size(steps)) + 2));
    const QList<QJsonObject> events = camsim.events().find({"rtsp", "request", "C1"});
    for (size_t i = 0; i < std::size(steps); ++i) {
        const QJsonObject &e = events[int(i)];
        QCOMPARE(e.value("method").toString(), QString::fromLatin1(steps[i].method));
        QCOMPARE(e.value("path").toString(), QString::fromLatin1(steps[i].path));
        QCOMPARE(e.value("status").toInt(), steps[i].status);
        QCOMPARE(e.value("user").toString(), steps[i].user);
    }
    QFile log(camsim.logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    // mid(21) skips "Authorization: Basic ", leaving the encoded credentials, which must not
    // appear in the log either.
    QVERIFY(!logText.contains("pa:ss") && !logText.contains("wrong") && !logText.contains(kGoodAuth.mid(21)));
}

void TestCamsimRtsp::rtpDecodes_data()
{
    QTest::addColumn<QString>("codec");
    QTest::newRow("H.264") << "h264";
    QTest::newRow("H.265") << "h265";
}

void TestCamsimRtsp::rtpDecodes()
{
    QFETCH(QString, codec);
    const VideoCodec videoCodec = codec == "h264" ? VideoCodec::H264 : VideoCodec::H265;
    CamsimProcess camsim;
    START_CAMSIM(camsim, scenario({{"stream", QJsonObject{{"codec", codec}}}}));
    RtspClient client;
    QVERIFY(client.open());
    QByteArray head;
    QCOMPARE(client.request("DESCRIBE", "/mpeg4cif", kGoodAuth + "\r\n"), 200);
    // interleaved=2-3 is used so that the RTP must come on channel 2 rather than the default 0.
    QCOMPARE(client.request("SETUP", "/mpeg4cif/trackID=1",
                            kGoodAuth + "\r\nTransport: RTP/AVP/TCP;unicast;interleaved=2-3\r\n", &head),
             200);
    const QByteArray session = head.mid(head.indexOf("Session: ") + 9).split(';').first();
    // The ssrc in the Transport header is read as hex, so "ssrc=1A2B3C4D" gives 0x1A2B3C4D.
    const quint32 ssrc = head.mid(head.indexOf("ssrc=") + 5).split('\r').first().toUInt(nullptr, 16);
    QCOMPARE(client.request("PLAY", "/mpeg4cif/", kGoodAuth + "\r\nSession: " + session + "\r\n"), 200);

    const AVCodec *decoderCodec =
        avcodec_find_decoder(videoCodec == VideoCodec::H264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC);
    AVCodecContext *decoder = avcodec_alloc_context3(decoderCodec);
    QVERIFY(decoder && avcodec_open2(decoder, decoderCodec, nullptr) == 0);
    AVPacket *avPacket = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    int pictures = 0;
    int badPictures = 0;
    int units = 0;
    QByteArray unit;
    bool keySeen = false;
    // -1 means no packet has been seen yet, so the first sequence number is not checked.
    int previousSequence = -1;
    quint32 previousTimestamp = 0;
    // The stream is joined wherever the camera is: decoding starts at the first key frame.
    while (pictures < 30) {
        int channel = -1;
        QByteArray packet;
        QVERIFY2(client.packet(&channel, &packet, kBoundMs), "RTP stopped");
        QCOMPARE(channel, 2);
        QVERIFY(packet.size() > kRtpHeadSize);
        QCOMPARE(qFromBigEndian<quint32>(packet.constData() + 8), ssrc);
        const quint16 sequence = qFromBigEndian<quint16>(packet.constData() + 2);
        // The cast to quint16 lets 65535 be followed by 0.
        if (previousSequence >= 0)
            QCOMPARE(sequence, quint16(previousSequence + 1));
        previousSequence = sequence;
        unit += depacketize(packet.mid(kRtpHeadSize), videoCodec);
        // Only the marker bit ends an access unit; until then, packets keep adding to unit.
        if (!(packet[1] & 0x80))
            continue;
        const quint32 timestamp = qFromBigEndian<quint32>(packet.constData() + 4);
        // Units are one picture apart on the 90 kHz clock at 25 pictures a second: 90000 / 25 =
        // 3600 ticks; the unsigned subtraction also holds across wraparound.
        if (units++ > 0)
            QCOMPARE(quint32(timestamp - previousTimestamp), quint32(90000 / 25));
        previousTimestamp = timestamp;
        const std::vector<uint8_t> bytes(unit.begin(), unit.end());
        // Once any IDR NAL unit has been seen, keySeen stays true for the rest of the stream.
        for (const NalUnit &nal : splitNalUnits(bytes.data(), bytes.size(), videoCodec))
            keySeen = keySeen || isIdrNal(nal.type, videoCodec);
        if (keySeen) {
            QCOMPARE(av_new_packet(avPacket, unit.size()), 0);
            memcpy(avPacket->data, unit.constData(), size_t(unit.size()));
            QCOMPARE(avcodec_send_packet(decoder, avPacket), 0);
            av_packet_unref(avPacket);
            // One unit can release zero or more pictures, so all ready frames are drained before
            // the next unit.
            while (avcodec_receive_frame(decoder, frame) == 0) {
                ++pictures;
                // Each picture must be 640 by 360 and decoded without error flags.
                if (frame->width != 640 || frame->height != 360 || frame->decode_error_flags != 0)
                    ++badPictures;
            }
        }
        // Units before the first key frame are thrown away here too.
        unit.clear();
    }
    av_frame_free(&frame);
    av_packet_free(&avPacket);
    avcodec_free_context(&decoder);
    QCOMPARE(badPictures, 0);
}

void TestCamsimRtsp::faults_data()
{
    QTest::addColumn<QJsonObject>("faults");
    // Every request, OPTIONS included, is answered with 503.
    QTest::newRow("status") << QJsonObject{{"status", 503}};
    QTest::newRow("closeAfterDescribe") << QJsonObject{{"closeAfterDescribe", true}};
    // With a stall, PLAY succeeds but no RTP follows, while the server still answers other
    // requests.
    QTest::newRow("stall") << QJsonObject{{"stall", true}};
}

void TestCamsimRtsp::faults()
{
    QFETCH(QJsonObject, faults);
    CamsimProcess camsim;
    START_CAMSIM(camsim, scenario({}, faults));
    RtspClient client;
    QVERIFY(client.open());
    if (faults.contains("status")) {
        QCOMPARE(client.request("OPTIONS", "/mpeg4cif"), 503);
        QCOMPARE(client.request("DESCRIBE", "/mpeg4cif", kGoodAuth + "\r\n"), 503);
        return;
    }
    QCOMPARE(client.request("DESCRIBE", "/mpeg4cif", kGoodAuth + "\r\n"), 200);
    if (faults.contains("closeAfterDescribe")) {
        QVERIFY(client.closedByPeer());
        return;
    }
    QByteArray head;
    QCOMPARE(client.request("SETUP", "/mpeg4cif/trackID=1",
                            kGoodAuth + "\r\nTransport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n", &head),
             200);
    const QByteArray session = head.mid(head.indexOf("Session: ") + 9).split(';').first();
    QCOMPARE(client.request("PLAY", "/mpeg4cif/", kGoodAuth + "\r\nSession: " + session + "\r\n"), 200);
    int channel;
    QByteArray packet;
    // A wait of 1.5 s would hold dozens of packets from a healthy stream, so none arriving shows
    // the stall.
    QVERIFY(!client.packet(&channel, &packet, 1500)); // a healthy camera sends 25 pictures a second
    // The connection still answers requests during the stall.
    QCOMPARE(client.request("GET_PARAMETER", "/mpeg4cif/", kGoodAuth + "\r\nSession: " + session + "\r\n"), 200);
}

QTEST_MAIN(TestCamsimRtsp)
#include "tst_camsim_rtsp.moc"
