/*
 * Builds firmware test images with version fields and NUL-terminated texts at fixed offsets.
 */
#include "firmware_image.h"

#include <QtEndian>

QByteArray makeFirmwareImage(qint32 a, qint32 b, qint32 c, const QByteArray &suffix, const QByteArray &hardware,
                             int size)
{
    // Sized so that both writes fit even when size is smaller; left(size) then cuts what lies
    // beyond.
    QByteArray image(qMax(size, 1568 + hardware.size() + 1), '\x5a');
    auto put32 = [&](int offset, qint32 v) { qToLittleEndian(v, reinterpret_cast<uchar *>(image.data()) + offset); };
    put32(192, a);
    put32(196, b);
    put32(200, c);
    image.replace(204, suffix.size() + 1, suffix + '\0');
    image.replace(1568, hardware.size() + 1, hardware + '\0');
    return image.left(size);
}
