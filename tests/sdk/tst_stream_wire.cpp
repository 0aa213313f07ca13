// The stream client's wire format over a socketpair: request bytes, acknowledgements, frames and their
// MediaHeader, and how the reader keeps in step after what it refuses.
#include "sdk/client_stream.h"
#include "sdk/stream_wire.h"

#include <QTest>

#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace netsdk;

namespace {

// Writes v big-endian at offset at, as the wire heads expect: 0x0100 becomes bytes 01 00.
void be16(QByteArray &b, int at, quint16 v)
{
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}

// The most significant byte goes first, since i = 0 shifts by 24: 120 becomes 00 00 00 78.
void be32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (24 - 8 * i));
}

// Reads back the little-endian fields of the delivered MediaHeader. The uchar casts keep bytes of
// 0x80 and above from sign-extending into the upper bits.
quint32 le32(const QByteArray &b, int at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 |
           quint32(uchar(b[at + 3])) << 24;
}

// The low word is at offset at and the high word at at + 4, so the timestamp 0x0102030405060708
// reads back only if both halves land in that order.
quint64 le64(const QByteArray &b, int at)
{
    return quint64(le32(b, at)) | quint64(le32(b, at + 4)) << 32;
}

// Builds the 20-byte message head: magic at 0, big-endian length at 4, type at 10, skip flag at 12
// and skip count at 13. Bytes 8 and 9 and 14 to 19 stay zero.
QByteArray messageHead(quint32 length, quint16 type, quint8 skipFlag = 0, quint8 skipCount = 0)
{
    QByteArray h(20, '\0');
    h.replace(0, 4, "KWVM");
    be32(h, 4, length);
    be16(h, 10, type);
    h[12] = char(skipFlag);
    h[13] = char(skipCount);
    return h;
}

// Builds the 20-byte frame head: '$' at 0, payload type at 2, key flag at 3, then the 64-bit
// timestamp as a high word at 4 and a low word at 8. The frame number is at 12 and the payload
// length at 16, all big-endian.
QByteArray frameHead(int payloadType, bool key, quint64 timestamp, quint32 number, quint32 length)
{
    QByteArray h(20, '\0');
    h[0] = '$';
    h[2] = char(payloadType);
    h[3] = key ? 1 : 0;
    be32(h, 4, quint32(timestamp >> 32));
    be32(h, 8, quint32(timestamp));
    be32(h, 12, number);
    be32(h, 16, length);
    return h;
}

// Media information: channels 1, bits 16, rate 8000, 1280 x 720, 25 frames/s.
QByteArray mediaInfo()
{
    // Channels and bits are single bytes at 2 and 3; the rate, width, height and frame rate are
    // big-endian words at 4, 8, 12 and 16.
    QByteArray m(20, '\0');
    m[2] = 1;
    m[3] = 16;
    be32(m, 4, 8000);
    be32(m, 8, 1280);
    be32(m, 12, 720);
    be32(m, 16, 25);
    return m;
}

QByteArray liveFrame(int payloadType, bool key, const QByteArray &payload, quint16 type = 2, quint64 ts = 1000)
{
    // Length 40 covers the two 20-byte heads and leaves out the payload, whose size travels in the
    // frame head. The frame number is always 7, which mediaHeader expects at offset 36.
    return messageHead(40, type) + frameHead(payloadType, key, ts, 7, quint32(payload.size())) + payload;
}

QByteArray fixture(const QString &name)
{
    // An empty result stands for a missing or unreadable file, which parameterSets reports through
    // QVERIFY2.
    QFile f(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/camsim-fixtures/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The first access unit of an Annex B fixture (up to its first picture) and its NAL units with start codes.
QByteArray firstKeyFrame(const QByteArray &stream, bool hevc, QList<QByteArray> *nals)
{
    // Collects the offset of every 4-byte start code. The search resumes 4 bytes later, so
    // overlapping matches are not counted twice.
    QList<int> starts;
    for (int i = stream.indexOf(QByteArray("\0\0\0\1", 4)); i >= 0;
         i = stream.indexOf(QByteArray("\0\0\0\1", 4), i + 4))
        starts << i;
    // A NAL runs up to the next start code, so the last one, with no start code after it, is never
    // examined or returned.
    for (int k = 0; k + 1 < starts.size(); ++k) {
        const QByteArray nal = stream.mid(starts[k], starts[k + 1] - starts[k]);
        nals->append(nal);
        // Byte 4 is the first header byte after the start code. H.265 keeps the type in bits 1 to
        // 6 and H.264 in bits 0 to 4.
        const int type = hevc ? (uchar(nal[4]) >> 1) & 0x3f : uchar(nal[4]) & 0x1f;
        // Stops at the first picture (H.265 type 19, H.264 type 5) and returns everything before
        // the next start code. nals then holds every unit up to and including that picture.
        if (type == (hevc ? 19 : 5))
            return stream.left(starts[k + 1]);
    }
    return QByteArray();
}

// Records what the data callback saw, in order. answer is what every callback returns; keepsInStep
// sets it to 5.
struct Delivered {
    QList<QByteArray> frames; // MediaHeader + payload
    QList<int> types;
    int answer = 0;
};

// Installed as the data callback by Pair. It keeps a copy of each delivered block with its type,
// so the checks can run after the reader has moved on.
int collect(StreamHandle *, int, int, int type, const void *data, int length, void *user)
{
    auto *d = static_cast<Delivered *>(user);
    d->frames.append(QByteArray(static_cast<const char *>(data), length));
    d->types.append(type);
    return d->answer;
}

// A stream handle reading from one end of a socketpair; the test writes to the other.
class Pair
{
public:
    // The handle's socket is replaced by one end of the pair, so every read and write of the
    // handle goes through the pair and not the network. playback is passed to stream_install as 1
    // or 0.
    explicit Pair(bool playback = false)
    {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, m_fds) != 0)
            qFatal("socketpair");
        m_handle = CORE_STREAM_Create("127.0.0.1", 1, 3, 1);
        stream_install(m_handle, collect, nullptr, &delivered, 0, playback ? 1 : 0);
        m_handle->sock.reset(m_fds[0]);
    }
    // The handle is destroyed first, so that a writer still blocked in send fails and returns.
    // Only then is the writer joined, and the test's own end is closed last, unless closeWriter
    // already did so.
    ~Pair()
    {
        CORE_STREAM_Destory(m_handle); // closes m_fds[0], which ends a writer that is still sending
        join();
        if (m_fds[1] >= 0)
            ::close(m_fds[1]);
    }
    StreamHandle *handle() const { return m_handle; }
    // Writes on a thread of its own, so that writes larger than the socket buffer do not block the reader.
    void write(const QByteArray &bytes)
    {
        // A previous writer is joined first, so only one thread sends at a time and the bytes
        // arrive in call order. bytes is captured by value, so the caller's array may go out of
        // scope.
        join();
        m_writer = std::thread([this, bytes] {
            qint64 done = 0;
            // send may accept only part of the buffer, so the loop resumes at done. An error or a
            // closed peer ends the thread quietly, and MSG_NOSIGNAL keeps a closed peer from
            // raising SIGPIPE.
            while (done < bytes.size()) {
                ssize_t n = ::send(m_fds[1], bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                done += n;
            }
        });
    }
    // The writer is joined before the close, so every byte is sent and the reader sees end of
    // stream only after them. -1 keeps the destructor from closing the descriptor again.
    void closeWriter()
    {
        join();
        ::close(m_fds[1]);
        m_fds[1] = -1;
    }
    void join()
    {
        if (m_writer.joinable())
            m_writer.join();
    }
    // Reads the bytes the handle sent, looping over partial recv results. If the peer closes
    // early, it returns what arrived, so the comparison shows the short result.
    QByteArray readAll(int n)
    {
        QByteArray out(n, '\0');
        int done = 0;
        while (done < n) {
            ssize_t r = ::recv(m_fds[1], out.data() + done, size_t(n - done), 0);
            if (r <= 0)
                break;
            done += int(r);
        }
        return out.left(done);
    }
    Delivered delivered;

private:
    // m_fds[0] belongs to the handle after construction, and m_fds[1] is the test's end.
    int m_fds[2] = {-1, -1};
    StreamHandle *m_handle = nullptr;
    std::thread m_writer;
};

using Reader = int (*)(StreamHandle *);

} // namespace

Q_DECLARE_METATYPE(Reader)

class TestStreamWire : public QObject
{
    Q_OBJECT

private slots:
    void requestBytes_data();
    void requestBytes();
    void acknowledgement_data();
    void acknowledgement();
    void mediaHeader_data();
    void mediaHeader();
    void parameterSets_data();
    void parameterSets();
    void keepsInStep_data();
    void keepsInStep();
    void bufferLimit_data();
    void bufferLimit();
    void playbackSkip();
    void scanBounds_data();
    void scanBounds();
};

// The live request is 120 bytes: magic, length 120 and 0x0100 at offset 8, with bytes 20 and 21
// set to 3 and 1. The playback request is 192 bytes and adds type 4 at 10, bytes 12 and 13, begin
// and end at 120 and the name at 128.
void TestStreamWire::requestBytes_data()
{
    QTest::addColumn<bool>("playback");
    QTest::addColumn<QByteArray>("expected");

    QByteArray live(120, '\0');
    live.replace(0, 4, "KWVM");
    be32(live, 4, 120);
    be16(live, 8, 0x0100);
    live[20] = 3;
    live[21] = 1;
    QTest::newRow("live channel 3 sub-stream") << false << live;

    QByteArray playback(192, '\0');
    playback.replace(0, 4, "KWVM");
    be32(playback, 4, 192);
    be16(playback, 8, 0x0100);
    be16(playback, 10, 4);
    playback[12] = 1;
    playback[13] = 1;
    playback[20] = 3;
    playback[21] = 1;
    playback.replace(120, 8, QByteArray::fromHex("78563412feffffff")); // 0x12345678, -2 little-endian
    const QByteArray name(63, 'f');                                    // cut at 63 characters
    // The name fills 128 to 190, so byte 191 stays zero and ends the 64-byte field.
    playback.replace(128, 63, name);
    QTest::newRow("playback with begin, end, 63-character name") << true << playback;
}

// begin, end and fileName are set for both rows, so the live row also checks that none of them
// reaches its 120 bytes.
void TestStreamWire::requestBytes()
{
    QFETCH(bool, playback);
    QFETCH(QByteArray, expected);
    Pair pair(playback);
    pair.handle()->begin = 0x12345678;
    pair.handle()->end = -2;
    memset(pair.handle()->fileName, 'f', sizeof pair.handle()->fileName); // unterminated: read no further than 63
    QCOMPARE(stream_send_request(pair.handle()), 0);
    // Exactly the expected number of bytes is read, and comparing hex strings gives a readable
    // difference on failure.
    QCOMPARE(pair.readAll(expected.size()).toHex(), expected.toHex());
}

// A valid acknowledgement is a head of length 40 with type 1 for live or 5 for playback, followed
// by 20 bytes of media information. Every other row must give -1.
void TestStreamWire::acknowledgement_data()
{
    QTest::addColumn<bool>("playback");
    QTest::addColumn<QByteArray>("ack");
    QTest::addColumn<int>("result");

    const QByteArray good = messageHead(40, 1) + mediaInfo();
    QTest::newRow("live ack") << false << good << 0;
    QTest::newRow("playback ack") << true << messageHead(40, 5) + mediaInfo() << 0;
    QTest::newRow("type 5 during live") << false << messageHead(40, 5) + mediaInfo() << -1;
    QTest::newRow("type 1 during playback") << true << good << -1;
    QTest::newRow("length field 39") << false << messageHead(39, 1) + mediaInfo() << -1;
    QByteArray magic = good;
    magic[3] = 'X';
    QTest::newRow("wrong magic") << false << magic << -1;
    // 30 bytes hold the complete head but only 10 of the 20 media information bytes.
    QTest::newRow("closed after 30 bytes") << false << good.left(30) << -1;
    QTest::newRow("closed at once") << false << QByteArray() << -1;
}

void TestStreamWire::acknowledgement()
{
    QFETCH(bool, playback);
    QFETCH(QByteArray, ack);
    QFETCH(int, result);
    Pair pair(playback);
    pair.write(ack);
    // Closing before the read makes truncated rows end in end of stream rather than a wait.
    pair.closeWriter();
    QCOMPARE(playback ? _stream_recv_playback_ack(pair.handle()) : _stream_recv_live_ack(pair.handle()), result);
    // Media information is kept only on success. After a refused acknowledgement, the handle's 20
    // bytes are expected to be still zero.
    const QByteArray kept(reinterpret_cast<const char *>(pair.handle()->mediaInfo), 20);
    QCOMPARE(kept, result == 0 ? mediaInfo() : QByteArray(20, '\0'));
}

// codec is the word at offset 0. For video, the words are the key flag, the frame number 7 and
// width, height and frame rate from the media information. For audio, they are rate, bits and
// channels; the data row has all five words zero.
void TestStreamWire::mediaHeader_data()
{
    QTest::addColumn<int>("payloadType");
    QTest::addColumn<bool>("key");
    QTest::addColumn<quint32>("codec");
    QTest::addColumn<QList<quint32>>("words"); // offsets 32, 36, 40, 44, 48

    QTest::newRow("H.264 key") << 96 << true << 0u << QList<quint32>{1, 7, 1280, 720, 25};
    QTest::newRow("H.264 delta") << 96 << false << 0u << QList<quint32>{0, 7, 1280, 720, 25};
    QTest::newRow("H.265 key") << 97 << true << 1u << QList<quint32>{1, 7, 1280, 720, 25};
    QTest::newRow("G.711 mu-law") << 0 << false << 0x80000002u << QList<quint32>{8000, 16, 1, 0, 0};
    QTest::newRow("G.711 A-law, key flag ignored") << 8 << true << 0x80000001u << QList<quint32>{8000, 16, 1, 0, 0};
    QTest::newRow("data") << 104 << false << 0x80000003u << QList<quint32>{0, 0, 0, 0, 0};
}

// The media information is copied straight into the handle, skipping the acknowledgement. 448 + 5
// is the MediaHeader followed by the 5-byte payload.
void TestStreamWire::mediaHeader()
{
    QFETCH(int, payloadType);
    QFETCH(bool, key);
    QFETCH(quint32, codec);
    QFETCH(QList<quint32>, words);
    Pair pair;
    memcpy(pair.handle()->mediaInfo, mediaInfo().constData(), 20);
    const QByteArray payload("\x11\x22\x33\x44\x55", 5); // no start code: nothing to scan
    // Each byte differs, so a swapped word or byte order fails. The frame head carries the
    // timestamp big-endian, the MediaHeader little-endian at both 8 and 16.
    const quint64 ts = 0x0102030405060708ull;
    pair.write(messageHead(40, 2) + frameHead(payloadType, key, ts, 7, 5) + payload);
    QCOMPARE(_stream_recv_live_frame(pair.handle()), 0);
    QCOMPARE(pair.delivered.frames.size(), 1);
    const QByteArray f = pair.delivered.frames.first();
    QCOMPARE(pair.delivered.types.first(), 2);
    QCOMPARE(f.size(), 448 + 5);
    QCOMPARE(le32(f, 0), codec);
    QCOMPARE(le64(f, 8), ts);
    QCOMPARE(le64(f, 16), ts);
    QCOMPARE(le32(f, 24), 5u);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(le32(f, 32 + 4 * i), words[i]);
    QCOMPARE(f.mid(52, 396), QByteArray(396, '\0')); // no parameter sets
    QCOMPARE(f.mid(448), payload);
}

void TestStreamWire::parameterSets_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("payloadType");

    QTest::newRow("H.264 main") << "main.h264" << 96;
    QTest::newRow("H.264 sub") << "sub.h264" << 96;
    QTest::newRow("H.265 main") << "main.h265" << 97;
    QTest::newRow("H.265 sub") << "sub.h265" << 97;
}

// The parameter-set area has three 128-byte slots, each followed by a 4-byte length. VPS is at 52
// with its length at 180, PPS at 184 with its length at 312, and SPS at 316 with its length at
// 444, which ends at 448.
void TestStreamWire::parameterSets()
{
    QFETCH(QString, file);
    QFETCH(int, payloadType);
    const bool hevc = payloadType == 97;
    const QByteArray stream = fixture(file);
    QVERIFY2(!stream.isEmpty(), "fixture missing: build camsim_fixtures");
    QList<QByteArray> nals;
    const QByteArray key = firstKeyFrame(stream, hevc, &nals);
    // H.265 yields VPS, SPS, PPS and the picture, and H.264 SPS, PPS and the picture. For H.264
    // the VPS is empty, so its expected length is 0.
    QCOMPARE(nals.size(), hevc ? 4 : 3);

    Pair pair;
    // The same key-frame payload is sent as a key frame and then as a delta frame, and the two are
    // read in that order.
    pair.write(liveFrame(payloadType, true, key) + liveFrame(payloadType, false, key));
    QCOMPARE(_stream_recv_live_frame(pair.handle()), 0);
    QCOMPARE(_stream_recv_live_frame(pair.handle()), 0);
    const QByteArray f = pair.delivered.frames.at(0);
    const QByteArray vps = hevc ? nals[0] : QByteArray();
    const QByteArray sps = nals[hevc ? 1 : 0];
    const QByteArray pps = nals[hevc ? 2 : 1];
    QVERIFY(sps.startsWith(QByteArray("\0\0\0\1", 4)) && pps.startsWith(QByteArray("\0\0\0\1", 4)));
    QCOMPARE(le32(f, 180), quint32(vps.size()));
    QCOMPARE(f.mid(52, vps.size()), vps);
    QCOMPARE(le32(f, 312), quint32(pps.size()));
    QCOMPARE(f.mid(184, pps.size()), pps);
    QCOMPARE(le32(f, 444), quint32(sps.size()));
    QCOMPARE(f.mid(316, sps.size()), sps);
    QCOMPARE(f.mid(448), key);
    // The same payload as a delta frame is not scanned.
    QCOMPARE(pair.delivered.frames.at(1).mid(52, 396), QByteArray(396, '\0'));
}

// 25 is expected where a refused frame leaves the stream in step, -1 for an oversized frame, and
// 24 where the stream cannot be followed. 2097152 - 447 plus the 448-byte header is one byte over
// 2 MiB.
void TestStreamWire::keepsInStep_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<int>("result");

    QTest::newRow("payload type 9") << liveFrame(9, false, QByteArray(100, 'x')) << 25;
    QTest::newRow("message type 3") << liveFrame(96, true, QByteArray(300, 'x'), 3) << 25;
    QTest::newRow("playback frame type on a live stream") << liveFrame(96, true, QByteArray(300, 'x'), 6) << 25;
    QTest::newRow("oversized by one byte") << liveFrame(96, false, QByteArray(2097152 - 447, 'x')) << -1;
    QTest::newRow("announces 4 GiB, sends less and closes")
        << messageHead(40, 2) + frameHead(96, false, 1, 1, 0xffffffffu) + QByteArray(1000, 'x') << 24;
    QTest::newRow("wrong magic") << QByteArray("KWVX") + liveFrame(96, false, "ab").mid(4) << 24;
    QTest::newRow("head length 41") << messageHead(41, 2) + frameHead(96, false, 1, 1, 0) << 24;
    QTest::newRow("frame head without $") << messageHead(40, 2) + QByteArray(20, '#') << 24;
    QTest::newRow("data callback answers 5") << liveFrame(96, false, "abc") << 5;
}

// The next frame only parses if the reader consumed exactly the refused frame's bytes. The writer
// is closed for the 24 rows, so the reader meets end of stream instead of waiting.
void TestStreamWire::keepsInStep()
{
    QFETCH(QByteArray, first);
    QFETCH(int, result);
    Pair pair;
    if (result == 5)
        pair.delivered.answer = 5;
    const QByteArray next = liveFrame(8, false, "next frame");
    pair.write(first + next);
    if (result == 24)
        pair.closeWriter();
    QCOMPARE(_stream_recv_live_frame(pair.handle()), result);
    // Reset so the follow-up frame's callback returns 0.
    pair.delivered.answer = 0;
    if (result == 24)
        return; // the loop reconnects
    const int before = pair.delivered.frames.size();
    QCOMPARE(_stream_recv_live_frame(pair.handle()), 0);
    QCOMPARE(pair.delivered.frames.size(), before + 1);
    QCOMPARE(pair.delivered.frames.last().mid(448), QByteArray("next frame"));
}

// 2097152 - 448 = 2096704 bytes of payload plus the 448-byte header fill the 2 MiB buffer exactly.
void TestStreamWire::bufferLimit_data()
{
    QTest::addColumn<int>("payloadLength");
    QTest::addColumn<int>("result");
    QTest::newRow("2 MiB - 448 fills the buffer") << 2097152 - 448 << 0;
    QTest::newRow("one byte more is refused") << 2097152 - 447 << -1;
}

// Every 4096th byte holds its block index and the last byte is 'z', so a shifted or truncated copy
// fails the comparison. The refused row must deliver nothing, yet still drain its payload, because
// "after" has to parse next.
void TestStreamWire::bufferLimit()
{
    QFETCH(int, payloadLength);
    QFETCH(int, result);
    Pair pair;
    QByteArray payload(payloadLength, '\0');
    for (int i = 0; i < payloadLength; i += 4096)
        payload[i] = char(i / 4096);
    payload[payloadLength - 1] = 'z';
    pair.write(liveFrame(96, false, payload) + liveFrame(8, false, "after"));
    QCOMPARE(_stream_recv_live_frame(pair.handle()), result);
    if (result == 0) {
        QCOMPARE(pair.delivered.frames.first().size(), 2097152);
        QVERIFY(pair.delivered.frames.first().mid(448) == payload);
    } else {
        QVERIFY(pair.delivered.frames.isEmpty());
    }
    QCOMPARE(_stream_recv_live_frame(pair.handle()), 0);
    QCOMPARE(pair.delivered.frames.last().mid(448), QByteArray("after"));
}

// The first message's length of 80 covers the two heads, the frame's own 20 bytes of media
// information and 20 bytes of 's'. With skip flag 1 and count 2, those 's' bytes must not reach
// the payload. The second message has count 1 and length 60, so no extra bytes follow.
void TestStreamWire::playbackSkip()
{
    Pair pair(true);
    QByteArray info = mediaInfo();
    be32(info, 8, 640); // a playback frame's own media information wins over the acknowledgement's
    const QByteArray payload("recorded");
    QByteArray frame = messageHead(80, 6, 1, 2) + frameHead(96, false, 5, 1, quint32(payload.size())) + info +
                       QByteArray(20, 's') + payload;
    // Skip flag set but count 1: nothing is skipped.
    frame += messageHead(60, 6, 1, 1) + frameHead(8, false, 6, 2, 3) + info + "abc";
    pair.write(frame);
    QCOMPARE(_stream_recv_playback_frame(pair.handle()), 0);
    QCOMPARE(_stream_recv_playback_frame(pair.handle()), 0);
    QCOMPARE(pair.delivered.types, (QList<int>{6, 6}));
    QCOMPARE(pair.delivered.frames[0].mid(448), payload);
    // Offset 40 is the width word, taken from the frame's own media information, since no
    // acknowledgement was read.
    QCOMPARE(le32(pair.delivered.frames[0], 40), 640u);
    QCOMPARE(pair.delivered.frames[1].mid(448), QByteArray("abc"));
}

// NAL units (hex) behind 4-byte start codes.
static QByteArray annexB(const QList<QByteArray> &nals)
{
    QByteArray out;
    for (const QByteArray &nal : nals)
        out += QByteArray("\0\0\0\1", 4) + QByteArray::fromHex(nal);
    return out;
}

// Expected lengths include the start code: SPS "676162" is 3 + 4 = 7 and PPS "6863" is 2 + 4 = 6.
// 0 is expected when a picture is found and -1 otherwise. A 200-byte SPS becomes 205 bytes, more
// than its 128-byte slot, while its PPS is still copied.
void TestStreamWire::scanBounds_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<quint32>("codec");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("lengths"); // vps, pps, sps

    QTest::newRow("H.264 SPS PPS IDR") << annexB({"676162", "6863", "6578"}) << 0u << 0 << QList<int>{0, 6, 7};
    QTest::newRow("H.264 IDR without parameter sets") << annexB({"657878"}) << 0u << 0 << QList<int>{0, 0, 0};
    QTest::newRow("H.264 no IDR") << annexB({"676162", "6863", "4178"}) << 0u << -1 << QList<int>{0, 0, 0};
    QTest::newRow("H.264 PPS before SPS: nothing copied")
        << annexB({"6863", "676162", "6578"}) << 0u << 0 << QList<int>{0, 0, 0};
    QTest::newRow("H.264 SPS of 200 bytes not copied")
        << annexB({"67" + QByteArray(200, 'a').toHex(), "6863", "6578"}) << 0u << 0 << QList<int>{0, 6, 0};
    QTest::newRow("H.264 IDR header in the last byte is not read past")
        << annexB({"676162", "6863", "65"}) << 0u << -1 << QList<int>{0, 0, 0};
    QTest::newRow("H.265 VPS SPS PPS IDR")
        << annexB({"400176", "420173", "440170", "260178"}) << 1u << 0 << QList<int>{7, 7, 7};
    QTest::newRow("H.265 layer id set stops the scan")
        << annexB({"400176", "420973", "440170", "260178"}) << 1u << -1 << QList<int>{0, 0, 0};
    // 0x28 >> 1 is type 20, while the accepted picture 0x26 >> 1 is type 19.
    QTest::newRow("H.265 IDR_N_LP is not taken") << annexB({"400176", "280178"}) << 1u << -1 << QList<int>{0, 0, 0};
    QTest::newRow("audio codec is not scanned") << annexB({"6578"}) << 0x80000001u << -1 << QList<int>{0, 0, 0};
}

// stream_scan_param_sets is called directly, without a stream. The lengths are compared even when
// the result is -1, and then must all be zero.
void TestStreamWire::scanBounds()
{
    QFETCH(QByteArray, payload);
    QFETCH(quint32, codec);
    QFETCH(int, result);
    QFETCH(QList<int>, lengths);
    // A copy of exactly the payload's size, so that a read past it is caught by the sanitizers.
    std::vector<uint8_t> exact(payload.begin(), payload.end());
    StreamParamSets sets;
    QCOMPARE(stream_scan_param_sets(exact.data(), exact.size(), codec, &sets), result);
    QCOMPARE((QList<int>{sets.vpsLength, sets.ppsLength, sets.spsLength}), lengths);
}

// The test needs no application object, so no Qt event loop is created.
QTEST_APPLESS_MAIN(TestStreamWire)
#include "tst_stream_wire.moc"
