#include "WaitFor.h"

#include "MainWindow.h"

#include <QApplication>

WaitFor::WaitFor(MainWindow *window) : window(window)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window->enterWait();
}

WaitFor::~WaitFor()
{
    window->leaveWait();
    QApplication::restoreOverrideCursor();
}
