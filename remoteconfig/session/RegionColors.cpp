/*
 * Maps a region index to its fixed colour from a static table; an invalid colour outside the
 * range.
 */
#include "session/RegionColors.h"

namespace RegionColors {

QColor color(int index)
{
    static const QColor colors[kCount] = {Qt::blue, Qt::magenta, Qt::yellow, Qt::green};
    if (index < 0 || index >= kCount)
        return QColor();
    return colors[index];
}

} // namespace RegionColors
