#include "TamselMain.h"
#include "common/CloseOnTerminate.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before the application opens descriptors of its own.
    korvane::CloseOnTerminate::takeRefusalChannel();
    QApplication app(argc, argv);
    return runTamsel(app, QCoreApplication::arguments());
}
