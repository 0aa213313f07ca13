#include "common/LostRelease.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <utility>

namespace korvane {

namespace {

// The watch's name among the application's children: one per application.
const char kWatchName[] = "korvane_lostRelease";
// Where a given-up release lies, in the window's coordinates: left of and above it, off every screen, so that no
// widget, item or popup of the program lies there.
const qreal kAway = -100000;
// The mark of a given-up release: the program's own, which neither the window system nor Qt gives a mouse event.
const Qt::MouseEventSource kGivenUpSource = Qt::MouseEventSynthesizedByApplication;

QPointF awayPoint()
{
    return QPointF(kAway, kAway);
}

QPointF awayOnScreen(const QWindow *window)
{
    return window->mapToGlobal(QPoint(0, 0)) + awayPoint();
}

// The application's event filter: notes which window the window system's mouse input went to last, and gives a window
// that goes while a button is down the release that the window system will not send.
class Watch : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType() && watched != m_delivering &&
            isGivenUp(static_cast<QMouseEvent *>(event)))
            return keepSelection(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        if (!watched->isWindowType())
            return false;
        auto *window = static_cast<QWindow *>(watched);
        switch (event->type()) {
        case QEvent::MouseMove:
            // Qt moves the pointer to where a release lies before it gives the release: a drag would follow it there.
            if (static_cast<QMouseEvent *>(event)->source() == kGivenUpSource)
                return true;
            Q_FALLTHROUGH();
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // Only the window system's own: a scene that a widget forwards the input to does not hold the press.
            if (event->spontaneous())
                note(window, static_cast<QMouseEvent *>(event));
            break;
        case QEvent::Expose:
            if (!window->isExposed())
                giveUp(window);
            break;
        case QEvent::WindowStateChange:
            if (window->windowStates() & Qt::WindowMinimized)
                giveUp(window);
            break;
        case QEvent::Hide:
            giveUp(window);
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
        m_timestamp = mouse->timestamp();
    }

    void giveUp(QWindow *window)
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
            // Queued as the window system's input is: taken in after the event under way, also by a hold's drain,
            // which hands it to the press's widget once the press's own handler has returned.
            QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window, m_timestamp, awayPoint(), awayOnScreen(window), held, button, QEvent::MouseButtonRelease,
                QGuiApplication::keyboardModifiers(), kGivenUpSource);
        }
    }

    // An item view in extended selection takes a release outside every row as a click on nothing and clears its
    // selection (or, after a press on a selected row, selects that row alone): the view gets the release here, with
    // no selection to change while it takes it.
    bool keepSelection(QWidget *viewport, QMouseEvent *release)
    {
        // Guarded: what the release sets off may delete the view.
        const QPointer<QAbstractItemView> view = qobject_cast<QAbstractItemView *>(viewport->parentWidget());
        if (!view || view->viewport() != viewport)
            return false;
        const QAbstractItemView::SelectionMode mode = view->selectionMode();
        view->setSelectionMode(QAbstractItemView::NoSelection);
        const QPointer<QWidget> outer = std::exchange(m_delivering, viewport);
        QCoreApplication::sendEvent(viewport, release);
        m_delivering = outer;
        if (view)
            view->setSelectionMode(mode);
        // Taken: the viewport's parents got it already if it passed them on.
        release->accept();
        return true;
    }

    QPointer<QWindow> m_window; // holds a press; null when none does
    ulong m_timestamp = 0;
    QPointer<QWidget> m_delivering; // the viewport this watch hands a release to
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

bool isGivenUp(const QMouseEvent *event)
{
    return event && event->type() == QEvent::MouseButtonRelease && event->source() == kGivenUpSource;
}

bool pressLost(const QWindow *window)
{
    return !window->isVisible() || !window->isExposed() || (window->windowStates() & Qt::WindowMinimized);
}

QMouseEvent givenUpRelease(QWindow *window, Qt::MouseButton button, Qt::MouseButtons stillHeld, ulong timestamp)
{
    QMouseEvent release(QEvent::MouseButtonRelease, awayPoint(), awayPoint(), awayOnScreen(window), button, stillHeld,
                        QGuiApplication::keyboardModifiers(), kGivenUpSource);
    release.setTimestamp(timestamp);
    return release;
}

} // namespace korvane
