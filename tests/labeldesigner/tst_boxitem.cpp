/*
 * Checks BoxItem inside a QGraphicsScene through its setters, its Qt property interface, and key
 * and mouse events sent to it by the scene. Each slot builds its own scene and a box from an
 * integer QRect, and counts the box's dirty signal with a QSignalSpy to see which changes report
 * themselves. The data-driven slots pair a _data function that adds columns and rows with a body
 * that fetches them by the same names, so a renamed column must change in both. Mouse input goes
 * through sendMouse, which fills every position of one event so the box sees a consistent press,
 * move or release.
 */
#include "BoxItem.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

class TestBoxItem : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void unselectedIgnoresSetters_data();
    void unselectedIgnoresSetters();
    void setters();
    void angle();
    void keys_data();
    void keys();
    void shiftDrag_data();
    void shiftDrag();
    void moveByMouse();
};

namespace {

// from and to are in the box's own coordinates at the time of the call; the scene positions are
// mapped from them through box, so they go stale once the box moves. downScenePos is the scene
// point of the original press, and its item position is mapped back the same way.
void sendMouse(QGraphicsScene &scene, BoxItem *box, QEvent::Type type, QPointF from, QPointF to,
               Qt::KeyboardModifiers modifiers, QPointF downScenePos = QPointF())
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setModifiers(modifiers);
    event.setLastPos(from);
    event.setPos(to);
    event.setLastScenePos(box->mapToScene(from));
    event.setScenePos(box->mapToScene(to));
    event.setButtonDownScenePos(Qt::LeftButton, downScenePos);
    event.setButtonDownPos(Qt::LeftButton, box->mapFromScene(downScenePos));
    scene.sendEvent(box, &event);
}

} // namespace

void TestBoxItem::construction()
{
    QGraphicsScene scene;
    auto *other = scene.addRect(0, 0, 5, 5);
    other->setFlag(QGraphicsItem::ItemIsSelectable);
    other->setSelected(true);
    // A 90 by 30 rect at (10, 20) gives a box placed at the rect's centre, with a local rect
    // centred on the origin, (-45, -15, 90, 30).
    auto *box = new BoxItem(QRect(10, 20, 90, 30), &scene);
    QCOMPARE(box->type(), 0x10001);
    QCOMPARE(int(box->flags()), 0x807);
    QCOMPARE(box->pos(), QPointF(QRect(10, 20, 90, 30).center()));
    QCOMPARE(box->rect(), QRectF(-45, -15, 90, 30));
    QCOMPARE(box->property("shearHorizontal").toInt(), 90);
    QCOMPARE(box->property("shearVertical").toInt(), 30);
    QCOMPARE(box->property("angle").toDouble(), 0.0);
    QCOMPARE(box->brush(), QBrush());
    // Only the new box is left selected, so building it deselected the rect added before it.
    QCOMPARE(scene.selectedItems(), QList<QGraphicsItem *>{box});
}

void TestBoxItem::unselectedIgnoresSetters_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("pen") << QByteArray("pen") << QVariant::fromValue(QPen(Qt::red, 2));
    QTest::newRow("brush") << QByteArray("brush") << QVariant::fromValue(QBrush(Qt::blue));
    QTest::newRow("angle") << QByteArray("angle") << QVariant(45.0);
    QTest::newRow("width") << QByteArray("shearHorizontal") << QVariant(120);
    QTest::newRow("height") << QByteArray("shearVertical") << QVariant(60);
}

void TestBoxItem::unselectedIgnoresSetters()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);

    QGraphicsScene scene;
    auto *box = new BoxItem(QRect(0, 0, 90, 30), &scene);
    box->setSelected(false);
    const QVariant before = box->property(property);
    QSignalSpy dirty(box, &BoxItem::dirty);
    // setProperty still returns true on an unselected box, yet the value, the transform and the
    // dirty count below stay as they were.
    QVERIFY(box->setProperty(property, value));
    QCOMPARE(box->property(property), before);
    QCOMPARE(box->transform(), QTransform());
    QCOMPARE(dirty.count(), 0);

    // The same write on the selected box takes effect.
    box->setSelected(true);
    QVERIFY(box->setProperty(property, value));
    QCOMPARE(box->property(property), value);
    QVERIFY(dirty.count() > 0);
}

void TestBoxItem::setters()
{
    QGraphicsScene scene;
    auto *box = new BoxItem(QRect(0, 0, 90, 30), &scene);
    QSignalSpy dirty(box, &BoxItem::dirty);
    box->setPen(box->pen());
    box->setBrush(box->brush());
    box->setShear(90, 30);
    // Writing back the current values emits nothing, so dirty counts only real changes.
    QCOMPARE(dirty.count(), 0);

    box->setPen(QPen(Qt::red));
    box->setBrush(QBrush(Qt::green));
    QCOMPARE(dirty.count(), 2);
    box->setShear(40, 10);
    QCOMPARE(dirty.count(), 3);
    // setShear keeps the top-left at (-45, -15) and changes only the size. The two single-axis
    // setters below emit once each, which brings the count from 3 to 5.
    QCOMPARE(box->rect(), QRectF(-45, -15, 40, 10));
    box->setShearHorizontal(50);
    box->setShearVertical(20);
    QCOMPARE(box->rect(), QRectF(-45, -15, 50, 20));
    QCOMPARE(dirty.count(), 5);
}

void TestBoxItem::angle()
{
    QGraphicsScene scene;
    auto *box = new BoxItem(QRect(0, 0, 90, 30), &scene);
    QSignalSpy dirty(box, &BoxItem::dirty);
    box->setAngle(30);
    QCOMPARE(box->transform(), QTransform().rotate(30));
    // Before and after the transform change.
    QCOMPARE(dirty.count(), 2);
    // A change of 1e-13 degrees is treated as no change and emits nothing.
    box->setAngle(30.0 + 1e-13);
    QCOMPARE(dirty.count(), 2);
    // Replaced, not combined.
    box->setAngle(90);
    QCOMPARE(box->transform(), QTransform().rotate(90));
    box->setAngle(0);
    QVERIFY(box->transform().isIdentity());
    QCOMPARE(box->angle(), 0.0);
}

void TestBoxItem::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QRectF>("expected");
    QTest::addColumn<bool>("dirty");

    const int shift = Qt::ShiftModifier;
    const int control = Qt::ControlModifier;
    QTest::newRow("shift right grows") << int(Qt::Key_Right) << shift << 1 << QRectF(-45, -15, 91, 30) << true;
    QTest::newRow("shift down grows") << int(Qt::Key_Down) << shift << 2 << QRectF(-45, -15, 90, 32) << true;
    QTest::newRow("shift up shrinks") << int(Qt::Key_Up) << shift << 1 << QRectF(-45, -15, 90, 29) << true;
    // 92 one-point shrinks from a width of 90 reach -2, so the width is not clamped at zero.
    QTest::newRow("shift left past zero") << int(Qt::Key_Left) << shift << 92 << QRectF(-45, -15, -2, 30) << true;
    QTest::newRow("control right shifts") << int(Qt::Key_Right) << control << 1 << QRectF(-44, -15, 90, 30) << true;
    // With Control held, Shift no longer resizes: three Up presses move the top from -15 to -18
    // and keep the size.
    QTest::newRow("control shift up shifts")
        << int(Qt::Key_Up) << (control | shift) << 3 << QRectF(-45, -18, 90, 30) << true;
    QTest::newRow("shift other key") << int(Qt::Key_A) << shift << 1 << QRectF(-45, -15, 90, 30) << false;
    QTest::newRow("plain arrow") << int(Qt::Key_Right) << 0 << 1 << QRectF(-45, -15, 90, 30) << false;
}

void TestBoxItem::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, presses);
    QFETCH(QRectF, expected);

    QGraphicsScene scene;
    auto *box = new BoxItem(QRect(0, 0, 90, 30), &scene);
    const QPointF pos = box->pos();
    QSignalSpy dirty(box, &BoxItem::dirty);
    for (int i = 0; i < presses; ++i) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        scene.sendEvent(box, &event);
    }
    QCOMPARE(box->rect(), expected);
    // The shear values follow the rect's size, including the negative width of the past-zero row.
    QCOMPARE(box->shearHorizontal(), expected.toRect().width());
    QCOMPARE(box->shearVertical(), expected.toRect().height());
    QCOMPARE(box->pos(), pos);
    // For handled keys, each press emits dirty once; for ignored keys the count differs from
    // presses.
    QTEST(dirty.count() == presses, "dirty");
}

void TestBoxItem::shiftDrag_data()
{
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QRectF>("expected");
    QTest::addColumn<int>("dirty");

    // From the bottom-right corner (45, 15) in item coordinates.
    QTest::newRow("grow") << QPointF(55, 25) << QRectF(-45, -15, 100, 40) << 1;
    // The corner moves by (-40, -15), so 90 by 30 becomes 50 by 15.
    QTest::newRow("shrink") << QPointF(5, 0) << QRectF(-45, -15, 50, 15) << 1;
    // The corner moves by (-110, -50) to (-65, -35), beyond the fixed top-left at (-45, -15). The
    // result is the normalised rect between the two points, 20 by 20, which the positive-size
    // check below relies on.
    QTest::newRow("past the top-left corner") << QPointF(-65, -35) << QRectF(-65, -35, 20, 20) << 1;
    QTest::newRow("let go where pressed") << QPointF(45, 15) << QRectF(-45, -15, 90, 30) << 0;
}

void TestBoxItem::shiftDrag()
{
    QFETCH(QPointF, to);

    QGraphicsScene scene;
    auto *box = new BoxItem(QRect(0, 0, 90, 30), &scene);
    box->setSelected(false);
    const QPointF pos = box->pos();
    QSignalSpy dirty(box, &BoxItem::dirty);
    const QPointF from(45, 15);
    // The Shift press lands on the bottom-right corner and turns the cursor to SizeAllCursor until
    // release.
    sendMouse(scene, box, QEvent::GraphicsSceneMousePress, from, from, Qt::ShiftModifier, box->mapToScene(from));
    QCOMPARE(box->cursor().shape(), Qt::SizeAllCursor);
    // In two steps, each moving by the distance since the last event.
    const QPointF middle = (from + to) / 2;
    sendMouse(scene, box, QEvent::GraphicsSceneMouseMove, from, middle, Qt::ShiftModifier, box->mapToScene(from));
    sendMouse(scene, box, QEvent::GraphicsSceneMouseMove, middle, to, Qt::ShiftModifier, box->mapToScene(from));
    // Nothing is emitted while dragging. The release emits once if the rect changed, and not at
    // all when it is let go where it was pressed.
    QCOMPARE(dirty.count(), 0);
    sendMouse(scene, box, QEvent::GraphicsSceneMouseRelease, to, to, Qt::ShiftModifier, box->mapToScene(from));
    QTEST(box->rect(), "expected");
    QVERIFY(box->rect().width() > 0 && box->rect().height() > 0);
    QCOMPARE(box->cursor().shape(), Qt::ArrowCursor);
    QTEST(int(dirty.count()), "dirty");
    // The press neither selected nor moved the box.
    QVERIFY(!box->isSelected());
    QCOMPARE(box->pos(), pos);
}

void TestBoxItem::moveByMouse()
{
    QGraphicsScene scene;
    auto *box = new BoxItem(QRect(0, 0, 90, 30), &scene);
    QSignalSpy dirty(box, &BoxItem::dirty);
    // Each move is built from scene points mapped back into the box, because pos changes after
    // every step and an item-coordinate delta taken before the move would be wrong.
    const QPointF down = box->mapToScene(QPointF(0, 0));
    sendMouse(scene, box, QEvent::GraphicsSceneMousePress, QPointF(), QPointF(), Qt::NoModifier, down);
    for (int step = 1; step <= 3; ++step)
        sendMouse(scene, box, QEvent::GraphicsSceneMouseMove, box->mapFromScene(down + QPointF(step - 1, 0)),
                  box->mapFromScene(down + QPointF(step, 0)), Qt::NoModifier, down);
    sendMouse(scene, box, QEvent::GraphicsSceneMouseRelease, QPointF(), QPointF(), Qt::NoModifier, down);
    QCOMPARE(box->pos(), QPointF(QRect(0, 0, 90, 30).center()) + QPointF(3, 0));
    QCOMPARE(box->rect(), QRectF(-45, -15, 90, 30));
    // Three one-point steps leave pos at the centre plus (3, 0), the rect unchanged, and six dirty
    // signals in all.
    QCOMPARE(dirty.count(), 6);
}

// Generates main with an application object. The .moc include after it is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestBoxItem)
#include "tst_boxitem.moc"
