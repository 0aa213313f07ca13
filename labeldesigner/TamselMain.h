// The program's steps, callable in-process by tests with an application object of their own.
#pragma once

#include <QStringList>

class QApplication;

// Reads arguments (as QCoreApplication::arguments() gives them): help and version are written to standard output and
// end with 0, a command-line error to standard error with 1. Stores --config as the most recent document, fills the
// placeholders and loads the translations; then either prints the most recent document without building a window
// (0, or 1 with the reason on standard error) or shows the editor and runs the event loop, in which SIGTERM closes the
// editor as its close button does (asking about unsaved changes). Returns the exit code.
int runTamsel(QApplication &app, const QStringList &arguments);
