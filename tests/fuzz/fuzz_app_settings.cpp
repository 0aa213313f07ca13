// The batch program's settings read from a file that the user or another program may have written: the input is
// the whole settings file. Every getter stays in its documented range, the window state is restored from whatever
// the file holds, a file that Qt cannot load is kept whole beside the store, and values the program writes over such
// a file are there at its next start.
#include "AppSettings.h"
#include "settings_fuzz.h"
#include "settings_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// The application, and settings and data folders of the run's own (removed at exit).
struct Fixture {
    Fixture()
    {
        settingsfuzz::startApplication("fuzz_app_settings");
        if (!home.isValid())
            std::abort();
        isolateSettings(home.path());
        programDir = home.filePath(QStringLiteral("bin"));
        QDir().mkpath(programDir);
        AppSettings first(programDir); // names the application, so the store's path is known
        const QString path = QSettings().fileName();
        QDir().mkpath(QFileInfo(path).absolutePath());
        file = QFile::encodeName(path);
    }

    QTemporaryDir home{settingsfuzz::folderTemplate("fuzz_app_settings")};
    QString programDir;
    QByteArray file; // the settings file
    time_t stamp = 1000000000;
};

void touch(Fixture &f)
{
    settingsfuzz::touch(QFile::decodeName(f.file), &f.stamp);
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

    const int timeout = 1 + int(size % 255);
    const QLocale language = AppSettings::languages().at(int(size % 2));
    {
        AppSettings settings(f.programDir);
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
        settings.mainStreamPlay();
        settings.labelTemplateFile();
        const int seconds = settings.searchTimeout();
        if (seconds < 1 || seconds > 255)
            std::abort();
        QMainWindow window;
        window.setObjectName(QStringLiteral("MainWindow"));
        settings.restoreWindowState(&window);
        settings.setSearchTimeout(timeout);
        settings.setLanguage(language);
        settings.saveWindowState(&window);
    }
    touch(f);
    AppSettings again(f.programDir);
    if (again.searchTimeout() != timeout || again.language() != language)
        std::abort();
    return 0;
}
