#pragma once

#include "common/InputHold.h"

#include <memory>

class MainWindow;

// The main window's wait state: while at least one exists the wait cursor shows and both operation panels are
// disabled. Several may overlap (a kept one replaced by the next); the panels come back with the last one.
// Around an operation that the GUI thread runs itself, input given while it blocks reaches no control
// (korvane::InputHold): a click made on a panel that looked ready never starts another operation once the panels
// are back. While pool tasks run, the window answers as usual.
class WaitFor
{
public:
    enum class Runs { Here, InTasks };

    explicit WaitFor(MainWindow *window, Runs runs = Runs::Here);
    virtual ~WaitFor();
    WaitFor(const WaitFor &) = delete;
    WaitFor &operator=(const WaitFor &) = delete;

private:
    MainWindow *window;
    std::unique_ptr<korvane::InputHold> hold;
};
