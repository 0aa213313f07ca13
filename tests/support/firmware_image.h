// Firmware images for tests: the header fields the batch program and camsim read, at their offsets.
#pragma once

#include <QByteArray>

// An image of the given size filled with 0x5a, holding the three version numbers (little-endian at 192, 196,
// 200), the suffix at 204 and the hardware version at 1568, each text with its NUL; cut to size at the end.
QByteArray makeFirmwareImage(qint32 a, qint32 b, qint32 c, const QByteArray &suffix, const QByteArray &hardware,
                             int size = 4096);
