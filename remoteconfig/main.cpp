#include "FenwarpMain.h"
#include "common/CloseOnTerminate.h"

#include <qtsingleapplication.h>

int main(int argc, char *argv[])
{
    // Before the application opens descriptors of its own.
    korvane::CloseOnTerminate::takeRefusalChannel();
    QtSingleApplication app(kInstanceId, argc, argv);
    return runFenwarp(app, QCoreApplication::arguments());
}
