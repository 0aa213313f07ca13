// What an H.264 or H.265 stream makes a decoder keep, read from its sequence parameter sets before any picture is
// decoded: picture size, chroma format, bit depth and reference pictures. A camera decides these; the bound below
// keeps a stream from costing more than a real 3840 x 2160 4:2:0 8-bit camera stream with 4 reference pictures.
// Used by the decoder library and by the live-preview layer.
#pragma once

#include "sdr_decoder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace sdr {

enum class VideoStandard { H264, H265 };

// No side larger than this, whatever else the stream holds.
constexpr int kMaxPictureSide = 4096;

enum class ShapeRead {
    None,      // no sequence parameter set among the units
    Found,     // every one was read; the costliest is given
    Unreadable // one was cut short or holds values no decoder takes
};

// Reads every sequence parameter set among the Annex B NAL units of data; with Found, *costliest is the shape of
// the one that costs most. Reads at most a few kilobytes of each.
ShapeRead readShape(VideoStandard standard, const uint8_t *data, size_t size, StreamShape *costliest);

// Bytes of picture a decoder keeps for the shape: the reference pictures (or those held for output order, when more)
// and the one being decoded.
int64_t heldBytes(const StreamShape &shape);
// The shape costs at most what 3840 x 2160 4:2:0 8-bit with 4 reference pictures costs, and no side is over
// kMaxPictureSide.
bool withinBound(const StreamShape &shape);
// "pictures of 4096 × 4096 in 4:4:4 10-bit with 16 reference pictures" (UTF-8).
std::string describeShape(const StreamShape &shape);
// "4:2:0" and the like for a chroma format of the parameter sets.
const char *chromaName(int chromaFormat);

// The bound kept over one decoder's stream: each unit's parameter sets are checked before the decoder is given them,
// and the decoder's own count of pictures held for output order after it has taken them.
class ShapeGuard
{
public:
    enum class Verdict {
        Decode, // within the bound, or no parameter sets: the decoder may take the unit
        Skip,   // parameter sets that cannot be read: the unit is not for the decoder
        Refuse  // over the bound: refused() says how
    };

    Verdict admit(VideoStandard standard, const uint8_t *data, size_t size);
    // False when the pictures the decoder holds for output order bring the costliest shape over the bound.
    bool admitReordered(int reordered);
    // The shape of the last refusal.
    const StreamShape &refused() const { return m_refused; }
    // A new decoder: what the earlier one was given no longer counts.
    void reset() { m_costliest = StreamShape(); }

private:
    StreamShape m_costliest = {}; // the costliest parameter sets admitted since reset()
    StreamShape m_refused = {};
};

} // namespace sdr
