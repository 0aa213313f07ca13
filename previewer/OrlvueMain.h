// The program's steps, callable in-process by tests with an application object of their own.
#pragma once

#include <QStringList>

class QApplication;

// Names the application, reads arguments (as QCoreApplication::arguments() gives them), loads the translations in
// the batch program's language, opens the window on the camera that the options name and runs the event loop.
// Returns its exit code. SDL's audio is started before the application object (SdlAudioInit).
int runOrlvue(QApplication &app, const QStringList &arguments);
