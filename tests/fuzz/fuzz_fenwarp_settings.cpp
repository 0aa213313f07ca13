// The remote configuration program's settings read from files that the user or another program may have written:
// the input is the whole file, once as the program's own store and once as the batch program's, whose language the
// program follows. As at the program's start, its own store goes through the guard and the batch program's is only
// checked: a file that Qt cannot load is moved aside whole (the program's own) or left exactly as it is (the batch
// program's); the log-in form shows ports in their range, and what it writes over any file is there next time.
#include "LoginDialog.h"
#include "common/Language.h"
#include "common/SettingsFile.h"
#include "fuzz_support.h"
#include "settings_fuzz_input.h"
#include "settings_home.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopedPointer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// The application, named as the program names itself, and a settings folder of the run's own (removed at exit).
struct Fixture {
    Fixture()
    {
        fuzzsupport::ensureApplication("fuzz_fenwarp_settings");
        if (!home.isValid())
            std::abort();
        isolateSettings(home.path());
        QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
        QCoreApplication::setApplicationName(QStringLiteral("Fenwarp"));
        own.reset(new SettingsFuzzInput(QSettings().fileName()));
        batch.reset(new SettingsFuzzInput(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                                    QStringLiteral("Korvane"), QStringLiteral("Bastlane"))
                                              .fileName()));
    }

    QTemporaryDir home{fuzzsupport::memoryFolder("fuzz_fenwarp_settings")};
    QScopedPointer<SettingsFuzzInput> own;
    QScopedPointer<SettingsFuzzInput> batch;
};

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void checkPorts(const LoginDialog &dialog)
{
    if (dialog.sessionPort() < 1 || dialog.sessionPort() > 65535 || dialog.streamPort() < 1 ||
        dialog.streamPort() > 65535)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture f;
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));

    // The batch program's store: its language is read, or the default when Qt could not load the file, which
    // stays as it was.
    f.batch->write(input);
    const QLocale language = korvane::readBatchLanguage();
    Q_UNUSED(language)
    if (read(f.batch->path()) != input || QFileInfo::exists(f.batch->path() + QStringLiteral(".damaged")))
        std::abort();

    // The program's own store, guarded as the program's start guards it.
    f.own->write(input);
    korvane::guardSettingsStore();
    if (QFileInfo::exists(f.own->path() + QStringLiteral(".damaged"))) {
        if (QFileInfo::exists(f.own->path()))
            std::abort();
        f.own->checkSetAside(input);
    } else if (read(f.own->path()) != input) {
        std::abort();
    }

    const QString user = QStringLiteral("user%1").arg(size);
    const int sessionPort = 1 + int(size % 65535);
    {
        LoginDialog dialog;
        checkPorts(dialog);
        dialog.user();
        dialog.password();
        dialog.findChild<QLineEdit *>(QStringLiteral("userLineEdit"))->setText(user);
        dialog.setPorts(sessionPort, 1680);
        dialog.accept();
    }
    f.own->touch();
    LoginDialog again;
    if (again.user() != user || again.sessionPort() != sessionPort || again.streamPort() != 1680)
        std::abort();
    return 0;
}
