// The session object without a camera: the percent <-> pixel mapping of the letter-boxed picture (zero sizes stay
// defined) and the capability names of the compiled-in table.
#include "session/XvSDKInstance.h"

#include <QTest>

#include <limits>

class TestXvSDKInstanceLocal : public QObject
{
    Q_OBJECT

private slots:
    void percentToWidget_data();
    void percentToWidget();
    void widgetToPercent_data();
    void widgetToPercent();
    void capabilityName_data();
    void capabilityName();
};

void TestXvSDKInstanceLocal::percentToWidget_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QPointF>("percent");
    QTest::addColumn<QPoint>("pixel");
    // Scale min(400/1280, 400/720) = 0.3125 gives a 400x225 picture with 87.5-pixel bars above and
    // below; 50% lands at 87.5 + 112.5 = 200.
    QTest::newRow("bars top and bottom, centre")
        << QSize(400, 400) << QSize(1280, 720) << QPointF(50, 50) << QPoint(200, 200);
    // The top edge at 87.5 comes out as 87, so the fraction is dropped, not rounded up.
    QTest::newRow("bars top and bottom, corner")
        << QSize(400, 400) << QSize(1280, 720) << QPointF(0, 0) << QPoint(0, 87);
    // Scale min(800/400, 300/300) = 1 keeps a 400x300 picture with 200-pixel bars left and right,
    // so 100% is 200 + 400 = 600.
    QTest::newRow("bars left and right") << QSize(800, 300) << QSize(400, 300) << QPointF(100, 100) << QPoint(600, 300);
    // -50% of 400 is -200, which lands at 0 on the left bar rather than being clamped to the
    // picture.
    QTest::newRow("on the bar: no clamp") << QSize(800, 300) << QSize(400, 300) << QPointF(-50, 0) << QPoint(0, 0);
    // An invalid picture size is taken as square: a 200x200 picture in the 400x200 view with
    // 100-pixel bars, so 100% gives (300, 200).
    QTest::newRow("invalid size is square") << QSize(400, 200) << QSize() << QPointF(100, 100) << QPoint(300, 200);
    // A zero dimension in either size yields (0, 0).
    QTest::newRow("zero picture width") << QSize(400, 400) << QSize(0, 720) << QPointF(50, 50) << QPoint(0, 0);
    QTest::newRow("zero picture height") << QSize(400, 400) << QSize(1280, 0) << QPointF(50, 50) << QPoint(0, 0);
    QTest::newRow("zero view width") << QSize(0, 400) << QSize(1280, 720) << QPointF(50, 50) << QPoint(0, 0);
    QTest::newRow("zero view height") << QSize(400, 0) << QSize(1280, 720) << QPointF(50, 50) << QPoint(0, 0);
    // Results beyond the int range saturate to its limits.
    QTest::newRow("huge percent saturates") << QSize(400, 400) << QSize(400, 400) << QPointF(1e300, -1e300)
                                            << QPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
}

void TestXvSDKInstanceLocal::percentToWidget()
{
    QFETCH(QSize, view);
    QFETCH(QSize, video);
    QFETCH(QPointF, percent);
    QFETCH(QPoint, pixel);
    QCOMPARE(XvSDKInstance::percentToWidget(view, video, percent), pixel);
    QWidget widget;
    widget.resize(view);
    // The widget overload must agree with the size overload for the widget's size.
    QCOMPARE(XvSDKInstance::percentToWidget(&widget, video, percent), pixel);
}

void TestXvSDKInstanceLocal::widgetToPercent_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPointF>("percent");
    QTest::newRow("bars top and bottom") << QSize(400, 400) << QSize(1280, 720) << QPoint(200, 200) << QPointF(50, 50);
    // Row 0 is 87.5 pixels above the 225-pixel-tall picture, so y = -87.5 / 225 * 100 = -87.5 /
    // 2.25.
    QTest::newRow("on the top bar") << QSize(400, 400) << QSize(1280, 720) << QPoint(0, 0) << QPointF(0, -87.5 / 2.25);
    QTest::newRow("bars left and right") << QSize(800, 300) << QSize(400, 300) << QPoint(400, 150) << QPointF(50, 50);
    // (0 - 200) / 400 * 100 = -50.
    QTest::newRow("on the left bar") << QSize(800, 300) << QSize(400, 300) << QPoint(0, 0) << QPointF(-50, 0);
    // With a zero size every pixel maps to (0, 0).
    QTest::newRow("zero picture") << QSize(400, 400) << QSize(0, 0) << QPoint(10, 10) << QPointF(0, 0);
    QTest::newRow("zero view") << QSize(0, 0) << QSize(1280, 720) << QPoint(10, 10) << QPointF(0, 0);
}

void TestXvSDKInstanceLocal::widgetToPercent()
{
    QFETCH(QSize, view);
    QFETCH(QSize, video);
    QFETCH(QPoint, pixel);
    QFETCH(QPointF, percent);
    QCOMPARE(XvSDKInstance::widgetToPercent(view, video, pixel), percent);
}

void TestXvSDKInstanceLocal::capabilityName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("first line") << "soft_ldr" << QString::fromUtf8("软光敏");
    QTest::newRow("808 without CR") << "808"
                                    << "808";
    QTest::newRow("last line") << "rtmp"
                               << "RTMP";
    QTest::newRow("unknown key") << "teleport" << QString();
    // An empty key, like an unknown one, gives an empty string.
    QTest::newRow("empty key") << QString() << QString();
}

void TestXvSDKInstanceLocal::capabilityName()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    XvSDKInstance session;
    QCOMPARE(session.capabilityName(key), name);
    QCOMPARE(session.capabilityName(key), name); // asking again loads nothing twice and inserts nothing
    // A further known key still resolves after the lookups above.
    QCOMPARE(session.capabilityName(QStringLiteral("gb28181")), QStringLiteral("GB28181"));
}

QTEST_MAIN(TestXvSDKInstanceLocal)
#include "tst_xvsdkinstance_local.moc"
