#include "OrlvueMain.h"
#include "SdlAudioInit.h"
#include "common/CloseOnTerminate.h"

#include <QApplication>

// Before main: destroyed after the SDK wrapper, which is first used once main runs.
static SdlAudioInit sdlAudioInit;

int main(int argc, char *argv[])
{
    // Before the application opens descriptors of its own.
    korvane::CloseOnTerminate::takeRefusalChannel();
    QApplication app(argc, argv);
    return runOrlvue(app, QCoreApplication::arguments());
}
