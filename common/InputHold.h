// Input given while the GUI thread blocks on a device belongs to no control. By the time the thread takes it in, the
// window may show another page, a button enabled again or rows moved, and a click or key made on what was shown would
// land on what replaced it. While a hold exists, mouse presses, moves, wheel turns, key presses and shortcuts are
// dropped; when the last hold ends, the input queued meanwhile is taken from the window system and dropped too, before
// the caller goes on. The end of a gesture begun before the first hold belongs to it: the release of a mouse button
// held down then (and the last move before it), or the end or cancel of a touch begun then (and its last move),
// reaches its receiver once the caller has returned to the event loop, so that a press whose own handler blocked
// gets its release after it (a PTZ button held through its command stops).
// That holds also when a wait window blocked the window meanwhile: the window keeps the widget that took the press,
// and a release that the blocked window never got ends the gesture where the pointer is. Key releases pass (nothing
// acts on a release whose press it did not get).
//
// A window made modal during a hold (a box asked then) gets its input; the wait windows of a hold are marked with
// markWaitWindow so that they do not. Holds nest. GUI thread only: a hold made on another thread does nothing.
#pragma once

class QWidget;

namespace korvane {

class InputHold
{
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    // A window that shows why the program waits: modal, yet it takes no input while a hold exists.
    static void markWaitWindow(QWidget *window);
    // True while a hold exists on the GUI thread.
    static bool active();

private:
    bool m_active = false;
};

} // namespace korvane
