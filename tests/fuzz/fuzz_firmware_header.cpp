#include "FirmwareInfo.h"

#include <QByteArray>

// The header reader on arbitrary bytes; the sanitizers catch reads outside what was read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Inputs are small; spread them over the header so that the field offsets are reached.
    QByteArray head(reinterpret_cast<const char *>(data), int(size));
    if (size > 0 && data[0] & 1)
        head.prepend(QByteArray(1560, '\0'));
    FirmwareInfo info;
    QString error;
    const bool ok = parseFirmwareHeader(QByteArray(head.constData(), head.size()), &info, &error);
    if (ok != error.isEmpty())
        __builtin_trap();
    return 0;
}
