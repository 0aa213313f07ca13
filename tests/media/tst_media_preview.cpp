// The live-preview layer against camsim's RTSP server on port 554 (in a network namespace of the test's own): the
// picture in the widget, credentials, stopping within a bound, several players at once.
#include "VlcCommon.h"
#include "VlcInstance.h"
#include "VlcMedia.h"
#include "VlcMediaPlayer.h"
#include "VlcWidgetVideo.h"
#include "camsim_process.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// RTSP set-up and the wait for a key frame, under the sanitizers on 2 cores.
const int kPictureBoundMs = 60000;
const int kStopBoundMs = 1500; // under the 2 s after which a player thread is left to end alone

QJsonObject camera(int n, const QString &password, const QJsonObject &params = {}, const QJsonObject &faults = {})
{
    return QJsonObject{{"id", QStringLiteral("C%1").arg(n)},
                       {"address", CamsimProcess::loopbackAddress(n)},
                       {"ports", QJsonObject{{"rtsp", 554}}},
                       {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", password}}}},
                       {"params", params},
                       {"faults", QJsonObject{{"rtsp", faults}}}};
}

// The address as the programs' callers build it, user and password percent-encoded.
QString address(int n, const QString &password)
{
    return QStringLiteral("rtsp://admin:%1@%2:554/mpeg4cif")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(password)), CamsimProcess::loopbackAddress(n));
}

bool near(QRgb pixel, QRgb expected)
{
    return qAbs(qRed(pixel) - qRed(expected)) < 80 && qAbs(qGreen(pixel) - qGreen(expected)) < 80 &&
           qAbs(qBlue(pixel) - qBlue(expected)) < 80;
}

// True when the image (of a widget narrower than the picture's aspect) shows the test pattern's six colour bars of a
// picture of that size letter-boxed and centred, with black above. The pattern's moving shapes cover some of the
// points, so most must match.
bool showsTestPattern(const QImage &image, const QSize &picture, QString *why)
{
    static const QRgb bars[6] = {qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(255, 255, 0),
                                 qRgb(0, 0, 255), qRgb(255, 0, 255), qRgb(0, 255, 255)};
    if (picture.isEmpty()) {
        *why = QStringLiteral("no picture");
        return false;
    }
    const double width = image.width();
    const double height = width * picture.height() / picture.width();
    const double top = (image.height() - height) / 2;
    if (!near(image.pixel(image.width() / 2, int(top / 2)), qRgb(0, 0, 0))) {
        *why = QStringLiteral("no black bar above the picture");
        return false;
    }
    for (int bar = 0; bar < 6; ++bar) {
        int matches = 0;
        for (double dx : {-0.3, -0.1, 0.1, 0.3}) {
            for (double fy : {0.40, 0.50, 0.90, 0.95, 0.97}) {
                const QPoint p(int(width * (bar + 0.5 + dx) / 6), int(top + height * fy));
                matches += near(image.pixel(p), bars[bar]) ? 1 : 0;
            }
        }
        if (matches < 12) {
            *why = QStringLiteral("bar %1 matches at %2 of 20 points").arg(bar).arg(matches);
            return false;
        }
    }
    return true;
}

// Polls until the widget shows the test pattern, at most kPictureBoundMs; *why says what was missing last.
bool waitForTestPattern(VlcWidgetVideo *widget, QString *why)
{
    QDeadlineTimer deadline(kPictureBoundMs);
    while (!showsTestPattern(widget->grab().toImage(), widget->pictureSize(), why)) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

QStringList g_messages;

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

} // namespace

class TestMediaPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void showsPicture_data();
    void showsPicture();
    void wrongCredentials();
    void stopsWithinBound_data();
    void stopsWithinBound();
    void fourPlayersAtOnce();

private:
    bool startCamsim(CamsimProcess *camsim, const QJsonArray &identities);
};

void TestMediaPreview::initTestCase()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress(CamsimProcess::loopbackAddress(1)), 554))
        QSKIP(qPrintable(QStringLiteral("port 554 cannot be bound here (%1): run as root, where the test gets a "
                                        "network namespace of its own")
                             .arg(probe.errorString())));
}

bool TestMediaPreview::startCamsim(CamsimProcess *camsim, const QJsonArray &identities)
{
    QString error;
    const bool started = camsim->start(QJsonObject{{"identities", identities}}, &error);
    if (!started)
        qWarning("camsim: %s", qPrintable(error));
    return started;
}

void TestMediaPreview::showsPicture_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("fixtures"); // a folder of KORVANE_MEDIA_FIXTURES; empty: camsim's own
    QTest::addColumn<QSize>("size");
    QTest::newRow("H.264") << "h264"
                           << "admin" << QString() << QSize(640, 360);
    QTest::newRow("H.265") << "h265"
                           << "admin" << QString() << QSize(640, 360);
    QTest::newRow("password with @:/# percent-encoded") << "h264"
                                                        << "p@ss:/#w0rd" << QString() << QSize(640, 360);
    // Widths that are no multiple of 16: libswscale writes whole blocks past the end of each line.
    QTest::newRow("360 wide") << "h264"
                              << "admin"
                              << "360x240" << QSize(360, 240);
    QTest::newRow("1000 wide, H.265") << "h265"
                                      << "admin"
                                      << "1000x562" << QSize(1000, 562);
    QTest::newRow("1080 wide") << "h264"
                               << "admin"
                               << "1080x608" << QSize(1080, 608);
}

void TestMediaPreview::showsPicture()
{
    QFETCH(QString, codec);
    QFETCH(QString, password);
    QFETCH(QString, fixtures);
    QFETCH(QSize, size);
    QJsonObject stream{{"codec", codec}};
    if (!fixtures.isEmpty())
        stream.insert("fixtures", qEnvironmentVariable("KORVANE_MEDIA_FIXTURES") + QLatin1Char('/') + fixtures);
    CamsimProcess camsim;
    QVERIFY(startCamsim(&camsim, {camera(1, password, {{"stream", stream}})}));

    VlcWidgetVideo widget;
    widget.resize(480, 400);
    auto *overlay = new QWidget(&widget); // a child drawn over the picture, as the previews' overlays are
    overlay->setAutoFillBackground(true);
    overlay->setPalette(QPalette(Qt::white));
    overlay->setGeometry(200, 150, 20, 20);
    widget.show();
    VlcInstance instance(VlcCommon::args());
    VlcMediaPlayer player(&instance);
    widget.setMediaPlayer(&player);
    QCOMPARE(player.videoWidget(), &widget);
    {
        VlcMedia media(address(1, password), &instance);
        player.open(&media);
    } // the player keeps the address

    QString why;
    QVERIFY2(waitForTestPattern(&widget, &why), qPrintable(why));
    QCOMPARE(widget.pictureSize(), size);
    // The state comes through the event loop; the picture may be grabbed before it.
    QTRY_COMPARE(player.state(), VlcMediaPlayer::Playing);
    QCOMPARE(widget.grab().toImage().pixel(210, 160), qRgb(255, 255, 255));
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
    if (!folder.isEmpty())
        QVERIFY(widget.grab().save(QStringLiteral("%1/media-preview-%2x%3-%4.png")
                                       .arg(folder)
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(codec)));
}

void TestMediaPreview::wrongCredentials()
{
    CamsimProcess camsim;
    QVERIFY(startCamsim(&camsim, {camera(1, "admin")}));
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);

    VlcWidgetVideo widget;
    widget.resize(320, 240);
    widget.show();
    VlcInstance instance(VlcCommon::args());
    VlcMediaPlayer player(&instance);
    player.setVideoWidget(&widget);
    VlcMedia media(address(1, "s3cret-wrong"), &instance);
    player.open(&media);
    QTRY_COMPARE_WITH_TIMEOUT(player.state(), VlcMediaPlayer::Error, kPictureBoundMs);
    qInstallMessageHandler(previous);

    QCOMPARE(widget.frameCount(), quint64(0));
    QCOMPARE(widget.grab().toImage().pixel(160, 120), qRgb(0, 0, 0));
    const QList<QJsonObject> requests = camsim.events().find({"rtsp", "request", "C1"});
    QVERIFY(!requests.isEmpty());
    for (const QJsonObject &request : requests) {
        QVERIFY2(request.value("method") == "OPTIONS" || request.value("status").toInt() == 401,
                 qPrintable(request.value("method").toString()));
    }
    QVERIFY2(!g_messages.isEmpty(), "the failure is logged");
    for (const QString &message : qAsConst(g_messages)) {
        QVERIFY2(!message.contains("s3cret") && !message.contains("admin:"), qPrintable(message));
        QVERIFY2(message.contains(CamsimProcess::loopbackAddress(1)), qPrintable(message));
    }
}

enum class Ending { Stop, DeletePlayer, DeleteWidgetFirst, DeleteInstance };
Q_DECLARE_METATYPE(Ending)

void TestMediaPreview::stopsWithinBound_data()
{
    QTest::addColumn<QJsonObject>("faults");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("waitForPicture");
    const QJsonObject stall{{"stall", true}};
    QTest::newRow("stop while frames arrive") << QJsonObject() << Ending::Stop << true;
    QTest::newRow("delete the player while frames arrive") << QJsonObject() << Ending::DeletePlayer << true;
    QTest::newRow("delete the widget, then the player") << QJsonObject() << Ending::DeleteWidgetFirst << true;
    QTest::newRow("delete the instance while frames arrive") << QJsonObject() << Ending::DeleteInstance << true;
    QTest::newRow("stop against a stalled camera") << stall << Ending::Stop << false;
    QTest::newRow("delete the player against a stalled camera") << stall << Ending::DeletePlayer << false;
    QTest::newRow("stop while the camera refuses") << QJsonObject{{"status", 503}} << Ending::Stop << false;
}

void TestMediaPreview::stopsWithinBound()
{
    QFETCH(QJsonObject, faults);
    QFETCH(Ending, ending);
    QFETCH(bool, waitForPicture);
    CamsimProcess camsim;
    QVERIFY(startCamsim(&camsim, {camera(1, "admin", {}, faults)}));

    QPointer<VlcWidgetVideo> widget = new VlcWidgetVideo;
    widget->resize(320, 240);
    widget->show();
    auto instance = std::make_unique<VlcInstance>(VlcCommon::args());
    auto player = std::make_unique<VlcMediaPlayer>(instance.get());
    player->setVideoWidget(widget);
    VlcMedia media(address(1, "admin"), instance.get());
    player->open(&media);
    if (waitForPicture)
        QTRY_VERIFY_WITH_TIMEOUT(widget->frameCount() > 0, kPictureBoundMs);
    else if (faults.contains("stall"))
        QTRY_COMPARE_WITH_TIMEOUT(player->state(), VlcMediaPlayer::Playing, kPictureBoundMs); // PLAY answered

    QElapsedTimer timer;
    timer.start();
    switch (ending) {
    case Ending::Stop:
        player->stop();
        break;
    case Ending::DeletePlayer:
        player.reset();
        break;
    case Ending::DeleteWidgetFirst:
        delete widget;
        player.reset();
        break;
    case Ending::DeleteInstance:
        instance.reset();
        break;
    }
    QVERIFY2(timer.elapsed() < kStopBoundMs, qPrintable(QString::number(timer.elapsed())));
    if (player)
        QCOMPARE(player->state(), VlcMediaPlayer::Idle);
    if (widget) {
        // Nothing of the stopped playback is shown or arrives later.
        const quint64 frames = widget->frameCount();
        QCoreApplication::processEvents();
        QVERIFY(widget->pictureSize().isEmpty());
        QCOMPARE(widget->grab().toImage().pixel(160, 120), qRgb(0, 0, 0));
        QCOMPARE(widget->frameCount(), frames);
    }
    player.reset();
    delete widget;
}

void TestMediaPreview::fourPlayersAtOnce()
{
    CamsimProcess camsim;
    QVERIFY(startCamsim(&camsim, {camera(1, "admin"), camera(2, "admin"), camera(3, "admin"), camera(4, "admin")}));
    VlcInstance instance(VlcCommon::args());
    std::vector<std::unique_ptr<VlcWidgetVideo>> widgets;
    std::vector<std::unique_ptr<VlcMediaPlayer>> players;
    for (int n = 1; n <= 4; ++n) {
        widgets.push_back(std::make_unique<VlcWidgetVideo>());
        widgets.back()->resize(320, 240);
        widgets.back()->show();
        players.push_back(std::make_unique<VlcMediaPlayer>(&instance));
        players.back()->setVideoWidget(widgets.back().get());
        VlcMedia media(address(n, "admin"), &instance);
        players.back()->open(&media);
    }
    for (const auto &widget : widgets) {
        QString why;
        QVERIFY2(waitForTestPattern(widget.get(), &why), qPrintable(why));
    }
}

QTEST_MAIN(TestMediaPreview)
#include "tst_media_preview.moc"
