/*
 * A movable, selectable rectangle item whose edits all announce themselves through the dirty
 * signal. The pen, brush, angle and size setters act only while the box is selected. Qt's position
 * and transform changes emit dirty from itemChange, and the keyboard and Shift-drag handlers
 * resize the rectangle in item coordinates. setBoxRect is the one place that sets the rectangle,
 * and it keeps m_width and m_height equal to its rounded size.
 */
#include "BoxItem.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

// The pending and the finished change both count, so a single move emits dirty twice, and
// listeners must accept repeats.
bool isDirtyChange(QGraphicsItem::GraphicsItemChange change)
{
    switch (change) {
    case QGraphicsItem::ItemPositionChange:
    case QGraphicsItem::ItemTransformChange:
    case QGraphicsItem::ItemPositionHasChanged:
    case QGraphicsItem::ItemTransformHasChanged:
        return true;
    default:
        return false;
    }
}

void rotateItem(QGraphicsItem *item, double *angle, double newAngle)
{
    if (!item->isSelected() || qFuzzyCompare(*angle, newAngle))
        return;
    *angle = newAngle;
    // Replaced, not combined: the angle is absolute. The transform change reports dirty through itemChange.
    item->setTransform(QTransform().rotate(newAngle, Qt::ZAxis));
}

BoxItem::BoxItem(const QRect &rect, QGraphicsScene *scene)
{
    m_width = rect.width();
    m_height = rect.height();
    // ItemSendsGeometryChanges is what makes Qt deliver the position changes to itemChange.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setPos(rect.center());
    // The rectangle is centred on the item's origin, so a 10 x 20 rect gives (-5, -10, 10, 20) and
    // a rotation turns the box about its centre.
    setBoxRect(QRectF(-rect.width() / 2.0, -rect.height() / 2.0, rect.width(), rect.height()));
    scene->clearSelection();
    scene->addItem(this);
    // operator>> in LabelDocument relies on the new box being selected, since the setters it calls
    // do nothing otherwise.
    setSelected(true);
    setFocus(Qt::OtherFocusReason);
}

void BoxItem::setBoxRect(const QRectF &rect)
{
    setRect(rect);
    // toRect rounds each coordinate, so m_width and m_height are the sizes between the rounded
    // edges, not the rounded exact sizes.
    const QRect rounded = rect.toRect();
    m_width = rounded.width();
    m_height = rounded.height();
}

void BoxItem::setPen(const QPen &pen)
{
    if (!isSelected() || pen == QGraphicsRectItem::pen())
        return;
    QGraphicsRectItem::setPen(pen);
    emit dirty();
}

void BoxItem::setBrush(const QBrush &brush)
{
    if (!isSelected() || brush == QGraphicsRectItem::brush())
        return;
    QGraphicsRectItem::setBrush(brush);
    emit dirty();
}

void BoxItem::setAngle(double angle)
{
    rotateItem(this, &m_angle, angle);
}

void BoxItem::setShearHorizontal(int shearHorizontal)
{
    // The current height is passed, so only the width changes.
    setShear(shearHorizontal, m_height);
}

void BoxItem::setShearVertical(int shearVertical)
{
    setShear(m_width, shearVertical);
}

void BoxItem::setShear(int shearHorizontal, int shearVertical)
{
    // Compared with the stored rounded sizes, so values equal to them neither resize nor emit.
    if (!isSelected() || (shearHorizontal == m_width && shearVertical == m_height))
        return;
    QRectF box = rect();
    box.setWidth(shearHorizontal);
    box.setHeight(shearVertical);
    setBoxRect(box);
    // A box outside any scene is still resized and reported.
    if (QGraphicsScene *owner = scene())
        owner->update();
    emit dirty();
}

QVariant BoxItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (isDirtyChange(change))
        emit dirty();
    return QGraphicsRectItem::itemChange(change, value);
}

void BoxItem::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    if (!(modifiers & Qt::ShiftModifier) && !control) {
        QGraphicsRectItem::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down) {
        QGraphicsRectItem::keyPressEvent(event);
        return;
    }
    // d is the step of the moved edge, -1 for Left and Up. c moves the opposite edge as well, and
    // only with Control. Control+Right adjusts by (1, 0, 1, 0) and shifts the box one unit right;
    // Shift+Right adjusts by (0, 0, 1, 0) and widens it by one. With both modifiers held,
    // Control's move wins.
    const qreal d = (key == Qt::Key_Left || key == Qt::Key_Up) ? -1 : 1;
    const qreal c = control ? d : 0;
    // Not normalised: Shift+Left past zero gives a negative width, which the geometry panel shows as it is.
    QRectF box = rect();
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        box.adjust(c, 0, d, 0);
    else
        box.adjust(0, c, 0, d);
    setBoxRect(box);
    // Accepted, so the key goes no further than this item.
    event->accept();
    emit dirty();
}

void BoxItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        QGraphicsRectItem::mousePressEvent(event);
        return;
    }
    // Swallowed, so that the press neither selects nor starts a move.
    m_resizing = true;
    // Kept so that the release can tell whether the drag changed anything.
    m_resizedFrom = rect();
    setCursor(Qt::SizeAllCursor);
}

void BoxItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizing) {
        QGraphicsRectItem::mouseMoveEvent(event);
        return;
    }
    const QPointF delta = event->pos() - event->lastPos();
    // delta is in item coordinates. Unlike the keyboard path, the rectangle is normalized, so
    // dragging past the top-left flips the box instead of giving a negative size. No dirty is
    // emitted while dragging; it comes once, on release.
    setBoxRect(rect().adjusted(0, 0, delta.x(), delta.y()).normalized());
    if (QGraphicsScene *owner = scene())
        owner->update();
}

void BoxItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizing) {
        QGraphicsRectItem::mouseReleaseEvent(event);
        return;
    }
    m_resizing = false;
    setCursor(Qt::ArrowCursor);
    // Let go where it began, or given up with its window before a move: the label is as it was.
    if (rect() != m_resizedFrom)
        emit dirty();
}
