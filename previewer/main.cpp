#include "OrlvueMain.h"
#include "SdlAudioInit.h"

#include <QApplication>

// Before main: destroyed after the SDK wrapper, which is first used once main runs.
static SdlAudioInit sdlAudioInit;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return runOrlvue(app, QCoreApplication::arguments());
}
