// Writing the user's files: a write that fails is told, and the file that was there before stays whole.
#pragma once

#include <QtGlobal>

class QByteArray;
class QFileDevice;
class QImage;
class QSaveFile;
class QString;

namespace korvane {

// Hands what Qt still buffers for file to the system and tells whether everything written to it so far arrived.
// QSaveFile::commit() flushes too, but it does not see that flush fail: on a full disk it puts an empty or cut file
// in place of the earlier one and returns true. False, with the system's reason ("No space left on device") in
// *error.
bool flushWrites(QFileDevice &file, QString *error);

// flushWrites, then commit: true only when the whole file took the place of the earlier one, which is left as it was
// otherwise.
bool commitSaveFile(QSaveFile &file, QString *error);
// Writes bytes, or image in format (a QImageWriter format such as "png"), into file, opened for writing, and commits
// it as commitSaveFile does; false, with the reason, when the file is not whole on the disk.
bool commitBytes(QSaveFile &file, const QByteArray &bytes, QString *error);
bool commitImage(QSaveFile &file, const QImage &image, const QByteArray &format, QString *error);

// Replaces the file at path by bytes, all or nothing; *error gets the system's reason.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

// Copies the file at source to target in the same way; an unreadable source or one larger than maxBytes is refused
// with a reason that names it.
bool copyFileAtomically(const QString &source, const QString &target, qint64 maxBytes, QString *error);

} // namespace korvane
