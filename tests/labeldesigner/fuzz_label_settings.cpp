// The label designer's settings read from a file that the user or another program may have written: the input is
// the whole settings file. Every getter stays in its documented range, the window state is restored from whatever the
// file holds, a file that Qt cannot load is kept whole beside the store, and values the program writes over such a
// file are there at its next start.
#include "AppSettings.h"
#include "fuzz_support.h"
#include "settings_fuzz_input.h"
#include "settings_home.h"

#include <QMainWindow>
#include <QScopedPointer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// The application, and a settings folder of the run's own (removed at exit).
struct Fixture {
    Fixture()
    {
        // Qt warns about every unreadable value; the checks below are what counts.
        fuzzsupport::ensureApplication("fuzz_label_settings");
        if (!home.isValid())
            std::abort();
        isolateSettings(home.path());
        AppSettings first{QStringList()}; // names the application, so the store's path is known
        input.reset(new SettingsFuzzInput(QSettings().fileName()));
    }

    // Every write of the settings is synced to disk: a folder in memory, where there is one, keeps runs quick.
    QTemporaryDir home{fuzzsupport::memoryFolder("fuzz_label_settings")};
    QScopedPointer<SettingsFuzzInput> input;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture f;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    f.input->write(bytes);

    const QSizeF page(10 + size % 990, 20 + size % 7);
    const int dpi = 1 + int(size % kMaxPrintDpi);
    const QString recent = QStringLiteral("/labels/%1.tmz").arg(size);
    {
        AppSettings settings{QStringList()};
        f.input->checkSetAside(bytes);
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
    f.input->touch();
    AppSettings again{QStringList()};
    if (again.pageSizeMM() != page || again.printDPI() != dpi || again.mostRecentFile() != recent)
        std::abort();
    return 0;
}
