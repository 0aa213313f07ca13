/*
 * Builds a QDateTime format string from a date pattern table, a clock suffix and an optional
 * weekday name.
 */
#include "session/OsdPreviewFormat.h"

#include <iterator>

QString osdPreviewFormat(int dateFormat, int hourFormat, bool weekday)
{
    static const char *const kDates[] = {"yyyy-MM-dd", "MM-dd-yyyy", "dd-MM-yyyy",
                                         "yyyy/MM/dd", "MM/dd/yyyy", "dd/MM/yyyy"};
    // Example: a dateFormat of 7 or -1 falls back to index 0, which is yyyy-MM-dd.
    const int index = dateFormat >= 0 && dateFormat < int(std::size(kDates)) ? dateFormat : 0;
    QString format = QLatin1String(kDates[index]);
    // With AP in the format, Qt shows hh as 01 to 12.
    format += hourFormat == 1 ? QLatin1String(" hh:mm:ss AP") : QLatin1String(" hh:mm:ss");
    if (weekday)
        format += QLatin1String(" dddd");
    return format;
}
