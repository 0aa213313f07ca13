#include "WindowState.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QSettings>

namespace korvane {

namespace {

// Title bar on top, thin borders elsewhere: enough for the decorations of the usual window managers.
const QMargins kFrameAllowance(4, 40, 4, 4);

} // namespace

void restoreWindowState(QSettings &store, QMainWindow *window)
{
    store.beginGroup(window->objectName());
    window->restoreGeometry(store.value(QStringLiteral("geometry")).toByteArray());
    window->restoreState(store.value(QStringLiteral("windowState")).toByteArray(), 0);
    store.endGroup();
    fitIntoScreen(window);
}

void saveWindowState(QSettings &store, QMainWindow *window)
{
    store.beginGroup(window->objectName());
    store.setValue(QStringLiteral("geometry"), window->saveGeometry());
    store.setValue(QStringLiteral("windowState"), window->saveState(0));
    store.endGroup();
    store.sync();
}

QRect fittedGeometry(const QRect &geometry, const QSize &minimum, const QRect &available, bool moved)
{
    const QRect room = available.marginsRemoved(kFrameAllowance);
    QRect fitted(geometry.topLeft(), geometry.size().boundedTo(room.size()).expandedTo(minimum));
    if (!moved)
        return fitted;
    // Right and bottom first, so that a window larger than the room keeps its title bar reachable.
    if (fitted.right() > room.right())
        fitted.moveRight(room.right());
    if (fitted.bottom() > room.bottom())
        fitted.moveBottom(room.bottom());
    if (fitted.left() < room.left())
        fitted.moveLeft(room.left());
    if (fitted.top() < room.top())
        fitted.moveTop(room.top());
    return fitted;
}

void fitIntoScreen(QWidget *window)
{
    if (window->isMaximized() || window->isFullScreen())
        return;
    QScreen *screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (QLayout *layout = window->layout())
        layout->activate(); // the minimum size follows the contents
    const bool moved = window->testAttribute(Qt::WA_Moved);
    const QRect fitted = fittedGeometry(window->geometry(), window->minimumSize(), screen->availableGeometry(), moved);
    if (fitted == window->geometry())
        return;
    if (moved)
        window->setGeometry(fitted);
    else
        window->resize(fitted.size());
}

} // namespace korvane
