/*
 * Redirects QSettings' user-scope path and the XDG folders into a test's own folder, then writes
 * or reads the batch program's store there. isolateSettings must run before the other calls, since
 * batchSettingsPath asks a new QSettings for the file name under the path in force at that moment.
 */
#include "settings_home.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QString batchSettingsPath()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Korvane"),
                     QStringLiteral("Bastlane"))
        .fileName();
}

} // namespace

void isolateSettings(const QString &home)
{
    const QDir dir(home);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
}

void isolateRuntime(const QString &home)
{
    const QString runtime = QDir(home).filePath("runtime");
    QDir().mkpath(runtime);
    // Owner-only read, write and search, as a runtime folder needs.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
}

QByteArray writeDamagedBatchSettings()
{
    // The list's count reaches into the closing parenthesis: Qt would ask for gigabytes.
    const QByteArray content = R"([Ui]
Language=@Variant(\0\0\0\x12\0\0\0\n\0\x65\0n\0_\0U\0S)
Recent=@Variant(\0\0\0\x31\x30\x30S)
)";
    const QString path = batchSettingsPath();
    QFile file(path);
    // Any failure gives an empty array, so the caller can tell an unwritten file from the written
    // content.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        return QByteArray();
    return content;
}

QByteArray batchSettingsContent()
{
    QFile file(batchSettingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
