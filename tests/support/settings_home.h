// Settings isolation for tests: QSettings, XDG_CONFIG_HOME and XDG_DATA_HOME all point into a folder of the test.
#pragma once

#include <QString>

// Points the user-scope native settings and the XDG folders at <home>/config and <home>/data.
void isolateSettings(const QString &home);
