/*
 * Encodes a text with libqrencode and paints its dark modules as rectangles on a white image of
 * the asked size.
 */
#include "QrSymbol.h"

#include <QPainter>
#include <qrencode.h>

#include <memory>

namespace korvane {

QImage drawQrSymbol(const QString &text, int width, int height)
{
    const QByteArray bytes = text.toLocal8Bit();
    // unique_ptr with QRcode_free frees the symbol on every return path.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(bytes.constData(), 2, QR_ECLEVEL_Q, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    // Keeps the divisions below off zero.
    const int modules = code->width > 1 ? code->width : 1;
    // Fractional sizes: a 25-module symbol gives 4-pixel modules in a 100-pixel image and
    // 3.6-pixel ones in 90 pixels, so neighbouring rectangles meet without gaps.
    const qreal moduleWidth = qreal(width) / modules;
    const qreal moduleHeight = qreal(height) / modules;
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int row = 0; row < modules; ++row)
        for (int column = 0; column < modules; ++column)
            if (code->data[row * modules + column] & 1)
                painter.drawRect(QRectF(column * moduleWidth, row * moduleHeight, moduleWidth, moduleHeight));
    painter.end();
    return image;
}

} // namespace korvane
