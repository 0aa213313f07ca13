/*
 * Fills a test's small file system with a filler file, frees a chosen room, and remounts it
 * read-only or writable through mount.
 */
#include "full_disk.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <unistd.h>

FullDisk::FullDisk() : m_folder(qEnvironmentVariable("KORVANE_SMALL_DISK"))
{
    if (!m_folder.isEmpty())
        m_filler = m_folder + QStringLiteral("/.filler");
}

FullDisk::~FullDisk()
{
    // Remounts writable first, because the filler cannot be removed from a read-only file system.
    if (m_readOnly)
        setReadOnly(false);
    release();
}

bool FullDisk::fill(int pages)
{
    if (m_filler.isEmpty())
        return false;
    QFile filler(m_filler);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Large blocks first, then down to single bytes: every last byte taken.
    for (const int block : {65536, 4096, 1}) {
        const QByteArray bytes(block, 'f');
        while (filler.write(bytes) == block) {
        }
    }
    // With pages 2 and a 4096-byte page, the filler shrinks by 8192 bytes. It fails when the
    // filler is no larger than that.
    const qint64 room = qint64(pages) * sysconf(_SC_PAGESIZE);
    return filler.size() > room && filler.resize(filler.size() - room);
}

void FullDisk::release()
{
    if (!m_filler.isEmpty())
        QFile::remove(m_filler);
}

bool FullDisk::setReadOnly(bool on)
{
    if (m_folder.isEmpty())
        return false;
    const QStringList arguments{QStringLiteral("-o"), on ? QStringLiteral("remount,ro") : QStringLiteral("remount,rw"),
                                m_folder};
    if (QProcess::execute(QStringLiteral("mount"), arguments) != 0)
        return false;
    m_readOnly = on;
    return true;
}
