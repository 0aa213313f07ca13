// A main window's geometry and tool bar and dock state, kept in a program's settings store, and the window kept
// within the screen.
#pragma once

#include <QRect>
#include <QSize>

class QMainWindow;
class QSettings;
class QString;
class QWidget;

namespace korvane {

// Both use the group named after the window's object name, with the keys "geometry", "windowState" (state
// version 0) and "windowStateCheck" (its SHA-256, so that a damaged state is never given to Qt's reader). Restoring
// from an empty group leaves the geometry as it is; either way the window is then fitted into its screen
// (fitIntoScreen).
void restoreWindowState(QSettings &store, QMainWindow *window);
// Writes both keys and saves the store (saveSettings): false, with the reason, when the file could not be written.
bool saveWindowState(QSettings &store, QMainWindow *window, QString *error = nullptr);

// The geometry (of the window's contents) that keeps a window with its frame inside available: no larger than the
// room left there for the frame, no smaller than minimum, moved inside when moved is set. The frame is not known
// before the window is first shown, so room is kept for the tallest common title bars.
QRect fittedGeometry(const QRect &geometry, const QSize &minimum, const QRect &available, bool moved);
// Applies fittedGeometry with the available area of the window's screen; the position only when the window was
// given one (otherwise the window manager places it).
void fitIntoScreen(QWidget *window);

} // namespace korvane
