// A press whose window goes while the button is down (common/LostRelease; the test installs
// korvane::endPressesOfHiddenWindows, as the program does): mouse input straight from the window system, and the ways
// a window goes and comes back, as a window manager takes it (window_manager.h).
#pragma once

#include "window_manager.h"

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace window_away {

// A button of the window system's mouse pressed, moved or let go at local in window, with the buttons held after the
// event as given (QTest would remember a press that the window gave up). Each event comes a second after the last, so
// that no two presses make a double click. Queued, it waits behind what the window system told before, as input that
// comes while the GUI thread is busy.
inline void windowMouse(QWindow *window, QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool queued = false)
{
    static ulong timestamp = 10000000;
    timestamp += 1000;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const QPoint global = window->mapToGlobal(local);
    if (queued)
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, timestamp, local, global, buttons, button, type, modifiers);
    else
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, timestamp, local, global, buttons, button, type, modifiers);
}

// The same at pos in widget.
inline void systemMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    windowMouse(widget->window()->windowHandle(), type, widget->mapTo(widget->window(), pos), buttons);
}

// Minimised, hidden, or unmapped by the window manager (another desktop shown, or the window hidden along with its
// owner).
enum Away { Minimised, Hidden, Unmapped };

inline void goAway(QWidget *window, Away away)
{
    switch (away) {
    case Minimised:
        minimise(window->windowHandle());
        break;
    case Hidden:
        window->hide();
        break;
    case Unmapped:
        setMapped(window->windowHandle(), false);
        break;
    }
}

// Given back to the user; false when it does not show again.
inline bool comeBack(QWidget *window, Away away)
{
    switch (away) {
    case Minimised:
        restore(window->windowHandle());
        break;
    case Hidden:
        window->show();
        break;
    case Unmapped:
        setMapped(window->windowHandle(), true);
        break;
    }
    return QTest::qWaitForWindowExposed(window);
}

} // namespace window_away
