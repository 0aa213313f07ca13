/*
 * Converts between QString text and the fixed-size, NUL-terminated byte fields of records. Reading
 * stops at the first NUL or at the field's end. Writing zero-fills the field behind the bytes.
 * When Cut is asked for, setFieldText falls back on cutUtf8 to shorten a text at a UTF-8 character
 * boundary.
 */
#include "Utf8.h"

#include <climits>
#include <cstring>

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
    // For "aé" and maxBytes 2, the bytes are 61 C3 A9. Byte 2 (A9) is a continuation byte, so end
    // steps back to 1 and only "a" is kept.
    while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

QByteArray fieldBytes(const char *field, size_t size)
{
    return QByteArray(field, int(strnlen(field, size)));
}

QString fieldText(const char *field, size_t size)
{
    return QString::fromUtf8(fieldBytes(field, size));
}

bool setFieldBytes(char *field, size_t size, const QByteArray &bytes)
{
    if (size == 0 || size_t(bytes.size()) >= size || bytes.contains('\0'))
        return false;
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    return true;
}

bool setFieldText(char *field, size_t size, const QString &text, FieldFit fit)
{
    const QByteArray whole = text.toUtf8();
    if (setFieldBytes(field, size, whole))
        return true;
    if (fit == FieldFit::Cut && size > 0)
        setFieldBytes(field, size, cutUtf8(text, int(qMin(size - 1, size_t(INT_MAX)))));
    return false;
}

} // namespace korvane
