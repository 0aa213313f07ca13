// Settings isolation for tests: QSettings, XDG_CONFIG_HOME and XDG_DATA_HOME all point into a folder of the test.
#pragma once

#include <QByteArray>
#include <QString>

// Points the user-scope native settings and the XDG folders at <home>/config and <home>/data.
void isolateSettings(const QString &home);

// Points XDG_RUNTIME_DIR at <home>/runtime, made and private to the user, so that the single-instance lock and
// socket of a program started by the test meet no one else's.
void isolateRuntime(const QString &home);

// Writes the batch program's store (organisation "Korvane", application "Bastlane") as a file that QSettings cannot
// load: English as the language, beside a list that announces more entries than it holds. Returns the file's
// content, or an empty array when it could not be written.
QByteArray writeDamagedBatchSettings();

// The content of the batch program's store; empty when there is none.
QByteArray batchSettingsContent();
