#include "FenwarpMain.h"

#include <qtsingleapplication.h>

int main(int argc, char *argv[])
{
    QtSingleApplication app(kInstanceId, argc, argv);
    return runFenwarp(app, QCoreApplication::arguments());
}
