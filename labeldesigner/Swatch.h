#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

// Pictures of a fill pattern and of a line style for the style lists, kept in QPixmapCache.
QPixmap brushSwatch(Qt::BrushStyle style, const QColor &color, const QSize &size);
QPixmap penSwatch(Qt::PenStyle style, const QColor &color, const QSize &size);
