// The geometry that keeps a window with its frame inside the available area of its screen.
#include "common/WindowState.h"

#include <QTest>

// The expected rows imply a window frame of 4 pixels at the sides and bottom and 40 on top.
// Example: on 1366 x 768, a moved window fits at (4, 40) with 1366 - 8 = 1358 by 768 - 44 = 724.
class TestWindowState : public QObject
{
    Q_OBJECT

private slots:
    void fittedGeometry_data();
    void fittedGeometry();
};

void TestWindowState::fittedGeometry_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QRect>("expected");

    // This minimum fits every available area except the last row's. There the 740 height is more
    // than the 724 room.
    const QSize minimum(841, 674);
    const QRect hd(0, 0, 1920, 1080);
    const QRect small(0, 0, 1366, 768);
    const QRect belowPanel(0, 27, 1366, 741);
    // With moved false, only the size shrinks and the position stays where the window manager puts
    // it. For example, 768 becomes 741 - 44 = 697 under the panel.
    QTest::newRow("fits: left as it is") << QRect(100, 100, 1280, 768) << minimum << hd << true
                                         << QRect(100, 100, 1280, 768);
    QTest::newRow("default size on 1366 x 768: lower, placed by the window manager")
        << QRect(0, 0, 1280, 768) << minimum << small << false << QRect(0, 0, 1280, 724);
    QTest::newRow("under a top panel") << QRect(0, 0, 1280, 768) << minimum << belowPanel << false
                                       << QRect(0, 0, 1280, 697);
    QTest::newRow("stored on a larger screen: smaller and moved inside")
        << QRect(300, 200, 1700, 1000) << minimum << small << true << QRect(4, 40, 1358, 724);
    // The right edge comes in to 1366 - 4, so x = 1362 - 800 = 562. The minimum is bounded to the
    // window's own size.
    QTest::newRow("stored partly beyond the right edge")
        << QRect(900, 60, 800, 600) << minimum.boundedTo(QSize(800, 600)) << small << true << QRect(562, 60, 800, 600);
    QTest::newRow("stored above the screen: the title bar comes back")
        << QRect(100, -30, 800, 600) << QSize(400, 300) << hd << true << QRect(100, 40, 800, 600);
    QTest::newRow("contents larger than the room: the minimum wins, the top stays reachable")
        << QRect(0, 0, 1280, 768) << QSize(841, 740) << small << true << QRect(4, 40, 1280, 740);
}

void TestWindowState::fittedGeometry()
{
    QFETCH(QRect, geometry);
    QFETCH(QSize, minimum);
    QFETCH(QRect, available);
    QFETCH(bool, moved);
    QFETCH(QRect, expected);
    // The data rows pass the available area already reduced, with no screen object needed.
    QCOMPARE(korvane::fittedGeometry(geometry, minimum, available, moved), expected);
}

QTEST_APPLESS_MAIN(TestWindowState)
#include "tst_windowstate.moc"
