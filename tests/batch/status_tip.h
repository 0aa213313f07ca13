// The pointer passing over a widget of a main window, as Qt delivers the enter and leave (offscreen no window system
// tells them). Returns the status bar's message while the pointer was over the widget.
#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QMainWindow>
#include <QStatusBar>

inline QString passPointerOver(QWidget *widget)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(widget, &enter);
    const QString shown = qobject_cast<QMainWindow *>(widget->window())->statusBar()->currentMessage();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
    return shown;
}
