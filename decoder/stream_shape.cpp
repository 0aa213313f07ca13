/*
 * Reads the picture shape that a stream's sequence parameter sets describe and judges it against a
 * bound. readShape finds each Annex B start code, strips emulation prevention bytes through
 * BitReader, and parses H.264 or H.265 sequence parameter sets into a StreamShape, keeping the one
 * heldBytes rates costliest. withinBound compares that estimate, and each side, with a 3840 x 2160
 * 4:2:0 8-bit shape and kMaxPictureSide. ShapeGuard::admit turns a read into a verdict and
 * remembers the costliest shape it admitted, which admitReordered checks again later with a
 * reorder count.
 */
#include "stream_shape.h"

#include <algorithm>
#include <vector>

namespace sdr {

namespace {

// A parameter set's fields of interest lie in its first bytes; scaling lists take at most a few hundred.
constexpr size_t kMaxReadBytes = 4096;

// The bits of one NAL unit's payload, emulation prevention bytes removed. Reading past the end marks it failed.
class BitReader
{
public:
    // Copies at most kMaxReadBytes payload bytes and drops each 3 that follows two zeros, so 00 00
    // 03 01 becomes 00 00 01. The zero count restarts after a dropped byte, so 00 00 03 00 00 03
    // loses both 3s.
    BitReader(const uint8_t *data, size_t size)
    {
        m_bytes.reserve(std::min(size, kMaxReadBytes));
        int zeros = 0;
        for (size_t i = 0; i < size && m_bytes.size() < kMaxReadBytes; ++i) {
            if (zeros >= 2 && data[i] == 3) {
                zeros = 0;
                continue;
            }
            zeros = data[i] == 0 ? zeros + 1 : 0;
            m_bytes.push_back(data[i]);
        }
    }

    bool failed() const { return m_failed; }

    uint32_t bits(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            // A read past the copied bytes fails the reader and yields 0, so callers test failed()
            // once instead of checking each value.
            if (m_pos >= m_bytes.size() * 8) {
                m_failed = true;
                return 0;
            }
            // Bits are taken most significant first.
            value = (value << 1) | ((m_bytes[m_pos / 8] >> (7 - m_pos % 8)) & 1);
            ++m_pos;
        }
        return value;
    }
    void skip(int count)
    {
        for (int i = 0; i < count && !m_failed; ++i)
            bits(1);
    }
    // Exp-Golomb, unsigned; values over 2^31 - 2 mark the reader failed.
    uint32_t ue()
    {
        int zeros = 0;
        while (!m_failed && bits(1) == 0) {
            if (++zeros > 30) {
                m_failed = true;
                return 0;
            }
        }
        // Codeword 00111 has two zeros, then the terminating 1, then bits(2) = 3, which gives (1
        // << 2) - 1 + 3 = 6. With the cap of 30 zeros, the largest value is 2^31 - 2.
        return m_failed ? 0 : (uint32_t(1) << zeros) - 1 + bits(zeros);
    }
    // Signed values are only skipped, and they take the same bits as ue().
    void se() { ue(); }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
    bool m_failed = false;
};

// Consumes one scaling list without keeping it. Once a delta brings next to 0, the rest of the
// list repeats last and no more bits are read.
void skipScalingList(BitReader &r, int size)
{
    int last = 8;
    int next = 8;
    for (int j = 0; j < size && !r.failed(); ++j) {
        if (next != 0) {
            const uint32_t code = r.ue();
            // Maps the code to a signed delta: code 1 gives +1, code 2 gives -1, code 3 gives +2.
            const int delta = code & 1 ? int((code + 1) / 2) : -int(code / 2);
            next = (last + delta + 256) % 256;
        }
        last = next == 0 ? last : next;
    }
}

// The picture's size as shown: the coded size less the cropped margins (in units of chroma samples).
bool setSize(StreamShape *shape, uint32_t width, uint32_t height, const uint32_t crop[4], uint32_t unitX,
             uint32_t unitY)
{
    // Crop offsets count chroma sample units; widening to 64 bits keeps large offsets from
    // wrapping.
    const uint64_t cropX = (uint64_t(crop[0]) + crop[1]) * unitX;
    const uint64_t cropY = (uint64_t(crop[2]) + crop[3]) * unitY;
    // A window that crops away a whole side makes the parameter set unreadable.
    if (cropX >= width || cropY >= height)
        return false;
    shape->width = int32_t(width - cropX);
    shape->height = int32_t(height - cropY);
    return true;
}

void setRest(StreamShape *shape, uint32_t chroma, uint32_t lumaDepth, uint32_t chromaDepth, uint32_t references)
{
    shape->chromaFormat = int32_t(chroma);
    // The depth fields hold depth less 8, and chroma depth counts only when there is chroma; luma
    // 2 with chroma 0 in 4:2:0 gives 10-bit.
    shape->bitDepth = int32_t(8 + std::max(lumaDepth, chroma == 0 ? 0 : chromaDepth));
    shape->references = int32_t(references);
    shape->reordered = 0;
}

bool readH264(BitReader &r, StreamShape *shape)
{
    r.skip(8); // NAL header
    const uint32_t profile = r.bits(8);
    r.skip(16); // constraint flags, level
    // The sequence parameter set id.
    if (r.ue() > 31)
        return false;
    uint32_t chroma = 1;
    uint32_t lumaDepth = 0;
    uint32_t chromaDepth = 0;
    // Only these profiles carry chroma format, depths and scaling matrices; any other profile
    // keeps 4:2:0 8-bit.
    switch (profile) {
    case 100:
    case 110:
    case 122:
    case 244:
    case 44:
    case 83:
    case 86:
    case 118:
    case 128:
    case 138:
    case 139:
    case 134:
    case 135:
        chroma = r.ue();
        if (chroma > 3)
            return false;
        if (chroma == 3)
            r.skip(1); // separate colour planes
        lumaDepth = r.ue();
        chromaDepth = r.ue();
        if (lumaDepth > 6 || chromaDepth > 6)
            return false;
        r.skip(1); // transform bypass
        if (r.bits(1)) {
            // 4:4:4 has 12 lists and the other formats 8; the first six are 4 x 4 (16 entries),
            // the rest 8 x 8 (64).
            for (int i = 0; i < (chroma == 3 ? 12 : 8) && !r.failed(); ++i) {
                if (r.bits(1))
                    skipScalingList(r, i < 6 ? 16 : 64);
            }
        }
        break;
    default:
        break;
    }
    if (r.ue() > 12) // log2 of the largest frame number, less 4
        return false;
    const uint32_t orderType = r.ue();
    if (orderType == 0) {
        if (r.ue() > 12)
            return false;
    } else if (orderType == 1) {
        // Order count type 1 brings a flag, two offsets, then one offset per frame of the cycle,
        // all skipped.
        r.skip(1);
        r.se();
        r.se();
        const uint32_t cycle = r.ue();
        if (cycle > 255)
            return false;
        for (uint32_t i = 0; i < cycle && !r.failed(); ++i)
            r.se();
    } else if (orderType != 2) {
        return false;
    }
    const uint32_t references = r.ue();
    r.skip(1); // gaps in frame numbers allowed
    // Width is in 16-sample macroblocks; height is in map units, which span two macroblock rows
    // when fields may be coded.
    const uint32_t widthMbs = r.ue() + 1;
    const uint32_t heightUnits = r.ue() + 1;
    const uint32_t framesOnly = r.bits(1);
    if (!framesOnly)
        r.skip(1); // adaptive frame and field
    r.skip(1);     // direct 8 x 8 inference
    uint32_t crop[4] = {};
    if (r.bits(1)) {
        for (uint32_t &side : crop)
            side = r.ue();
    }
    if (r.failed() || references > 16 || widthMbs > 1024 || heightUnits > 1024)
        return false;
    const uint32_t unitX = chroma == 1 || chroma == 2 ? 2 : 1;
    // Without frames only, each crop unit covers two lines, so 4:2:0 crops in steps of 4 lines.
    // For example, 120 x 68 macroblocks, progressive 4:2:0, bottom crop 4: 1920 x 1088 less 8
    // lines gives 1920 x 1080.
    const uint32_t unitY = (chroma == 1 ? 2 : 1) * (2 - framesOnly);
    setRest(shape, chroma, lumaDepth, chromaDepth, references);
    return setSize(shape, widthMbs * 16, heightUnits * 16 * (2 - framesOnly), crop, unitX, unitY);
}

bool readH265(BitReader &r, StreamShape *shape)
{
    r.skip(16); // NAL header
    r.skip(4);  // video parameter set id
    const uint32_t subLayers = r.bits(3);
    r.skip(1);
    // Profile, tier and level: the general part, then what each sub-layer has.
    r.skip(88);
    // These are the general profile (88 bits) and level (8 bits) fields.
    r.skip(8);
    bool profilePresent[8] = {};
    bool levelPresent[8] = {};
    for (uint32_t i = 0; i < subLayers; ++i) {
        profilePresent[i] = r.bits(1);
        levelPresent[i] = r.bits(1);
    }
    // When sub-layers exist, each of the 8 - subLayers absent entries is padded with two bits.
    if (subLayers > 0)
        r.skip(2 * int(8 - subLayers));
    for (uint32_t i = 0; i < subLayers; ++i) {
        if (profilePresent[i])
            r.skip(88);
        if (levelPresent[i])
            r.skip(8);
    }
    if (r.ue() > 15) // sequence parameter set id
        return false;
    const uint32_t chroma = r.ue();
    if (chroma > 3)
        return false;
    if (chroma == 3)
        r.skip(1);
    const uint32_t width = r.ue();
    const uint32_t height = r.ue();
    uint32_t crop[4] = {};
    if (r.bits(1)) { // conformance window
        for (uint32_t &side : crop)
            side = r.ue();
    }
    const uint32_t lumaDepth = r.ue();
    const uint32_t chromaDepth = r.ue();
    if (r.ue() > 12) // log2 of the largest picture order count, less 4
        return false;
    // Without per-layer ordering info, only the highest sub-layer's values are present, so the
    // loop starts there; the largest value over the layers is kept.
    const bool eachLayer = r.bits(1);
    uint32_t buffering = 0;
    uint32_t reorder = 0;
    for (uint32_t i = eachLayer ? 0 : subLayers; i <= subLayers && !r.failed(); ++i) {
        buffering = std::max(buffering, r.ue());
        reorder = std::max(reorder, r.ue());
        r.ue();
    }
    // The arrays above hold 8 entries, so the 3-bit count, at most 7, fits before it is checked
    // here.
    if (r.failed() || subLayers > 6 || lumaDepth > 8 || chromaDepth > 8 || buffering > 15 || width > 65535 ||
        height > 65535)
        return false;
    // The decoded picture buffer's size counts the picture being decoded: the rest are its references.
    setRest(shape, chroma, lumaDepth, chromaDepth, buffering);
    return setSize(shape, width, height, crop, chroma == 1 || chroma == 2 ? 2 : 1, chroma == 1 ? 2 : 1);
}

int64_t alignedTo16(int32_t side)
{
    // For example, 1080 becomes 1088.
    return (int64_t(side) + 15) / 16 * 16;
}

} // namespace

ShapeRead readShape(VideoStandard standard, const uint8_t *data, size_t size, StreamShape *costliest)
{
    ShapeRead result = ShapeRead::None;
    size_t i = 0;
    while (i + 3 < size) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) {
            ++i;
            continue;
        }
        const size_t start = i + 3;
        size_t end = start;
        // A unit ends at the next 00 00 00 or 00 00 01; when neither follows, it runs to the
        // buffer's end.
        while (end + 2 < size && !(data[end] == 0 && data[end + 1] == 0 && data[end + 2] <= 1))
            ++end;
        if (end + 2 >= size)
            end = size;
        const bool sequence =
            standard == VideoStandard::H264 ? (data[start] & 0x1f) == 7 : ((data[start] >> 1) & 0x3f) == 33;
        if (sequence) {
            BitReader reader(data + start, end - start);
            StreamShape shape = {};
            const bool read = standard == VideoStandard::H264 ? readH264(reader, &shape) : readH265(reader, &shape);
            // One unreadable sequence parameter set makes the whole buffer unreadable, even when
            // another one in it was read.
            if (!read)
                return ShapeRead::Unreadable;
            // The first shape found is taken as is, because *costliest holds nothing yet; later
            // shapes replace it only when they would hold more.
            if (result == ShapeRead::None || heldBytes(shape) > heldBytes(*costliest))
                *costliest = shape;
            result = ShapeRead::Found;
        }
        i = end;
    }
    return result;
}

int64_t heldBytes(const StreamShape &shape)
{
    // Samples of a picture in quarters of its luma samples: 4:0:0 4, 4:2:0 6, 4:2:2 8, 4:4:4 12.
    static const int64_t kQuarters[4] = {4, 6, 8, 12};
    // An out-of-range chroma format is clamped into the table.
    const int64_t quarters = kQuarters[std::min(std::max(shape.chromaFormat, 0), 3)];
    const int64_t sampleBytes = shape.bitDepth > 8 ? 2 : 1;
    // Pictures waiting for output are mostly references as well (those decoded ahead of the ones shown before them).
    const int64_t pictures = int64_t(std::max({shape.references, shape.reordered, 0})) + 1;
    // For example, 1920 x 1080 4:2:0 8-bit with 4 references: 1920 x 1088 x 6 / 4 x 1 x 5 =
    // 15,667,200 bytes.
    return alignedTo16(shape.width) * alignedTo16(shape.height) * quarters / 4 * sampleBytes * pictures;
}

bool withinBound(const StreamShape &shape)
{
    // Each picture of this shape is charged 3840 x 2160 x 6 / 4 = 12,441,600 bytes.
    const StreamShape camera4k = {3840, 2160, 1, 8, 4, 0};
    return shape.width <= kMaxPictureSide && shape.height <= kMaxPictureSide && heldBytes(shape) <= heldBytes(camera4k);
}

ShapeGuard::Verdict ShapeGuard::admit(VideoStandard standard, const uint8_t *data, size_t size)
{
    StreamShape shape = {};
    // With no sequence parameter set there is nothing to judge, so the buffer is decoded; an
    // unreadable set skips the buffer.
    switch (readShape(standard, data, size, &shape)) {
    case ShapeRead::None:
        return Verdict::Decode;
    case ShapeRead::Unreadable:
        return Verdict::Skip;
    case ShapeRead::Found:
        break;
    }
    if (!withinBound(shape)) {
        // A refused shape is kept for reporting but never becomes the costliest.
        m_refused = shape;
        return Verdict::Refuse;
    }
    if (heldBytes(shape) > heldBytes(m_costliest))
        m_costliest = shape;
    return Verdict::Decode;
}

bool ShapeGuard::admitReordered(int reordered)
{
    // Rechecks the costliest admitted shape with the given reorder count in place of the 0 that
    // reading sets.
    StreamShape shape = m_costliest;
    shape.reordered = reordered;
    if (withinBound(shape))
        return true;
    m_refused = shape;
    return false;
}

const char *chromaName(int chromaFormat)
{
    // Out-of-range values are clamped to the nearest name.
    static const char *const kNames[4] = {"4:0:0", "4:2:0", "4:2:2", "4:4:4"};
    return kNames[std::min(std::max(chromaFormat, 0), 3)];
}

std::string describeShape(const StreamShape &shape)
{
    // For example, "pictures of 1920 × 1080 in 4:2:0 8-bit with 1 reference picture".
    std::string text = "pictures of " + std::to_string(shape.width) + " \u00d7 " + std::to_string(shape.height) +
                       " in " + chromaName(shape.chromaFormat) + " " + std::to_string(shape.bitDepth) + "-bit with " +
                       std::to_string(shape.references) +
                       (shape.references == 1 ? " reference picture" : " reference pictures");
    if (shape.reordered > 0)
        text += " and " + std::to_string(shape.reordered) + " held for output order";
    return text;
}

} // namespace sdr
