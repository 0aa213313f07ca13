// The program's steps, callable in-process by tests with an application object of their own.
#pragma once

#include <QString>
#include <QStringList>

class QtSingleApplication;

// Identifier of the single instance; a second start sends kInstanceMessage to the first and ends with 0.
inline const QString kInstanceId = QStringLiteral("4D26C542-5DBB-1F34-F924-968216AAEB3F");
inline const QString kInstanceMessage = QStringLiteral("message from other instance.");

// Opens the settings (which names the application), loads the translations, shows the main window and runs the
// event loop. The program takes no options: arguments (as QCoreApplication::arguments() gives them) are not read.
// Returns the exit code.
int runBastlane(QtSingleApplication &app, const QStringList &arguments);
