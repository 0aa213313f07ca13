/*
 * Runs runBastlane on a single-instance application keyed by kInstanceId.
 */
#include "BastlaneMain.h"

#include <qtsingleapplication.h>

int main(int argc, char *argv[])
{
    QtSingleApplication app(kInstanceId, argc, argv);
    return runBastlane(app, QCoreApplication::arguments());
}
