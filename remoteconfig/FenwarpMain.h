// The program's steps, callable in-process by tests with an application object of their own.
#pragma once

#include <QString>
#include <QStringList>

class QtSingleApplication;

// Identifier of the single instance; a second start sends kInstanceMessage to the first and ends with 0.
inline const QString kInstanceId = QStringLiteral("40B916E4-9B12-4CE8-9897-484A51AA4A44");
inline const QString kInstanceMessage = QStringLiteral("message from other instance.");

// The command line as the program reads it. Qt's application object takes "-session <id>" (also spelt with two
// dashes) as its own and leaves it out of QCoreApplication::arguments(), yet --session is this program's HTTP port:
// an option of `original` (argv as main received it) that `left` (what the application object left) lacks is given
// back as "--session <value>".
QStringList commandLine(const QStringList &original, const QStringList &left);

// Names the application, reads arguments (as QCoreApplication::arguments() gives them), loads the translation,
// logs in and runs the dialog. Returns the exit code.
int runFenwarp(QtSingleApplication &app, const QStringList &arguments);
