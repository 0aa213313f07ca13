/*
 * Runs the designer from its command line. It parses the options, answers help and version itself,
 * stores --config as the most recent document, fills the code and serial placeholders and installs
 * translations. Then it either prints that document through printMostRecent without building a
 * window, or shows the main window and runs the event loop. Every failure is written to standard
 * error with exit code 1.
 */
#include "TamselMain.h"

#include "AppSettings.h"
#include "LabelDocument.h"
#include "LabelRenderer.h"
#include "MainWindow.h"
#include "Placeholder.h"
#include "common/CloseOnTerminate.h"
#include "common/Language.h"
#include "common/LostRelease.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGraphicsScene>
#include <QPrinter>

#include <cstdio>

namespace {

// Texts under the context "TamselMain".
struct MainText {
    Q_DECLARE_TR_FUNCTIONS(TamselMain)
};

// Lets a caller end with return failed(...) after the reason has been written.
int failed(const QString &reason)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(reason));
    return 1;
}

// The most recent document on the default printer, without a window.
int printMostRecent(const Placeholder &placeholder)
{
    AppSettings *settings = AppSettings::instance();
    const QString path = settings->mostRecentFile();
    if (path.isEmpty())
        return failed(MainText::tr("There is no label to print: name one with --config."));
    // The scene is sized from the configured page, the same page setupLabelPrinter gives the
    // printer below, so item positions mean the same on both.
    QGraphicsScene scene(labelSceneRect(settings->pageSizeMM()));
    QString error;
    // On failure, error already holds the reason, and it is passed on unchanged.
    if (!loadDocument(path, &scene, nullptr, &error))
        return failed(error);
    QPrinter printer(QPrinter::HighResolution);
    setupLabelPrinter(&printer, settings->pageSizeMM(), settings->printDPI());
    LabelRenderer renderer(&scene, &placeholder);
    // Printed all the same, as the caller asked, but not silently.
    const QStringList outside = renderer.outsidePage();
    if (!outside.isEmpty())
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(MainText::tr("%1: these items lie outside the page and are cut: %2")
                                        .arg(path, outside.join(QLatin1String("; ")))));
    // The page-overlap warning above does not stop printing; only a failed print returns 1.
    if (!renderer.print(&printer, &error))
        return failed(MainText::tr("Failed to print %1: %2").arg(path, error));
    return 0;
}

} // namespace

int runTamsel(QApplication &app, const QStringList &arguments)
{
    // The settings object sets the same version; --help and --version answer before it exists.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.1.2"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tamsel"));
    // The help and version options are kept so that they can be tested after parse.
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption debugOption(QStringLiteral("debug"), QStringLiteral("Enable the debug mode."));
    const QCommandLineOption printOption(QStringLiteral("print"), QStringLiteral("Direct output to printer."));
    const QCommandLineOption configOption(
        QStringLiteral("config"), QStringLiteral("Load the specified configuration <file>."), QStringLiteral("file"));
    // The default "0123456789" is what parser.value returns when -c or -s is absent, so both
    // placeholders always get a value.
    const QCommandLineOption codeOption({QStringLiteral("c"), QStringLiteral("code")},
                                        QStringLiteral("Assign the QR code <code>"), QStringLiteral("code"),
                                        QStringLiteral("0123456789"));
    const QCommandLineOption serialOption({QStringLiteral("s"), QStringLiteral("serial")},
                                          QStringLiteral("Assign the serial number <serial>"), QStringLiteral("serial"),
                                          QStringLiteral("0123456789"));
    const QCommandLineOption levelOption(
        {QStringLiteral("l"), QStringLiteral("level")},
        QStringLiteral("Restrict the logs to level <level>. can be: quiet, panic, fatal, error, warn, info, verbose, "
                       "debug, trace. \nDefault is 'fatal'."),
        QStringLiteral("level"), QStringLiteral("fatal"));
    parser.addOptions({debugOption, printOption, configOption, codeOption, serialOption, levelOption});
    // Answered here rather than by QCommandLineParser::process, which ends the process.
    if (!parser.parse(arguments))
        return failed(QCoreApplication::applicationName() + QLatin1String(": ") + parser.errorText());
    // Version is tested before help, so giving both prints only the version.
    if (parser.isSet(versionOption)) {
        std::fprintf(stdout, "%s %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                     qUtf8Printable(QCoreApplication::applicationVersion()));
        return 0;
    }
    // help-all is tested by name alongside the help option, and both print the same text.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qUtf8Printable(parser.helpText()), stdout);
        return 0;
    }

    // This is stored before the print step because printMostRecent reads only the most recent
    // file, so --print --config prints the file that was named.
    if (parser.isSet(configOption))
        AppSettings::instance()->setMostRecentFile(parser.value(configOption));

    Placeholder placeholder;
    placeholder.set(QStringLiteral("code"), parser.value(codeOption));
    placeholder.set(QStringLiteral("serial"), parser.value(serialOption));

    // These are Qt's own translations and the application's, looked up in the executable's
    // directory.
    const QStringList translations{QStringLiteral("qt"), QCoreApplication::applicationName()};
    korvane::installTranslators(AppSettings::instance()->language(), translations,
                                QCoreApplication::applicationDirPath());

    // The print path returns before any window exists.
    if (parser.isSet(printOption))
        return printMostRecent(placeholder);

    MainWindow window;
    // placeholder lives in this frame until app.exec returns, so the pointer the window keeps
    // stays valid while the window runs.
    window.setPlaceholder(&placeholder);
    window.openStartupDocument();
    // The batch program ends the designer that it started with SIGTERM: an unsaved label is asked about first.
    const korvane::CloseOnTerminate closeOnTerminate(&window);
    // An item moved or resized while the window is minimised or another desktop shown ends its drag there.
    korvane::endPressesOfHiddenWindows();
    window.show();
    return app.exec();
}
