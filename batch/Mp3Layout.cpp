/*
 * Finds where the audio of an MP3 lies and how long it is, from the bytes alone. read first skips
 * ID3v2 tags at the start, then strips trailing tags and zero padding from the end one block at a
 * time. It then scans for a first frame and accepts it only once it is confirmed, and walks the
 * chain of same-stream frames from there. parseFrame decodes one frame header and headerSeconds
 * reads a VBR header inside the first frame. readFile hands read a memory mapping of a file.
 */
#include "Mp3Layout.h"

#include <QFile>
#include <QString>
#include <QtEndian>

#include <cstring>

namespace {

// How far into the audio the first frame is looked for (junk between an ID3v2 tag and the first frame).
constexpr qint64 kFrameSearch = 64 * 1024;
// A Lyrics3 v1 block is at most this long, its begin marker included.
constexpr qint64 kLyrics3v1Max = 5100 + 11;
// More would be no tag layout that a tagger writes.
constexpr int kMaxTrailingTags = 16;

// One decoded frame header: length is in bytes including padding, and samples is the number of
// samples one frame holds.
struct Frame {
    bool mpeg1 = false;
    int layer = 0;
    int sampleRate = 0;
    bool mono = false;
    qint64 length = 0;
    int samples = 0;
    // Sync, version, layer and sample rate: what every frame of one stream shares.
    quint32 stream = 0;
};

// Compares without a terminating NUL and never reads outside [0, size): a negative offset or one
// too near the end gives false.
bool matches(const uchar *data, qint64 size, qint64 at, const char *text)
{
    const qint64 length = qint64(std::strlen(text));
    return at >= 0 && at + length <= size && std::memcmp(data + at, text, size_t(length)) == 0;
}

// A 28-bit size written 7 bits a byte; false when a byte has its top bit set.
bool syncsafe(const uchar *p, qint64 *value)
{
    // For example, bytes 00 00 02 01 give 2 << 7 | 1 = 257.
    if ((p[0] | p[1] | p[2] | p[3]) & 0x80)
        return false;
    *value = qint64(p[0]) << 21 | qint64(p[1]) << 14 | qint64(p[2]) << 7 | p[3];
    return true;
}

// Decodes the 4-byte header at p. It returns false for no sync, a reserved version, layer or rate,
// or a free-format or invalid bitrate. frame is written only when it returns true.
bool parseFrame(const uchar *p, qint64 available, Frame *frame)
{
    if (available < 4 || p[0] != 0xff || (p[1] & 0xe0) != 0xe0)
        return false;
    const int versionBits = (p[1] >> 3) & 3; // 0 MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1
    const int layerBits = (p[1] >> 1) & 3;   // 0 reserved, 1 layer III, 2 layer II, 3 layer I
    const int bitrateIndex = p[2] >> 4;      // 0 free format, 15 invalid
    const int rateIndex = (p[2] >> 2) & 3;   // 3 reserved
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    static const int kBitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                             {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                             {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                            {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    frame->mpeg1 = versionBits == 3;
    frame->layer = 4 - layerBits;
    // MPEG 2 halves the base rate and MPEG 2.5 quarters it: rate index 0 gives 44100, 22050 or
    // 11025.
    frame->sampleRate = kRates[rateIndex] >> (versionBits == 3 ? 0 : versionBits == 2 ? 1 : 2);
    frame->mono = (p[3] >> 6) == 3;
    // The second table serves both MPEG 2 and 2.5, and layer - 1 picks its row.
    const qint64 bitrate = kBitrates[frame->mpeg1 ? 0 : 1][frame->layer - 1][bitrateIndex] * 1000;
    const int padding = (p[2] >> 1) & 1;
    switch (frame->layer) {
    case 1:
        frame->samples = 384;
        frame->length = (12 * bitrate / frame->sampleRate + padding) * 4;
        break;
    case 2:
        frame->samples = 1152;
        frame->length = 144 * bitrate / frame->sampleRate + padding;
        break;
    default:
        frame->samples = frame->mpeg1 ? 1152 : 576;
        // MPEG 1 layer III at 128 kbit/s and 44100 Hz gives 144 * 128000 / 44100 = 417 after
        // integer division, or 418 with padding.
        frame->length = (frame->mpeg1 ? 144 : 72) * bitrate / frame->sampleRate + padding;
        break;
    }
    // The protection, bitrate, padding and channel bits are masked out, so the frames of a
    // variable-bitrate stream still compare equal.
    frame->stream = qFromBigEndian<quint32>(p) & 0xfffe0c00u;
    return true;
}

// The duration that the first frame's Xing/Info or VBRI header gives, or -1.
double headerSeconds(const uchar *data, qint64 size, qint64 at, const Frame &frame)
{
    if (frame.layer != 3)
        return -1;
    const qint64 end = qMin(size, at + frame.length);
    // The Xing or Info header follows the side information, whose size depends on version and
    // channel mode. VBRI sits a fixed 32 bytes after the 4-byte header.
    const qint64 sideInfo = frame.mpeg1 ? (frame.mono ? 17 : 32) : (frame.mono ? 9 : 17);
    qint64 frames = 0;
    qint64 delay = 0;
    qint64 padding = 0;
    qint64 xing = at + 4 + sideInfo;
    const qint64 vbri = at + 4 + 32;
    // end is clipped to this frame, so every marker test and field read stays inside it.
    if ((matches(data, end, xing, "Xing") || matches(data, end, xing, "Info")) && xing + 8 <= end) {
        const quint32 flags = qFromBigEndian<quint32>(data + xing + 4);
        qint64 field = xing + 8;
        if (flags & 1) {
            if (field + 4 > end)
                return -1;
            frames = qFromBigEndian<quint32>(data + field);
            field += 4;
        }
        // Skips the optional byte count, 100-byte table and quality field that the flags announce,
        // in that order.
        field += (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
        // The encoder's tag behind it holds the samples that it added before and after the audio.
        if (field + 24 <= end && (matches(data, end, field, "LAME") || matches(data, end, field, "Lavf") ||
                                  matches(data, end, field, "Lavc"))) {
            // Delay and padding are 12 bits each, packed in the three bytes at offset 21; the
            // check above keeps those bytes inside the frame.
            const uchar *d = data + field + 21;
            delay = qint64(d[0]) << 4 | d[1] >> 4;
            padding = qint64(d[1] & 0x0f) << 8 | d[2];
        }
    } else if (matches(data, end, vbri, "VBRI") && vbri + 18 <= end) {
        frames = qFromBigEndian<quint32>(data + vbri + 14);
    }
    // 1000 frames of 1152 samples with delay 576 and padding 1000 give 1150424 samples, about
    // 26.09 s at 44100 Hz.
    const qint64 samples = frames * frame.samples - delay - padding;
    // No frame count, or delay and padding that use up all the samples, means the file states no
    // duration.
    if (frames <= 0 || samples <= 0)
        return -1;
    return double(samples) / frame.sampleRate;
}

// The size of the tag or padding that ends at `end`, or 0 when none does.
qint64 trailingTag(const uchar *data, qint64 begin, qint64 end)
{
    // Each check measures back from end and needs room for its whole block, so nothing before
    // begin is taken for a tag.
    const qint64 room = end - begin;
    // An extended ID3v1 block of 227 bytes sits just before the 128-byte tag and is stripped
    // together with it.
    if (room >= 227 + 128 && matches(data, end, end - 128, "TAG") && matches(data, end, end - 128 - 227, "TAG+"))
        return 128 + 227;
    if (room >= 128 && matches(data, end, end - 128, "TAG"))
        return 128;
    if (room >= 32 && matches(data, end, end - 32, "APETAGEX")) {
        // The size at offset 12 of the 32-byte footer covers the items and the footer. Flag bit 31
        // at offset 20 adds a 32-byte header. A size under 32 is not taken as a tag.
        const qint64 items = qFromLittleEndian<quint32>(data + end - 32 + 12);
        const bool header = qFromLittleEndian<quint32>(data + end - 32 + 20) & 0x80000000u;
        const qint64 tag = items + (header ? 32 : 0);
        if (items >= 32 && tag <= room)
            return tag;
    }
    if (room >= 15 + 11 && matches(data, end, end - 9, "LYRICS200")) {
        qint64 length = 0;
        // Six decimal digits before LYRICS200 give the size from LYRICSBEGIN on. Any non-digit
        // makes the whole function return 0.
        for (qint64 i = end - 15; i < end - 9; ++i) {
            if (data[i] < '0' || data[i] > '9')
                return 0;
            length = length * 10 + (data[i] - '0');
        }
        const qint64 block = length + 15;
        if (block <= room && matches(data, end, end - block, "LYRICSBEGIN"))
            return block;
    }
    if (room >= 9 + 11 && matches(data, end, end - 9, "LYRICSEND")) {
        // Searches backward for LYRICSBEGIN, at most kLyrics3v1Max bytes before LYRICSEND and
        // never before begin.
        for (qint64 at = end - 9 - 11; at >= qMax(begin, end - 9 - kLyrics3v1Max); --at) {
            if (matches(data, end, at, "LYRICSBEGIN"))
                return end - at;
        }
    }
    if (room >= 20 && matches(data, end, end - 10, "3DI")) {
        qint64 length = 0;
        // A 10-byte ID3v2 footer sits at the very end. Its size field excludes both header and
        // footer, so 20 is added.
        const qint64 block = syncsafe(data + end - 4, &length) ? length + 20 : 0;
        if (block > 0 && block <= room && matches(data, end, end - block, "ID3"))
            return block;
    }
    qint64 zeros = 0;
    // Trailing zero bytes count as padding. Finding none returns 0, which ends the stripping loop
    // in read.
    while (zeros < room && data[end - 1 - zeros] == 0)
        ++zeros;
    return zeros;
}

} // namespace

Mp3Layout Mp3Layout::read(const uchar *data, qint64 size)
{
    Mp3Layout layout;
    if (!data || size <= 0)
        return layout;
    qint64 begin = 0;
    // Consecutive ID3v2 tags are skipped. Flag 0x10 in byte 5 means a footer follows, adding 10
    // bytes. A size with a top bit set, or a tag longer than the rest of the file, stops the
    // skipping.
    while (matches(data, size, begin, "ID3") && begin + 10 <= size) {
        qint64 length = 0;
        if (!syncsafe(data + begin + 6, &length))
            break;
        const qint64 tag = 10 + length + (data[begin + 5] & 0x10 ? 10 : 0);
        if (tag > size - begin)
            break;
        begin += tag;
    }
    qint64 end = size;
    // Each pass strips one block. A file ending in an APE tag followed by an ID3v1 tag loses the
    // ID3v1 tag in the first pass and the APE tag in the second.
    for (int i = 0; i < kMaxTrailingTags && end > begin; ++i) {
        const qint64 tag = trailingTag(data, begin, end);
        if (tag <= 0)
            break;
        end -= tag;
    }
    layout.audioBegin = begin;
    layout.audioEnd = end;

    // The first frame: one that a frame of the same stream follows, or that carries a header saying how long the
    // audio is (junk can hold a sync word).
    for (qint64 at = begin; at < qMin(end, begin + kFrameSearch); ++at) {
        Frame first;
        // Parsing may look at all bytes up to size, not just up to end, so a frame may run into
        // the trailing tags.
        if (!parseFrame(data + at, size - at, &first))
            continue;
        Frame next;
        const qint64 following = at + first.length;
        const bool chained =
            following <= size && parseFrame(data + following, size - following, &next) && next.stream == first.stream;
        const double declared = headerSeconds(data, size, at, first);
        // A lone frame that ends exactly at the end of the file is accepted as well.
        if (!chained && declared < 0 && following != size)
            continue;
        layout.declaredSeconds = declared;
        layout.frameSeconds = double(first.samples) / first.sampleRate;
        qint64 walk = at;
        Frame frame;
        // The walk runs against size, not audioEnd. It stops at the first header that fails,
        // changes stream, or would run past the file.
        while (parseFrame(data + walk, size - walk, &frame) && frame.stream == first.stream &&
               frame.length <= size - walk)
            walk += frame.length;
        layout.framesEnd = walk;
        break;
    }
    return layout;
}

bool Mp3Layout::readFile(const QString &path, Mp3Layout *layout, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    // An empty file gives the default layout and success, without mapping anything.
    if (size == 0) {
        *layout = Mp3Layout();
        return true;
    }
    uchar *mapped = file.map(0, size);
    if (!mapped) {
        *error = file.errorString();
        return false;
    }
    *layout = read(mapped, size);
    // The layout holds only offsets and durations, so the mapping can be released right after
    // read.
    file.unmap(mapped);
    return true;
}
