// Parameter sets (Annex B, hexadecimal) of streams that libx264 and libx265 made: a real 4K camera's, which must
// play, and pictures of 4096 x 4096 in 4:4:4 10-bit with many reference pictures, which cost far more.
#pragma once

#include <QByteArray>

namespace parameter_sets {

inline QByteArray annexB(std::initializer_list<const char *> units)
{
    QByteArray bytes;
    for (const char *unit : units)
        bytes += QByteArray("\0\0\0\1", 4) + QByteArray::fromHex(unit);
    return bytes;
}

// 3840 x 2160 4:2:0 8-bit, 4 reference pictures (H.264 Constrained Baseline).
inline QByteArray h264Camera4k()
{
    return annexB({"6742c033d9403c0043ec044000000300400000030283c60c96", "68c920fc80"});
}

// 4096 x 4096 4:4:4 10-bit, 16 reference pictures (H.264 High 4:4:4).
inline QByteArray h264Beyond()
{
    return annexB({"67f4003e90d89844010000806c044000000300400000030283c2010846", "68c8420f1920"});
}

// 3840 x 2160 4:2:0 8-bit, a decoded picture buffer of 5 (H.265 Main).
inline QByteArray h265Camera4k()
{
    return annexB({"40010c01ffff016000000300900000030000030096968090",
                   "420101016000000300900000030000030096a001e020021c5965a4a4c2f016808000000300800000030284",
                   "4401c073c189"});
}

// 4096 x 4096 4:4:4 10-bit, a decoded picture buffer of 9 (H.265 Range Extensions).
inline QByteArray h265Beyond()
{
    return annexB({"40010c01ffff0408000003009c080000030000b489a024",
                   "4201010408000003009c080000030000b4900010010008009b2c4d25261780b4040000030004000003001420",
                   "4401c07318301890"});
}

} // namespace parameter_sets
