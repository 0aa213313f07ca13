// The memory of one video decoder's pictures, counted where libavcodec asks for it (its get_buffer2): every picture
// the decoder keeps (references, pictures held for output order, those of frame threads, and those its pool keeps
// for reuse) is allocated here and charged with its buffer and the motion data libavcodec keeps beside it. A picture
// that would take the decoder past the budget, or that has a side over kMaxPictureSide, is refused; libavcodec then
// fails that picture, and the caller ends the stream with the refusal. What a stream's parameter sets claim does not
// enter: only what the decoder really asks for. Used by the decoder library and by the live-preview layer.
#pragma once

#include "sdr_decoder.h"

#include <cstdint>
#include <memory>
#include <string>

struct AVCodecContext;

namespace sdr {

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
    // Whether a picture was refused (the latest refusal in *shape when so).
    bool refused(StreamShape *shape = nullptr) const;
    // What the pictures held now are charged.
    int64_t heldBytes() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// "5 pictures of 4096 × 4096 in 4:4:4 10-bit (2 held for output order)" (UTF-8).
std::string describeShape(const StreamShape &shape);
// "4:2:0" and the like for a chroma format.
const char *chromaName(int chromaFormat);

} // namespace sdr
