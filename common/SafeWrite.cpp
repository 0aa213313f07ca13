#include "SafeWrite.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMessageBox>
#include <QSaveFile>
#include <QStorageInfo>
#include <QString>

#include <cerrno>

namespace korvane {

namespace {

// Texts under the context "SafeWrite", which lupdate reads from the declaration.
struct SafeWriteText {
    Q_DECLARE_TR_FUNCTIONS(SafeWrite)
};

struct KnownReason {
    int code;
    const char *text;
};

// The reasons that writing a user's file commonly meets, in the system's English words. Qt's own texts for them
// are English whatever the interface's language.
const KnownReason kKnownReasons[] = {
    {ENOSPC, QT_TRANSLATE_NOOP("SafeWrite", "No space left on device")},
    {EDQUOT, QT_TRANSLATE_NOOP("SafeWrite", "Disk quota exceeded")},
    {EROFS, QT_TRANSLATE_NOOP("SafeWrite", "Read-only file system")},
    {EACCES, QT_TRANSLATE_NOOP("SafeWrite", "Permission denied")},
    {EPERM, QT_TRANSLATE_NOOP("SafeWrite", "Operation not permitted")},
    {EISDIR, QT_TRANSLATE_NOOP("SafeWrite", "it is a folder")},
    {ENOENT, QT_TRANSLATE_NOOP("SafeWrite", "No such file or directory")},
    {EFBIG, QT_TRANSLATE_NOOP("SafeWrite", "File too large")},
    {EIO, QT_TRANSLATE_NOOP("SafeWrite", "Input/output error")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("SafeWrite", "File name too long")},
};

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Whether file's error carries the system's reason: a write that the disk cut short leaves "Unknown error".
bool hasReason(const QFileDevice &file)
{
    return file.error() != QFileDevice::NoError && file.errorString() != QFile().errorString();
}

// Why the last operation on file failed, in systemReason's words.
QString reasonOf(const QFileDevice &file)
{
    if (!hasReason(file))
        return SafeWriteText::tr("the data did not all reach the disk");
    const QString text = file.errorString();
    for (const KnownReason &known : kKnownReasons) {
        if (text == qt_error_string(known.code))
            return SafeWriteText::tr(known.text);
    }
    return text;
}

// Why a write to file failed. Qt gives no reason for a flush that the disk cut short, and QSaveFile refuses every write
// after it: flushing the rest that Qt still holds meets the system's refusal itself.
QString writeFailureOf(QFileDevice &file)
{
    if (!hasReason(file))
        file.flush();
    return reasonOf(file);
}

bool commit(QSaveFile &file, QString *error)
{
    if (!flushWrites(file, error)) {
        // Not committed: the temporary file goes, the earlier file stays.
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return fail(error, reasonOf(file));
    return true;
}

} // namespace

QString systemReason(int code)
{
    for (const KnownReason &known : kKnownReasons) {
        if (known.code == code)
            return SafeWriteText::tr(known.text);
    }
    return qt_error_string(code);
}

QString openFailure(const QFileDevice &file)
{
    const QFileInfo info(file.fileName());
    if (info.isDir())
        return systemReason(EISDIR);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return SafeWriteText::tr("the folder %1 does not exist").arg(QDir::toNativeSeparators(folder.filePath()));
    // QSaveFile refuses a file that may not be written in words of its own, before the system is asked.
    if (QStorageInfo(folder.absoluteFilePath()).isReadOnly())
        return systemReason(EROFS);
    if (info.exists() && !info.isWritable())
        return systemReason(EACCES);
    return reasonOf(file);
}

bool writeAll(QFileDevice &file, const char *data, qint64 size, QString *error)
{
    qint64 done = 0;
    while (done < size) {
        // After a short write, the write of the rest fails with the reason.
        const qint64 written = file.write(data + done, size - done);
        if (written <= 0)
            return fail(error, writeFailureOf(file));
        done += written;
    }
    return true;
}

bool flushWrites(QFileDevice &file, QString *error)
{
    // A write that went past Qt's buffer failed already; a later flush would not say so again.
    if (file.error() == QFileDevice::NoError && file.flush() && file.error() == QFileDevice::NoError)
        return true;
    return fail(error, writeFailureOf(file));
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, openFailure(file));
    if (!writeAll(file, bytes.constData(), bytes.size(), error)) {
        file.cancelWriting();
        return false;
    }
    return commit(file, error);
}

bool writeImageAtomically(const QString &path, const QImage &image, const QByteArray &format, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, openFailure(file));
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        // A writer that failed on its device says only "Device error": the device says why.
        const bool device = writer.error() == QImageWriter::DeviceError || file.error() != QFileDevice::NoError;
        const QString reason = device ? writeFailureOf(file) : writer.errorString();
        file.cancelWriting();
        return fail(error, reason);
    }
    return commit(file, error);
}

QString askSaveFileName(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter,
                        const QString &suffix)
{
    const QString ending = QLatin1Char('.') + suffix;
    QString start = proposed;
    for (;;) {
        QFileDialog dialog(parent, caption, start, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(suffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
            return QString();
        const QString chosen = dialog.selectedFiles().value(0);
        if (chosen.endsWith(ending, Qt::CaseInsensitive))
            return chosen;
        // The dialog asked about the name it gave, not about this one. A folder of that name is no file to replace:
        // the write tells it.
        const QString name = chosen + ending;
        if (!QFileInfo::exists(name) || QFileInfo(name).isDir())
            return name;
        const auto answer = QMessageBox::warning(
            parent, caption,
            SafeWriteText::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(name).fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes)
            return name;
        start = chosen;
    }
}

bool copyFileAtomically(const QString &source, const QString &target, qint64 maxBytes, QString *error)
{
    // The reason names the source: on its own it would read as the target's.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("%1: %2").arg(source, reasonOf(in)));
    if (in.size() > maxBytes)
        return fail(error, QStringLiteral("%1 is larger than %2 bytes").arg(source).arg(maxBytes));
    const QByteArray bytes = in.read(maxBytes + 1);
    if (in.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("%1: %2").arg(source, reasonOf(in)));
    if (bytes.size() > maxBytes)
        return fail(error, QStringLiteral("%1 is larger than %2 bytes").arg(source).arg(maxBytes));
    return writeFileAtomically(target, bytes, error);
}

} // namespace korvane
