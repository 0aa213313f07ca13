/*
 * Entry point of a single-instance Qt application that hands its command line to runFenwarp.
 */
#include "FenwarpMain.h"
#include "common/CloseOnTerminate.h"

#include <qtsingleapplication.h>

int main(int argc, char *argv[])
{
    // Before the application opens descriptors of its own.
    korvane::CloseOnTerminate::takeRefusalChannel();
    // argv is copied before the application object exists, which may take out options Qt handles;
    // commandLine receives both lists.
    QStringList original;
    for (int i = 0; i < argc; ++i)
        original << QString::fromLocal8Bit(argv[i]);
    QtSingleApplication app(kInstanceId, argc, argv);
    return runFenwarp(app, commandLine(original, QCoreApplication::arguments()));
}
