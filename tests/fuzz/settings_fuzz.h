// What the fuzz targets of the programs' settings files share: a widget application on the offscreen platform that
// drops Qt's warnings (the targets' own checks are what counts), a settings folder in memory where there is one,
// and file times that make Qt reread a file written behind its back.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace settingsfuzz {

inline void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

// The process's application, named after the target.
inline void startApplication(const char *target)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static QByteArray name(target);
    static char *argv[] = {name.data(), nullptr};
    qInstallMessageHandler(quiet);
    new QApplication(argc, argv);
}

// A QTemporaryDir template: every write of the settings is synced to disk, and a folder in memory keeps runs quick.
inline QString folderTemplate(const char *target)
{
    const QString base =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QStringLiteral("%1/%2-XXXXXX").arg(base, QLatin1String(target));
}

// Qt rereads a settings file only when its size or time changed: every write gets a time of its own, counted on from
// *stamp.
inline void touch(const QString &path, time_t *stamp)
{
    ++*stamp;
    const timespec times[2] = {{*stamp, 0}, {*stamp, 0}};
    if (utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        std::abort();
}

} // namespace settingsfuzz
