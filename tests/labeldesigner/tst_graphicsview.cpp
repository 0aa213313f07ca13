/*
 * Drives GraphicsView over a QGraphicsScene and checks its drag mode and render hints, its minimum
 * size hint, zoom steps from slots and from the mouse wheel, fitting the scene into the viewport,
 * and rubber-band selection. Each test builds its own scene and view on the stack. The wheel test
 * is data-driven and uses sendWheel to post synthetic wheel events at the viewport centre. Tests
 * that depend on viewport geometry resize and show the view first.
 */
#include "BoxItem.h"
#include "GraphicsView.h"

#include <QGraphicsScene>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

class TestGraphicsView : public QObject
{
    Q_OBJECT

private slots:
    void setup();
    void zoomSlots();
    void wheel_data();
    void wheel();
    void fit();
    void rubberBand();

private:
    static void sendWheel(GraphicsView *view, int delta);
};

void TestGraphicsView::sendWheel(GraphicsView *view, int delta)
{
    const QPointF centre = view->viewport()->rect().center();
    // The event carries only a vertical angle delta and no pixel delta, so the zoom depends on
    // delta alone.
    QWheelEvent event(centre, view->viewport()->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
}

void TestGraphicsView::setup()
{
    QGraphicsScene scene(0, 0, 288, 288);
    GraphicsView view(&scene);
    QCOMPARE(view.dragMode(), QGraphicsView::RubberBandDrag);
    QCOMPARE(view.renderHints() & (QPainter::Antialiasing | QPainter::TextAntialiasing),
             QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The hint is twice the scene size: 288 by 288 gives 576 by 576, and 100.4 by 50.6 gives 201
    // by 101 after rounding.
    QCOMPARE(view.minimumSizeHint(), QSize(576, 576));
    scene.setSceneRect(0, 0, 100.4, 50.6);
    QCOMPARE(view.minimumSizeHint(), QSize(201, 101));
    // A page of 1 m by 0.5 m: no larger than the default page's hint.
    scene.setSceneRect(0, 0, 2834, 1417);
    // Doubling would give over 5000 pixels here, so the hint is held to 576 on the longer side and
    // keeps the 2:1 aspect, giving 576 by 288.
    QCOMPARE(view.minimumSizeHint(), QSize(576, 288));
}

void TestGraphicsView::zoomSlots()
{
    QGraphicsScene scene(0, 0, 100, 100);
    GraphicsView view(&scene);
    view.zoomIn();
    // zoomIn scales both axes by exactly 1.1, and zoomOut divides by it. In then out returns to 1
    // within rounding, and a second out gives 1/1.1.
    QCOMPARE(view.transform().m11(), 1.1);
    QCOMPARE(view.transform().m22(), 1.1);
    view.zoomOut();
    QVERIFY(qFuzzyCompare(view.transform().m11(), 1.0));
    view.zoomOut();
    QVERIFY(qFuzzyCompare(view.transform().m11(), 1 / 1.1));
}

void TestGraphicsView::wheel_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<double>("scale");

    // The scale is (4/3) to the power of minus delta/240. One notch of +120 gives (4/3)^-0.5,
    // about 0.866, so a positive delta zooms out.
    QTest::newRow("one notch away") << QList<int>{120} << std::pow(4.0 / 3.0, -0.5);
    QTest::newRow("one notch toward") << QList<int>{-120} << std::pow(4.0 / 3.0, 0.5);
    // Steps multiply, so equal notches each way cancel to 1.
    QTest::newRow("two forward, two back") << QList<int>{120, 120, -120, -120} << 1.0;
    QTest::newRow("delta 0") << QList<int>{0} << 1.0;
    // A half notch of 60 gives a quarter power, so partial deltas still zoom.
    QTest::newRow("half notch") << QList<int>{60} << std::pow(4.0 / 3.0, -0.25);
}

void TestGraphicsView::wheel()
{
    QFETCH(QList<int>, deltas);
    QFETCH(double, scale);
    QGraphicsScene scene(0, 0, 2000, 2000);
    GraphicsView view(&scene);
    view.resize(300, 300);
    view.show();
    for (int delta : deltas)
        sendWheel(&view, delta);
    QVERIFY2(qFuzzyCompare(view.transform().m11(), scale), qPrintable(QString::number(view.transform().m11())));
    QVERIFY(qFuzzyCompare(view.transform().m22(), scale));
}

void TestGraphicsView::fit()
{
    QGraphicsScene scene(0, 0, 200, 100);
    GraphicsView view(&scene);
    view.resize(500, 500);
    view.show();
    // Zooming in first shows that fitting replaces the earlier scale rather than building on it.
    view.zoomIn();
    view.zoomFitView();
    const QRect shown = view.mapFromScene(scene.sceneRect()).boundingRect();
    // The mapped scene must lie inside the viewport, with 2 pixels of slack for rounding. Because
    // the 200 by 100 scene is wider than tall, its width must also reach within 20 pixels of the
    // viewport's width.
    QVERIFY(view.viewport()->rect().adjusted(-2, -2, 2, 2).contains(shown));
    QVERIFY2(shown.width() >= view.viewport()->width() - 20, qPrintable(QString::number(shown.width())));
    QVERIFY(qFuzzyCompare(view.transform().m11(), view.transform().m22()));
}

void TestGraphicsView::rubberBand()
{
    QGraphicsScene scene(0, 0, 300, 300);
    GraphicsView view(&scene);
    view.resize(400, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *touched = new BoxItem(QRect(20, 20, 40, 40), &scene);
    auto *inside = new BoxItem(QRect(80, 80, 20, 20), &scene);
    auto *outside = new BoxItem(QRect(220, 220, 40, 40), &scene);
    // With nothing selected at the start, any selection after the drag comes from the band alone.
    scene.clearSelection();
    // From empty space up and left across the band's corners.
    const QPoint start = view.mapFromScene(QPointF(150, 150));
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    // The moves are sent as QMouseEvents with the left button held, in steps, so the view sees a
    // drag.
    for (const QPointF &at : {QPointF(120, 120), QPointF(80, 80), QPointF(50, 50)}) {
        QMouseEvent move(QEvent::MouseMove, view.mapFromScene(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
    }
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.mapFromScene(QPointF(50, 50)));
    // The band spans 50 to 150 in scene units. The box at 20..60 only overlaps it and is still
    // selected, the one at 80..100 lies inside it, and the one from 220 lies outside, so the band
    // selects by intersection.
    QVERIFY(touched->isSelected());
    QVERIFY(inside->isSelected());
    QVERIFY(!outside->isSelected());
}

QTEST_MAIN(TestGraphicsView)
#include "tst_graphicsview.moc"
