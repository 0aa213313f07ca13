// The live-preview layer against scripted hostile cameras on loopback (a huge Content-Length, header lines that never
// end, a trickled reply, a fragmentation unit that never ends, endless filler, 8192 x 8192 pictures, garbage RTP):
// stop() keeps its bound while the attack runs, the preview ends as Error within its bound (the session's time bounds
// scaled down) and for the bound's reason, and the process's peak memory stays within a bound.
#include "PlaybackSession.h"
#include "VlcCommon.h"
#include "VlcInstance.h"
#include "VlcMedia.h"
#include "VlcMediaPlayer.h"
#include "VlcWidgetVideo.h"
#include "hostile_camera.h"

#include <QElapsedTimer>
#include <QTest>

#include <mutex>

#include <sys/resource.h>

namespace {

const double kTimeScale = 0.1;
const int kStopBoundMs = 1500;
// The scaled bounds are 1 to 1.5 s; what is left is for a loaded machine.
const int kErrorBoundMs = 10000;
#if defined(__SANITIZE_ADDRESS__)
const qint64 kGrowthBoundKiB = 800 * 1024; // the sanitizers' quarantine holds freed memory
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const qint64 kGrowthBoundKiB = 800 * 1024;
#else
const qint64 kGrowthBoundKiB = 200 * 1024;
#endif
#else
const qint64 kGrowthBoundKiB = 200 * 1024;
#endif

qint64 peakKiB()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::mutex g_mutex;
QStringList g_messages;

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_messages.append(message);
}

QString messages()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_messages.join(QLatin1Char('\n'));
}

} // namespace

Q_DECLARE_METATYPE(HostileCamera::Attack)

class TestMediaHostile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void endsWithinBounds_data();
    void endsWithinBounds();

private:
    qint64 m_baselineKiB = 0;
    QtMessageHandler m_previous = nullptr;
};

void TestMediaHostile::initTestCase()
{
    m_baselineKiB = peakKiB();
    m_previous = qInstallMessageHandler(collectMessage);
}

void TestMediaHostile::cleanupTestCase()
{
    qInstallMessageHandler(m_previous);
}

void TestMediaHostile::endsWithinBounds_data()
{
    QTest::addColumn<HostileCamera::Attack>("attack");
    QTest::addColumn<QString>("reason"); // part of the logged reason the preview ended
    QTest::addColumn<double>("timeScale");
    using A = HostileCamera::Attack;
    QTest::newRow("huge Content-Length") << A::HugeContentLength << "a message body of \"2000000000\" bytes"
                                         << kTimeScale;
    QTest::newRow("endless header lines") << A::EndlessHeaders << "a message head over" << kTimeScale;
    QTest::newRow("reply trickled") << A::Trickle << "no complete answer to OPTIONS" << kTimeScale;
    // 4 MiB must arrive before the bound for a picture: on a loaded machine that can take longer than its scaled
    // 1.5 s, so this row keeps the session's own 15 s.
    QTest::newRow("unfinished fragmentation unit") << A::UnfinishedFragment << "a video frame over" << 1.0;
    QTest::newRow("endless filler") << A::EndlessFiller << "no picture within" << kTimeScale;
    QTest::newRow("8192 x 8192 pictures") << A::HugePicture << "a picture of 8192 \u00d7 8192" << kTimeScale;
    QTest::newRow("garbage RTP") << A::GarbageRtp << "no picture within" << kTimeScale;
}

void TestMediaHostile::endsWithinBounds()
{
    QFETCH(HostileCamera::Attack, attack);
    QFETCH(QString, reason);
    QFETCH(double, timeScale);
    PlaybackSession::setTimeScale(timeScale);
    HostileCamera camera(attack);
    QString error;
    QVERIFY2(camera.listen(&error), qPrintable(error));
    const QString address = QStringLiteral("rtsp://127.0.0.1:%1/mpeg4cif").arg(camera.port());

    VlcWidgetVideo widget;
    widget.resize(320, 240);
    VlcInstance instance(VlcCommon::args());
    VlcMediaPlayer player(&instance);
    player.setVideoWidget(&widget);
    VlcMedia media(address, &instance);

    // Stopped while the attack runs.
    player.open(&media);
    QTRY_VERIFY_WITH_TIMEOUT(camera.attackBytes() > 0 || player.state() == VlcMediaPlayer::Error, kErrorBoundMs);
    QElapsedTimer timer;
    timer.start();
    player.stop();
    QVERIFY2(timer.elapsed() < kStopBoundMs, qPrintable(QString::number(timer.elapsed())));

    // Left to its end.
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_messages.clear();
    }
    timer.restart();
    player.open(&media);
    QTRY_COMPARE_WITH_TIMEOUT(player.state(), VlcMediaPlayer::Error, 3 * kErrorBoundMs);
    QVERIFY2(timer.elapsed() < kErrorBoundMs, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(messages().contains(reason), qPrintable(messages()));
    QCOMPARE(widget.frameCount(), quint64(0));
    const qint64 growth = peakKiB() - m_baselineKiB;
    QVERIFY2(growth < kGrowthBoundKiB, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(growth)));
    timer.restart();
    player.stop();
    QVERIFY2(timer.elapsed() < kStopBoundMs, qPrintable(QString::number(timer.elapsed())));
}

QTEST_MAIN(TestMediaHostile)
#include "tst_media_hostile.moc"
