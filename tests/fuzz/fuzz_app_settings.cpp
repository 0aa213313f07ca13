// The batch program's settings read from a file that the user or another program may have written: the input is
// the whole settings file. Every getter stays in its documented range, the window state is restored from whatever
// the file holds, a file that Qt cannot load is kept whole beside the store, and values the program writes over such
// a file are there at its next start.
#include "AppSettings.h"
#include "fuzz_support.h"
#include "settings_fuzz_input.h"
#include "settings_home.h"

#include <QDir>
#include <QMainWindow>
#include <QScopedPointer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// The application, and settings and data folders of the run's own (removed at exit).
struct Fixture {
    Fixture()
    {
        fuzzsupport::ensureApplication("fuzz_app_settings");
        if (!home.isValid())
            std::abort();
        isolateSettings(home.path());
        programDir = home.filePath(QStringLiteral("bin"));
        QDir().mkpath(programDir);
        AppSettings first(programDir); // names the application, so the store's path is known
        input.reset(new SettingsFuzzInput(QSettings().fileName()));
    }

    QTemporaryDir home{fuzzsupport::memoryFolder("fuzz_app_settings")};
    QString programDir;
    QScopedPointer<SettingsFuzzInput> input;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture f;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    f.input->write(bytes);

    const int timeout = 1 + int(size % 255);
    const QLocale language = AppSettings::languages().at(int(size % 2));
    {
        AppSettings settings(f.programDir);
        f.input->checkSetAside(bytes);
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
    f.input->touch();
    AppSettings again(f.programDir);
    if (again.searchTimeout() != timeout || again.language() != language)
        std::abort();
    return 0;
}
