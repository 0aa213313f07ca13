/*
 * Decodes a QR symbol by running zbarimg on an image file and taking its standard output. The
 * image overload first writes a PNG into a temporary folder and hands that path to the file
 * overload.
 */
#include "qr_reader.h"

#include <QProcess>
#include <QTemporaryDir>

bool readQrSymbol(const QString &imagePath, QByteArray *text, QString *error)
{
    QString reason;
    QProcess zbar;
    // --raw: the data alone, without a type prefix or a change of character set.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), imagePath});
    // This is also false at once when zbarimg could not start; the kill and short wait keep a
    // stuck process from outliving the call.
    if (!zbar.waitForFinished(30000)) {
        reason = QStringLiteral("zbarimg did not finish: %1").arg(zbar.errorString());
        zbar.kill();
        zbar.waitForFinished(5000);
    } else if (zbar.exitStatus() != QProcess::NormalExit || zbar.exitCode() != 0) {
        // Exit code 4: no symbol in the picture.
        reason = QStringLiteral("zbarimg found no symbol in %1 (exit code %2): %3")
                     .arg(imagePath)
                     .arg(zbar.exitCode())
                     .arg(QString::fromLocal8Bit(zbar.readAllStandardError().trimmed()));
    } else {
        QByteArray data = zbar.readAllStandardOutput();
        // Only one trailing newline is dropped, so data that itself ends in line ends keeps the
        // rest; text must not be null.
        if (data.endsWith('\n'))
            data.chop(1);
        *text = data;
        return true;
    }
    if (error)
        *error = reason;
    return false;
}

bool readQrSymbol(const QImage &image, QByteArray *text, QString *error)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("symbol.png"));
    if (!dir.isValid() || !image.save(path, "PNG")) {
        if (error)
            *error = QStringLiteral("cannot save the picture to %1").arg(path);
        return false;
    }
    return readQrSymbol(path, text, error);
}
