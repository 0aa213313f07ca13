// Conversions between the camera's network, time and maintenance records and the texts and indexes that the
// configuration pages show. Pure functions, no device calls.
#pragma once

#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QTime>

#include <cstdint>

namespace remoteconfig {

// "a.b.c.d" of four stored bytes in stored order.
QString ipv4Text(const uint8_t address[4]);
// Strictly four decimal parts of 0 to 255 joined by three dots (no empty part, sign or space), as the bytes in text
// order; false for anything else (an empty or partly typed address), leaving address untouched.
bool parseIpv4(const QString &text, uint8_t address[4]);

// "xx:xx:xx:xx:xx:xx", lower-case hex in stored order.
QString macText(const uint8_t mac[6]);
// Six pairs of characters from positions 0, 3, 6, 9, 12 and 15 of the first 23 characters; the separators are not
// checked, characters that are not hex digits are skipped and pairs past the end leave their byte 0.
void parseMac(const QString &text, uint8_t mac[6]);

// The time zones of the time page in combo order: text and offset east of Greenwich in seconds.
const QList<QPair<QString, int>> &timeZones();
// "GMT +05:45" for 20700: the text of any offset, also of one that is not in the table.
QString timeZoneText(int seconds);

// Combo index of a reboot weekday mask (bit 0 Sunday .. bit 6 Saturday, bit 7 every day): the highest set bit,
// -1 (no entry) for 0 or a mask with a bit above 7.
int weekdayIndex(uint32_t mask);
// The mask of a combo index 0 to 7; 0 for any other index, which has none.
uint32_t weekdayMask(int index);

// Reboot time of day <-> seconds after midnight; seconds outside one day wrap.
QTime timeOfDay(int32_t seconds);
int32_t secondsOfDay(const QTime &time);

// Positions and sizes travel as the bit patterns of 32-bit floats.
float floatOf(int32_t word);
int32_t wordOf(float value);

// Positions in percent of the picture as they are written and shown: above 100 becomes 100, then anything not above
// 0 (a non-number too) becomes 0.
double clampPercent(double value);
// A rectangle in percent with its corners clamped; one inside the picture comes back exactly as it was.
QRectF clampPercent(const QRectF &rect);

} // namespace remoteconfig
