#include "common/InputHold.h"
#include "common/LostRelease.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTouchEvent>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace korvane {

namespace {

const char kWaitWindowProperty[] = "korvane_waitWindow";
// A hold begun while the last one drains (a queued call, say, started a command) blocked again: its input is
// drained too, this many rounds at most.
const int kDrainRounds = 8;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// The end of a gesture begun before the first hold: the moves and the release of a button held then (of a touch:
// its moves and its end or cancel), taken while the hold drops everything else. They reach their receiver once the
// code that made the hold has returned to the event loop: the hold ends inside the handler that blocked, often the
// one of that very press (a PTZ button's onPressed), and a release delivered before the press's own delivery has
// finished is lost (the item that takes the press grabs the mouse only after its handler returns). A deferred delete
// is the event that waits for exactly that: neither a nested processEvents nor a later hold in the same handler
// sends it.
class Replay : public QObject
{
public:
    struct Item {
        QPointer<QObject> receiver;
        std::unique_ptr<QInputEvent> event;
    };

    Replay(std::vector<Item> items, QObject *parent) : QObject(parent), m_items(std::move(items)) {}

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::DeferredDelete)
            giveBack();
        return QObject::event(event);
    }

private:
    void giveBack();

    std::vector<Item> m_items;
};

// The application's event filter while holds exist. It decides on every delivery of an event the same way (a mouse
// event reaches the filter once per receiver: the window, the widget, its parents).
class Gate : public QObject
{
public:
    int depth = 0;
    int begun = 0;
    // Buttons down when the first hold began (a gesture under way); those of them whose releases have not come yet;
    // the window that the gesture is in.
    Qt::MouseButtons gesture;
    Qt::MouseButtons held;
    QPointer<QWindow> gestureWindow;
    QPointer<QWidget> modalAtStart;
    // The ends of gestures taken while holds existed, given back when the last one has ended; the receivers of those
    // given to a Replay that has not sent them yet.
    std::vector<Replay::Item> deferred;
    std::vector<QPointer<QObject>> awaited;
    // Receivers of a touch begun while holds existed: the rest of that touch is dropped with it.
    std::vector<QPointer<QObject>> touchDropped;

    // Releases that came while a wait window blocked the gesture's window never reach the filter: the window system
    // layer drops them. Those buttons are up now; the gesture ends where the pointer is.
    void endLostGesture()
    {
        const Qt::MouseButtons lost = held & ~QGuiApplication::mouseButtons();
        if (lost == Qt::NoButton || !gestureWindow)
            return;
        QWindow *window = gestureWindow;
        const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
        // The window went meanwhile, and the press with it (the release that common/LostRelease gave it was blocked
        // too): it ends where no control lies, and nothing follows the pointer.
        if (pressLost(window)) {
            for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
                if (!(lost & button))
                    continue;
                held &= ~button;
                defer(window, std::make_unique<QMouseEvent>(givenUpRelease(window, button, held, 0)));
            }
            return;
        }
        const QPoint global = QCursor::pos(window->screen());
        const QPointF local = window->mapFromGlobal(global);
        defer(window,
              std::make_unique<QMouseEvent>(QEvent::MouseMove, local, local, global, Qt::NoButton, held, modifiers));
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if (!(lost & button))
                continue;
            held &= ~button;
            defer(window, std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, local, local, global, button, held,
                                                        modifiers));
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // A wait window over the gesture's window: the window would forget which widget holds the press, and the end
        // of the gesture would go to whatever lies under the pointer then. The window is blocked all the same.
        if (type == QEvent::WindowBlocked && awaitsEnd(watched))
            return true;
        if (!isInput(type) || answersNewBox())
            return QObject::eventFilter(watched, event);
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
            // A press dropped: the release that ends it is not the held button's.
            held &= ~static_cast<QMouseEvent *>(event)->button();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (held & mouse->button()) {
                held &= ~mouse->button();
                defer(watched, mouse);
            }
            return true;
        }
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseMove:
            if (held != Qt::NoButton)
                defer(watched, static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            // A widget window hands a touch on to the widget that took its beginning, by the application's record of
            // the touch, which is gone once the touch has ended; a touch that no widget takes comes back as the
            // mouse's events. So a touch is taken at its widget.
            if (watched->inherits("QWidgetWindow"))
                return QObject::eventFilter(watched, event);
            if (type == QEvent::TouchBegin) {
                touchDropped.push_back(watched);
                return true;
            }
            // A receiver gets a touch as one sequence, from the first finger down to the last one up.
            const auto begun = std::find(touchDropped.begin(), touchDropped.end(), watched);
            if (begun == touchDropped.end())
                defer(watched, std::make_unique<QTouchEvent>(*static_cast<QTouchEvent *>(event)));
            else if (type != QEvent::TouchUpdate)
                touchDropped.erase(begun);
            return true;
        }
        case QEvent::KeyRelease:
            return false;
        case QEvent::ShortcutOverride:
            // Taken, so that the key goes no further than the key press, which is dropped.
            event->accept();
            return true;
        default:
            return true;
        }
    }

private:
    // Whether a gesture under way in this window, or the end of one taken from it, has not reached its widget yet.
    bool awaitsEnd(const QObject *window) const
    {
        if (gesture != Qt::NoButton && window == gestureWindow)
            return true;
        const auto receives = [window](const QPointer<QObject> &receiver) { return receiver == window; };
        return std::any_of(awaited.begin(), awaited.end(), receives) ||
               std::any_of(deferred.begin(), deferred.end(),
                           [window](const Replay::Item &item) { return item.receiver == window; });
    }

    // A box opened during the hold waits for the user's answer.
    bool answersNewBox() const
    {
        const QWidget *modal = QApplication::activeModalWidget();
        return modal && modal != modalAtStart && !modal->property(kWaitWindowProperty).toBool();
    }

    void defer(QObject *receiver, const QMouseEvent *event)
    {
        auto copy =
            std::make_unique<QMouseEvent>(event->type(), event->localPos(), event->windowPos(), event->screenPos(),
                                          event->button(), event->buttons(), event->modifiers(), event->source());
        copy->setTimestamp(event->timestamp());
        defer(receiver, std::move(copy));
    }

    // The event is taken at its first delivery (most often to its window), so it is given back there. Of a run of
    // moves only the last is kept: the drag ends where the user let go, the way there is not replayed.
    void defer(QObject *receiver, std::unique_ptr<QInputEvent> event)
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::MouseMove || type == QEvent::TouchUpdate) && !deferred.empty() &&
            deferred.back().receiver == receiver && deferred.back().event->type() == type)
            deferred.pop_back();
        deferred.push_back({receiver, std::move(event)});
    }
};

Gate &gate()
{
    static Gate instance;
    return instance;
}

void Replay::giveBack()
{
    Gate &g = gate();
    // Sent on purpose inside a hold (a test's wait sends deferred deletes): a window that a wait window blocks would
    // drop them. They wait for the next round.
    if (g.depth > 0) {
        (new Replay(std::exchange(m_items, {}), parent()))->deleteLater();
        return;
    }
    // No hold exists now: they pass no filter (one that their receivers make drops what comes meanwhile).
    for (Item &item : m_items) {
        const auto awaited = std::find(g.awaited.begin(), g.awaited.end(), item.receiver);
        if (awaited != g.awaited.end())
            g.awaited.erase(awaited);
        if (item.receiver)
            QCoreApplication::sendEvent(item.receiver, item.event.get());
    }
}

} // namespace

InputHold::InputHold()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QApplication *>(app) || QThread::currentThread() != app->thread())
        return;
    m_active = true;
    Gate &g = gate();
    ++g.begun;
    if (g.depth++ == 0) {
        g.gesture = g.held = QGuiApplication::mouseButtons();
        // The window pressed in is the one the user works in; where none has the focus, the one under the pointer.
        g.gestureWindow = nullptr;
        if (g.gesture != Qt::NoButton) {
            g.gestureWindow = QGuiApplication::focusWindow();
            if (!g.gestureWindow)
                g.gestureWindow = QGuiApplication::topLevelAt(QCursor::pos());
        }
        g.modalAtStart = QApplication::activeModalWidget();
        app->installEventFilter(&g);
    }
}

InputHold::~InputHold()
{
    if (!m_active)
        return;
    Gate &g = gate();
    if (g.depth == 1) {
        // What arrived while the thread was blocked is in the window system's queue: taken in now, through the
        // filter. Timers and sockets wait for the event loop.
        for (int round = 0; round < kDrainRounds; ++round) {
            const int begun = g.begun;
            QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
            if (g.begun == begun)
                break;
        }
    }
    if (--g.depth > 0)
        return;
    QCoreApplication::instance()->removeEventFilter(&g);
    g.endLostGesture();
    g.gesture = Qt::NoButton;
    g.touchDropped.clear();
    if (!g.deferred.empty()) {
        for (const Replay::Item &item : g.deferred)
            g.awaited.push_back(item.receiver);
        (new Replay(std::exchange(g.deferred, {}), &g))->deleteLater();
    }
}

void InputHold::markWaitWindow(QWidget *window)
{
    if (window)
        window->setProperty(kWaitWindowProperty, true);
}

bool InputHold::active()
{
    return gate().depth > 0;
}

} // namespace korvane
