#include "BastlaneMain.h"

#include "AppSettings.h"
#include "MainWindow.h"

#include <qtsingleapplication.h>

int runBastlane(QtSingleApplication &app, const QStringList &arguments)
{
    Q_UNUSED(arguments)
    if (app.isRunning()) {
        app.sendMessage(kInstanceMessage, 1000);
        return 0;
    }
    AppSettings::instance()->installTranslators();

    MainWindow window;
    app.setActivationWindow(&window, true);
    window.show();
    const int result = app.exec();
    app.setActivationWindow(nullptr, false);
    return result;
}
