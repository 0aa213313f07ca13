/*
 * Holds the batch program's settings in one store that the constructor opens and the destructor
 * deletes, along with the paths of the tools beside the executable. The constructor sets the
 * application identity first, because QStandardPaths derives the app-local data folder from it,
 * and that folder is where the label template gets copied. Each getter reads the store on every
 * call and falls back to a default. Each setter saves at once and returns whether the save worked.
 * Window state and translations are passed to shared helpers, which use the same store.
 */
#include "AppSettings.h"

#include "common/Language.h"
#include "common/SafeWrite.h"
#include "common/SettingsFile.h"
#include "common/WindowState.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>

namespace {

const char *const kMainStreamPlayKey = "MainStreamPlay";
const char *const kSearchTimeoutKey = "Search/Timeout";
const char *const kTemplateFileKey = "Print/TemplateFile";
const char *const kTemplateName = "4x2.tmz";
const int kDefaultSearchTimeout = 2;
// The template is a few hundred bytes; anything far larger is not it.
const qint64 kMaxTemplateBytes = 4 * 1024 * 1024;

} // namespace

// A function-local static is built on the first call with an empty folder, so programDir becomes
// the application's folder; the store is deleted at process exit.
AppSettings *AppSettings::instance()
{
    static AppSettings settings;
    return &settings;
}

AppSettings::AppSettings(const QString &dir) : programDir(dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir)
{
    // These must be set before the store is opened and before installLabelTemplate asks
    // QStandardPaths for its folder.
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Bastlane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1.21"));
    // A file that Qt would fail to load is moved aside before anything reads it.
    korvane::guardSettingsStore();
    settings = korvane::openUserSettings();
    // Only the path is kept here; whether the tool is there is checked on each call to
    // printerToolPath.
    printerTool = QFileInfo(QStringLiteral("%1/Tamsel").arg(programDir));
    installLabelTemplate();
}

AppSettings::~AppSettings()
{
    delete settings;
}

void AppSettings::installLabelTemplate()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Without a writable folder, nothing is copied and the stored template path stays as it was.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    const QString target = QStringLiteral("%1/%2").arg(folder, QLatin1String(kTemplateName));
    // An existing copy is the user's: never overwritten. Fresh or reset settings still name it, so that the label
    // designer gets a template; another template that is there stays named.
    if (QFileInfo::exists(target)) {
        // A key that is empty or names a file that no longer exists is pointed at the copy here; a
        // key naming another existing file is kept.
        const QString stored = labelTemplateFile();
        if (stored.isEmpty() || !QFileInfo(stored).isFile()) {
            settings->setValue(QLatin1String(kTemplateFileKey), target);
            korvane::saveSettings(*settings);
        }
        return;
    }
    QString error;
    // The copy is refused above kMaxTemplateBytes; on failure the key is left untouched and only a
    // warning is logged.
    if (korvane::copyFileAtomically(QStringLiteral("%1/%2").arg(programDir, QLatin1String(kTemplateName)), target,
                                    kMaxTemplateBytes, &error)) {
        settings->setValue(QLatin1String(kTemplateFileKey), target);
        korvane::saveSettings(*settings);
    } else {
        qWarning().noquote() << QStringLiteral("The label template could not be copied to %1: %2")
                                    .arg(QDir::toNativeSeparators(target), error);
    }
}

QLocale AppSettings::language() const
{
    return korvane::readLanguage(*settings);
}

bool AppSettings::setLanguage(const QLocale &locale, QString *error)
{
    settings->setValue(QLatin1String(korvane::kLanguageKey), locale);
    // The other programs read the language at their start, possibly while this one still runs.
    return korvane::saveSettings(*settings, error);
}

bool AppSettings::mainStreamPlay() const
{
    return settings->value(QLatin1String(kMainStreamPlayKey), false).toBool();
}

bool AppSettings::setMainStreamPlay(bool on, QString *error)
{
    settings->setValue(QLatin1String(kMainStreamPlayKey), on);
    return korvane::saveSettings(*settings, error);
}

int AppSettings::searchTimeout() const
{
    bool ok = false;
    // For example, a stored "abc" fails conversion and gives 2, a stored 300 is above 255 and
    // gives 2, and 30 is returned as is.
    const int seconds = settings->value(QLatin1String(kSearchTimeoutKey), kDefaultSearchTimeout).toInt(&ok);
    if (!ok || seconds < 1 || seconds > 255)
        return kDefaultSearchTimeout;
    return seconds;
}

bool AppSettings::setSearchTimeout(int seconds, QString *error)
{
    // Stored unchecked; a value out of range is replaced only when it is read back.
    settings->setValue(QLatin1String(kSearchTimeoutKey), seconds);
    return korvane::saveSettings(*settings, error);
}

QString AppSettings::fileName() const
{
    return settings->fileName();
}

QString AppSettings::labelTemplateFile() const
{
    return settings->value(QLatin1String(kTemplateFileKey), QString()).toString();
}

QString AppSettings::printerToolPath() const
{
    QFileInfo tool(printerTool);
    // The refresh drops cached file information, so a tool added or removed after start is
    // noticed.
    tool.refresh();
    return tool.isExecutable() ? tool.filePath() : QString();
}

QString AppSettings::previewerPath() const
{
    // Unlike printerToolPath, this path is returned without checking that the file exists.
    return QStringLiteral("%1/Orlvue").arg(programDir);
}

QString AppSettings::configToolPath() const
{
    return QStringLiteral("%1/Fenwarp").arg(programDir);
}

void AppSettings::restoreWindowState(QMainWindow *window)
{
    korvane::restoreWindowState(*settings, window);
}

bool AppSettings::saveWindowState(QMainWindow *window, QString *error)
{
    return korvane::saveWindowState(*settings, window, error);
}

QList<QLocale> AppSettings::languages()
{
    return {QLocale(QLocale::English, QLocale::AnyCountry), QLocale(QLocale::Chinese, QLocale::AnyCountry)};
}

void AppSettings::installTranslators()
{
    // Uses the language stored at the time of the call, so a later setLanguage changes nothing
    // until this is called again.
    korvane::installTranslators(language(), {QStringLiteral("qt"), QStringLiteral("Bastlane")}, programDir);
}
