// The label designer's settings read from a file that the user or another program may have written: the input is
// the whole settings file. Every getter stays in its documented range, the window state is restored from whatever the
// file holds, a file that Qt cannot load is kept whole beside the store, and values the program writes over such a
// file are there at its next start.
#include "AppSettings.h"
#include "settings_home.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

// The application, and a settings folder of the run's own (removed at exit).
struct Fixture {
    Fixture()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_label_settings";
        static char *argv[] = {name, nullptr};
        // Qt warns about every unreadable value; the checks below are what counts.
        qInstallMessageHandler(quiet);
        new QApplication(argc, argv);
        if (!home.isValid())
            std::abort();
        isolateSettings(home.path());
        AppSettings first{QStringList()}; // names the application, so the store's path is known
        const QString path = QSettings().fileName();
        QDir().mkpath(QFileInfo(path).absolutePath());
        file = QFile::encodeName(path);
    }

    // Every write of the settings is synced to disk: a folder in memory, where there is one, keeps runs quick.
    QTemporaryDir home{
        (QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
        QStringLiteral("/fuzz_label_settings-XXXXXX")};
    QByteArray file; // the settings file
    time_t stamp = 1000000000;
};

// Qt rereads a settings file only when its size or time changed: every write gets a time of its own.
void touch(Fixture &f)
{
    const timespec times[2] = {{++f.stamp, 0}, {f.stamp, 0}};
    if (utimensat(AT_FDCWD, f.file.constData(), times, 0) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture f;
    {
        QFile file(QFile::decodeName(f.file));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    touch(f);

    const QSizeF page(10 + size % 990, 20 + size % 7);
    const int dpi = 72 + int(size % 4000);
    const QString recent = QStringLiteral("/labels/%1.tmz").arg(size);
    {
        AppSettings settings{QStringList()};
        // A file that Qt cannot load is moved aside whole before anything reads it.
        QFile backup(QFile::decodeName(f.file) + QStringLiteral(".damaged"));
        if (backup.exists()) {
            if (!backup.open(QIODevice::ReadOnly) ||
                backup.readAll() != QByteArray(reinterpret_cast<const char *>(data), int(size)))
                std::abort();
            backup.close();
            backup.remove();
        }
        settings.language();
        settings.showGrid();
        settings.mostRecentFile();
        const QSizeF stored = settings.pageSizeMM();
        if (!(stored.width() > 0 && stored.width() <= kMaxPageSideMM && stored.height() > 0 &&
              stored.height() <= kMaxPageSideMM))
            std::abort();
        const int storedDpi = settings.printDPI();
        if (storedDpi < 1 || storedDpi > kMaxPrintDpi)
            std::abort();
        QMainWindow window;
        window.setObjectName(QStringLiteral("MainWindow"));
        settings.restoreWindowState(&window);
        settings.setPageSizeMM(page);
        settings.setPrintDPI(dpi);
        settings.setMostRecentFile(recent);
        settings.saveWindowState(&window);
    }
    touch(f);
    AppSettings again{QStringList()};
    if (again.pageSizeMM() != page || again.printDPI() != dpi || again.mostRecentFile() != recent)
        std::abort();
    return 0;
}
