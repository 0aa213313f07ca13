// The overlay widgets of the live views and the two drag filters: the rubber band of the video surface, mask buttons
// and their record, the overlay's mask shape, DragWidget's eight handles and MoveWidget's 20-pixel rule.
#include "overlay_events.h"
#include "video/DragWidget.h"
#include "video/MoveWidget.h"
#include "video/Overlay.h"
#include "video/TrackerWidgetVideo.h"
#include "video/VideoMaskWidget.h"

#include <QBitmap>
#include <QResizeEvent>
#include <QRubberBand>
#include <QSignalSpy>
#include <QTest>

using namespace overlay_events;

// Lets QMouseEvent pointers go into a QVariant, so QSignalSpy can record signals that carry them.
// initTestCase also registers the type at run time.
Q_DECLARE_METATYPE(QMouseEvent *)

class TestVideoOverlays : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<QMouseEvent *>(); }
    void trackerRubberBand_data();
    void trackerRubberBand();
    void trackerFullFlagsBlockDrawing_data();
    void trackerFullFlagsBlockDrawing();
    void trackerReportsResize();
    void maskWidgetIdAndRecord();
    void overlayMaskShape_data();
    void overlayMaskShape();
    void dragHandles_data();
    void dragHandles();
    void dragBeforeFirstResizeMoves();
    void dragAnyButtonAndOutsideParent();
    void dragFilterDiesWithWidget();
    void moveKeepsTwentyPixels_data();
    void moveKeepsTwentyPixels();
    void moveButtonsAndSetWidget();
};

void TestVideoOverlays::trackerRubberBand_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("expected");
    // Corners are inclusive: (10,10) to (50,40) gives width 50 - 10 + 1 = 41 and height 40 - 10 +
    // 1 = 31, whichever corner the drag starts from.
    QTest::newRow("top-left to bottom-right") << QPoint(10, 10) << QPoint(50, 40) << QRect(10, 10, 41, 31);
    QTest::newRow("bottom-right to top-left") << QPoint(50, 40) << QPoint(10, 10) << QRect(10, 10, 41, 31);
    QTest::newRow("bottom-left to top-right") << QPoint(10, 40) << QPoint(50, 10) << QRect(10, 10, 41, 31);
    // A press and release on one point still reports a 1 x 1 rectangle.
    QTest::newRow("click") << QPoint(30, 20) << QPoint(30, 20) << QRect(30, 20, 1, 1);
}

void TestVideoOverlays::trackerRubberBand()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, expected);
    TrackerWidgetVideo video;
    video.resize(200, 150);
    video.show();
    QSignalSpy released(&video, &TrackerWidgetVideo::mouseReleased);
    auto *band = video.findChild<QRubberBand *>();
    QVERIFY(band);

    press(&video, from, Qt::RightButton);
    // A right-button press shows the band at once.
    QVERIFY(band->isVisible());
    move(&video, to, Qt::RightButton);
    // The move stretches the band to the normalized rectangle of the two points. For example,
    // (50,40) to (10,10) becomes (10,10) 41 x 31.
    QCOMPARE(band->geometry(), QRect(from, to).normalized());
    release(&video, to, Qt::RightButton);
    QVERIFY(!band->isVisible());
    QCOMPARE(released.count(), 1);
    // The release hides the band and emits mouseReleased once, with the rectangle as its first
    // argument.
    QCOMPARE(released.at(0).at(0).toRect(), expected);
}

void TestVideoOverlays::trackerFullFlagsBlockDrawing_data()
{
    QTest::addColumn<bool>("masksFull");
    QTest::addColumn<bool>("regionsFull");
    QTest::newRow("masks full") << true << false;
    QTest::newRow("regions full") << false << true;
}

void TestVideoOverlays::trackerFullFlagsBlockDrawing()
{
    QFETCH(bool, masksFull);
    QFETCH(bool, regionsFull);
    TrackerWidgetVideo video;
    video.resize(200, 150);
    video.show();
    // Both flags start false on a new video widget.
    QCOMPARE(video.masksFull, false);
    QCOMPARE(video.regionsFull, false);
    video.masksFull = masksFull;
    video.regionsFull = regionsFull;
    QSignalSpy released(&video, &TrackerWidgetVideo::mouseReleased);
    // With either flag set, a press, move and release, given without a button argument, show no
    // band and emit nothing.
    press(&video, QPoint(10, 10));
    move(&video, QPoint(60, 60));
    QVERIFY(!video.findChild<QRubberBand *>()->isVisible());
    release(&video, QPoint(60, 60));
    QCOMPARE(released.count(), 0);
}

void TestVideoOverlays::trackerReportsResize()
{
    TrackerWidgetVideo video;
    QList<QSize> sizes;
    connect(&video, &TrackerWidgetVideo::videoWidgetResized, this,
            [&](QResizeEvent *event) { sizes.append(event->size()); });
    video.resize(200, 150);
    video.show();
    video.resize(300, 100);
    // value() is used rather than at(): with fewer than two sizes recorded it returns an invalid
    // QSize and the comparison fails instead of reading out of range.
    QCOMPARE(sizes.value(sizes.size() - 1), QSize(300, 100));
    QCOMPARE(sizes.value(sizes.size() - 2), QSize(200, 150));
}

void TestVideoOverlays::maskWidgetIdAndRecord()
{
    registerVideoMaskInfo();
    // After registration, VIDEO_MASK_INFO must be known to the meta-type system by name.
    QVERIFY(QMetaType::type("VIDEO_MASK_INFO") != QMetaType::UnknownType);

    // A new mask with id 3 shows "3" as its text and starts with a null rect and enable false.
    VideoMaskWidget mask(3, nullptr);
    QCOMPARE(mask.id(), 3);
    QCOMPARE(mask.text(), QString("3"));
    QVERIFY(mask.maskInfo()->rect.isNull());
    QCOMPARE(mask.maskInfo()->enable, false);

    const VIDEO_MASK_INFO info{true, 2, QRectF(10.5, 20, 30, 40.25)};
    mask.setMaskInfo(info);
    QCOMPARE(mask.maskInfo()->enable, true);
    QCOMPARE(mask.maskInfo()->color, 2);
    QCOMPARE(mask.maskInfo()->rect, info.rect);
    // The record must survive a round trip through QVariant, which needs the meta-type registered
    // above.
    const QVariant carried = QVariant::fromValue(*mask.maskInfo());
    QCOMPARE(carried.value<VIDEO_MASK_INFO>().rect, info.rect);

    // setId changes both the id and the text, and clears the rect to null again.
    mask.setId(4);
    QCOMPARE(mask.id(), 4);
    QCOMPARE(mask.text(), QString("4"));
    QVERIFY(mask.maskInfo()->rect.isNull());
}

void TestVideoOverlays::overlayMaskShape_data()
{
    QTest::addColumn<bool>("filled");
    QTest::newRow("frame") << false;
    QTest::newRow("filled") << true;
}

void TestVideoOverlays::overlayMaskShape()
{
    QFETCH(bool, filled);
    QWidget parent;
    parent.resize(300, 200);
    Overlay overlay(2, &parent);
    QCOMPARE(overlay.id, 2);
    // A new overlay has an 8-pixel red border and a black alarm colour.
    QCOMPARE(overlay.borderWidth, 8);
    QCOMPARE(overlay.color, QColor(Qt::red));
    QCOMPARE(overlay.alarmColor, QColor(Qt::black));
    overlay.filled = filled;
    overlay.color = Qt::blue;
    overlay.setGeometry(20, 20, 100, 80);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    const QRegion mask = overlay.mask();
    // The widget is 100 x 80 with an 8-pixel border, so the border covers x 0..7 and 92..99, and y
    // 0..7 and 72..79.
    QVERIFY(mask.contains(QPoint(1, 40)));
    QVERIFY(mask.contains(QPoint(50, 1)));
    QCOMPARE(mask.contains(QPoint(50, 40)), filled);
    // The whole border width lies inside the widget, so all of it shows and takes the mouse.
    QVERIFY(mask.contains(QPoint(7, 40)) && mask.contains(QPoint(92, 40)) && mask.contains(QPoint(50, 72)));
    // x 8 and x 91 are just inside the border, so they are in the mask only when the overlay is
    // filled.
    QCOMPARE(mask.contains(QPoint(8, 40)), filled);
    QCOMPARE(mask.contains(QPoint(91, 40)), filled);
    const QImage picture = parent.grab().toImage();
    // Parent pixel (21,60) is overlay pixel (1,40), on the border, so it is always blue. Parent
    // pixel (70,60) is overlay pixel (50,40), in the middle, so it is blue only when filled.
    QCOMPARE(picture.pixel(21, 60), QColor(Qt::blue).rgb());
    QCOMPARE(picture.pixel(70, 60) == QColor(Qt::blue).rgb(), filled);
    // An overlay made without an id has id 0.
    QCOMPARE(Overlay(nullptr).id, 0);
}

void TestVideoOverlays::dragHandles_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<int>("cursor");
    // Widget 100 x 80 at (50, 50), padding 8.
    QTest::newRow("left") << QPoint(2, 40) << QPoint(-10, 0) << QRect(40, 50, 110, 80) << int(Qt::SizeHorCursor);
    QTest::newRow("right") << QPoint(97, 40) << QPoint(10, 0) << QRect(50, 50, 110, 80) << int(Qt::SizeHorCursor);
    QTest::newRow("top") << QPoint(50, 2) << QPoint(0, -10) << QRect(50, 40, 100, 90) << int(Qt::SizeVerCursor);
    QTest::newRow("bottom") << QPoint(50, 77) << QPoint(0, 10) << QRect(50, 50, 100, 90) << int(Qt::SizeVerCursor);
    QTest::newRow("top-left") << QPoint(2, 2) << QPoint(-10, -10) << QRect(40, 40, 110, 90) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top-right") << QPoint(97, 2) << QPoint(10, -10) << QRect(50, 40, 110, 90)
                               << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom-left") << QPoint(2, 77) << QPoint(-10, 10) << QRect(40, 50, 110, 90)
                                 << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom-right") << QPoint(97, 77) << QPoint(10, 10) << QRect(50, 50, 110, 90)
                                  << int(Qt::SizeFDiagCursor);
    // A press away from every handle moves the whole widget: (50,50) + (10,15) = (60,65), with its
    // size unchanged.
    QTest::newRow("inside moves") << QPoint(50, 40) << QPoint(10, 15) << QRect(60, 65, 100, 80) << int(Qt::ArrowCursor);
    // 100 - 95 would give a width of 5, so the right edge stops at the 10-pixel minimum.
    QTest::newRow("right shrinks to the minimum")
        << QPoint(97, 40) << QPoint(-95, 0) << QRect(50, 50, 10, 80) << int(Qt::SizeHorCursor);
    // Moving the left edge to 50 + 95 = 145 would leave a width of 5. The widget keeps its
    // geometry here rather than taking the minimum width.
    QTest::newRow("left stops at the minimum")
        << QPoint(2, 40) << QPoint(95, 0) << QRect(50, 50, 100, 80) << int(Qt::SizeHorCursor);
}

void TestVideoOverlays::dragHandles()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);
    QFETCH(int, cursor);
    QWidget parent;
    parent.resize(400, 300);
    auto *widget = new QWidget(&parent);
    widget->setMinimumSize(10, 10);
    widget->setGeometry(50, 50, 100, 80);
    auto *filter = new DragWidget(widget);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // Each handle is 8 x 8 inside the widget, so the bottom-right one for 100 x 80 starts at (100
    // - 8, 80 - 8) = (92,72).
    QCOMPARE(filter->handleRects().at(DragWidget::BottomRight), QRect(92, 72, 8, 8));
    // The filter turns on hover on its widget, so the cursor can follow handles while no button is
    // held.
    QVERIFY(widget->testAttribute(Qt::WA_Hover));
    QSignalSpy released(filter, &DragWidget::widgetReleased);

    // Hovering over the handle before the press sets its resize cursor.
    hover(widget, pressAt, QPoint());
    QCOMPARE(int(widget->cursor().shape()), cursor);
    drag(widget, pressAt, pressAt + delta, Qt::LeftButton);
    QCOMPARE(widget->geometry(), expected);
    QCOMPARE(released.count(), 1);
    // The release puts the cursor back to an arrow.
    QCOMPARE(int(widget->cursor().shape()), int(Qt::ArrowCursor));
    // After the release, hovering moves and resizes nothing.
    hover(widget, QPoint(30, 30), QPoint(40, 40));
    QCOMPARE(widget->geometry(), expected);
}

void TestVideoOverlays::dragBeforeFirstResizeMoves()
{
    QWidget widget;
    DragWidget filter(&widget);
    // A widget never shown or resized gives every handle an empty rect at the origin.
    for (const QRect &handle : filter.handleRects())
        QCOMPARE(handle, QRect(0, 0, 0, 0));
}

void TestVideoOverlays::dragAnyButtonAndOutsideParent()
{
    QWidget parent;
    parent.resize(200, 200);
    auto *widget = new QWidget(&parent);
    widget->setGeometry(150, 150, 40, 40);
    auto *filter = new DragWidget(widget);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy released(filter, &DragWidget::widgetReleased);
    // The right button drags as well. The widget moves by (100,70) to (250,220), past the edge of
    // its 200 x 200 parent, so this filter sets no bound.
    drag(widget, QPoint(20, 20), QPoint(120, 90), Qt::RightButton);
    QCOMPARE(widget->pos(), QPoint(250, 220));
    QCOMPARE(released.count(), 1);
    // widgetReleased carries the dragged widget as its first argument.
    QCOMPARE(released.at(0).at(0).value<QWidget *>(), widget);

    QObject notAWidget;
    DragWidget idle(&notAWidget);
    // A filter on an object that is not a widget still reports HandleCount handle rects.
    QVERIFY(idle.handleRects().size() == DragWidget::HandleCount);
}

void TestVideoOverlays::dragFilterDiesWithWidget()
{
    auto *widget = new QWidget;
    QPointer<DragWidget> filter = new DragWidget(widget);
    delete widget;
    // The QPointer going null shows that the filter is destroyed together with its widget.
    QVERIFY(filter.isNull());
}

void TestVideoOverlays::moveKeepsTwentyPixels_data()
{
    QTest::addColumn<bool>("inControl");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QPoint>("expected");
    // Parent 200 x 200, widget 50 x 30 at (100, 100).
    QTest::newRow("inside") << true << QPoint(20, 20) << QPoint(120, 120);
    // x 180 leaves 200 - 180 = 20 pixels of the widget inside the parent, so the move is kept.
    QTest::newRow("20 left on the right") << true << QPoint(80, 0) << QPoint(180, 100);
    // x 181 would leave 19 pixels, so the whole move is refused and the widget stays at (100,100)
    // rather than being clamped.
    QTest::newRow("19 left on the right") << true << QPoint(81, 0) << QPoint(100, 100);
    // x -30 leaves 50 - 30 = 20 pixels inside; x -31 would leave 19, so that move is refused, its
    // y step of 5 included.
    QTest::newRow("20 left on the left") << true << QPoint(-130, 0) << QPoint(-30, 100);
    QTest::newRow("19 left on the left") << true << QPoint(-131, 5) << QPoint(100, 100);
    QTest::newRow("19 left at the bottom") << true << QPoint(5, 81) << QPoint(100, 100);
    // y -10 leaves 30 - 10 = 20 pixels inside; y -11 would leave 19.
    QTest::newRow("20 left at the top") << true << QPoint(0, -110) << QPoint(100, -10);
    QTest::newRow("19 left at the top") << true << QPoint(0, -111) << QPoint(100, 100);
    // Without control the 20-pixel rule does not apply, and the widget may leave the parent
    // entirely.
    QTest::newRow("not in control") << false << QPoint(150, 150) << QPoint(250, 250);
}

void TestVideoOverlays::moveKeepsTwentyPixels()
{
    QFETCH(bool, inControl);
    QFETCH(QPoint, delta);
    QFETCH(QPoint, expected);
    QWidget parent;
    parent.resize(200, 200);
    auto *widget = new QWidget(&parent);
    widget->setGeometry(100, 100, 50, 30);
    auto *filter = new MoveWidget(widget);
    // The filter is told to move the same widget it was built on.
    filter->setWidget(widget);
    filter->setInControl(inControl);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy released(filter, &MoveWidget::widgetReleased);

    press(widget, QPoint(10, 10));
    move(widget, QPoint(10, 10) + delta);
    QCOMPARE(widget->pos(), expected);
    release(widget, QPoint(10, 10) + delta);
    // The release is reported once, even when the move was refused.
    QCOMPARE(released.count(), 1);
}

void TestVideoOverlays::moveButtonsAndSetWidget()
{
    QWidget parent;
    parent.resize(200, 200);
    auto *widget = new QWidget(&parent);
    auto *other = new QWidget(&parent);
    widget->setGeometry(100, 100, 50, 30);
    other->setGeometry(0, 0, 50, 30);
    // This filter is built on the parent, and its widget is set only through setWidget.
    MoveWidget filter(&parent);
    QCOMPARE(filter.widget(), nullptr);
    filter.setWidget(widget);
    filter.setWidget(other);
    // Only the first setWidget takes effect; the second call leaves widget in place.
    QCOMPARE(filter.widget(), widget);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy released(&filter, &MoveWidget::widgetReleased);

    // The right button starts nothing while only the left one may; a release without a press reports nothing.
    press(widget, QPoint(10, 10), Qt::RightButton);
    move(widget, QPoint(30, 30), Qt::RightButton);
    release(widget, QPoint(30, 30), Qt::RightButton);
    QCOMPARE(widget->pos(), QPoint(100, 100));
    QCOMPARE(released.count(), 0);
    // other is not the filter's widget, so dragging it moves nothing.
    drag(other, QPoint(10, 10), QPoint(30, 30));
    QCOMPARE(other->pos(), QPoint(0, 0));

    filter.setLeftButton(false);
    drag(widget, QPoint(10, 10), QPoint(30, 30), Qt::RightButton);
    // With setLeftButton(false) the right button drags, moving (100,100) + (20,20) to (120,120),
    // and one release is reported.
    QCOMPARE(widget->pos(), QPoint(120, 120));
    QCOMPARE(released.count(), 1);
}

QTEST_MAIN(TestVideoOverlays)
#include "tst_videooverlays.moc"
