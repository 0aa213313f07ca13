// Settings isolation for tests: QSettings, XDG_CONFIG_HOME and XDG_DATA_HOME all point into a folder of the test.
#pragma once

#include <QString>

// Points the user-scope native settings and the XDG folders at <home>/config and <home>/data.
void isolateSettings(const QString &home);

// Points XDG_RUNTIME_DIR at <home>/runtime, made and private to the user, so that the single-instance lock and
// socket of a program started by the test meet no one else's.
void isolateRuntime(const QString &home);
