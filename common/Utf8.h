// Texts that go into fixed-size byte fields of camera records, and come out of them.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace korvane {

// The text as UTF-8 up to its first NUL, cut to at most maxBytes bytes without splitting a character (a character
// that would cross the limit is dropped whole). Empty when maxBytes is not positive.
QByteArray cutUtf8(const QString &text, int maxBytes);

// The bytes of a record field up to its first NUL; all size bytes when the field is full without one.
QByteArray fieldBytes(const char *field, size_t size);
template <size_t N> QByteArray fieldBytes(const char (&field)[N])
{
    return fieldBytes(field, N);
}

// The same bytes read as UTF-8, the encoding of every text in a camera record.
QString fieldText(const char *field, size_t size);
template <size_t N> QString fieldText(const char (&field)[N])
{
    return fieldText(field, N);
}

// Writes bytes into a field of size bytes, followed by a NUL, and zeroes the rest. Refuses bytes that leave no room
// for the NUL or that hold a NUL: false, and the field is left as it was.
bool setFieldBytes(char *field, size_t size, const QByteArray &bytes);
template <size_t N> bool setFieldBytes(char (&field)[N], const QByteArray &bytes)
{
    return setFieldBytes(field, N, bytes);
}

// What becomes of a text that does not fit its field whole.
enum class FieldFit {
    Cut,    // cut at the last character boundary that fits (and before a NUL in the text)
    Refuse, // not written: the field is left as it was
};

// Writes text as UTF-8 into a field as setFieldBytes does. A text longer than size - 1 bytes, or holding a NUL, is
// cut or refused as fit says. Returns whether the whole text is in the field.
bool setFieldText(char *field, size_t size, const QString &text, FieldFit fit);
template <size_t N> bool setFieldText(char (&field)[N], const QString &text, FieldFit fit)
{
    return setFieldText(field, N, text, fit);
}

} // namespace korvane
