// Writing the user's files: a write that fails is told, with the system's reason in the user's language, and the file
// that was there before stays whole. The reasons are texts of the context "SafeWrite" in every program's catalogue.
#pragma once

#include <QtGlobal>

class QByteArray;
class QFileDevice;
class QImage;
class QString;
class QWidget;

namespace korvane {

// The system's reason for the error number code, as the user reads it: in the interface's language for the common
// ones (no space, quota, read-only file system, permission, a folder, a missing file), the system's words otherwise.
QString systemReason(int code);

// Why file could not be opened for writing: a folder in its place, a missing folder, a read-only file system, a file
// that may not be written, or the system's reason (systemReason's words).
QString openFailure(const QFileDevice &file);

// Writes the size bytes at data to file, opened for writing. Qt reports a write that the disk cut short without a
// reason; the write of the rest that follows it gives the system's. False with that reason in *error.
bool writeAll(QFileDevice &file, const char *data, qint64 size, QString *error);

// Hands what Qt still buffers for file to the system and tells whether everything written to it so far arrived.
// QSaveFile::commit() flushes too, but it does not see that flush fail: on a full disk it puts an empty or cut file
// in place of the earlier one and returns true. False, with the system's reason in *error.
bool flushWrites(QFileDevice &file, QString *error);

// Replaces the file at path by bytes, all or nothing: written beside it and put in its place only when whole.
// False with the reason in *error (openFailure's or systemReason's words); an earlier file is then as it was.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

// The same for image in format (a QImageWriter format such as "png"), streamed to the disk as it is encoded.
bool writeImageAtomically(const QString &path, const QImage &image, const QByteArray &format, QString *error);

// Asks for the name to save a file under, starting at proposed (a folder, or a file in one), with filter, as
// QFileDialog::getSaveFileName does. A name without ".suffix" (any letter case) gets it: the dialog adds it to a name
// without any suffix and asks before an existing file of that name is replaced; another name gets it appended here,
// and the same question is asked when that file exists. Empty when the user cancelled.
QString askSaveFileName(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter,
                        const QString &suffix);

// Copies the file at source to target in the same way; an unreadable source or one larger than maxBytes is refused
// with a reason that names it.
bool copyFileAtomically(const QString &source, const QString &target, qint64 maxBytes, QString *error);

} // namespace korvane
