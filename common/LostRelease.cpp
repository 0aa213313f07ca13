#include "common/LostRelease.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace korvane {

namespace {

// The watch's name among the application's children: one per application.
const char kWatchName[] = "korvane_lostRelease";

// The application's event filter: notes where the window system's mouse input went last, and gives a window that
// goes while a button is down the release that the window system will not send.
class Watch : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWindowType())
            return false;
        auto *window = static_cast<QWindow *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            // Only the window system's own: a scene that a widget forwards the input to does not hold the press.
            if (event->spontaneous())
                note(window, static_cast<QMouseEvent *>(event));
            break;
        case QEvent::Expose:
            if (!window->isExposed())
                giveRelease(window);
            break;
        case QEvent::WindowStateChange:
            if (window->windowState() & Qt::WindowMinimized)
                giveRelease(window);
            break;
        case QEvent::Hide:
            giveRelease(window);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void note(QWindow *window, const QMouseEvent *mouse)
    {
        m_window = mouse->buttons() == Qt::NoButton ? nullptr : window;
        m_local = mouse->localPos();
        m_global = mouse->screenPos();
        m_timestamp = mouse->timestamp();
    }

    void giveRelease(QWindow *window)
    {
        // The application's record of the buttons: a press or release that a hold dropped (common/InputHold) still
        // counts there.
        Qt::MouseButtons held = QGuiApplication::mouseButtons();
        if (window != m_window || held == Qt::NoButton)
            return;
        m_window = nullptr;
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if (!(held & button))
                continue;
            held &= ~button;
            // Queued as the window system's input is: taken in after the event under way, also by a hold's drain.
            QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window, m_timestamp, m_local, m_global, held, button, QEvent::MouseButtonRelease,
                QGuiApplication::keyboardModifiers());
        }
    }

    QPointer<QWindow> m_window; // holds a press; null when none does
    QPointF m_local;
    QPointF m_global;
    ulong m_timestamp = 0;
};

} // namespace

void endPressesOfHiddenWindows()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication *>(app) || QThread::currentThread() != app->thread() ||
        app->findChild<QObject *>(QLatin1String(kWatchName), Qt::FindDirectChildrenOnly))
        return;
    auto *watch = new Watch;
    watch->setObjectName(QLatin1String(kWatchName));
    watch->setParent(app);
    app->installEventFilter(watch);
}

} // namespace korvane
