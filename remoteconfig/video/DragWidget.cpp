/*
 * Moves or resizes the watched widget as the cursor moves after a press. A press inside chooses a
 * move and a press on a border handle chooses a resize. After each step the geometry is pulled
 * back into the bounds callback's rectangle. The handle rectangles are rebuilt on every resize of
 * the widget. A release clears the press state and reports the widget.
 */
#include "video/DragWidget.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

const Qt::CursorShape kCursors[DragWidget::HandleCount] = {
    Qt::SizeHorCursor,   Qt::SizeHorCursor,   Qt::SizeVerCursor,   Qt::SizeVerCursor,
    Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};

} // namespace

DragWidget::DragWidget(QObject *parent) : QObject(parent)
{
    // Both lists get one entry per handle so they can be indexed by Handle before the first
    // resize; zero-size rectangles contain no point, so handleAt gives -1 until then.
    for (int i = 0; i < HandleCount; ++i) {
        m_pressedArea.append(false);
        m_handleRects.append(QRect(0, 0, 0, 0));
    }
    if (parent && parent->isWidgetType()) {
        m_widget = static_cast<QWidget *>(parent);
        m_widget->setAttribute(Qt::WA_MouseTracking);
        m_widget->installEventFilter(this);
        // WA_Hover is what makes the widget deliver the HoverMove events that drive the dragging.
        m_widget->setAttribute(Qt::WA_Hover);
    }
}

int DragWidget::handleAt(const QPoint &pos) const
{
    for (int i = 0; i < HandleCount; ++i) {
        if (m_handleRects.at(i).contains(pos))
            return i;
    }
    return -1;
}

bool DragWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_widget || watched != m_widget)
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::Resize: {
        const int w = m_widget->width();
        const int h = m_widget->height();
        const int p = m_padding;
        // With p = 8 on a 200 x 100 widget: Left is (0, 8, 8, 84), TopLeft is (0, 0, 8, 8). The
        // sides leave the corners free, so no point lies in two handles.
        m_handleRects[Left] = QRect(0, p, p, h - 2 * p);
        m_handleRects[Right] = QRect(w - p, p, p, h - 2 * p);
        m_handleRects[Top] = QRect(p, 0, w - 2 * p, p);
        m_handleRects[Bottom] = QRect(p, h - p, w - 2 * p, p);
        m_handleRects[TopLeft] = QRect(0, 0, p, p);
        m_handleRects[TopRight] = QRect(w - p, 0, p, p);
        m_handleRects[BottomLeft] = QRect(0, h - p, p, p);
        m_handleRects[BottomRight] = QRect(w - p, h - p, p, p);
        break;
    }
    case QEvent::HoverMove: {
        const QPoint pos = static_cast<QHoverEvent *>(event)->pos();
        if (m_resizeEnable) {
            const int handle = handleAt(pos);
            m_widget->setCursor(handle < 0 ? Qt::ArrowCursor : kCursors[handle]);
        }
        // pos is in the widget's own coordinates, and m_lastPos changes only on a press. Moving
        // the widget by the offset from the press point therefore keeps that point under the
        // cursor.
        const int dx = pos.x() - m_lastPos.x();
        const int dy = pos.y() - m_lastPos.y();
        if (m_moveEnable && m_mousePressed)
            m_widget->move(m_widget->x() + dx, m_widget->y() + dy);
        if (m_resizeEnable)
            resizeBy(dx, dy);
        // Any handle held means a resize. Bounds apply only while a button is held.
        const bool resizing = m_pressedArea.contains(true);
        if (m_bounds && (m_mousePressed || resizing)) {
            const QRect bounds = m_bounds();
            const QRect kept = keptInside(m_widget->geometry(), bounds, resizing);
            // A geometry with no part inside the bounds is left as it is.
            if (!bounds.isEmpty() && !kept.isEmpty() && kept != m_widget->geometry())
                m_widget->setGeometry(kept);
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        m_lastPos = static_cast<QMouseEvent *>(event)->pos();
        m_pressGeometry = m_widget->geometry();
        // Any mouse button starts either a handle resize or a move.
        const int handle = handleAt(m_lastPos);
        if (handle >= 0)
            m_pressedArea[handle] = true;
        else
            m_mousePressed = true;
        break;
    }
    case QEvent::MouseButtonRelease:
        // Every press state is cleared here. The receiver reads the final geometry from the
        // widget.
        m_widget->setCursor(Qt::ArrowCursor);
        m_mousePressed = false;
        for (int i = 0; i < HandleCount; ++i)
            m_pressedArea[i] = false;
        emit widgetReleased(m_widget, static_cast<QMouseEvent *>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QRect DragWidget::keptInside(QRect geometry, const QRect &bounds, bool resized)
{
    if (bounds.isEmpty())
        return geometry;
    if (resized)
        return geometry.intersected(bounds);
    // Bounds (0, 0, 100, 100) have right edge 99. A 30-wide geometry at x = 90 is limited to 99 -
    // 30 + 1 = 70. A 120-wide one gets max(0, -20) = 0 and sits at the left edge.
    geometry.moveTo(qBound(bounds.left(), geometry.left(), qMax(bounds.left(), bounds.right() - geometry.width() + 1)),
                    qBound(bounds.top(), geometry.top(), qMax(bounds.top(), bounds.bottom() - geometry.height() + 1)));
    return geometry;
}

// Left and top handles move with the cursor, so their offsets are incremental; right and bottom ones grow from the
// size at the press. setGeometry keeps the widget's own minimum size on the handles not tested here.
void DragWidget::resizeBy(int dx, int dy)
{
    const int rx = m_pressGeometry.x();
    const int ry = m_pressGeometry.y();
    const int rw = m_pressGeometry.width();
    const int rh = m_pressGeometry.height();
    QWidget *w = m_widget;
    const int minW = w->minimumWidth();
    const int minH = w->minimumHeight();
    if (m_pressedArea.at(Left)) {
        const int nw = w->width() - dx;
        if (nw >= minW)
            w->setGeometry(w->x() + dx, ry, nw, rh);
    } else if (m_pressedArea.at(Right)) {
        // Pressed at x = 95 on a 100-wide widget, the cursor at 120 gives dx = 25 and a width of
        // 125.
        w->setGeometry(rx, ry, rw + dx, rh);
    } else if (m_pressedArea.at(Top)) {
        const int nh = w->height() - dy;
        if (nh >= minH)
            w->setGeometry(rx, w->y() + dy, rw, nh);
    } else if (m_pressedArea.at(Bottom)) {
        w->setGeometry(rx, ry, rw, rh + dy);
    } else if (m_pressedArea.at(TopLeft)) {
        // Width and height are tested apart. The second call starts from the position the first
        // one left.
        const int nw = w->width() - dx;
        const int nh = w->height() - dy;
        if (nw >= minW)
            w->setGeometry(w->x() + dx, w->y(), nw, nh);
        if (nh >= minH)
            w->setGeometry(w->x(), w->y() + dy, nw, nh);
    } else if (m_pressedArea.at(TopRight)) {
        const int nh = w->height() - dy;
        if (nh >= minH)
            w->setGeometry(w->x(), w->y() + dy, rw + dx, nh);
    } else if (m_pressedArea.at(BottomLeft)) {
        const int nw = w->width() - dx;
        const int nh = rh + dy;
        if (nw >= minW)
            w->setGeometry(w->x() + dx, w->y(), nw, nh);
        if (nh >= minH)
            w->setGeometry(w->x(), w->y(), nw, nh);
    } else if (m_pressedArea.at(BottomRight)) {
        w->setGeometry(w->x(), w->y(), rw + dx, rh + dy);
    }
}
