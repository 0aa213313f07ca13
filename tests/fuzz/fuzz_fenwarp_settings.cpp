// The remote configuration program's settings read from files that the user or another program may have written:
// the input is the whole file, once as the program's own store and once as the batch program's, whose language the
// program follows. As at the program's start, its own store goes through the guard and the batch program's is only
// checked: a file that Qt cannot load is moved aside whole (the program's own) or left exactly as it is (the batch
// program's); the log-in form shows ports in their range, and what it writes over any file is there next time.
#include "Language.h"
#include "LoginDialog.h"
#include "SettingsFile.h"
#include "settings_fuzz.h"
#include "settings_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// The application, named as the program names itself, and a settings folder of the run's own (removed at exit).
struct Fixture {
    Fixture()
    {
        settingsfuzz::startApplication("fuzz_fenwarp_settings");
        if (!home.isValid())
            std::abort();
        isolateSettings(home.path());
        QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
        QCoreApplication::setApplicationName(QStringLiteral("Fenwarp"));
        own = QSettings().fileName();
        batch = QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Korvane"),
                          QStringLiteral("Bastlane"))
                    .fileName();
        QDir().mkpath(QFileInfo(own).absolutePath());
    }

    QTemporaryDir home{settingsfuzz::folderTemplate("fuzz_fenwarp_settings")};
    QString own;
    QString batch;
    time_t stamp = 1000000000;
};

void touch(Fixture &f, const QString &path)
{
    settingsfuzz::touch(path, &f.stamp);
}

void write(Fixture &f, const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        std::abort();
    file.close();
    touch(f, path);
}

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
    write(f, f.batch, input);
    const QLocale language = korvane::readBatchLanguage();
    Q_UNUSED(language)
    if (read(f.batch) != input || QFileInfo::exists(f.batch + QStringLiteral(".damaged")))
        std::abort();

    // The program's own store, guarded as the program's start guards it.
    write(f, f.own, input);
    korvane::guardSettingsStore();
    const QString backup = f.own + QStringLiteral(".damaged");
    if (QFileInfo::exists(backup)) {
        if (read(backup) != input || QFileInfo::exists(f.own))
            std::abort();
        QFile::remove(backup);
    } else if (read(f.own) != input) {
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
    touch(f, f.own);
    LoginDialog again;
    if (again.user() != user || again.sessionPort() != sessionPort || again.streamPort() != 1680)
        std::abort();
    return 0;
}
