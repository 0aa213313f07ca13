#include "common/InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QVariant>
#include <QWidget>

namespace korvane {

namespace {

const char kWaitWindowProperty[] = "korvane_waitWindow";
// A hold begun while the last one drains (a release that passed, say, started a command) blocked again: its input
// is drained too, this many rounds at most.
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

// The application's event filter while holds exist. It decides on every delivery of an event the same way (a mouse
// event reaches the filter once per receiver: the window, the widget, its parents).
class Gate : public QObject
{
public:
    int depth = 0;
    int begun = 0;
    // Buttons down when the first hold began, whose releases still pass.
    Qt::MouseButtons held;
    QPointer<QWidget> modalAtStart;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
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
        case QEvent::NonClientAreaMouseButtonRelease:
            return !(held & static_cast<QMouseEvent *>(event)->button());
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseMove:
            return held == Qt::NoButton;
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
    // A box opened during the hold waits for the user's answer.
    bool answersNewBox() const
    {
        const QWidget *modal = QApplication::activeModalWidget();
        return modal && modal != modalAtStart && !modal->property(kWaitWindowProperty).toBool();
    }
};

Gate &gate()
{
    static Gate instance;
    return instance;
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
        g.held = QGuiApplication::mouseButtons();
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
    if (--g.depth == 0)
        QCoreApplication::instance()->removeEventFilter(&g);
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
