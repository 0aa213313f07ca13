// A main window's geometry and tool bar and dock state, kept in a program's settings store.
#pragma once

class QMainWindow;
class QSettings;

namespace korvane {

// Both use the group named after the window's object name, with the keys "geometry" and "windowState" (state
// version 0). Restoring from an empty group leaves the window as it is.
void restoreWindowState(QSettings &store, QMainWindow *window);
// Writes both keys and syncs the store.
void saveWindowState(QSettings &store, QMainWindow *window);

} // namespace korvane
