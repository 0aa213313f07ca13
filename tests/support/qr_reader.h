// Reads back the QR symbol in an image file with zbarimg (zbar-tools), as a phone camera would.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// True when zbarimg finished within 30 s and found a symbol; *text gets its data (the bytes as encoded, without the
// line end). Otherwise *error says why (zbarimg missing or stuck, no symbol found).
bool readQrSymbol(const QString &imagePath, QByteArray *text, QString *error = nullptr);
// The same for a picture in memory, saved as a PNG in a temporary folder first.
bool readQrSymbol(const QImage &image, QByteArray *text, QString *error = nullptr);
