// Texts that go into fixed-size byte fields of camera records.
#pragma once

#include <QByteArray>
#include <QString>

namespace korvane {

// The text as UTF-8 up to its first NUL, cut to at most maxBytes bytes without splitting a character (a character
// that would cross the limit is dropped whole). Empty when maxBytes is not positive.
QByteArray cutUtf8(const QString &text, int maxBytes);

} // namespace korvane
