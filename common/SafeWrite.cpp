#include "SafeWrite.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>

namespace korvane {

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool flushWrites(QFileDevice &file, QString *error)
{
    // A write that went past Qt's buffer failed already; a later flush would not say so again.
    if (file.error() != QFileDevice::NoError || !file.flush() || file.error() != QFileDevice::NoError)
        return fail(error, file.errorString());
    return true;
}

bool commitSaveFile(QSaveFile &file, QString *error)
{
    if (!flushWrites(file, error)) {
        // Not committed: the temporary file goes, the earlier file stays.
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

bool commitBytes(QSaveFile &file, const QByteArray &bytes, QString *error)
{
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(error, reason);
    }
    return commitSaveFile(file, error);
}

bool commitImage(QSaveFile &file, const QImage &image, const QByteArray &format, QString *error)
{
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        // A writer that failed on its device says only "Device error": the device says why.
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        file.cancelWriting();
        return fail(error, reason);
    }
    return commitSaveFile(file, error);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    return commitBytes(file, bytes, error);
}

bool copyFileAtomically(const QString &source, const QString &target, qint64 maxBytes, QString *error)
{
    // The reason names the source: on its own it would read as the target's.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("%1: %2").arg(source, in.errorString()));
    if (in.size() > maxBytes)
        return fail(error, QStringLiteral("%1 is larger than %2 bytes").arg(source).arg(maxBytes));
    const QByteArray bytes = in.read(maxBytes + 1);
    if (in.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("%1: %2").arg(source, in.errorString()));
    if (bytes.size() > maxBytes)
        return fail(error, QStringLiteral("%1 is larger than %2 bytes").arg(source).arg(maxBytes));
    return writeFileAtomically(target, bytes, error);
}

} // namespace korvane
