// One finger on the machine's touch screen, as the window system hands it to a window: put down or lifted at a
// point given in screen coordinates, or its touch cancelled (the system took it for a gesture of its own); delivered
// at once, or queued for the event loop as input that comes while the GUI thread is busy.
#pragma once

#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

// One touch screen for the whole run, as a machine has.
inline QTouchDevice *touchScreen()
{
    static QTouchDevice *const device = QTest::createTouchDevice();
    return device;
}

inline void sendTouch(QWindow *window, ulong timestamp, Qt::TouchPointState state, const QPointF &global, bool queued)
{
    QWindowSystemInterface::TouchPoint point;
    point.id = 1;
    point.state = state;
    point.pressure = state == Qt::TouchPointReleased ? 0 : 1;
    point.area = QRectF(global - QPointF(2, 2), QSizeF(4, 4));
    if (queued)
        QWindowSystemInterface::handleTouchEvent<QWindowSystemInterface::AsynchronousDelivery>(window, timestamp,
                                                                                               touchScreen(), {point});
    else
        QWindowSystemInterface::handleTouchEvent<QWindowSystemInterface::SynchronousDelivery>(window, timestamp,
                                                                                              touchScreen(), {point});
}

inline void sendTouchCancel(QWindow *window, ulong timestamp, bool queued)
{
    if (queued)
        QWindowSystemInterface::handleTouchCancelEvent<QWindowSystemInterface::AsynchronousDelivery>(window, timestamp,
                                                                                                     touchScreen());
    else
        QWindowSystemInterface::handleTouchCancelEvent<QWindowSystemInterface::SynchronousDelivery>(window, timestamp,
                                                                                                    touchScreen());
}
