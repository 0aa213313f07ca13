// QR symbols of the programs' texts (device MACs, label codes).
#pragma once

#include <QImage>
#include <QString>

namespace korvane {

// The text's QR symbol (the text in the local 8-bit encoding, version 2 or the smallest larger one that holds it,
// error-correction level Q, 8-bit mode, case-sensitive) drawn black on white into a width x height ARGB32 image:
// n modules per side each width/n x height/n pixels, no quiet zone, no antialiasing. Null when the text cannot be
// encoded (for instance too long for any symbol) or the size has no area.
QImage drawQrSymbol(const QString &text, int width, int height);

} // namespace korvane
