#include "AppSettings.h"
#include "MainWindow.h"

#include <qtsingleapplication.h>

int main(int argc, char *argv[])
{
    QtSingleApplication app(QStringLiteral("4D26C542-5DBB-1F34-F924-968216AAEB3F"), argc, argv);
    if (app.isRunning()) {
        app.sendMessage(QStringLiteral("message from other instance."), 1000);
        return 0;
    }
    AppSettings::instance()->installTranslators();

    MainWindow window;
    app.setActivationWindow(&window, true);
    window.show();
    return app.exec();
}
