#include "WaitFor.h"

#include "MainWindow.h"

#include <QApplication>

WaitFor::WaitFor(MainWindow *window, Runs runs) : window(window)
{
    if (runs == Runs::Here)
        hold = std::make_unique<korvane::InputHold>();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window->enterWait();
}

WaitFor::~WaitFor()
{
    // The input queued while the operation blocked goes before the panels come back.
    hold.reset();
    window->leaveWait();
    QApplication::restoreOverrideCursor();
}
