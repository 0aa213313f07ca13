#include "BastlaneMain.h"

#include "AppSettings.h"
#include "MainWindow.h"
#include "common/LostRelease.h"

#include <qtsingleapplication.h>

int runBastlane(QtSingleApplication &app, const QStringList &arguments)
{
    Q_UNUSED(arguments)
    if (app.isRunning()) {
        app.sendMessage(kInstanceMessage, 1000);
        return 0;
    }
    AppSettings::instance()->installTranslators();
    // A drag left held in a minimised window (a column's width) ends there.
    korvane::endPressesOfHiddenWindows();

    MainWindow window;
    app.setActivationWindow(&window, true);
    window.show();
    const int result = app.exec();
    app.setActivationWindow(nullptr, false);
    return result;
}
