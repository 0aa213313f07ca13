// What a window manager does to a window of the program: takes it off the screen (another desktop shown, the window's
// owner minimised with it) and puts it back, minimises and restores it. On the suite's X display the X server does it
// and Qt's X11 plug-in hears of it as from a window manager; offscreen, where a shown window always counts as exposed,
// the window is told what that plug-in would tell it. Each call returns once the window's exposure has changed.
#pragma once

#include <QExposeEvent>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <private/qwindow_p.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>

#include <xcb/xcb.h>

// Asked only: the program hears of it when it next reads the window system (a blocked GUI thread, later). False where
// there is no X display to ask.
inline bool requestMapped(QWindow *window, bool mapped)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *connection =
        static_cast<xcb_connection_t *>(native ? native->nativeResourceForIntegration("connection") : nullptr);
    if (!connection || !window)
        return false;
    const auto id = xcb_window_t(window->winId());
    if (mapped)
        xcb_map_window(connection, id);
    else
        xcb_unmap_window(connection, id);
    xcb_flush(connection);
    return true;
}

inline bool setMapped(QWindow *window, bool mapped)
{
    if (!window)
        return false;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (mapped) {
            QWindowSystemInterface::handleExposeEvent<QWindowSystemInterface::SynchronousDelivery>(
                window, QRect(QPoint(), window->size()));
        } else {
            QWindowPrivate::get(window)->exposed = false;
            QExposeEvent nothing{QRegion()};
            QCoreApplication::sendEvent(window, &nothing);
        }
        return window->isExposed() == mapped;
    }
    return requestMapped(window, mapped) && QTest::qWaitFor([window, mapped] { return window->isExposed() == mapped; });
}

// Taken off the screen, then told it is minimised, as a window manager minimises.
inline bool minimise(QWindow *window)
{
    if (!setMapped(window, false))
        return false;
    QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(window,
                                                                                                  Qt::WindowMinimized);
    return true;
}

inline bool restore(QWindow *window)
{
    QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(window,
                                                                                                  Qt::WindowNoState);
    return setMapped(window, true);
}
