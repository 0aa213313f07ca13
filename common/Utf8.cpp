#include "Utf8.h"

namespace korvane {

QByteArray cutUtf8(const QString &text, int maxBytes)
{
    if (maxBytes <= 0)
        return QByteArray();
    QByteArray bytes = text.toUtf8();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    if (bytes.size() <= maxBytes)
        return bytes;
    // The byte at the limit is the first one dropped: while it continues a character, that character crosses
    // the limit and goes whole.
    int end = maxBytes;
    while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

} // namespace korvane
