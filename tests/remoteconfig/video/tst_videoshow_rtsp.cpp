// The live video view and the player dialog against camsim's RTSP server on port 554 (in a network namespace of the
// test's own): decoded pixels of the test pattern where the percent mapping puts the picture, overlays on top of it,
// wrong credentials, closing while playing. The view's picture is kept beside the test output (VIDEOSHOW_PICTURES, or
// the working folder) to be looked at.
#include "VlcMediaPlayer.h"
#include "VlcWidgetVideo.h"
#include "camsim_process.h"
#include "session/ShieldTaskManager.h"
#include "session/XvSDKInstance.h"
#include "video/Overlay.h"
#include "video/PlayerDialog.h"
#include "video/TrackerWidgetVideo.h"
#include "video/VideoShow.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrl>

namespace {

const int kPictureBoundMs = 60000; // RTSP set-up and a key frame, under the sanitizers on 2 cores
const QSize kStream(640, 360);     // camsim's test pattern

QJsonObject camera(int n)
{
    return QJsonObject{{"id", QStringLiteral("C%1").arg(n)},
                       {"address", CamsimProcess::loopbackAddress(n)},
                       {"ports", QJsonObject{{"rtsp", 554}}},
                       {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", "p@ss:/%2w"}}}}};
}

// The host text as the dialog builds it: user and password percent-encoded.
QString hostText(int n, const QString &password)
{
    return QStringLiteral("admin:%1@%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(password)), CamsimProcess::loopbackAddress(n));
}

bool near(QRgb pixel, QRgb expected)
{
    return qAbs(qRed(pixel) - qRed(expected)) < 80 && qAbs(qGreen(pixel) - qGreen(expected)) < 80 &&
           qAbs(qBlue(pixel) - qBlue(expected)) < 80;
}

// The six colour bars of the pattern, sampled where the percent mapping places them (the pattern's moving shapes
// cover some points, so most must match).
bool showsBars(QWidget *video, QString *why)
{
    static const QRgb bars[6] = {qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(255, 255, 0),
                                 qRgb(0, 0, 255), qRgb(255, 0, 255), qRgb(0, 255, 255)};
    const QImage image = video->grab().toImage();
    for (int bar = 0; bar < 6; ++bar) {
        int matches = 0;
        for (double dx : {-0.3, -0.1, 0.1, 0.3}) {
            for (double y : {40.0, 50.0, 90.0, 95.0}) {
                const QPointF percent((bar + 0.5 + dx) * 100 / 6, y);
                matches += near(image.pixel(XvSDKInstance::percentToWidget(video, kStream, percent)), bars[bar]);
            }
        }
        if (matches < 10) {
            *why = QStringLiteral("bar %1 matches at %2 of 16 points").arg(bar).arg(matches);
            return false;
        }
    }
    return true;
}

bool waitForBars(QWidget *video, QString *why)
{
    QDeadlineTimer deadline(kPictureBoundMs);
    while (!showsBars(video, why)) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

class TestVideoShowRtsp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void regionsOverThePicture();
    void wrongCredentials();
    void playerDialogClosedWhilePlaying();

private:
    CamsimProcess m_camsim;
};

void TestVideoShowRtsp::initTestCase()
{
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress(CamsimProcess::loopbackAddress(1)), 554))
            QSKIP(qPrintable(QStringLiteral("port 554 cannot be bound here (%1): run as root, where the test gets a "
                                            "network namespace of its own")
                                 .arg(probe.errorString())));
    }
    QString error;
    QVERIFY2(m_camsim.start(QJsonObject{{"identities", QJsonArray{camera(1), camera(2)}}}, &error), qPrintable(error));
}

void TestVideoShowRtsp::regionsOverThePicture()
{
    QWidget host;
    host.resize(720, 480);
    auto *view = new VideoShow(&host, VideoShow::Regions);
    host.show();
    view->play(hostText(1, "p@ss:/%2w"));
    view->videoSize = kStream;
    ShieldTaskManager manager;
    manager.setArea(0, QPolygonF(QRectF(10, 60, 20, 25)), Qt::blue, Qt::red);
    manager.setArea(1, QPolygonF(QRectF(55, 10, 30, 30)), Qt::magenta, Qt::red);
    view->setRoiRegions(manager);

    QString why;
    QVERIFY2(waitForBars(view->videoWidget(), &why), qPrintable(why));
    const QImage picture = host.grab().toImage();
    picture.save(QDir(qEnvironmentVariable("VIDEOSHOW_PICTURES", QDir::currentPath())).filePath("videoshow-rtsp.png"));
    for (Overlay *region : view->roiRegions()) {
        const QPoint edge = view->videoWidget()->mapTo(&host, region->geometry().topLeft() + QPoint(1, 20));
        QCOMPARE(QColor(picture.pixel(edge)), region->color);
    }
    // Dragging a region over the playing picture reports it in percent, and closing while playing is clean.
    Overlay *region = view->roiRegions().at(0);
    QSignalSpy changed(view, &VideoShow::ROIValueChanged);
    QTest::mousePress(region, Qt::LeftButton, {}, QPoint(2, 2));
    QMouseEvent moveEvent(QEvent::MouseMove, QPoint(42, 2), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(region, &moveEvent);
    QTest::mouseRelease(region, Qt::LeftButton, {}, QPoint(42, 2));
    QCOMPARE(changed.count(), 1);
    QVERIFY(changed.at(0).at(1).value<QPolygonF>().boundingRect().left() > 10);
    // The state change is queued behind the picture that showed the bars.
    QTRY_COMPARE(view->player()->state(), VlcMediaPlayer::Playing);
}

void TestVideoShowRtsp::wrongCredentials()
{
    QWidget host;
    host.resize(480, 320);
    auto *view = new VideoShow(&host, VideoShow::Masks);
    view->videoSize = kStream;
    host.show();
    view->play(hostText(2, "wrong"));
    QTRY_COMPARE_WITH_TIMEOUT(view->player()->state(), VlcMediaPlayer::Error, kPictureBoundMs);
    QCOMPARE(view->videoWidget()->frameCount(), quint64(0));
    const QPoint centre = view->videoWidget()->rect().center();
    QCOMPARE(view->videoWidget()->grab().toImage().pixel(centre), qRgb(0, 0, 0));
}

void TestVideoShowRtsp::playerDialogClosedWhilePlaying()
{
    auto *dialog = new PlayerDialog;
    dialog->setAddresses({hostText(1, "p@ss:/%2w"), hostText(2, "p@ss:/%2w")}, "mpeg4cif");
    dialog->resize(640, 720);
    dialog->playUrl();
    dialog->show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->videoWidgets().at(0)->frameCount() > 0 &&
                                 dialog->videoWidgets().at(1)->frameCount() > 0,
                             kPictureBoundMs);
    dialog->close();
    delete dialog;
}

QTEST_MAIN(TestVideoShowRtsp)
#include "tst_videoshow_rtsp.moc"
