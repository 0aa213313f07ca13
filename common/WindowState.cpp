#include "WindowState.h"

#include <QMainWindow>
#include <QSettings>

namespace korvane {

void restoreWindowState(QSettings &store, QMainWindow *window)
{
    store.beginGroup(window->objectName());
    window->restoreGeometry(store.value(QStringLiteral("geometry")).toByteArray());
    window->restoreState(store.value(QStringLiteral("windowState")).toByteArray(), 0);
    store.endGroup();
}

void saveWindowState(QSettings &store, QMainWindow *window)
{
    store.beginGroup(window->objectName());
    store.setValue(QStringLiteral("geometry"), window->saveGeometry());
    store.setValue(QStringLiteral("windowState"), window->saveState(0));
    store.endGroup();
    store.sync();
}

} // namespace korvane
