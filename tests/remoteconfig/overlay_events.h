// Mouse and hover events sent straight to a widget, so that its event filters see them as the user's would, without
// depending on the platform's cursor.
#pragma once

#include <QCoreApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QWidget>

namespace overlay_events {

inline void press(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void move(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void release(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonRelease, pos, widget->mapToGlobal(pos), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void hover(QWidget *widget, const QPoint &pos, const QPoint &oldPos)
{
    QHoverEvent event(QEvent::HoverMove, pos, oldPos);
    QCoreApplication::sendEvent(widget, &event);
}

// A whole drag: press, one move step, release. The application turns the move into the hover move that DragWidget
// follows.
inline void drag(QWidget *widget, const QPoint &from, const QPoint &to, Qt::MouseButton button = Qt::LeftButton)
{
    press(widget, from, button);
    move(widget, to, button);
    release(widget, to, button);
}

} // namespace overlay_events
