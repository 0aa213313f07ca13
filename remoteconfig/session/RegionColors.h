// The colours of the four regions of interest and arming areas, by region index.
#pragma once

#include <QColor>

namespace RegionColors {
constexpr int kCount = 4;
// 0 blue, 1 magenta, 2 yellow, 3 green; an invalid colour outside 0..3.
QColor color(int index);
} // namespace RegionColors
