// The memory of one video decoder's pictures, counted where libavcodec asks for it (its get_buffer2): every picture
// the decoder keeps (references, pictures held for output order, those of frame threads, and those its pool keeps
// for reuse) is allocated here and charged with its buffer and the motion data libavcodec keeps beside it. A picture
// that would take the decoder past the budget, or that has a side over kMaxPictureSide, is refused; libavcodec then
// fails that picture, and the caller ends the stream with the refusal. What a stream's parameter sets claim does not
// enter the count: only what the decoder really asks for. They are read only to name a picture too large for
// libavcodec to take at all, with libavcodec's own parser. Used by the decoder library and the live-preview layer.
#pragma once

#include "sdr_decoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct AVCodecContext;

namespace sdr {

// What an Annex B video unit brings in front of its first slice.
struct ParameterSets {
    bool sequence = false; // a sequence parameter set, so that a decoder can start with the unit
    uint64_t digest = 0;   // of the parameter sets (0: none), to know a stream again
};
ParameterSets parameterSetsOf(bool h265, const uint8_t *data, size_t size);

// No side of a picture larger than this.
constexpr int kMaxPictureSide = 4096;
// What real camera streams make one decoding thread keep fits. The costliest, H.265 Main10 at 3840 x 2160 with 3
// references and 4 B-frames in a pyramid, holds 6 pictures (180 MiB as charged); when the camera drops pictures a
// slow viewer does not take in time, the decoder stands pictures in for the missing references: up to 9 (269 MiB).
constexpr int64_t kPictureBudgetBytes = 272 * 1024 * 1024;

class PictureBudget
{
public:
    explicit PictureBudget(int64_t budgetBytes = kPictureBudgetBytes);
    // Pictures still held then are freed when their last holder lets them go; they are counted no longer.
    ~PictureBudget();
    PictureBudget(const PictureBudget &) = delete;
    PictureBudget &operator=(const PictureBudget &) = delete;

    // Before avcodec_open2: the context's pictures come from this budget, and libavcodec's own bound on one
    // picture's size is set. One context per budget; the budget outlives it.
    void attach(AVCodecContext *context);
    // Before the decoder is given a unit: when it brings a sequence parameter set, libavcodec's own parser reads the
    // picture size from it, and a picture with a side over kMaxPictureSide is refused here (the decoder would drop
    // the stream without a word when the picture passes its bound). False when refused.
    bool admit(const uint8_t *data, size_t size);
    // Whether a picture was refused (the latest refusal in *shape when so).
    bool refused(StreamShape *shape = nullptr) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// "5 pictures of 4096 × 4096 in 4:4:4 10-bit (2 held for output order)" (UTF-8).
std::string describeShape(const StreamShape &shape);
// "4:2:0" and the like for a chroma format.
const char *chromaName(int chromaFormat);

} // namespace sdr
