// A mouse button held down in one of the program's windows while that window is minimised or taken off the screen
// (another desktop shown, the window hidden, or hidden along with the window that owns it) is let go where this
// program is no longer told: the window system sends the release elsewhere, and the widget that took the press would
// stay pressed (a drag following the pointer, a resize mode kept, the next click landing on the old control). The user
// gave the press up with the window, so it ends as a press let go away from its control ends: the window gets the
// release, through the window system's own input path, at a point outside it where no control lies. No button, check
// box, item-view cell, header section or menu item acts on it, and an item view keeps the selection it shows; a drag,
// a resize or a rubber band stays where it was shown and follows the pointer no longer. A window that only loses the
// focus (Alt+Tab) keeps getting the real release and is left alone.
//
// This is the one way such a press ends, for every window of the program. A widget that reads the release's position
// to decide what a drag leaves behind asks isGivenUp and keeps what it shows instead; one that hands the input on to a
// scene whose controls act on a release wherever it lies (Qt Quick's buttons click, its slider jumps there) ends the
// press in that scene as cancelled when it gets this release.
#pragma once

#include <QtCore/qnamespace.h>

class QMouseEvent;
class QWindow;

namespace korvane {

// Installs the watch for the whole application, once (later calls do nothing). GUI thread.
void endPressesOfHiddenWindows();

// Whether this is the release of a press given up with its window (it lies outside the window).
bool isGivenUp(const QMouseEvent *event);

// Whether a press in this window can no longer be let go in it: the window is hidden, minimised or not on the screen.
bool pressLost(const QWindow *window);

// Such a release of the button, with the buttons still held after it, for one who hands it to the window itself (a
// release the window system lost while a modal window blocked the window).
QMouseEvent givenUpRelease(QWindow *window, Qt::MouseButton button, Qt::MouseButtons stillHeld, ulong timestamp);

} // namespace korvane
