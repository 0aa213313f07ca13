/*
 * Draws the small pictures of a fill pattern or a line style for the style lists, painting each
 * once per kind, style, colour and size and taking it from QPixmapCache afterwards. Both public
 * functions build a key and give cachedSwatch a lambda that runs only when the key is not cached.
 */
#include "Swatch.h"

#include <QPainter>
#include <QPixmapCache>

namespace {

QString swatchKey(const char *kind, int style, const QColor &color, const QSize &size)
{
    // The kind keeps a brush and a pen with the same style number apart: a solid red 20 x 10 brush
    // gives "BRUSHSTYLESWATCH:1:#ff0000:20x10".
    return QStringLiteral("%1:%2:%3:%4x%5")
        .arg(QLatin1String(kind))
        .arg(style)
        .arg(color.name())
        .arg(size.width())
        .arg(size.height());
}

// The cached picture under key, or a transparent one of size that draw paints and that is then cached.
template <class Draw> QPixmap cachedSwatch(const QString &key, const QSize &size, Draw draw)
{
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter);
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

QPixmap brushSwatch(Qt::BrushStyle style, const QColor &color, const QSize &size)
{
    return cachedSwatch(swatchKey("BRUSHSTYLESWATCH", style, color, size), size, [&](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(color, style));
        painter.drawRect(0, 0, size.width(), size.height());
    });
}

QPixmap penSwatch(Qt::PenStyle style, const QColor &color, const QSize &size)
{
    return cachedSwatch(swatchKey("PENSTYLESWATCH", style, color, size), size, [&](QPainter &painter) {
        painter.setPen(QPen(color, 2, style));
        // A 2-pixel line across the vertical middle, so a height of 10 puts it at y 5.
        const int middle = size.height() / 2;
        painter.drawLine(0, middle, size.width(), middle);
    });
}
