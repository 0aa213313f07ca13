// The stream player against camsim on loopback, on a virtual display: pictures of each codec and stream reach the
// renderers (sound the audio output, on SDL's disk driver), stop ends the task at once also when the camera stalls
// or trickles, a failed log-in gives no frames and says why, a dropped connection resumes after a pause that starts
// over with every picture, a stream whose pictures stop is interrupted and asked for anew, play restarts a running
// task, and a renderer deleted while frames arrive is let go of.
#include "StreamPlayer.h"
#include "VideoRenderer.h"
#include "camsim_process.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <SDL.h>

#include <atomic>
#include <memory>

namespace {

const int kHttpPort = 18180;
const int kBoundMs = 30000;
// Stop shuts the stream's connection down; the camera's 5 s read limit must not show (generous bound).
const int kStopBoundMs = 2000;

QJsonObject scenario(const QString &codec, const QJsonObject &faults = QJsonObject())
{
    const QJsonObject stream{
        {QStringLiteral("codec"), codec},
        {QStringLiteral("fixtures"), qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/camsim-fixtures")}};
    const QJsonObject identity{{QStringLiteral("id"), QStringLiteral("P1")},
                               {QStringLiteral("address"), CamsimProcess::loopbackAddress(1)},
                               {QStringLiteral("ports"), QJsonObject{{QStringLiteral("http"), kHttpPort}}},
                               {QStringLiteral("params"), QJsonObject{{QStringLiteral("stream"), stream}}},
                               {QStringLiteral("faults"), QJsonObject{{QStringLiteral("stream"), faults}}}};
    return QJsonObject{{QStringLiteral("identities"), QJsonArray{identity}}};
}

DEVICE_INFO device(int stream = 0, const QString &password = QStringLiteral("admin"))
{
    DEVICE_INFO d;
    d.address = QHostAddress(CamsimProcess::loopbackAddress(1));
    d.user = QStringLiteral("admin");
    d.password = password;
    d.httpPort = kHttpPort;
    d.stream = stream;
    return d;
}

int streamRequests(CamsimProcess &camsim)
{
    return camsim.events().count({QStringLiteral("stream"), QStringLiteral("request"), QString()});
}

} // namespace

#define START_CAMSIM(camsim, ...)                                                                                      \
    do {                                                                                                               \
        QString error_;                                                                                                \
        QVERIFY2(camsim.start(scenario(__VA_ARGS__), &error_), qPrintable(error_));                                    \
    } while (0)

class TestStreamPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void picturesArrive_data();
    void picturesArrive();
    void stopWithQuietCamera_data();
    void stopWithQuietCamera();
    void loginFails_data();
    void loginFails();
    void droppedConnectionResumes();
    void frozenPictureReconnects();
    void playRestarts();
    void rendererDeletedWhilePlaying();
};

void TestStreamPlayer::initTestCase()
{
    QCOMPARE(qgetenv("SDL_AUDIODRIVER"), QByteArray("disk"));
    QVERIFY2(SDL_Init(SDL_INIT_AUDIO) == 0, SDL_GetError());
}

void TestStreamPlayer::cleanupTestCase()
{
    SDL_Quit();
}

void TestStreamPlayer::picturesArrive_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("stream");
    QTest::addColumn<QSize>("size");
    QTest::newRow("H.264 main stream") << "h264" << 0 << QSize(1280, 720);
    QTest::newRow("H.264 sub-stream") << "h264" << 1 << QSize(640, 360);
    QTest::newRow("H.265 main stream") << "h265" << 0 << QSize(1280, 720);
    QTest::newRow("H.265 sub-stream") << "h265" << 1 << QSize(640, 360);
}

void TestStreamPlayer::picturesArrive()
{
    QFETCH(QString, codec);
    QFETCH(int, stream);
    QFETCH(QSize, size);
    CamsimProcess camsim;
    START_CAMSIM(camsim, codec);
    VideoRenderer first;
    VideoRenderer second;
    StreamPlayer player(device(stream));
    player.addRenderer(&first);
    player.addRenderer(&second);
    QVERIFY(player.isMuted());
    player.setMuted(false);
    QVERIFY(!player.isMuted());
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(first.frameCount() >= 10 && second.frameCount() >= 10, kBoundMs);
    QCOMPARE(first.pictureSize(), size);
    QCOMPARE(second.pictureSize(), size);
    QJsonObject request;
    QVERIFY(camsim.events().waitFor({QStringLiteral("stream"), QStringLiteral("request"), QString()}, 1000, &request));
    QCOMPARE(request.value(QStringLiteral("stream")).toInt(), stream);
    QCOMPARE(request.value(QStringLiteral("channel")).toInt(), 0);

    player.stop();
    QVERIFY(!player.isRunning());
    QVERIFY(first.pictureSize().isEmpty() && second.pictureSize().isEmpty());
    const quint64 frames = first.frameCount();
    QTest::qWait(300);
    QCOMPARE(first.frameCount(), frames);
}

void TestStreamPlayer::stopWithQuietCamera_data()
{
    QTest::addColumn<QJsonObject>("faults");
    QTest::newRow("camera stalls") << QJsonObject{{QStringLiteral("stall"), true},
                                                  {QStringLiteral("stallAfterFrames"), 5}};
    // Each byte comes within the read limit: the read never ends by itself.
    QTest::newRow("camera trickles") << QJsonObject{{QStringLiteral("trickleMs"), 2000},
                                                    {QStringLiteral("trickleAfterFrames"), 5}};
}

void TestStreamPlayer::stopWithQuietCamera()
{
    QFETCH(QJsonObject, faults);
    CamsimProcess camsim;
    START_CAMSIM(camsim, QStringLiteral("h264"), faults);
    VideoRenderer renderer;
    StreamPlayer player(device(1));
    player.addRenderer(&renderer);
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() >= 1, kBoundMs);
    QTest::qWait(500); // the camera has gone quiet; the loop waits in a read
    QElapsedTimer timer;
    timer.start();
    player.stop();
    QVERIFY2(timer.elapsed() < kStopBoundMs, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!player.isRunning());
    QVERIFY(renderer.pictureSize().isEmpty());
}

void TestStreamPlayer::loginFails_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("password");
    QTest::addColumn<StreamPlayer::Status>("status");
    QTest::newRow("wrong password") << 1 << "not the password" << StreamPlayer::LoginRefused;
    QTest::newRow("nobody answers") << 2 << "admin" << StreamPlayer::CameraUnreachable;
}

// The task ends by itself and says why; no stream is asked for, the renderer stays empty.
void TestStreamPlayer::loginFails()
{
    QFETCH(int, address);
    QFETCH(QString, password);
    QFETCH(StreamPlayer::Status, status);
    CamsimProcess camsim;
    START_CAMSIM(camsim, QStringLiteral("h264"));
    VideoRenderer renderer;
    DEVICE_INFO d = device(1, password);
    d.address = QHostAddress(CamsimProcess::loopbackAddress(address));
    StreamPlayer player(d);
    QSignalSpy changed(&player, &StreamPlayer::statusChanged);
    player.addRenderer(&renderer);
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(!player.isRunning(), kBoundMs);
    QCOMPARE(player.status(), status);
    QTRY_COMPARE(changed.count(), 2); // connecting, then the failure
    QTest::qWait(200);
    QCOMPARE(renderer.frameCount(), quint64(0));
    QCOMPARE(streamRequests(camsim), 0);
    // The wrong password reached the camera; nothing reached it from the other address.
    QCOMPARE(camsim.events().waitFor({QStringLiteral("http"), QString(), QString()}, address == 1 ? kBoundMs : 0),
             address == 1);
}

// The camera closes the connection after every 10 frames: the SDK reconnects and pictures keep coming.
void TestStreamPlayer::droppedConnectionResumes()
{
    CamsimProcess camsim;
    START_CAMSIM(camsim, QStringLiteral("h264"), QJsonObject{{QStringLiteral("closeAfterFrames"), 10}});
    VideoRenderer renderer;
    StreamPlayer player(device(1));
    player.addRenderer(&renderer);
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(streamRequests(camsim) >= 3 && renderer.frameCount() > 25, kBoundMs);
    QVERIFY(player.isRunning());
    // Each connection brings pictures, so the pause before the next stays at its first second instead of
    // doubling (the fifth request would follow the fourth only after 8 s; generous bound).
    QList<QJsonObject> requests;
    QTRY_VERIFY_WITH_TIMEOUT(
        (requests = camsim.events().find({QStringLiteral("stream"), QStringLiteral("request"), QString()})).size() >= 5,
        kBoundMs);
    const double gap =
        requests.at(4).value(QStringLiteral("t")).toDouble() - requests.at(3).value(QStringLiteral("t")).toDouble();
    QVERIFY2(gap >= 900 && gap < 5000, qPrintable(QString::number(gap)));
}

// After 25 frames the camera sends a byte every 3 s, each within the SDK's read limit: the picture stands still
// while the connection lives. Within about twice the stall time the player tells the interruption and asks for
// the stream anew.
void TestStreamPlayer::frozenPictureReconnects()
{
    CamsimProcess camsim;
    START_CAMSIM(camsim, QStringLiteral("h264"),
                 QJsonObject{{QStringLiteral("trickleMs"), 3000}, {QStringLiteral("trickleAfterFrames"), 25}});
    VideoRenderer renderer;
    StreamPlayer player(device(1));
    std::atomic<bool> interrupted{false};
    connect(
        &player, &StreamPlayer::statusChanged, this,
        [&] {
            if (player.status() == StreamPlayer::StreamInterrupted)
                interrupted = true;
        },
        Qt::DirectConnection);
    player.addRenderer(&renderer);
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() >= 1, kBoundMs);
    QElapsedTimer timer;
    timer.start();
    QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() >= 20, kBoundMs);
    QVERIFY(!interrupted);
    QTRY_VERIFY_WITH_TIMEOUT(interrupted && streamRequests(camsim) >= 2, 2 * StreamPlayer::kStallMs + 2000);
    QVERIFY2(timer.elapsed() < 2 * StreamPlayer::kStallMs + 2000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(player.isRunning());
    // The new stream brings pictures again.
    const quint64 frames = renderer.frameCount();
    QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() > frames, kBoundMs);
}

// play on a running player ends its task and starts a new one, which asks the camera again.
void TestStreamPlayer::playRestarts()
{
    CamsimProcess camsim;
    START_CAMSIM(camsim, QStringLiteral("h264"));
    VideoRenderer renderer;
    auto player = std::make_unique<StreamPlayer>(device(1));
    player->addRenderer(&renderer);
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() >= 5, kBoundMs);
    player->play();
    QVERIFY(player->isRunning());
    const quint64 frames = renderer.frameCount();
    QTRY_VERIFY_WITH_TIMEOUT(streamRequests(camsim) == 2 && renderer.frameCount() >= frames + 5, kBoundMs);
    // Deleting a playing player ends its task and empties its renderers.
    player.reset();
    QVERIFY(renderer.pictureSize().isEmpty());
}

void TestStreamPlayer::rendererDeletedWhilePlaying()
{
    CamsimProcess camsim;
    START_CAMSIM(camsim, QStringLiteral("h264"));
    VideoRenderer kept;
    auto deleted = std::make_unique<VideoRenderer>();
    StreamPlayer player(device(1));
    player.addRenderer(deleted.get());
    player.addRenderer(&kept);
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(deleted->frameCount() >= 3, kBoundMs);
    deleted.reset();
    const quint64 frames = kept.frameCount();
    QTRY_VERIFY_WITH_TIMEOUT(kept.frameCount() >= frames + 10, kBoundMs);
    player.stop();
    QVERIFY(kept.pictureSize().isEmpty());
}

QTEST_MAIN(TestStreamPlayer)
#include "tst_streamplayer.moc"
