// The stream client against camsim's stream port: real video that libavcodec decodes, the receive loop's events
// through a camera restart and the fault switches, pause, stop and playback.
#include "channels_fixture.h"
#include "sdk/client_stream.h"
#include "sdk/netsdk.h"

#include <QTcpSocket>
#include <QTest>

#include <atomic>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
}

using namespace netsdk;

namespace {

// The camera's loopback address and its two ports; every identity and every log-in below uses
// these three.
const char *const cameraAddress = "127.0.7.1";
const int streamPort = 1680;
const int httpPort = 18071;

// Reads a little-endian 32-bit value at byte offset at, used to pick fields out of the 448-byte
// header in front of each payload.
quint32 le32(const QByteArray &b, int at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 |
           quint32(uchar(b[at + 3])) << 24;
}

// What the callbacks saw; filled on the loop's thread.
struct Recorder {
    // Guards the lists and passes; the atomics below are read without it.
    std::mutex lock;
    QList<QByteArray> video; // MediaHeader + payload
    QByteArray audio;        // A-law payload bytes
    int audioFrames = 0;
    QList<int> types;
    QList<int> events; // without the per-pass event 16
    // Counts event 16 calls, which onStatus keeps out of events.
    int passes = 0;
    std::atomic<int> frames{0};
    // Callbacks that arrive after stop() set stopped; the stop test requires this to stay 0.
    std::atomic<int> callbacksAfterStop{0};
    std::atomic<bool> stopped{false};
    std::atomic<int> endAfterFrames{-1}; // status answers -1 once this many frames arrived
    // When false, video frames are counted but not stored, for tests that need only counts.
    bool keepVideo = true;

    QList<int> eventList()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }
    int count(int event) { return eventList().count(event); }
};

// Data callback. The first 32-bit word of the frame picks its kind: 0 or 1 is video (H.264 or
// H.265, by liveDecodes' check), 0x80000001 is audio whose payload after the 448-byte header is
// appended; any other code is recorded only in types.
int onData(StreamHandle *, int, int, int type, const void *data, int length, void *user)
{
    auto *r = static_cast<Recorder *>(user);
    if (r->stopped)
        ++r->callbacksAfterStop;
    const QByteArray frame(static_cast<const char *>(data), length);
    std::lock_guard<std::mutex> guard(r->lock);
    r->types.append(type);
    const quint32 codec = le32(frame, 0);
    if (codec == 0 || codec == 1) {
        if (r->keepVideo)
            r->video.append(frame);
        ++r->frames;
    } else if (codec == 0x80000001u) {
        r->audio += frame.mid(448);
        ++r->audioFrames;
    }
    return 0;
}

// Status callback. A non-null detail returns -2 and records nothing; event 16 counts a pass, and
// any other event is appended. It returns -1 once endAfterFrames is 0 or more and frames has
// reached it: with 0, the very first call ends the loop.
int onStatus(int event, const char *detail, void *user)
{
    auto *r = static_cast<Recorder *>(user);
    if (r->stopped)
        ++r->callbacksAfterStop;
    if (detail)
        return -2;
    std::lock_guard<std::mutex> guard(r->lock);
    if (event == 16)
        ++r->passes;
    else
        r->events.append(event);
    const int end = r->endAfterFrames;
    return end >= 0 && r->frames >= end ? -1 : 0;
}

// Totals of one decode run; width, height, rate and channels hold the last decoded frame's values.
struct DecodeResult {
    int decoded = 0;
    int errors = 0;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    int samples = 0;
};

// Feeds every payload to a fresh decoder and drains it.
DecodeResult decode(AVCodecID id, const QList<QByteArray> &payloads, int rate = 0)
{
    DecodeResult out;
    const AVCodec *codec = avcodec_find_decoder(id);
    AVCodecContext *ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!ctx)
        return out;
    // A-law carries no header, so the rate and a mono layout are set before opening; video calls
    // leave rate 0.
    if (rate) {
        ctx->sample_rate = rate;
        av_channel_layout_default(&ctx->ch_layout, 1);
    }
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    // An open failure counts as an error, so the zero-error checks fail.
    if (avcodec_open2(ctx, codec, nullptr) < 0)
        ++out.errors;
    // Takes every frame ready after a send; samples sums the audio samples over all frames.
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            ++out.decoded;
            out.width = frame->width;
            out.height = frame->height;
            out.sampleRate = frame->sample_rate;
            out.channels = frame->ch_layout.nb_channels;
            out.samples += frame->nb_samples;
            if (frame->decode_error_flags)
                ++out.errors;
        }
    };
    for (const QByteArray &p : payloads) {
        // Each payload is copied into a freshly sized packet, which is released after the send.
        av_new_packet(packet, p.size());
        memcpy(packet->data, p.constData(), size_t(p.size()));
        if (avcodec_send_packet(ctx, packet) < 0)
            ++out.errors;
        av_packet_unref(packet);
        drain();
    }
    // A null packet starts draining, so frames the decoder still holds come out in the last drain.
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return out;
}

// Serves camsim until pred holds or boundMs passed.
template <typename Pred> bool serveUntil(Pred pred, int boundMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > boundMs)
            return false;
        ChannelsFixture::serveFor(5);
    }
    return true;
}

// Builds the one camera identity; the stream params get the fixtures directory under
// KORVANE_BIN_DIR, and any faults go under stream.
QJsonObject identity(const QJsonObject &stream, const QJsonObject &faults = QJsonObject())
{
    QJsonObject params = stream;
    params.insert(QStringLiteral("fixtures"),
                  qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/camsim-fixtures"));
    return QJsonObject{{QStringLiteral("address"), QString::fromLatin1(cameraAddress)},
                       {QStringLiteral("ports"),
                        QJsonObject{{QStringLiteral("http"), httpPort}, {QStringLiteral("stream"), streamPort}}},
                       {QStringLiteral("awayMs"), 1500},
                       {QStringLiteral("params"), QJsonObject{{QStringLiteral("stream"), params}}},
                       {QStringLiteral("faults"), QJsonObject{{QStringLiteral("stream"), faults}}}};
}

// Runs a live stream on its own thread with the recorder; stop() stops and destroys it.
class LiveStream
{
public:
    LiveStream(Recorder *r, int stream = 0)
    {
        // Through a log-in, which is closed at once: the stream handle does not depend on it.
        LoginHandle *login = ChannelsFixture::offThread<LoginHandle *>(
            [] { return NETSDK_Login(cameraAddress, httpPort, streamPort, "admin", "admin", nullptr); });
        // The second field picks the stream: 0 main, 1 sub, as the liveDecodes rows use it.
        StreamSelector selector = {0, stream};
        m_handle = NETSDK_CreateRealPlay(login, &selector);
        NETSDK_Logout(login);
        // The status callback is set before the start, so the first connection events are
        // recorded.
        NETSDK_SetRealStreamStatus(m_handle, onStatus, r);
        // The last argument 0 starts the loop on its own thread and returns at once;
        // statusEndsLoop passes 1 to run it inline.
        m_result = NETSDK_StartRealPlay(m_handle, onData, r, 0);
        m_recorder = r;
    }
    ~LiveStream() { stop(); }
    int startResult() const { return m_result; }
    StreamHandle *handle() const { return m_handle; }
    // Milliseconds that Stop took.
    qint64 stop()
    {
        // A second stop, such as the destructor's after an explicit stop, returns 0 and does
        // nothing.
        if (!m_handle)
            return 0;
        QElapsedTimer timer;
        timer.start();
        NETSDK_StopRealPlay(m_handle);
        const qint64 ms = timer.elapsed();
        // Set only after Stop has returned: any callback from here on counts in
        // callbacksAfterStop.
        m_recorder->stopped = true;
        NETSDK_DestoryRealPlay(m_handle);
        m_handle = nullptr;
        return ms;
    }

private:
    StreamHandle *m_handle = nullptr;
    Recorder *m_recorder = nullptr;
    int m_result = -1;
};

} // namespace

// Starts camsim with one camera of the given stream params (and faults); a failure fails the test.
#define START_CAMSIM(camsim, ...)                                                                                      \
    do {                                                                                                               \
        QString error_;                                                                                                \
        QVERIFY2(camsim.start(identity(__VA_ARGS__), &error_), qPrintable(error_));                                    \
    } while (0)

class TestStreamClient : public QObject
{
    Q_OBJECT

private slots:
    void liveDecodes_data();
    void liveDecodes();
    void cameraRestart();
    void faults_data();
    void faults();
    void stop_data();
    void stop();
    void statusEndsLoop();
    void pauseAndPlay();
    void startWhileRunning();
    void stopFromCallback();
    void severalClients();
    void badRequest_data();
    void badRequest();
    void playback();
};

void TestStreamClient::liveDecodes_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("stream");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("H.264 main stream") << "h264" << 0 << 1280 << 720;
    QTest::newRow("H.264 sub-stream") << "h264" << 1 << 640 << 360;
    QTest::newRow("H.265 main stream") << "h265" << 0 << 1280 << 720;
    QTest::newRow("H.265 sub-stream") << "h265" << 1 << 640 << 360;
}

void TestStreamClient::liveDecodes()
{
    QFETCH(QString, codec);
    QFETCH(int, stream);
    QFETCH(int, width);
    QFETCH(int, height);
    ChannelsFixture camsim;
    START_CAMSIM(camsim, {{QStringLiteral("codec"), codec}});
    Recorder r;
    QElapsedTimer clock;
    {
        LiveStream live(&r, stream);
        QCOMPARE(live.startResult(), 0);
        // Timing starts at the first frame, so connecting does not count toward the rate check.
        QVERIFY(serveUntil([&] { return r.frames > 0; }, 10000));
        clock.start();
        ChannelsFixture::serveFor(5000);
        live.stop();
    }
    const qint64 elapsed = clock.elapsed();
    const QJsonObject request = camsim.waitEvent(QStringLiteral("stream"), QStringLiteral("request"));
    QCOMPARE(request.value(QStringLiteral("type")).toString(), QStringLiteral("live"));
    QCOMPARE(request.value(QStringLiteral("stream")).toInt(), stream);
    // Every live frame is delivered with type 2.
    QCOMPARE(QSet<int>(r.types.begin(), r.types.end()), QSet<int>{2});

    // 25 frames a second, paced: at least a good share of five seconds' worth, never much more than was due.
    const int frames = r.video.size();
    // For example, 5000 ms allows at most 125 + 30 = 155 frames, and at least 60 must have come.
    QVERIFY2(frames >= 60 && frames <= int(elapsed * 25 / 1000) + 30, qPrintable(QString::number(frames)));
    QCOMPARE(le32(r.video.first(), 0), codec == QLatin1String("h265") ? 1u : 0u);
    QCOMPARE(le32(r.video.first(), 32), 1u); // a connection starts with a key frame
    QCOMPARE(le32(r.video.first(), 40), quint32(width));
    QCOMPARE(le32(r.video.first(), 44), quint32(height));
    // The fields at offsets 444 and 312 must be non-zero in the first frame.
    QVERIFY(le32(r.video.first(), 444) > 0 && le32(r.video.first(), 312) > 0);
    QList<QByteArray> payloads;
    for (const QByteArray &f : r.video) {
        // The header field at offset 24 equals the payload length after the 448-byte header.
        QCOMPARE(quint32(f.size() - 448), le32(f, 24));
        payloads.append(f.mid(448));
    }
    const DecodeResult video = decode(codec == QLatin1String("h265") ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264, payloads);
    QCOMPARE(video.errors, 0);
    // Each payload decodes to exactly one picture.
    QCOMPARE(video.decoded, frames);
    QCOMPARE(video.width, width);
    QCOMPARE(video.height, height);

    const DecodeResult audio = decode(AV_CODEC_ID_PCM_ALAW, {r.audio}, 8000);
    QCOMPARE(audio.errors, 0);
    QCOMPARE(audio.sampleRate, 8000);
    QCOMPARE(audio.channels, 1);
    // A-law has one byte per sample, so the sample count equals the byte count.
    QCOMPARE(audio.samples, r.audio.size());
    // Audio comes along with video: at most two fewer audio frames than video frames.
    QVERIFY(r.audioFrames >= frames - 2);
}

void TestStreamClient::cameraRestart()
{
    ChannelsFixture camsim;
    START_CAMSIM(camsim, {});
    Recorder r;
    r.keepVideo = false;
    LiveStream live(&r);
    QVERIFY(serveUntil([&] { return r.frames >= 10; }, 10000));
    // A normal connection starts with 17, 19 and 21, in that order.
    QCOMPARE(r.eventList(), (QList<int>{17, 19, 21}));
    camsim.camera()->goAway(1500, QStringLiteral("reboot"));
    // A second 21 shows the stream connected again after the camera came back.
    QVERIFY(serveUntil([&] { return r.count(21) >= 2; }, 20000));
    const int framesBack = r.frames;
    QVERIFY(serveUntil([&] { return r.frames >= framesBack + 10; }, 10000));
    live.stop();

    // Lost, refused while away, then connected, requested and acknowledged again.
    QList<int> events = r.eventList();
    QVERIFY2(events.size() >= 8, qPrintable(QTest::toString(events)));
    QCOMPARE(events.mid(0, 4), (QList<int>{17, 19, 21, 23}));
    QCOMPARE(events.mid(events.size() - 3), (QList<int>{17, 19, 21}));
    // Everything between the first four events and the last three must be event 18, with at least
    // one of them.
    const QList<int> away = events.mid(4, events.size() - 7);
    QVERIFY(!away.isEmpty());
    QCOMPARE(away.count(18), away.size());
    // Two stream requests, one per connection.
    QCOMPARE(camsim.events(QStringLiteral("stream"), QStringLiteral("request")).size(), 2);
}

void TestStreamClient::faults_data()
{
    QTest::addColumn<QJsonObject>("faults");
    QTest::addColumn<int>("minFrames");
    QTest::addColumn<QList<int>>("present"); // events that must show
    QTest::addColumn<QList<int>>("absent");  // events that must not

    // Skipped or oversized frames do not drop the connection: no 22 or 23.
    QTest::newRow("wrong message type every 5th frame keeps the stream")
        << QJsonObject{{QStringLiteral("wrongTypeEvery"), 5}} << 30 << QList<int>{21} << QList<int>{22, 23};
    QTest::newRow("oversized frame every 10th keeps the stream")
        << QJsonObject{{QStringLiteral("oversizedEvery"), 10}} << 30 << QList<int>{21} << QList<int>{22, 23};
    QTest::newRow("garbage after 10 frames: reconnect")
        << QJsonObject{{QStringLiteral("garbageAfterFrames"), 10}} << 30 << QList<int>{21, 23} << QList<int>{22};
    QTest::newRow("closed after 5 frames: reconnect")
        << QJsonObject{{QStringLiteral("closeAfterFrames"), 5}} << 12 << QList<int>{21, 23} << QList<int>{22};
    // With a refused acknowledgement no frame may arrive, so minFrames 0 also checks that frames
    // stays 0 at the end.
    QTest::newRow("refused acknowledgement")
        << QJsonObject{{QStringLiteral("refuse"), true}} << 0 << QList<int>{19, 22} << QList<int>{21, 23};
    QTest::newRow("closed after the acknowledgement")
        << QJsonObject{{QStringLiteral("closeAfterAck"), true}} << 0 << QList<int>{21, 23} << QList<int>{22};
}

void TestStreamClient::faults()
{
    QFETCH(QJsonObject, faults);
    QFETCH(int, minFrames);
    QFETCH(QList<int>, present);
    QFETCH(QList<int>, absent);
    ChannelsFixture camsim;
    START_CAMSIM(camsim, {}, faults);
    Recorder r;
    r.keepVideo = false;
    LiveStream live(&r);
    QVERIFY(serveUntil(
        [&] {
            const QList<int> events = r.eventList();
            for (int e : present)
                if (!events.contains(e))
                    return false;
            // Besides the present events and the frames, at least three events must have come
            // before the wait ends.
            return r.frames >= minFrames && events.size() >= 3;
        },
        20000));
    // 300 ms more, so an event that must be absent has time to show.
    ChannelsFixture::serveFor(300);
    live.stop();
    const QList<int> events = r.eventList();
    for (int e : absent)
        QVERIFY2(!events.contains(e), qPrintable(QTest::toString(events)));
    if (minFrames == 0)
        QCOMPARE(int(r.frames), 0);
}

void TestStreamClient::stop_data()
{
    QTest::addColumn<QJsonObject>("faults");
    QTest::addColumn<int>("boundMs");
    QTest::newRow("while data flows") << QJsonObject() << 3000;
    // The receive limit is 5 s; stop must not wait it out (generous bound).
    QTest::newRow("camera stalls") << QJsonObject{{QStringLiteral("stall"), true},
                                                  {QStringLiteral("stallAfterFrames"), 3}}
                                   << 5000;
    // A byte within every read limit: the frame's read never ends by itself.
    QTest::newRow("camera trickles") << QJsonObject{{QStringLiteral("trickleMs"), 1000},
                                                    {QStringLiteral("trickleAfterFrames"), 3}}
                                     << 5000;
}

void TestStreamClient::stop()
{
    QFETCH(QJsonObject, faults);
    QFETCH(int, boundMs);
    ChannelsFixture camsim;
    START_CAMSIM(camsim, {}, faults);
    Recorder r;
    LiveStream live(&r);
    QVERIFY(serveUntil([&] { return r.frames >= 3; }, 10000));
    ChannelsFixture::serveFor(200);
    const qint64 ms = live.stop();
    // Stop must return within the row's bound.
    QVERIFY2(ms < boundMs, qPrintable(QString::number(ms)));
    const int frames = r.frames;
    ChannelsFixture::serveFor(200);
    // 200 ms after the stop: no new frame and no callback at all.
    QCOMPARE(int(r.frames), frames);
    QCOMPARE(int(r.callbacksAfterStop), 0);
}

void TestStreamClient::statusEndsLoop()
{
    ChannelsFixture camsim;
    START_CAMSIM(camsim, {});
    Recorder r;
    r.endAfterFrames = 0; // answers -1 at once, to the first event 16
    // A handle made straight from address and port, with no log-in.
    StreamHandle *h = CORE_STREAM_Create(cameraAddress, streamPort, 0, 0);
    QCOMPARE(NETSDK_SetRealStreamStatus(h, onStatus, &r), 0);
    QCOMPARE(NETSDK_StartRealPlay(h, onData, &r, 1), 0); // inline: returns when the loop has ended
    // One pass and no connection event; camsim saw no stream request at all.
    QCOMPARE(r.passes, 1);
    QVERIFY(r.eventList().isEmpty());
    QCOMPARE(NETSDK_StopRealPlay(h), 0); // ended already: returns at once
    QCOMPARE(NETSDK_DestoryRealPlay(h), 0);
    ChannelsFixture::serveFor(100);
    QVERIFY(camsim.events(QStringLiteral("stream")).isEmpty());
}

void TestStreamClient::pauseAndPlay()
{
    ChannelsFixture camsim;
    START_CAMSIM(camsim, {});
    Recorder r;
    r.keepVideo = false;
    LiveStream live(&r);
    QVERIFY(serveUntil([&] { return r.frames >= 3; }, 10000));
    QCOMPARE(NETSDK_SetPauseRealPlay(live.handle()), 0);
    ChannelsFixture::serveFor(100); // a frame step under way may still finish
    // Read together under the lock, so frames and passes come from the same moment.
    int frames, passes;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        frames = r.frames;
        passes = r.passes;
    }
    ChannelsFixture::serveFor(400);
    QCOMPARE(int(r.frames), frames);
    // While paused the loop makes no pass: the event 16 count does not change.
    QCOMPARE(r.passes, passes);
    QCOMPARE(NETSDK_SetPlayRealPlay(live.handle()), 0);
    QVERIFY(serveUntil([&] { return r.frames >= frames + 5; }, 10000));
    QCOMPARE(r.eventList(), (QList<int>{17, 19, 21})); // the connection stayed
    QCOMPARE(NETSDK_SetPauseRealPlay(nullptr), -1);
    QCOMPARE(NETSDK_SetPlayRealPlay(nullptr), -1);
}

void TestStreamClient::startWhileRunning()
{
    ChannelsFixture camsim;
    START_CAMSIM(camsim, {});
    Recorder r;
    r.keepVideo = false;
    StreamHandle *h = CORE_STREAM_Create(cameraAddress, streamPort, 0, 0);
    QCOMPARE(NETSDK_StartRealPlay(h, onData, &r, 0), 0);
    // A second start on a running handle gives -1.
    QCOMPARE(NETSDK_StartRealPlay(h, onData, &r, 0), -1);
    QVERIFY(serveUntil([&] { return r.frames >= 3; }, 10000));
    QCOMPARE(NETSDK_StopRealPlay(h), 0);
    const int frames = r.frames;
    QCOMPARE(NETSDK_StartRealPlay(h, onData, &r, 0), 0); // after a stop it may start again
    QVERIFY(serveUntil([&] { return r.frames >= frames + 3; }, 10000));
    // Destroy on a running handle stops the loop and returns 0.
    QCOMPARE(NETSDK_DestoryRealPlay(h), 0); // stops first
    // Every call given a null handle refuses it: -1, or a null handle from the create calls.
    QCOMPARE(NETSDK_DestoryRealPlay(nullptr), -1);
    QCOMPARE(NETSDK_StopRealPlay(nullptr), -1);
    QCOMPARE(NETSDK_StartRealPlay(nullptr, onData, &r, 0), -1);
    QCOMPARE(NETSDK_SetRealStreamStatus(nullptr, onStatus, &r), -1);
    StreamSelector selector = {0, 0};
    PlaybackSelector playback = {};
    QVERIFY(!NETSDK_CreateRealPlay(nullptr, &selector));
    QVERIFY(!NETSDK_CreatePlayback(nullptr, &playback));
}

// Stops from inside the data callback at the third frame; a StopRealPlay that failed there would
// show as -5.
static int stopInCallback(StreamHandle *handle, int, int, int, const void *, int, void *user)
{
    auto *r = static_cast<Recorder *>(user);
    if (++r->frames == 3)
        return NETSDK_StopRealPlay(handle) == 0 ? 0 : -5; // asks the loop to end; cannot wait for itself
    return 0;
}

void TestStreamClient::stopFromCallback()
{
    ChannelsFixture camsim;
    START_CAMSIM(camsim, {});
    Recorder r;
    StreamHandle *h = CORE_STREAM_Create(cameraAddress, streamPort, 0, 0);
    QCOMPARE(NETSDK_StartRealPlay(h, stopInCallback, &r, 0), 0);
    QVERIFY(serveUntil([&] { return r.frames >= 3; }, 10000));
    ChannelsFixture::serveFor(300);
    // No frame after the third reached the callback, even 300 ms later.
    QCOMPARE(int(r.frames), 3);
    QCOMPARE(NETSDK_DestoryRealPlay(h), 0);
}

void TestStreamClient::severalClients()
{
    ChannelsFixture camsim;
    START_CAMSIM(camsim, {});
    Recorder main, sub, third;
    main.keepVideo = sub.keepVideo = third.keepVideo = false;
    // Three streams at once, two on stream 0 and one on stream 1; each connects with the same
    // three events, and camsim logs three requests.
    LiveStream a(&main, 0), b(&sub, 1), c(&third, 0);
    QVERIFY(serveUntil([&] { return main.frames >= 25 && sub.frames >= 25 && third.frames >= 25; }, 20000));
    for (Recorder *r : {&main, &sub, &third})
        QCOMPARE(r->eventList(), (QList<int>{17, 19, 21}));
    QCOMPARE(camsim.events(QStringLiteral("stream"), QStringLiteral("request")).size(), 3);
}

void TestStreamClient::badRequest_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("reason");
    // A 120-byte request with the expected magic and byte 7 holding its length 120; each row
    // spoils one field of it.
    QByteArray live(120, '\0');
    live.replace(0, 4, "KWVM");
    live[7] = 120;
    QByteArray magic = live;
    magic[0] = 'X';
    QTest::newRow("wrong magic") << magic << "bad magic";
    QByteArray type = live;
    type[11] = 7;
    // Byte 11 holds the type, here set to 7.
    QTest::newRow("unknown type") << type << "type 7 with length 120";
    QByteArray length = live;
    length[7] = 121;
    // A live request must be exactly 120 bytes; 121 is refused.
    QTest::newRow("live request of 121 bytes") << length << "type 0 with length 121";
}

void TestStreamClient::badRequest()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, reason);
    ChannelsFixture camsim;
    START_CAMSIM(camsim, {});
    QTcpSocket socket;
    socket.connectToHost(QString::fromLatin1(cameraAddress), streamPort);
    QVERIFY(serveUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000));
    socket.write(request);
    const QJsonObject event = camsim.waitEvent(QStringLiteral("stream"), QStringLiteral("bad request"));
    QCOMPARE(event.value(QStringLiteral("reason")).toString(), reason);
    QVERIFY(serveUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    // camsim closes the connection after a bad request without writing anything.
    QCOMPARE(socket.readAll(), QByteArray()); // no acknowledgement
}

void TestStreamClient::playback()
{
    ChannelsFixture camsim;
    START_CAMSIM(camsim, {}, {{QStringLiteral("playbackSkip"), 20}});
    Recorder r;
    // The status callback answers -1 once 30 frames have arrived, ending playback.
    r.endAfterFrames = 30;
    PlaybackSelector selector = {};
    selector.channel = 0;
    selector.stream = 1;
    selector.begin = 1700000000;
    selector.end = 1700000600;
    strcpy(selector.fileName, "rec/20231114.mp4");
    StreamHandle *h = CORE_STREAM_Create2(cameraAddress, streamPort, &selector);
    QVERIFY(h);
    // StartPlayback blocks until its loop ends, so it runs off the test thread.
    const int result = ChannelsFixture::offThread<int>([&] { return NETSDK_StartPlayback(h, onData, onStatus, &r); });
    QCOMPARE(result, 0);
    QCOMPARE(NETSDK_DestoryPlayback(h), 0);
    QVERIFY(r.frames >= 30);
    // Playback frames carry type 6, where live frames carry 2.
    QCOMPARE(QSet<int>(r.types.begin(), r.types.end()), QSet<int>{6});
    const QJsonObject request = camsim.waitEvent(QStringLiteral("stream"), QStringLiteral("request"));
    QCOMPARE(request.value(QStringLiteral("type")).toString(), QStringLiteral("playback"));
    QCOMPARE(request.value(QStringLiteral("stream")).toInt(), 1);
    // The selector's values come back in camsim's request event.
    QCOMPARE(request.value(QStringLiteral("begin")).toInt(), 1700000000);
    QCOMPARE(request.value(QStringLiteral("end")).toInt(), 1700000600);
    QCOMPARE(request.value(QStringLiteral("file")).toString(), QStringLiteral("rec/20231114.mp4"));
    QList<QByteArray> payloads;
    for (const QByteArray &f : r.video)
        payloads.append(f.mid(448));
    const DecodeResult video = decode(AV_CODEC_ID_H264, payloads);
    QCOMPARE(video.errors, 0);
    QCOMPARE(video.decoded, payloads.size());
    // The sub-stream decodes at width 640, as in the live sub-stream rows.
    QCOMPARE(video.width, 640);
}

QTEST_GUILESS_MAIN(TestStreamClient)
#include "tst_stream_client.moc"
