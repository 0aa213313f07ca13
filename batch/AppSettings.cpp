#include "AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

namespace {

const char *const LanguageKey = "Ui/Language";
const char *const MainStreamPlayKey = "MainStreamPlay";
const char *const SearchTimeoutKey = "Search/Timeout";
const char *const TemplateFileKey = "Print/TemplateFile";
const char *const TemplateName = "4x2.tmz";
const int DefaultSearchTimeout = 2;

QLocale defaultLanguage()
{
    return QLocale(QLocale::Chinese, QLocale::AnyCountry);
}

} // namespace

AppSettings *AppSettings::instance()
{
    static AppSettings settings;
    return &settings;
}

AppSettings::AppSettings(const QString &dir)
    : programDir(dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Bastlane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1.21"));
    settings = new QSettings();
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
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    const QString target = QStringLiteral("%1/%2").arg(folder, QLatin1String(TemplateName));
    // An existing copy is the user's: never overwritten, and the key is left as it is.
    if (QFileInfo::exists(target))
        return;
    if (QFile::copy(QStringLiteral("%1/%2").arg(programDir, QLatin1String(TemplateName)), target)) {
        settings->setValue(QLatin1String(TemplateFileKey), target);
        settings->sync();
    }
}

QLocale AppSettings::language() const
{
    const QVariant value = settings->value(QLatin1String(LanguageKey));
    if (value.userType() != QMetaType::QLocale)
        return defaultLanguage();
    return value.toLocale();
}

void AppSettings::setLanguage(const QLocale &locale)
{
    settings->setValue(QLatin1String(LanguageKey), locale);
    // The other programs read the language at their start, possibly while this one still runs.
    settings->sync();
}

bool AppSettings::mainStreamPlay() const
{
    return settings->value(QLatin1String(MainStreamPlayKey), false).toBool();
}

void AppSettings::setMainStreamPlay(bool on)
{
    settings->setValue(QLatin1String(MainStreamPlayKey), on);
    settings->sync();
}

int AppSettings::searchTimeout() const
{
    bool ok = false;
    const int seconds = settings->value(QLatin1String(SearchTimeoutKey), DefaultSearchTimeout).toInt(&ok);
    if (!ok || seconds < 1 || seconds > 255)
        return DefaultSearchTimeout;
    return seconds;
}

void AppSettings::setSearchTimeout(int seconds)
{
    settings->setValue(QLatin1String(SearchTimeoutKey), seconds);
    settings->sync();
}

QString AppSettings::labelTemplateFile() const
{
    return settings->value(QLatin1String(TemplateFileKey), QString()).toString();
}

QString AppSettings::printerToolPath() const
{
    QFileInfo tool(printerTool);
    tool.refresh();
    return tool.isExecutable() ? tool.filePath() : QString();
}

QString AppSettings::previewerPath() const
{
    return QStringLiteral("%1/Orlvue").arg(programDir);
}

QString AppSettings::configToolPath() const
{
    return QStringLiteral("%1/Fenwarp").arg(programDir);
}

void AppSettings::restoreWindowState(QMainWindow *window)
{
    settings->beginGroup(window->objectName());
    window->restoreGeometry(settings->value(QStringLiteral("geometry")).toByteArray());
    window->restoreState(settings->value(QStringLiteral("windowState")).toByteArray(), 0);
    settings->endGroup();
}

void AppSettings::saveWindowState(QMainWindow *window)
{
    settings->beginGroup(window->objectName());
    settings->setValue(QStringLiteral("geometry"), window->saveGeometry());
    settings->setValue(QStringLiteral("windowState"), window->saveState(0));
    settings->endGroup();
    settings->sync();
}

QList<QLocale> AppSettings::languages()
{
    return {QLocale(QLocale::English, QLocale::AnyCountry), QLocale(QLocale::Chinese, QLocale::AnyCountry)};
}

void AppSettings::installTranslators()
{
    const QLocale locale = language();
    const QString folder = QStringLiteral("%1/translations").arg(programDir);
    for (const QString &name : {QStringLiteral("qt"), QStringLiteral("Bastlane")}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, name, QStringLiteral("_"), folder))
            QCoreApplication::installTranslator(translator);
        else
            translator->deleteLater();
    }
}
