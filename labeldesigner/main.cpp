#include "AppSettings.h"
#include "Language.h"
#include "MainWindow.h"
#include "Placeholder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScopedPointer>

int main(int argc, char *argv[])
{
    QScopedPointer<QApplication> app(new QApplication(argc, argv));
    // The settings object sets the same version; --help and --version answer before it exists.
    QApplication::setApplicationVersion(QStringLiteral("1.0.1.2"));

    QScopedPointer<QCommandLineParser> parser(new QCommandLineParser);
    parser->setApplicationDescription(QStringLiteral("Tamsel"));
    parser->addHelpOption();
    parser->addVersionOption();
    const QCommandLineOption debugOption(QStringLiteral("debug"), QStringLiteral("Enable the debug mode."));
    const QCommandLineOption printOption(QStringLiteral("print"), QStringLiteral("Direct output to printer."));
    const QCommandLineOption configOption(
        QStringLiteral("config"), QStringLiteral("Load the specified configuration <file>."), QStringLiteral("file"));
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
    parser->addOptions({debugOption, printOption, configOption, codeOption, serialOption, levelOption});
    parser->process(*app);

    if (parser->isSet(configOption))
        AppSettings::instance()->setMostRecentFile(parser->value(configOption));

    QScopedPointer<Placeholder> placeholder(new Placeholder);
    placeholder->set(QStringLiteral("code"), parser->value(codeOption));
    placeholder->set(QStringLiteral("serial"), parser->value(serialOption));

    const QStringList translations{QStringLiteral("qt"), QCoreApplication::applicationName()};
    korvane::installTranslators(AppSettings::instance()->language(), translations,
                                QCoreApplication::applicationDirPath());

    QScopedPointer<MainWindow> window(new MainWindow);
    window->setPlaceholder(placeholder.data());
    int result = 0;
    if (parser->isSet(printOption)) {
        window->setPrintAndExit(true);
        result = window->printMostRecent() ? 0 : 1;
        window->close();
    } else {
        window->openStartupDocument();
        window->show();
        result = app->exec();
    }
    window.reset();
    placeholder.reset();
    parser.reset();
    app.reset();
    return result;
}
