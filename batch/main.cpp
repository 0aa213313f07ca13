#include "BastlaneMain.h"

#include <qtsingleapplication.h>

int main(int argc, char *argv[])
{
    QtSingleApplication app(InstanceId, argc, argv);
    return runBastlane(app, QCoreApplication::arguments());
}
