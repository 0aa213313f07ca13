// What the fuzz targets of the programs share: an application on Qt's offscreen platform that keeps quiet (every
// check a target makes is its own) and folders for inputs that must be files.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

inline void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

// Makes the application on the first call.
inline void ensureApplication(const char *name)
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static QByteArray program(name);
    static char *argv[] = {program.data(), nullptr};
    qInstallMessageHandler(quiet);
    new QApplication(argc, argv);
}

// A template for QTemporaryDir in memory where there is such a folder: inputs written to disk at every run stay quick.
inline QString memoryFolder(const char *name)
{
    const QString base =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return base + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("-XXXXXX");
}

// Stops the run, with what failed.
[[noreturn]] inline void failWith(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace fuzzsupport
