/*
 * Writes a settings file's raw bytes and gives the file a newer modification time on every write
 * or touch(), so QSettings reloads it, and checks the copy set aside for damaged input.
 */
#include "settings_fuzz_input.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

SettingsFuzzInput::SettingsFuzzInput(const QString &path) : m_path(path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
}

void SettingsFuzzInput::write(const QByteArray &bytes)
{
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    touch();
}

void SettingsFuzzInput::touch()
{
    // Both times get the incremented stamp: the first call sets 1000000001 and the next
    // 1000000002, each newer than the last.
    const timespec times[2] = {{++m_stamp, 0}, {m_stamp, 0}};
    if (utimensat(AT_FDCWD, QFile::encodeName(m_path).constData(), times, 0) != 0)
        std::abort();
}

void SettingsFuzzInput::checkSetAside(const QByteArray &bytes)
{
    QFile backup(m_path + QStringLiteral(".damaged"));
    if (!backup.exists())
        return;
    if (!backup.open(QIODevice::ReadOnly) || backup.readAll() != bytes)
        std::abort();
    backup.close();
    backup.remove();
}
