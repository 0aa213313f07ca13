#include "TamselMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return runTamsel(app, QCoreApplication::arguments());
}
