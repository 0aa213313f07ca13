// What a window manager does to a window of the program on the suite's X display: takes it off the screen (another
// desktop shown, the window's owner minimised with it) and puts it back, minimises and restores it. Qt's X11 plug-in
// hears of it as it would from the window manager; each call returns once the window's exposure has changed.
#pragma once

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>

#include <xcb/xcb.h>

// Asked of the X server only: the program hears of it when it next reads the display (a blocked GUI thread, later).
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
    return requestMapped(window, mapped) &&
           QTest::qWaitFor([window, mapped] { return window->isExposed() == mapped; });
}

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
