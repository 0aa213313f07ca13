#pragma once

class MainWindow;

// The main window's wait state: while at least one exists the wait cursor shows and both operation panels are
// disabled. Several may overlap (a kept one replaced by the next); the panels come back with the last one.
class WaitFor
{
public:
    explicit WaitFor(MainWindow *window);
    virtual ~WaitFor();
    WaitFor(const WaitFor &) = delete;
    WaitFor &operator=(const WaitFor &) = delete;

private:
    MainWindow *window;
};
