#include "WindowState.h"

#include "SettingsFile.h"

#include <QCryptographicHash>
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

QByteArray stateCheck(const QByteArray &state)
{
    return QCryptographicHash::hash(state, QCryptographicHash::Sha256).toHex();
}

} // namespace

void restoreWindowState(QSettings &store, QMainWindow *window)
{
    store.beginGroup(window->objectName());
    window->restoreGeometry(store.value(QStringLiteral("geometry")).toByteArray());
    // Qt's reader trusts the counts in a state blob (a damaged one kept it looping for minutes), so only a state this
    // code wrote, as its check shows, is given to it.
    const QByteArray state = store.value(QStringLiteral("windowState")).toByteArray();
    if (store.value(QStringLiteral("windowStateCheck")).toByteArray() == stateCheck(state))
        window->restoreState(state, 0);
    store.endGroup();
    fitIntoScreen(window);
}

bool saveWindowState(QSettings &store, QMainWindow *window, QString *error)
{
    store.beginGroup(window->objectName());
    store.setValue(QStringLiteral("geometry"), window->saveGeometry());
    const QByteArray state = window->saveState(0);
    store.setValue(QStringLiteral("windowState"), state);
    store.setValue(QStringLiteral("windowStateCheck"), stateCheck(state));
    store.endGroup();
    return saveSettings(store, error);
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
