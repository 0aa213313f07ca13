// One privacy mask as the mask page and the live video view exchange it; passed by value, also inside QVariant.
#pragma once

#include <QMetaType>
#include <QRectF>

struct VIDEO_MASK_INFO {
    bool enable = false;
    int color = 0; // the device's colour code; 2 for a mask the user has just drawn, 0 for a cleared entry
    QRectF rect;   // percent (0 to 100) of the displayed picture, origin top-left
};
Q_DECLARE_METATYPE(VIDEO_MASK_INFO)

// Registers the type under its own name for queued connections and QVariant item data; safe to call repeatedly.
void registerVideoMaskInfo();
