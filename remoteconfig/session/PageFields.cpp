/*
 * Stateless conversions used by the pages: IPv4 and MAC text in both directions, time-zone texts
 * and their fixed table, weekday masks, seconds of day, float bit patterns and percent clamping.
 * The only stored data is the time-zone list, built once on its first use.
 */
#include "session/PageFields.h"

#include <QStringList>

#include <cstring>

namespace remoteconfig {

QString ipv4Text(const uint8_t address[4])
{
    return QStringLiteral("%1.%2.%3.%4").arg(address[0]).arg(address[1]).arg(address[2]).arg(address[3]);
}

bool parseIpv4(const QString &text, uint8_t address[4])
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts.at(i);
        // The three-character limit and the digit check keep toInt from accepting signs, spaces or
        // long runs of zeros; "256" passes both and is then refused by the range test.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        const int value = part.toInt();
        if (value > 255)
            return false;
        // The bytes are collected in a local array first, so a part that fails later leaves
        // address unchanged.
        bytes[i] = uint8_t(value);
    }
    std::copy(bytes, bytes + 4, address);
    return true;
}

QString macText(const uint8_t mac[6])
{
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral("%1%2").arg(i ? QStringLiteral(":") : QString()).arg(mac[i], 2, 16, QLatin1Char('0'));
    return text;
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void parseMac(const QString &text, uint8_t mac[6])
{
    // toLatin1 turns characters outside Latin-1 into '?', which then reads as no hex digit.
    const QByteArray bytes = text.toLatin1().left(23);
    for (int k = 0; k < 6; ++k) {
        mac[k] = 0;
        const int at = 3 * k;
        if (at >= bytes.size())
            continue;
        // A high character that is not hex leaves the high nibble at 0; the low character is still
        // read.
        if (const int high = hexValue(bytes.at(at)); high >= 0)
            mac[k] = uint8_t(high << 4);
        if (at + 1 < bytes.size())
            if (const int low = hexValue(bytes.at(at + 1)); low >= 0)
                mac[k] |= uint8_t(low);
    }
}

QString timeZoneText(int seconds)
{
    // The sign comes from seconds, and the size is cut to whole minutes; for example, -16200 gives
    // "GMT -04:30".
    const int minutes = (seconds < 0 ? -seconds : seconds) / 60;
    return QStringLiteral("GMT %1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

const QList<QPair<QString, int>> &timeZones()
{
    static const QList<QPair<QString, int>> zones = [] {
        // Offsets in minutes, west to east.
        const int minutes[] = {-720, -660, -600, -540, -480, -420, -360, -300, -270, -240, -210, -180,
                               -120, -60,  0,    60,   120,  180,  210,  240,  270,  300,  330,  345,
                               360,  390,  420,  480,  540,  570,  600,  660,  720,  780};
        QList<QPair<QString, int>> list;
        // Each offset is stored in seconds beside the text that timeZoneText makes from it.
        for (const int m : minutes)
            list.append({timeZoneText(m * 60), m * 60});
        return list;
    }();
    return zones;
}

int weekdayIndex(uint32_t mask)
{
    // This bound also guarantees that the loop below finds a set bit at or under bit 7, so it
    // ends.
    if (mask == 0 || mask > 0xff)
        return -1;
    int index = 7;
    // Example: mask 0x41 (Sunday and Saturday) gives 6; bit 7 outranks every day bit.
    while (!(mask & (1u << index)))
        --index;
    return index;
}

uint32_t weekdayMask(int index)
{
    return index >= 0 && index <= 7 ? 1u << index : 0;
}

QTime timeOfDay(int32_t seconds)
{
    const int day = 24 * 3600;
    // Adding a day after the remainder wraps negative values forward: -60 gives 23:59:00.
    return QTime(0, 0).addSecs(((seconds % day) + day) % day);
}

int32_t secondsOfDay(const QTime &time)
{
    return QTime(0, 0).secsTo(time);
}

float floatOf(int32_t word)
{
    float value;
    // memcpy copies the bit pattern, which is well defined, unlike reading the value through a
    // cast pointer.
    std::memcpy(&value, &word, sizeof value);
    return value;
}

int32_t wordOf(float value)
{
    int32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

double clampPercent(double value)
{
    if (value > 100)
        value = 100;
    // Written as "not above zero" so that NaN, which fails every comparison, also becomes 0.
    if (!(value > 0))
        value = 0;
    return value;
}

QRectF clampPercent(const QRectF &rect)
{
    const double left = clampPercent(rect.left());
    const double top = clampPercent(rect.top());
    const double right = clampPercent(rect.right());
    const double bottom = clampPercent(rect.bottom());
    // When nothing was clamped, the rectangle is returned as it came, unnormalized, even with a
    // negative width.
    if (left == rect.left() && top == rect.top() && right == rect.right() && bottom == rect.bottom())
        return rect;
    // normalized swaps corners that the input or the clamping left reversed.
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

} // namespace remoteconfig
