#include "Swatch.h"

#include <QPainter>
#include <QPixmapCache>

namespace {

QString swatchKey(const char *kind, int style, const QColor &color, const QSize &size)
{
    return QStringLiteral("%1:%2:%3:%4x%5")
        .arg(QLatin1String(kind))
        .arg(style)
        .arg(color.name())
        .arg(size.width())
        .arg(size.height());
}

} // namespace

QPixmap brushSwatch(Qt::BrushStyle style, const QColor &color, const QSize &size)
{
    const QString key = swatchKey("BRUSHSTYLESWATCH", style, color, size);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(color, style));
    painter.drawRect(0, 0, size.width(), size.height());
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap penSwatch(Qt::PenStyle style, const QColor &color, const QSize &size)
{
    const QString key = swatchKey("PENSTYLESWATCH", style, color, size);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(color, 2, style));
    const int middle = size.height() / 2;
    painter.drawLine(0, middle, size.width(), middle);
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
