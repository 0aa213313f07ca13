// The date/time format of the OSD page's preview label, as the camera will show the overlay.
#pragma once

#include <QString>

// dateFormat: index into the camera's date formats (0 YYYY-MM-DD, 1 MM-DD-YYYY, 2 DD-MM-YYYY, 3 to 5 the same with
// "/"); any other index gives the first. hourFormat 1 is the 12-hour clock, anything else the 24-hour clock. The
// result is a QDateTime format; it does not depend on the language the page is shown in.
QString osdPreviewFormat(int dateFormat, int hourFormat, bool weekday);
