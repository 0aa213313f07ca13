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

// At pos in widget, with the buttons held after the event as given (QTest would remember a press that the window gave
// up), each event a second after the last, so that no two presses make a double click.
inline void systemMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    static ulong timestamp = 10000000;
    timestamp += 1000;
    QWindow *window = widget->window()->windowHandle();
    const QPoint at = widget->mapTo(widget->window(), pos);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, timestamp, at, window->mapToGlobal(at), buttons,
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, type);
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
