// A mouse button held down in one of the program's windows while that window is minimised or taken off the screen
// (another desktop shown, the window hidden) is let go where this program is no longer told: the window system sends
// the release elsewhere, and the widget that took the press would stay pressed (a drag following the pointer, a
// resize mode kept, a camera left moving, the next click landing on the old control). Once such a window goes, the
// release is given to it where the pointer was last seen in it, through the window system's own input path, so the
// press ends as its release ends it. A window that only loses the focus (Alt+Tab) keeps getting the real release and
// is left alone.
#pragma once

namespace korvane {

// Installs the watch for the whole application, once (later calls do nothing). GUI thread.
void endPressesOfHiddenWindows();

} // namespace korvane
