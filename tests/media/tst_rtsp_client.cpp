// The preview layer's RTSP client and RTP depacketizer on scripted bytes, without a network: the requests of a whole
// conversation, Digest authorization, keep-alives, the bounds and refusals that end it, and the access units made of
// single, aggregated and fragmented NAL units of H.264 and H.265.
#include "RtpDepacketizer.h"
#include "RtspClient.h"

#include <QCryptographicHash>
#include <QTest>

namespace {

const qint64 kReplyMs = 10000;

QByteArray reply(int cseq, const QByteArray &headers = QByteArray(), const QByteArray &body = QByteArray(),
                 const QByteArray &status = "200 OK")
{
    QByteArray text = "RTSP/1.0 " + status + "\r\nCSeq: " + QByteArray::number(cseq) + "\r\n" + headers;
    if (!body.isEmpty())
        text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

const QByteArray kSdp = "v=0\r\no=- 1 1 IN IP4 192.0.2.7\r\ns=x\r\nt=0 0\r\nm=audio 0 RTP/AVP 0\r\na=control:audio\r\n"
                        "m=video 0 RTP/AVP 97 96\r\na=rtpmap:97 JPEG/90000\r\na=rtpmap:96 H264/90000\r\n"
                        "a=fmtp:96 packetization-mode=1;sprop-parameter-sets=Z0IAHg==,aM48gA==\r\n"
                        "a=control:track2\r\n";

// The request lines (and the named header of each) the client queued.
QStringList requestLines(RtspClient *client, const QByteArray &header = QByteArray())
{
    QStringList lines;
    for (const QByteArray &request : client->takeOutgoing().split('\n')) {
        if (request.contains("RTSP/1.0"))
            lines.append(QString::fromLatin1(request.trimmed()));
        else if (!header.isEmpty() && request.startsWith(header + ':'))
            lines.last() += QStringLiteral(" | ") + QString::fromLatin1(request.trimmed());
    }
    return lines;
}

void feed(RtspClient *client, const QByteArray &bytes, qint64 now = 0)
{
    client->receive(bytes.constData(), size_t(bytes.size()), now);
}

// A client that got as far as PLAY, its requests taken.
void playing(RtspClient *client)
{
    client->start(0);
    feed(client, reply(1, "Public: OPTIONS, DESCRIBE, SETUP, PLAY, GET_PARAMETER\r\n") +
                     reply(2, "Content-Base: rtsp://192.0.2.7/live/\r\n", kSdp) +
                     reply(3, "Session: AB12;timeout=20\r\nTransport: RTP/AVP/TCP;unicast;interleaved=4-5\r\n") +
                     reply(4, "Session: AB12\r\n"));
    client->takeOutgoing();
}

QByteArray rtp(quint16 sequence, quint32 timestamp, bool marker, const QByteArray &payload, int type = 96)
{
    QByteArray packet(12, '\0');
    packet[0] = char(0x80);
    packet[1] = char((marker ? 0x80 : 0) | type);
    packet[2] = char(sequence >> 8);
    packet[3] = char(sequence);
    for (int i = 0; i < 4; ++i)
        packet[4 + i] = char(timestamp >> (24 - 8 * i));
    return packet + payload;
}

QByteArray interleaved(int channel, const QByteArray &packet)
{
    return QByteArray("$") + char(channel) + char(packet.size() >> 8) + char(packet.size()) + packet;
}

const QByteArray kStart("\0\0\0\1", 4);

} // namespace

Q_DECLARE_METATYPE(QList<QByteArray>)

class TestRtspClient : public QObject
{
    Q_OBJECT
private slots:
    void conversation();
    void keepAlive();
    void digestAuthorization();
    void ends_data();
    void ends();
    void units_data();
    void units();
};

void TestRtspClient::conversation()
{
    RtspClient client(QStringLiteral("rtsp://ad%40min:p%3Aw@192.0.2.7:8554/live"), kReplyMs);
    QCOMPARE(client.host(), QStringLiteral("192.0.2.7"));
    QCOMPARE(client.port(), quint16(8554));
    QVERIFY(client.start(0));
    QCOMPARE(requestLines(&client), QStringList{"OPTIONS rtsp://192.0.2.7:8554/live RTSP/1.0"});
    // A camera's own request and stray line ends between messages are passed over; line ends may be LF alone.
    feed(&client, "SET_PARAMETER rtsp://x RTSP/1.0\r\nCSeq: 7\r\nContent-Length: 3\r\n\r\nabc\r\n");
    const QByteArray lf = QByteArray(reply(1, "Public: OPTIONS, DESCRIBE\r\n")).replace("\r\n", "\n");
    QCOMPARE(requestLines(&client), QStringList());
    feed(&client, lf);
    QCOMPARE(requestLines(&client, "Accept"),
             QStringList{"DESCRIBE rtsp://192.0.2.7:8554/live RTSP/1.0 | Accept: application/sdp"});
    // The H.264 track of the description; its control relative to Content-Base.
    feed(&client, reply(2, "Content-Base: rtsp://192.0.2.7:8554/live/\r\n", kSdp));
    QCOMPARE(requestLines(&client, "Transport"), QStringList{"SETUP rtsp://192.0.2.7:8554/live/track2 RTSP/1.0 | "
                                                             "Transport: RTP/AVP/TCP;unicast;interleaved=0-1"});
    QCOMPARE(client.codec(), VideoCodec::H264);
    QCOMPARE(client.parameterSets(),
             kStart + QByteArray::fromBase64("Z0IAHg==") + kStart + QByteArray::fromBase64("aM48gA=="));
    // The camera's channel and session are taken.
    feed(&client, reply(3, "Session: AB12;timeout=20\r\nTransport: RTP/AVP/TCP;unicast;interleaved=4-5\r\n"));
    QCOMPARE(requestLines(&client, "Session"),
             QStringList{"PLAY rtsp://192.0.2.7:8554/live/ RTSP/1.0 | Session: AB12"});
    QCOMPARE(client.phase(), RtspClient::Phase::Play);
    // Frames may come before the answer to PLAY; RTCP on the other channel is passed over.
    feed(&client, interleaved(4, rtp(1, 10, true, "\x65\x88")) + interleaved(5, "\x80\xc9\0\1") + reply(4));
    QCOMPARE(client.phase(), RtspClient::Phase::Playing);
    const std::vector<AccessUnit> units = client.takeUnits();
    QCOMPARE(int(units.size()), 1);
    QCOMPARE(units.front().bytes, kStart + "\x65\x88");
    QVERIFY(units.front().key);
    QVERIFY(!client.failed());
}

void TestRtspClient::keepAlive()
{
    RtspClient client(QStringLiteral("rtsp://192.0.2.7/live"), kReplyMs);
    playing(&client);
    QCOMPARE(client.phase(), RtspClient::Phase::Playing);
    // Half the session's timeout of 20 s; the camera lists GET_PARAMETER. Unanswered keep-alives end nothing.
    QCOMPARE(client.nextTickMs(), 10000);
    QVERIFY(client.tick(9999));
    QCOMPARE(requestLines(&client), QStringList());
    for (qint64 now : {10000, 20000, 30000}) {
        QVERIFY(client.tick(now));
        QCOMPARE(requestLines(&client, "Session"),
                 QStringList{"GET_PARAMETER rtsp://192.0.2.7/live/ RTSP/1.0 | Session: AB12"});
    }
    // Going away: TEARDOWN of the session.
    client.teardown();
    QCOMPARE(requestLines(&client, "Session"), QStringList{"TEARDOWN rtsp://192.0.2.7/live/ RTSP/1.0 | Session: AB12"});
}

void TestRtspClient::digestAuthorization()
{
    RtspClient client(QStringLiteral("rtsp://Mufasa:Circle%20Of%20Life@192.0.2.7/live"), kReplyMs);
    client.start(0);
    client.takeOutgoing();
    feed(&client, reply(1) + reply(2,
                                   "WWW-Authenticate: Basic realm=\"x\"\r\n"
                                   "WWW-Authenticate: Digest realm=\"cam@host\", nonce=\"dcd98b71\", "
                                   "opaque=\"5ccc\"\r\n",
                                   QByteArray(), "401 Unauthorized"));
    const QByteArray ha1 = QCryptographicHash::hash("Mufasa:cam@host:Circle Of Life", QCryptographicHash::Md5).toHex();
    const QByteArray ha2 = QCryptographicHash::hash("DESCRIBE:rtsp://192.0.2.7/live", QCryptographicHash::Md5).toHex();
    const QByteArray response = QCryptographicHash::hash(ha1 + ":dcd98b71:" + ha2, QCryptographicHash::Md5).toHex();
    QCOMPARE(requestLines(&client, "Authorization"),
             QStringList({"DESCRIBE rtsp://192.0.2.7/live RTSP/1.0",
                          "DESCRIBE rtsp://192.0.2.7/live RTSP/1.0 | Authorization: Digest username=\"Mufasa\", "
                          "realm=\"cam@host\", nonce=\"dcd98b71\", uri=\"rtsp://192.0.2.7/live\", response=\"" +
                              QString::fromLatin1(response) + "\", opaque=\"5ccc\", algorithm=MD5"}));
    // Refused again: the same credentials are not tried a third time.
    feed(&client, reply(3, "WWW-Authenticate: Digest realm=\"cam@host\", nonce=\"dcd98b71\"\r\n", QByteArray(),
                        "401 Unauthorized"));
    QVERIFY(client.failed());
    QCOMPARE(client.error(), QStringLiteral("DESCRIBE answered 401 Unauthorized"));
    QCOMPARE(client.takeOutgoing(), QByteArray());
}

void TestRtspClient::ends_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QByteArray>("bytes"); // after OPTIONS
    QTest::addColumn<qint64>("tickAt");    // -1: no tick
    QTest::addColumn<QString>("reason");

    const QString plain = QStringLiteral("rtsp://192.0.2.7/live");
    QTest::newRow("no rtsp address") << "http://192.0.2.7/" << QByteArray() << qint64(-1) << "not an rtsp:// address";
    QTest::newRow("refused") << plain << reply(1, QByteArray(), QByteArray(), "503 Service Unavailable") << qint64(-1)
                             << "OPTIONS answered 503 Service Unavailable";
    QTest::newRow("challenge without credentials")
        << plain << reply(1, "WWW-Authenticate: Basic realm=\"x\"\r\n", QByteArray(), "401 Unauthorized") << qint64(-1)
        << "OPTIONS answered 401";
    QTest::newRow("no RTSP") << plain << QByteArray("HTTP/1.1 200 OK\r\n\r\n") << qint64(-1)
                             << "bytes that are no RTSP";
    QTest::newRow("head over the bound") << plain << "RTSP/1.0 200 OK\r\n" + QByteArray("X-Pad: y\r\n").repeated(4000)
                                         << qint64(-1) << "a message head over 32768 bytes";
    QTest::newRow("head without end over the bound")
        << plain << QByteArray(RtspClient::kMaxHeadBytes + 1, 'R') << qint64(-1) << "a message head over";
    QTest::newRow("body over the bound, before it arrives")
        << plain << QByteArray("RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Length: 65537\r\n\r\n") << qint64(-1)
        << "a message body of \"65537\" bytes";
    QTest::newRow("negative body") << plain << QByteArray("RTSP/1.0 200 OK\r\nContent-Length: -1\r\n\r\n") << qint64(-1)
                                   << "a message body of \"-1\" bytes";
    QTest::newRow("reply incomplete at its bound")
        << plain << QByteArray("RTSP/1.0 200 OK\r\nCSeq: 1\r\n") << kReplyMs << "no complete answer to OPTIONS";
    QTest::newRow("no video track") << plain
                                    << reply(1) +
                                           reply(2, QByteArray(), "v=0\r\nm=video 0 RTP/AVP 26\r\na=control:x\r\n")
                                    << qint64(-1) << "no H.264 or H.265 video";
    QTest::newRow("control address that would split a request")
        << plain
        << reply(1) + reply(2, QByteArray(),
                            "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
                            "a=control:x\rSETUP y\r\n")
        << qint64(-1) << "a stream description with an unusable control address";
    const QByteArray described = reply(1) + reply(2, "Content-Base: rtsp://192.0.2.7/live/\r\n", kSdp);
    QTest::newRow("SETUP answered with RTP over UDP")
        << plain
        << described +
               reply(3, "Session: AB12\r\nTransport: RTP/AVP;unicast;client_port=5000-5001;server_port=6970-6971\r\n")
        << qint64(-1)
        << "the camera does not offer RTP over TCP: it answered with the transport "
           "\"RTP/AVP;unicast;client_port=5000-5001;";
    QTest::newRow("SETUP answered without a transport")
        << plain << described + reply(3, "Session: AB12\r\n") << qint64(-1)
        << "the camera does not offer RTP over TCP: it answered SETUP without a transport";
    QTest::newRow("SETUP over TCP refused")
        << plain << described + reply(3, QByteArray(), QByteArray(), "461 Unsupported transport") << qint64(-1)
        << "the camera does not offer RTP over TCP: SETUP answered 461 Unsupported transport";
}

void TestRtspClient::ends()
{
    QFETCH(QString, location);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, tickAt);
    QFETCH(QString, reason);
    RtspClient client(location, kReplyMs);
    if (client.start(0)) {
        client.takeOutgoing();
        client.receive(bytes.constData(), size_t(bytes.size()), 1);
        if (!client.failed() && tickAt >= 0) {
            QVERIFY(client.tick(tickAt - 1));
            client.tick(tickAt);
        }
    }
    QVERIFY(client.failed());
    QVERIFY2(client.error().startsWith(reason), qPrintable(client.error()));
    QVERIFY(!client.receive("RTSP/1.0 200 OK\r\n\r\n", 19, 2));
    QCOMPARE(client.takeOutgoing(), QByteArray());
}

void TestRtspClient::units_data()
{
    QTest::addColumn<bool>("h265");
    QTest::addColumn<QList<QByteArray>>("packets");
    QTest::addColumn<QList<QByteArray>>("units"); // Annex B
    QTest::addColumn<QList<bool>>("keys");

    const QByteArray fu = QByteArray(1000, 'f');
    QTest::newRow("single units, marker ends the unit")
        << false << QList<QByteArray>{rtp(1, 0, false, "\x67\x42"), rtp(2, 0, true, "\x65\x88")}
        << QList<QByteArray>{kStart + "\x67\x42" + kStart + "\x65\x88"} << QList<bool>{true};
    QTest::newRow("timestamp change ends the unit without marker")
        << false << QList<QByteArray>{rtp(1, 0, false, "\x41\x01"), rtp(2, 3600, false, "\x41\x02")}
        << QList<QByteArray>{kStart + "\x41\x01"} << QList<bool>{false};
    QTest::newRow("STAP-A") << false << QList<QByteArray>{rtp(1, 0, true, QByteArray("\x18\0\2\x67\x42\0\1\x68", 8))}
                            << QList<QByteArray>{kStart + "\x67\x42" + kStart + "\x68"} << QList<bool>{false};
    QTest::newRow("FU-A reassembled") << false
                                      << QList<QByteArray>{rtp(1, 0, false, "\x7c\x85" + fu),
                                                           rtp(2, 0, false, "\x7c\x05" + fu),
                                                           rtp(3, 0, true, "\x7c\x45" + fu)}
                                      << QList<QByteArray>{kStart + "\x65" + fu + fu + fu} << QList<bool>{true};
    QTest::newRow("FU-A after a gap dropped")
        << false
        << QList<QByteArray>{rtp(1, 0, false, "\x7c\x85" + fu), rtp(3, 0, false, "\x7c\x05" + fu),
                             rtp(4, 0, false, "\x7c\x45" + fu), rtp(5, 0, true, "\x41\x09")}
        << QList<QByteArray>{kStart + "\x41\x09"} << QList<bool>{false};
    QTest::newRow("FU-A without start dropped")
        << false << QList<QByteArray>{rtp(1, 0, false, "\x7c\x05" + fu), rtp(2, 0, true, "\x7c\x45" + fu)}
        << QList<QByteArray>() << QList<bool>();
    QTest::newRow("filler dropped, also fragmented")
        << false
        << QList<QByteArray>{rtp(1, 0, false, "\x0c\xff\xff"), rtp(2, 0, false, "\x7c\x8c" + fu),
                             rtp(3, 0, false, "\x7c\x4c" + fu), rtp(4, 0, true, "\x41\x01")}
        << QList<QByteArray>{kStart + "\x41\x01"} << QList<bool>{false};
    QByteArray padded = rtp(1, 0, true, QByteArray("\x41\x07\0\0\3", 5));
    padded[0] = char(0xa0 | 0x10 | 1); // padding, extension, one CSRC
    padded.insert(12, QByteArray("\1\2\3\4"
                                 "\xbe\xde\0\1"
                                 "\5\6\7\x08",
                                 12));
    QTest::newRow("CSRC, extension and padding skipped")
        << false << QList<QByteArray>{padded} << QList<QByteArray>{kStart + "\x41\x07"} << QList<bool>{false};
    QTest::newRow("other payload type and no RTP ignored")
        << false
        << QList<QByteArray>{rtp(1, 0, true, "\x41\x01", 97), QByteArray("\x40\x60\0\1"), rtp(2, 0, true, "\x41\x02")}
        << QList<QByteArray>{kStart + "\x41\x02"} << QList<bool>{false};
    QTest::newRow("H.265 aggregation packet and fragmentation unit")
        << true
        << QList<QByteArray>{rtp(1, 0, false, QByteArray("\x60\x01\0\3\x40\x01\x0c\0\2\x42\x01", 11)),
                             rtp(2, 0, false, "\x62\x01\x93" + fu), rtp(3, 0, true, "\x62\x01\x53" + fu)}
        << QList<QByteArray>{kStart + "\x40\x01\x0c" + kStart + "\x42\x01" + kStart + "\x26\x01" + fu + fu}
        << QList<bool>{true};
}

void TestRtspClient::units()
{
    QFETCH(bool, h265);
    QFETCH(QList<QByteArray>, packets);
    QFETCH(QList<QByteArray>, units);
    QFETCH(QList<bool>, keys);
    RtpDepacketizer depacketizer(h265 ? VideoCodec::H265 : VideoCodec::H264, 96);
    for (const QByteArray &packet : packets)
        QVERIFY(depacketizer.addPacket(reinterpret_cast<const uint8_t *>(packet.constData()), size_t(packet.size())));
    QList<QByteArray> made;
    QList<bool> madeKeys;
    for (const AccessUnit &unit : depacketizer.takeUnits()) {
        made.append(unit.bytes);
        madeKeys.append(unit.key);
    }
    QCOMPARE(made, units);
    QCOMPARE(madeKeys, keys);
}

QTEST_APPLESS_MAIN(TestRtspClient)
#include "tst_rtsp_client.moc"
