/*
 * Starts the application from its command line. It names the application, turns the options into a
 * device record, hands that record to a new unit of the main window and runs the event loop. The
 * window, the record and the terminate hook are locals, so they last for the whole event loop.
 */
#include "OrlvueMain.h"

#include "DeviceInfo.h"
#include "MainWindow.h"
#include "VisualizerUnit.h"

#include <QApplication>
#include <QCommandLineParser>

#include "common/CloseOnTerminate.h"
#include "common/Language.h"
#include "common/LostRelease.h"

int runOrlvue(QApplication &app, const QStringList &arguments)
{
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setApplicationName(QStringLiteral("Orlvue"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.0.3"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QObject::tr("IPC Previewer with PTZ Control"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption debug(QStringLiteral("debug"), QStringLiteral("Enable the debug mode."));
    // With no --ip the value is empty, and QHostAddress of an empty or malformed text is a null
    // address, which the unit gets as it is.
    const QCommandLineOption ip({QStringLiteral("i"), QStringLiteral("ip")}, QStringLiteral("Open the ip address"),
                                QStringLiteral("ip"), QString());
    const QCommandLineOption user({QStringLiteral("u"), QStringLiteral("user")}, QStringLiteral("User Name"),
                                  QStringLiteral("user"), QStringLiteral("admin"));
    const QCommandLineOption password({QStringLiteral("p"), QStringLiteral("password")},
                                      QStringLiteral("User login password"), QStringLiteral("password"), QString());
    const QCommandLineOption port({QStringLiteral("t"), QStringLiteral("port")}, QStringLiteral("Session port"),
                                  QStringLiteral("port"), QStringLiteral("80"));
    const QCommandLineOption fullscreen({QStringLiteral("f"), QStringLiteral("fullscreen")},
                                        QStringLiteral("Enable play in fullscreen"));
    const QCommandLineOption stream({QStringLiteral("s"), QStringLiteral("stream")},
                                    QStringLiteral("Stream id, main stream or sub stream"), QStringLiteral("stream"),
                                    QStringLiteral("0"));
    parser.addOptions({debug, ip, user, password, port, fullscreen, stream});
    // QCommandLineParser::process prints and exits the program for --help, --version or an unknown
    // option, so nothing below runs then.
    parser.process(arguments);

    // The batch program's store, only read here: a damaged one gives the default language.
    korvane::installTranslators(korvane::readBatchLanguage(), {QStringLiteral("qt"), QApplication::applicationName()},
                                QApplication::applicationDirPath());

    MainWindow window;
    DEVICE_INFO device;
    device.address = QHostAddress(parser.value(ip));
    // toInt gives 0 for text that is not a decimal number, so --port 8o opens port 0 rather than
    // the default 80.
    device.httpPort = parser.value(port).toInt(nullptr, 10);
    device.user = parser.value(user);
    device.password = parser.value(password);
    // The same rule applies here: a malformed --stream gives 0, the main stream.
    device.stream = parser.value(stream).toInt(nullptr, 10);
    // The unit is opened on the device before the window is first shown.
    window.addUnit()->open(device);
    // The batch program ends the previewer that it started with SIGTERM: a move under way gets its stop first.
    const korvane::CloseOnTerminate closeOnTerminate(&window);
    // A panel button held while the window is minimised or another desktop shown gets its release there.
    korvane::endPressesOfHiddenWindows();
    // Only one of the two show calls runs, so full screen is the first state the window has rather
    // than a switch after a normal show.
    if (parser.isSet(fullscreen))
        window.showFullScreen();
    else
        window.show();
    // When exec returns, the locals go in reverse order: the terminate hook first, then the window
    // with its unit.
    return app.exec();
}
