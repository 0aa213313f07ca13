// The decoder library on the buffers the SDK delivers: camsim's H.264, H.265 and A-law fixtures frame for frame,
// the picture budget over streams whose parameter sets lie and over real cameras' shapes, G.711 values, refused
// buffers and handles, and the callback's life against destroy.
#include "allocated_bytes.h"
#include "budget_fixtures.h"
#include "picture_budget.h"
#include "sdr_decoder.h"
#include "stdout_capture.h"
#include "stream_buffer.h"
#include "stream_media.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <thread>
#include <unistd.h>

using namespace netsdk;

namespace {

// One video frame as the callback delivered it. lumaSum adds up every visible luma sample, so that
// consecutive pictures can be told apart.
struct Picture {
    int width = 0;
    int height = 0;
    int key = 0;
    quint64 lumaSum = 0;
};

// What the callback saw; it also reads every byte it is told it may read.
struct Recorder {
    // The handle every callback must name; Service fills it in when it installs the callback.
    int handle = 0;
    QList<Picture> pictures;
    // One vector per audio frame, with the samples copied out during the callback.
    QList<QVector<qint16>> sound;
    // Checks that failed inside the callback. They are collected and reported by the test
    // afterwards instead of stopping inside the decoder's call.
    QStringList faults;

    void check(bool ok, const QString &what)
    {
        if (!ok)
            faults << what;
    }
};

// Checks the frame's shape and then reads every byte it may read. That is width x height of luma
// through lineSize[0], and two chroma planes of half the size rounded up. For example, a width of
// 641 gives cw = 321.
int record(int handle, DecodedFrame *frame, void *user)
{
    auto *r = static_cast<Recorder *>(user);
    r->check(handle == r->handle, QStringLiteral("callback for handle %1").arg(handle));
    if (frame->type == SDR_FRAME_VIDEO) {
        const int cw = (frame->width + 1) / 2;
        const int ch = (frame->height + 1) / 2;
        r->check(frame->width > 0 && frame->height > 0 && frame->data[0] && frame->data[1] && frame->data[2] &&
                     frame->lineSize[0] >= frame->width && frame->lineSize[1] >= cw && frame->lineSize[2] >= cw,
                 QStringLiteral("picture geometry"));
        Picture p{frame->width, frame->height, frame->keyFrame, 0};
        for (int y = 0; y < frame->height; ++y)
            for (int x = 0; x < frame->width; ++x)
                p.lumaSum += frame->data[0][y * frame->lineSize[0] + x];
        quint64 chroma = 0;
        for (int plane = 1; plane < 3; ++plane)
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x)
                    chroma += frame->data[plane][y * frame->lineSize[plane] + x];
        // A picture whose chroma planes add up to zero counts as a fault.
        r->check(chroma > 0, QStringLiteral("empty chroma"));
        r->pictures << p;
    } else {
        // Sound must come as 8 kHz, one row (height 1), width samples of 2 bytes each.
        r->check(frame->type == SDR_FRAME_AUDIO && frame->sampleRate == 8000 && frame->height == 1 &&
                     frame->width > 0 && frame->lineSize[0] == 2 * frame->width && frame->data[0],
                 QStringLiteral("sound format"));
        QVector<qint16> samples(frame->width);
        // lineSize[0] was just checked to be 2 * width, so this fills samples exactly.
        std::memcpy(samples.data(), frame->data[0], size_t(frame->lineSize[0]));
        r->sound << samples;
    }
    return 0;
}

// Owns one media service handle and destroys it when it goes out of scope. Given a Recorder, it
// stores the handle there and installs record.
class Service
{
public:
    explicit Service(Recorder *r = nullptr) : m_handle(SDR_CreateMediaServices(0))
    {
        if (r) {
            r->handle = m_handle;
            SDR_SetDecoderCallback(m_handle, record, r);
        }
    }
    ~Service()
    {
        // A handle of 0 means creation failed, and the destructor then makes no call.
        if (m_handle)
            SDR_DestroyMediaServices(m_handle);
    }
    int handle() const { return m_handle; }
    int decode(const QByteArray &buffer) const
    {
        return SDR_DecodeStream(m_handle, reinterpret_cast<const uint8_t *>(buffer.constData()), buffer.size());
    }

private:
    int m_handle;
};

// Loads camsim's fixtures from KORVANE_BIN_DIR/camsim-fixtures. On failure it warns and returns
// null, which each caller checks with QVERIFY.
std::shared_ptr<const camsim::StreamMedia> fixtures()
{
    QString error;
    auto media =
        camsim::loadStreamMedia(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/camsim-fixtures"), &error);
    if (!media)
        qWarning("%s", qPrintable(error));
    return media;
}

QByteArray bytes(const std::vector<uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size()));
}

// A non-key A-law buffer with the default MediaInfo of 1 channel, 16 bits and 8000 Hz.
QByteArray alawBuffer(const QByteArray &payload)
{
    return streamBuffer(PAYLOAD_G711A, false, payload);
}

// Overwrites one little-endian 32-bit field of a built MediaHeader. The refused-buffer rows use it
// to spoil a good header.
void setLe32(QByteArray &b, int at, quint32 v)
{
    put_le32(reinterpret_cast<uint8_t *>(b.data()) + at, v);
}

} // namespace

class TestDecoder : public QObject
{
    Q_OBJECT

private slots:
    void fixtureVideo_data();
    void fixtureVideo();
    void codecSwitch();
    void pictureBudget_data();
    void pictureBudget();
    void g711Values_data();
    void g711Values();
    void fixtureAudio();
    void soundConverted();
    void refusedBuffers_data();
    void refusedBuffers();
    void handles();
    void callsFromCallback();
    void noCallbackAfterDestroy();
    void damagedStreamQuiet();
};

void TestDecoder::fixtureVideo_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("stream");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // codec indexes media->video (0 H.264, 1 H.265) and stream picks main (0) or sub (1). first is
    // the index of the first access unit fed, so the last two rows join mid-stream.
    QTest::newRow("H.264 main") << 0 << 0 << 0 << 1280 << 720;
    QTest::newRow("H.264 sub") << 0 << 1 << 0 << 640 << 360;
    QTest::newRow("H.265 main") << 1 << 0 << 0 << 1280 << 720;
    QTest::newRow("H.265 sub") << 1 << 1 << 0 << 640 << 360;
    QTest::newRow("H.264 joined after a key frame") << 0 << 1 << 5 << 640 << 360;
    QTest::newRow("H.265 joined after a key frame") << 1 << 1 << 5 << 640 << 360;
}

// One picture per payload, before SDR_DecodeStream returns; nothing before the first key frame.
void TestDecoder::fixtureVideo()
{
    QFETCH(int, codec);
    QFETCH(int, stream);
    QFETCH(int, first);
    QFETCH(int, width);
    QFETCH(int, height);
    const auto media = fixtures();
    QVERIFY(media);
    const camsim::VideoTrack &track = media->video[codec][stream];
    // More than 30 units after first, so that expected >= 30 below can hold.
    QVERIFY(int(track.frames.size()) > first + 30);
    Recorder r;
    Service service(&r);
    QVERIFY(service.handle() > 0);
    const MediaInfo info{1, 16, 8000, width, height, 25};
    int expected = 0;
    bool started = false;
    for (size_t i = size_t(first); i < track.frames.size(); ++i) {
        const camsim::AccessUnit &unit = track.frames[i];
        // started turns true at the first key unit and stays true. Units before it still return
        // SDR_OK but must give no picture.
        started = started || unit.key;
        QCOMPARE(
            service.decode(streamBuffer(codec == 0 ? PAYLOAD_H264 : PAYLOAD_H265, unit.key, bytes(unit.bytes), info)),
            int(SDR_OK));
        expected += started ? 1 : 0;
        // Counted after every call: each picture must arrive before SDR_DecodeStream returns.
        QCOMPARE(r.pictures.size(), expected);
        if (started) {
            QCOMPARE(r.pictures.last().width, width);
            QCOMPARE(r.pictures.last().height, height);
            QCOMPARE(r.pictures.last().key, unit.key ? 1 : 0);
        }
    }
    QVERIFY2(r.faults.isEmpty(), qPrintable(r.faults.join(", ")));
    QVERIFY(expected >= 30);
    // The test pattern moves: each picture differs from the one before.
    for (int i = 1; i < r.pictures.size(); ++i)
        QVERIFY2(r.pictures[i].lumaSum != r.pictures[i - 1].lumaSum, qPrintable(QString::number(i)));
}

// A camera switched from H.264 to H.265 on the same service: the new codec starts at its parameter sets.
void TestDecoder::codecSwitch()
{
    const auto media = fixtures();
    QVERIFY(media);
    Recorder r;
    Service service(&r);
    for (int codec = 0; codec < 2; ++codec) {
        // Ten units of the sub stream of each codec, without media information. The totals of 10
        // and then 20 require every unit to give a picture, including the first one after the
        // switch.
        const camsim::VideoTrack &track = media->video[codec][1];
        for (int i = 0; i < 10; ++i)
            QCOMPARE(service.decode(streamBuffer(codec == 0 ? PAYLOAD_H264 : PAYLOAD_H265, track.frames[i].key,
                                                 bytes(track.frames[i].bytes))),
                     int(SDR_OK));
        QCOMPARE(r.pictures.size(), 10 * (codec + 1));
    }
    QVERIFY2(r.faults.isEmpty(), qPrintable(r.faults.join(", ")));
}

void TestDecoder::pictureBudget_data()
{
    budget_fixtures::addRows();
}

namespace {

struct Counter {
    int pictures = 0;
    bool shapeFault = false;
};

int countPicture(int, DecodedFrame *frame, void *user)
{
    auto *c = static_cast<Counter *>(user);
    if (frame->type == SDR_FRAME_VIDEO) {
        ++c->pictures;
        c->shapeFault = c->shapeFault || frame->width <= 0 || frame->height <= 0 || !frame->data[0] ||
                        frame->lineSize[0] < frame->width;
    }
    return 0;
}

} // namespace

// The decoder's pictures are counted as libavcodec allocates them, whatever the parameter sets say: a stream beyond
// the budget is refused naming the picture, and stays refused until other parameter sets come; the shapes real
// cameras send decode every picture. What the decoding holds stays near the budget either way.
void TestDecoder::pictureBudget()
{
    QFETCH(QString, file);
    QFETCH(QString, refused);
    const std::vector<camsim::AccessUnit> units = budget_fixtures::units(file);
    // The rounds need at least 8 units, and the first must be a key unit so decoding can start.
    QVERIFY(units.size() >= 8 && units.front().key);
    const int type = file.endsWith(QLatin1String(".h265")) ? PAYLOAD_H265 : PAYLOAD_H264;
    Counter counter;
    const int handle = SDR_CreateMediaServices(0);
    QVERIFY(handle > 0);
    SDR_SetDecoderCallback(handle, countPicture, &counter);
    const auto decode = [&](const camsim::AccessUnit &unit) {
        const QByteArray buffer = streamBuffer(type, unit.key, bytes(unit.bytes));
        return SDR_DecodeStream(handle, reinterpret_cast<const uint8_t *>(buffer.constData()), buffer.size());
    };
    // Memory is measured against the amount allocated before decoding. peak is the largest growth
    // seen after any call.
    const int64_t baseline = allocatedBytes();
    int64_t peak = 0;
    int refusedAt = -1;
    // Twice over: the second time the pictures held for output order by the first come out.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < units.size(); ++i) {
            const int result = decode(units[i]);
            peak = std::max(peak, allocatedBytes() - baseline);
            // The first SDR_ERR_BOUND fixes refusedAt. From then on every call in both rounds must
            // return it, and every call before it must return SDR_OK.
            if (result == SDR_ERR_BOUND && refusedAt < 0)
                refusedAt = int(i);
            QCOMPARE(result, refusedAt >= 0 ? int(SDR_ERR_BOUND) : int(SDR_OK));
        }
    }
    QVERIFY(!counter.shapeFault);
    StreamShape shape = {};
    if (refused.isEmpty()) {
        // With nothing refused, there is no shape to report. Two rounds feed 2 x units, so
        // pictures held back for output order still leave at least one per unit.
        QCOMPARE(SDR_GetRefusedShape(handle, &shape), int(SDR_ERR_ARGUMENT));
        QVERIFY2(counter.pictures >= int(units.size()), qPrintable(QString::number(counter.pictures)));
    } else {
        QCOMPARE(SDR_GetRefusedShape(handle, &shape), int(SDR_OK));
        // The description must match the fixture's text exactly, including the × sign and the held
        // count.
        QCOMPARE(QString::fromUtf8(sdr::describeShape(shape).c_str()), refused);
        // No more pictures than units accepted before the refusal.
        QVERIFY(refusedAt >= 0 && counter.pictures <= refusedAt);
    }
    // The allowance above the budget is 64 MiB; on failure the peak is printed in MiB.
    QVERIFY2(peak < sdr::kPictureBudgetBytes + (64 << 20), qPrintable(QString::number(peak >> 20)));
    if (!refused.isEmpty()) {
        // Other parameter sets of the same codec: pictures come again.
        const auto media = fixtures();
        QVERIFY(media);
        // The sub stream of the same codec. All five units must decode, so a refused stream does
        // not stay refused once other parameter sets arrive.
        const camsim::VideoTrack &track = media->video[type == PAYLOAD_H265 ? 1 : 0][1];
        const int before = counter.pictures;
        for (int i = 0; i < 5; ++i)
            QCOMPARE(decode(track.frames[size_t(i)]), int(SDR_OK));
        QCOMPARE(counter.pictures, before + 5);
    }
    SDR_DestroyMediaServices(handle);
}

void TestDecoder::g711Values_data()
{
    QTest::addColumn<int>("payloadType");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QVector<qint16>>("samples");
    // Each pair of bytes differs only in bit 7, and its samples differ only in sign, apart from
    // mu-law's two zeros.
    QTest::newRow("A-law") << int(PAYLOAD_G711A) << QByteArray("\xd5\x55\xaa\x2a\x80\x00", 6)
                           << QVector<qint16>{8, -8, 32256, -32256, 5504, -5504};
    QTest::newRow("mu-law") << int(PAYLOAD_G711U) << QByteArray("\xff\x7f\x80\x00\xe7\x67", 6)
                            << QVector<qint16>{0, 0, 32124, -32124, 260, -260};
}

void TestDecoder::g711Values()
{
    QFETCH(int, payloadType);
    QFETCH(QByteArray, payload);
    QFETCH(QVector<qint16>, samples);
    Recorder r;
    Service service(&r);
    QCOMPARE(service.decode(streamBuffer(payloadType, false, payload)), int(SDR_OK));
    QVERIFY2(r.faults.isEmpty(), qPrintable(r.faults.join(", ")));
    // One buffer gives exactly one sound frame.
    QCOMPARE(r.sound.size(), 1);
    QCOMPARE(r.sound.first(), samples);
}

// camsim's 440 Hz tone in its 320-byte blocks: 320 samples (640 bytes) per block, 880 zero crossings a second.
void TestDecoder::fixtureAudio()
{
    const auto media = fixtures();
    QVERIFY(media);
    Recorder r;
    Service service(&r);
    // 25 blocks of 320 samples give 8000 samples, one second at 8 kHz, which is where the 880
    // crossings come from.
    const int blocks = 25;
    for (int i = 0; i < blocks; ++i)
        QCOMPARE(service.decode(alawBuffer(media->audio.mid(i * 320, 320))), int(SDR_OK));
    QVERIFY2(r.faults.isEmpty(), qPrintable(r.faults.join(", ")));
    QCOMPARE(r.sound.size(), blocks);
    QVector<qint16> all;
    for (const QVector<qint16> &block : qAsConst(r.sound)) {
        QCOMPARE(block.size(), 320);
        all += block;
    }
    int crossings = 0;
    for (int i = 1; i < all.size(); ++i)
        crossings += (all[i - 1] < 0) != (all[i] < 0) ? 1 : 0;
    // A crossing is counted wherever the sign of neighbouring samples changes; a tolerance of 10
    // allows for the ends.
    QVERIFY2(qAbs(crossings - 880) <= 10, qPrintable(QString::number(crossings)));
}

// A stream whose media information says 16 kHz stereo comes out as 8 kHz mono.
void TestDecoder::soundConverted()
{
    Recorder r;
    Service service(&r);
    MediaInfo info;
    info.sampleRate = 16000;
    info.channels = 2;
    // 640 bytes of 16 kHz stereo is 320 samples per channel, or 20 ms. Fifty blocks make one
    // second, so about 8000 samples at 8 kHz mono.
    const int blocks = 50; // 50 x 20 ms
    for (int i = 0; i < blocks; ++i)
        QCOMPARE(service.decode(streamBuffer(PAYLOAD_G711A, false, QByteArray(640, char(0xaa)), info)), int(SDR_OK));
    QVERIFY2(r.faults.isEmpty(), qPrintable(r.faults.join(", ")));
    int samples = 0;
    for (const QVector<qint16> &block : qAsConst(r.sound))
        samples += block.size();
    QVERIFY2(qAbs(samples - 8000) <= 100, qPrintable(QString::number(samples)));
}

void TestDecoder::refusedBuffers_data()
{
    QTest::addColumn<QByteArray>("buffer");
    // The null column replaces the data pointer with nullptr while length is still passed.
    QTest::addColumn<int>("length"); // -2: the buffer's size
    QTest::addColumn<bool>("null");
    QTest::addColumn<int>("result");
    // A well-formed 160-byte A-law buffer; each bad row changes one thing about it.
    const QByteArray good = alawBuffer(QByteArray(160, char(0xd5)));
    auto with = [&good](int at, quint32 value) {
        QByteArray b = good;
        setLe32(b, at, value);
        return b;
    };
    QTest::newRow("null buffer") << good << good.size() << true << int(SDR_ERR_ARGUMENT);
    QTest::newRow("empty") << good << 0 << false << int(SDR_ERR_ARGUMENT);
    QTest::newRow("negative length") << good << -1 << false << int(SDR_ERR_ARGUMENT);
    // One byte short of the 448 bytes the header of a buffer built here holds.
    QTest::newRow("shorter than the header") << good.left(447) << -2 << false << int(SDR_ERR_ARGUMENT);
    // MH_LENGTH must equal the bytes behind the header exactly; one more or one less is refused.
    QTest::newRow("payload length above the buffer") << with(MH_LENGTH, 161) << -2 << false << int(SDR_ERR_ARGUMENT);
    QTest::newRow("payload length below the buffer") << with(MH_LENGTH, 159) << -2 << false << int(SDR_ERR_ARGUMENT);
    QTest::newRow("payload length with the sign bit")
        << with(MH_LENGTH, 0x80000000u + 160) << -2 << false << int(SDR_ERR_ARGUMENT);
    // The header is intact, but the length passed cuts off the last payload byte.
    QTest::newRow("length cut inside the payload") << good << good.size() - 1 << false << int(SDR_ERR_ARGUMENT);
    // A header can be well formed and still be refused for its codec, with a different code than a
    // malformed header.
    QTest::newRow("data codec") << with(MH_CODEC, CODEC_DATA) << -2 << false << int(SDR_ERR_CODEC);
    QTest::newRow("unknown video codec") << with(MH_CODEC, 2) << -2 << false << int(SDR_ERR_CODEC);
    QTest::newRow("unknown audio codec") << with(MH_CODEC, 0x80000004u) << -2 << false << int(SDR_ERR_CODEC);
}

// Refused buffers deliver nothing and leave the service as it was.
void TestDecoder::refusedBuffers()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, length);
    QFETCH(bool, null);
    QFETCH(int, result);
    Recorder r;
    Service service(&r);
    const uint8_t *data = null ? nullptr : reinterpret_cast<const uint8_t *>(buffer.constData());
    // A length of -2 selects the buffer's own size.
    QCOMPARE(SDR_DecodeStream(service.handle(), data, length == -2 ? buffer.size() : length), result);
    QVERIFY(r.sound.isEmpty() && r.pictures.isEmpty());
    // Afterwards a good buffer still gives one 160-sample frame, so the refusal left the service
    // usable.
    QCOMPARE(service.decode(alawBuffer(QByteArray(160, char(0xd5)))), int(SDR_OK));
    QCOMPARE(r.sound.size(), 1);
    QCOMPARE(r.sound.first().size(), 160);
}

void TestDecoder::handles()
{
    const QByteArray buffer = alawBuffer(QByteArray(8, char(0xd5)));
    const auto *data = reinterpret_cast<const uint8_t *>(buffer.constData());
    // Any argument other than 0 gives no handle.
    QCOMPARE(SDR_CreateMediaServices(1), 0);
    // Zero, negative and never-issued handles are refused by each of the three calls.
    for (int unknown : {0, -1, 987654}) {
        QCOMPARE(SDR_SetDecoderCallback(unknown, record, nullptr), int(SDR_ERR_HANDLE));
        QCOMPARE(SDR_DecodeStream(unknown, data, buffer.size()), int(SDR_ERR_HANDLE));
        QCOMPARE(SDR_DestroyMediaServices(unknown), int(SDR_ERR_HANDLE));
    }
    const int a = SDR_CreateMediaServices(0);
    const int b = SDR_CreateMediaServices(0);
    QVERIFY(a > 0 && b > 0 && a != b);
    // A null callback is refused as an argument error, even on a valid handle.
    QCOMPARE(SDR_SetDecoderCallback(a, nullptr, nullptr), int(SDR_ERR_ARGUMENT));
    // Without a callback the frames are dropped.
    QCOMPARE(SDR_DecodeStream(a, data, buffer.size()), int(SDR_OK));
    QCOMPARE(SDR_DestroyMediaServices(a), int(SDR_OK));
    // Once destroyed, the handle is refused everywhere, like one never issued.
    QCOMPARE(SDR_DestroyMediaServices(a), int(SDR_ERR_HANDLE));
    QCOMPARE(SDR_DecodeStream(a, data, buffer.size()), int(SDR_ERR_HANDLE));
    QCOMPARE(SDR_SetDecoderCallback(a, record, nullptr), int(SDR_ERR_HANDLE));
    // A stale handle does not name the next service.
    const int c = SDR_CreateMediaServices(0);
    // c must differ from a, so a destroyed handle is not handed out again right away.
    QVERIFY(c > 0 && c != a && c != b);
    QCOMPARE(SDR_DestroyMediaServices(b), int(SDR_OK));
    QCOMPARE(SDR_DestroyMediaServices(c), int(SDR_OK));
}

namespace {

struct Reentry {
    int handle = 0;
    QByteArray buffer;
    // Set by the nested SDR_DecodeStream made from inside the callback.
    int nestedResult = 1;
    int calls = 0;
    // When true, the callback destroys its own service after the nested call.
    bool destroy = false;
};

int reenter(int handle, DecodedFrame *, void *user)
{
    auto *e = static_cast<Reentry *>(user);
    ++e->calls;
    e->nestedResult =
        SDR_DecodeStream(handle, reinterpret_cast<const uint8_t *>(e->buffer.constData()), e->buffer.size());
    if (e->destroy)
        SDR_DestroyMediaServices(handle);
    return 0;
}

} // namespace

// From its callback a service refuses to decode again and may be destroyed.
void TestDecoder::callsFromCallback()
{
    const auto media = fixtures();
    QVERIFY(media);
    Reentry e;
    // The first unit of the H.264 sub stream gives exactly one picture, so the callback runs once.
    e.buffer = streamBuffer(PAYLOAD_H264, true, bytes(media->video[0][1].frames[0].bytes));
    e.handle = SDR_CreateMediaServices(0);
    QCOMPARE(SDR_SetDecoderCallback(e.handle, reenter, &e), int(SDR_OK));
    QCOMPARE(SDR_DecodeStream(e.handle, reinterpret_cast<const uint8_t *>(e.buffer.constData()), e.buffer.size()),
             int(SDR_OK));
    QCOMPARE(e.calls, 1);
    // A decode on the same handle from inside its callback returns SDR_ERR_BUSY instead of
    // decoding.
    QCOMPARE(e.nestedResult, int(SDR_ERR_BUSY));
    e.destroy = true;
    const QByteArray sound = alawBuffer(QByteArray(160, char(0xd5)));
    // The callback destroys the service inside this call, yet the outer call still returns SDR_OK.
    QCOMPARE(SDR_DecodeStream(e.handle, reinterpret_cast<const uint8_t *>(sound.constData()), sound.size()),
             int(SDR_OK));
    QCOMPARE(e.calls, 2);
    // After destruction from inside the callback, the handle is gone for every later call.
    QCOMPARE(SDR_DecodeStream(e.handle, reinterpret_cast<const uint8_t *>(sound.constData()), sound.size()),
             int(SDR_ERR_HANDLE));
    QCOMPARE(SDR_DestroyMediaServices(e.handle), int(SDR_ERR_HANDLE));
    QCOMPARE(e.calls, 2);
}

namespace {

struct Race {
    // The fields are atomic because the callback runs on the feeder thread while the test thread
    // reads and writes them.
    std::atomic<bool> destroyed{false};
    std::atomic<int> calls{0};
    // Counts callbacks that ran after the test thread had set destroyed.
    std::atomic<int> late{0};
};

int countCall(int, DecodedFrame *, void *user)
{
    auto *race = static_cast<Race *>(user);
    ++race->calls;
    if (race->destroyed)
        ++race->late;
    return 0;
}

} // namespace

// Destroy on one thread while another decodes: once destroy has returned the callback never runs again.
void TestDecoder::noCallbackAfterDestroy()
{
    const auto media = fixtures();
    QVERIFY(media);
    const camsim::VideoTrack &track = media->video[0][1];
    QList<QByteArray> buffers;
    for (const camsim::AccessUnit &unit : track.frames)
        buffers << streamBuffer(PAYLOAD_H264, unit.key, bytes(unit.bytes));
    for (int round = 0; round < 5; ++round) {
        Race race;
        const int handle = SDR_CreateMediaServices(0);
        SDR_SetDecoderCallback(handle, countCall, &race);
        std::atomic<int> result{SDR_OK};
        std::thread feeder([&] {
            // Cycles through the buffers until a call fails; only destroy should end it, with
            // SDR_ERR_HANDLE.
            for (int i = 0; result == SDR_OK; i = (i + 1) % buffers.size())
                result = SDR_DecodeStream(handle, reinterpret_cast<const uint8_t *>(buffers[i].constData()),
                                          buffers[i].size());
        });
        // Waits for 3 + round callbacks, so each round destroys at a later point in decoding.
        QTRY_VERIFY_WITH_TIMEOUT(race.calls >= 3 + round, 20000);
        QCOMPARE(SDR_DestroyMediaServices(handle), int(SDR_OK));
        // Set only after destroy has returned, so any callback that sees it ran after destroy
        // returned.
        race.destroyed = true;
        feeder.join();
        QCOMPARE(int(result), int(SDR_ERR_HANDLE));
        QCOMPARE(int(race.late), 0);
    }
}

// A stream whose every slice is damaged: libavcodec's complaints do not come once per picture.
void TestDecoder::damagedStreamQuiet()
{
    const auto media = fixtures();
    QVERIFY(media);
    const camsim::VideoTrack &track = media->video[0][1];
    // At most 100 units, so at most 9 lines of text may follow below.
    const int pictures = qMin(int(track.frames.size()), 100);
    QVERIFY(pictures >= 50);
    Recorder r;
    Service service(&r);
    const MediaInfo info{1, 16, 8000, 640, 360, 25};
    // Captures standard error, where libavcodec's messages go.
    StdoutCapture capture(STDERR_FILENO);
    for (int i = 0; i < pictures; ++i) {
        const camsim::AccessUnit &unit = track.frames[size_t(i)];
        QByteArray payload = bytes(unit.bytes);
        // The parameter sets stay whole; the slice data behind them is overwritten.
        for (int at = qMin(payload.size(), 64); at < payload.size(); at += 7)
            payload[at] = char(0xff);
        service.decode(streamBuffer(PAYLOAD_H264, unit.key, payload, info));
    }
    const QByteArray text = capture.text();
    // At least one complaint must still get through.
    QVERIFY(text.contains("error while decoding"));
    QVERIFY2(text.count('\n') < pictures / 10, text.left(2000).constData());
}

// Runs the tests with a QCoreApplication, as the tests need no GUI.
QTEST_GUILESS_MAIN(TestDecoder)
#include "tst_decoder.moc"
