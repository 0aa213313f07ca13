/*
 * Adds drag handling to one time-range bar as an event filter installed on the bar itself. A press
 * inside the left or right edge strip arms a resize, and a press anywhere else arms a move. Each
 * hover move then shifts or stretches the bar relative to the press point and the geometry at
 * press time. A release clears that state, collapses a bar dragged off the top and emits
 * Slots_Hide. The filter returns false in every case, so the bar receives each event too.
 */
#include "pages/SliderWidget.h"

#include "common/LostRelease.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QWidget>

SliderWidget::SliderWidget(QObject *parent) : QObject(parent)
{
    // One flag and one rect per index up to EdgeCount, so pressedArea[k] and pressedRect[k] are
    // valid for both edges before the first press.
    for (int k = 0; k < EdgeCount; ++k) {
        pressedArea.append(false);
        pressedRect.append(QRect());
    }
}

void SliderWidget::setPadding(int value)
{
    padding = value;
}

void SliderWidget::setMoveEnable(bool value)
{
    moveEnable = value;
}

void SliderWidget::setResizeEnable(bool value)
{
    resizeEnable = value;
}

void SliderWidget::setMousePressed(bool value)
{
    mousePressed = value;
}

void SliderWidget::setWidget(QWidget *value)
{
    // Only the first non-null widget is taken; the filter stays bound to it.
    if (widget || !value)
        return;
    widget = value;
    // Tracking and WA_Hover make HoverMove arrive during a drag, and all move and resize logic
    // runs on HoverMove.
    widget->setMouseTracking(true);
    widget->setAttribute(Qt::WA_Hover, true);
    widget->installEventFilter(this);
    spare = false;
}

void SliderWidget::updateZones()
{
    const int w = widget->width();
    const int h = widget->height();
    // Strips are padding pixels wide and leave padding at top and bottom. With padding 8 on a
    // 40×100 bar, the left strip is x 0–7, y 8–91 and the right strip is x 32–39.
    pressedRect[LeftEdge] = QRect(0, padding, padding, h - 2 * padding);
    pressedRect[RightEdge] = QRect(w - padding, padding, padding, h - 2 * padding);
}

bool SliderWidget::eventFilter(QObject *watched, QEvent *event)
{
    // With moving off, nothing is tracked, including releases.
    if (!moveEnable)
        return false;
    if (!widget || watched != widget)
        return QObject::eventFilter(watched, event);

    const int h = widget->height();
    switch (event->type()) {
    case QEvent::Resize:
        updateZones();
        break;
    case QEvent::MouseButtonPress: {
        // Also here: a bar resized while the filter was off missed its resize event.
        updateZones();
        const QPoint point = static_cast<QMouseEvent *>(event)->pos();
        pressPoint = point;
        pressRect = widget->geometry();
        // The left strip is tested first. On a bar narrower than twice the padding the strips
        // overlap; at width 10 and padding 8, x 2–7 lies in both, and the press resizes from the
        // left.
        if (pressedRect.at(LeftEdge).contains(point))
            pressedArea[LeftEdge] = true;
        else if (pressedRect.at(RightEdge).contains(point))
            pressedArea[RightEdge] = true;
        else
            mousePressed = true;
        break;
    }
    case QEvent::HoverMove: {
        const QPoint pos = static_cast<QHoverEvent *>(event)->pos();
        // Offsets from the grab point in the bar's own coordinates. After each move the grab point
        // is under the cursor again, so each step shifts the bar by just the newest motion.
        const int dx = pos.x() - pressPoint.x();
        const int dy = pos.y() - pressPoint.y();
        if (resizeEnable) {
            const bool onEdge = pressedRect.at(LeftEdge).contains(pos) || pressedRect.at(RightEdge).contains(pos);
            widget->setCursor(onEdge ? Qt::SizeHorCursor : Qt::OpenHandCursor);
        }
        if (mousePressed) {
            widget->move(widget->x() + dx, widget->y() + dy);
            if (QWidget *parent = widget->parentWidget()) {
                // Keeps the bar wholly inside its parent. On a 500-wide parent, a 60-wide bar
                // dragged to x 470 is put back at 440.
                if (widget->x() < 1)
                    widget->move(0, widget->y());
                if (widget->x() + widget->width() - 1 >= parent->width())
                    widget->move(parent->width() - widget->width(), widget->y());
                if (widget->y() < 1)
                    widget->move(widget->x(), 0);
                if (widget->y() + widget->height() - 1 >= parent->height())
                    widget->move(widget->x(), parent->height() - widget->height());
            }
            emit Slots_Move(widget);
        }
        if (resizeEnable) {
            if (pressedArea.at(LeftEdge)) {
                const int width = widget->width() - dx;
                // A left-edge drag stops shrinking at the bar's minimum width; break leaves the
                // switch and still returns false.
                if (width < widget->minimumWidth())
                    break;
                widget->setGeometry(widget->x() + dx, pressRect.y(), width, pressRect.height());
                emit Slots_Move(widget);
            } else if (pressedArea.at(RightEdge)) {
                widget->setGeometry(pressRect.x(), pressRect.y(), pressRect.width() + dx, pressRect.height());
                emit Slots_Move(widget);
            }
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        widget->setCursor(Qt::ArrowCursor);
        mousePressed = false;
        for (int k = 0; k < pressedArea.size(); ++k)
            pressedArea[k] = false;
        // A bar shrunk to nothing is hidden and parked at x 0 with zero width, which the ruler
        // treats as a free bar.
        if (widget->width() < 1) {
            widget->hide();
            widget->setGeometry(0, 0, 0, h);
        }
        // Dragged off the top of the ruler: the range is removed. A press given up with the window ends above it
        // too, and leaves the bar where it was shown.
        const auto *release = static_cast<QMouseEvent *>(event);
        if (release->pos().y() < 0 && !korvane::isGivenUp(release))
            widget->setGeometry(0, 0, 0, h);
        // Emitted on every release, even without a drag, so the ruler merges and re-reads seconds
        // each time.
        emit Slots_Hide(widget);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
