#include "picture_budget.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
}

namespace sdr {

namespace {

// Planes start on this boundary, enough for every SIMD width libavcodec uses.
constexpr size_t kPlaneAlign = 64;
// Decoders read and write a little past a plane's end (libavcodec's own allocator leaves as much).
constexpr size_t kPlaneSlack = 16 + kPlaneAlign - 1;
// Beside each picture libavcodec keeps its motion vectors and reference indices, from pools of its own: about 150
// bytes per 16 x 16 block for H.264, 192 for H.265. Each picture is charged with them.
constexpr size_t kMotionBytesPerBlock = 192;

// The parameter sets and the first slice header of a unit are in its first bytes.
constexpr size_t kParsedBytes = 64 * 1024;

size_t alignedUp(size_t value, size_t align)
{
    return (value + align - 1) / align * align;
}

// The shape of a picture of the format (4:2:0 8-bit when the format is not known yet), without a count.
StreamShape shapeOf(int width, int height, AVPixelFormat format)
{
    StreamShape shape = {};
    shape.width = width;
    shape.height = height;
    shape.chromaFormat = 1;
    shape.bitDepth = 8;
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(format);
    if (d) {
        const bool gray = d->nb_components <= 2 && !(d->flags & AV_PIX_FMT_FLAG_RGB);
        shape.chromaFormat = gray                                             ? 0
                             : d->log2_chroma_w == 1 && d->log2_chroma_h == 1 ? 1
                             : d->log2_chroma_w == 1                          ? 2
                                                                              : 3;
        shape.bitDepth = d->comp[0].depth;
    }
    return shape;
}

// Where the planes of one picture lie in its buffer: the line sizes libavcodec needs for the format and size.
struct Layout {
    AVPixelFormat format = AV_PIX_FMT_NONE;
    int width = 0;
    int height = 0;
    int lineSize[4] = {};
    size_t offset[4] = {};
    size_t bytes = 0;  // the whole buffer
    size_t charge = 0; // counted for one picture: its buffer and its motion data

    bool fits(const AVFrame *frame) const
    {
        return frame->format == format && frame->width == width && frame->height == height;
    }
};

bool makeLayout(AVCodecContext *context, const AVFrame *frame, Layout *layout)
{
    const AVPixelFormat format = AVPixelFormat(frame->format);
    int width = frame->width;
    int height = frame->height;
    int strideAlign[AV_NUM_DATA_POINTERS] = {};
    avcodec_align_dimensions2(context, &width, &height, strideAlign);
    int lineSize[4] = {};
    for (;;) {
        if (av_image_fill_linesizes(lineSize, format, width) < 0)
            return false;
        bool aligned = true;
        for (int i = 0; i < 4; ++i)
            aligned = aligned && (strideAlign[i] <= 0 || lineSize[i] % strideAlign[i] == 0);
        if (aligned)
            break;
        // The next width with one more trailing zero bit: the line sizes of every plane grow alike.
        width += width & -width;
    }
    ptrdiff_t lines[4];
    for (int i = 0; i < 4; ++i)
        lines[i] = lineSize[i];
    size_t planeBytes[4] = {};
    if (av_image_fill_plane_sizes(planeBytes, format, height, lines) < 0)
        return false;
    layout->format = format;
    layout->width = frame->width;
    layout->height = frame->height;
    layout->bytes = 0;
    for (int i = 0; i < 4; ++i) {
        layout->lineSize[i] = lineSize[i];
        layout->offset[i] = layout->bytes;
        if (planeBytes[i] > 0)
            layout->bytes += alignedUp(planeBytes[i] + kPlaneSlack, kPlaneAlign);
    }
    const size_t blocks = size_t((frame->width + 15) / 16) * size_t((frame->height + 15) / 16);
    layout->charge = layout->bytes + blocks * kMotionBytesPerBlock;
    return layout->bytes > 0;
}

int getBuffer(AVCodecContext *context, AVFrame *frame, int flags);

} // namespace

struct PictureBudget::State : std::enable_shared_from_this<State> {
    explicit State(int64_t budget) : budgetBytes(budget) {}

    const int64_t budgetBytes;
    mutable std::mutex lock;
    int64_t held = 0; // charged for the pictures allocated and not freed, those kept for reuse included
    int pictures = 0;
    StreamShape asking = {}; // the picture being asked for
    bool refused = false;
    StreamShape refusedShape = {};
    Layout layout;                // only get_buffer2 and the destructor: libavcodec calls it once at a time
    AVBufferPool *pool = nullptr; // pictures of layout
    // admit(): libavcodec's parser of the context's codec, with a context of its own, and its padded input.
    bool h265 = false;
    AVCodecParserContext *parser = nullptr;
    AVCodecContext *parsing = nullptr;
    std::vector<uint8_t> parsed;

    // Refuses the picture asked for; under the lock.
    void refuse()
    {
        refused = true;
        refusedShape = asking;
        refusedShape.pictures = pictures + 1;
    }
    static AVBufferRef *allocate(void *opaque, size_t bytes);
    static void release(void *opaque, uint8_t *data);
};

namespace {

// One picture's buffer as the pool allocated it.
struct Held {
    std::shared_ptr<PictureBudget::State> state;
    void *allocation;
    int64_t charge;
};

} // namespace

AVBufferRef *PictureBudget::State::allocate(void *opaque, size_t bytes)
{
    auto *state = static_cast<State *>(opaque);
    int64_t charge = 0;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        charge = int64_t(state->layout.charge);
        if (state->held + charge > state->budgetBytes) {
            state->refuse();
            return nullptr;
        }
        state->held += charge;
        ++state->pictures;
    }
    // Zeroed as libavcodec's own allocator does: a damaged stream may show parts of a picture it never wrote.
    void *allocation = av_mallocz(bytes + kPlaneAlign);
    Held *held = allocation ? new (std::nothrow) Held{state->shared_from_this(), allocation, charge} : nullptr;
    auto *data = reinterpret_cast<uint8_t *>(alignedUp(reinterpret_cast<uintptr_t>(allocation), kPlaneAlign));
    AVBufferRef *buffer = held ? av_buffer_create(data, bytes, release, held, 0) : nullptr;
    if (!buffer) {
        delete held;
        av_free(allocation);
        std::lock_guard<std::mutex> guard(state->lock);
        state->held -= charge;
        --state->pictures;
    }
    return buffer;
}

void PictureBudget::State::release(void *opaque, uint8_t *)
{
    auto *held = static_cast<Held *>(opaque);
    av_free(held->allocation);
    {
        std::lock_guard<std::mutex> guard(held->state->lock);
        held->state->held -= held->charge;
        --held->state->pictures;
    }
    delete held;
}

namespace {

int getBuffer(AVCodecContext *context, AVFrame *frame, int flags)
{
    auto *state = static_cast<PictureBudget::State *>(context->opaque);
    if (!state || context->codec_type != AVMEDIA_TYPE_VIDEO || !(context->codec->capabilities & AV_CODEC_CAP_DR1))
        return avcodec_default_get_buffer2(context, frame, flags);
    AVBufferPool *retired = nullptr;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->asking = shapeOf(frame->width, frame->height, AVPixelFormat(frame->format));
        state->asking.reordered = context->has_b_frames;
        if (frame->width > kMaxPictureSide || frame->height > kMaxPictureSide) {
            state->refuse();
            return AVERROR(ENOMEM);
        }
        if (!state->pool || !state->layout.fits(frame)) {
            Layout layout;
            if (!makeLayout(context, frame, &layout))
                return AVERROR(EINVAL);
            retired = state->pool;
            state->pool = av_buffer_pool_init2(layout.bytes, state, PictureBudget::State::allocate, nullptr);
            state->layout = layout;
        }
    }
    // Pictures of the old size are freed as their holders let them go; those kept for reuse at once (outside the
    // lock, which their release takes).
    av_buffer_pool_uninit(&retired);
    if (!state->pool)
        return AVERROR(ENOMEM);
    AVBufferRef *buffer = av_buffer_pool_get(state->pool);
    if (!buffer)
        return AVERROR(ENOMEM);
    frame->buf[0] = buffer;
    for (int i = 0; i < 4; ++i) {
        frame->linesize[i] = state->layout.lineSize[i];
        frame->data[i] = state->layout.lineSize[i] ? buffer->data + state->layout.offset[i] : nullptr;
    }
    frame->extended_data = frame->data;
    return 0;
}

} // namespace

PictureBudget::PictureBudget(int64_t budgetBytes) : m_state(std::make_shared<State>(budgetBytes)) {}

PictureBudget::~PictureBudget()
{
    AVBufferPool *pool = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        std::swap(pool, m_state->pool);
    }
    av_buffer_pool_uninit(&pool);
    av_parser_close(m_state->parser);
    avcodec_free_context(&m_state->parsing);
}

void PictureBudget::attach(AVCodecContext *context)
{
    context->opaque = m_state.get();
    context->get_buffer2 = getBuffer;
    context->max_pixels = int64_t(kMaxPictureSide) * kMaxPictureSide;
    m_state->h265 = context->codec_id == AV_CODEC_ID_HEVC;
    if (!m_state->parser) {
        m_state->parser = av_parser_init(context->codec_id);
        m_state->parsing = avcodec_alloc_context3(nullptr);
        if (m_state->parser)
            m_state->parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    }
}

bool PictureBudget::admit(const uint8_t *data, size_t size)
{
    State &s = *m_state;
    if (!s.parser || !s.parsing || !parameterSetsOf(s.h265, data, size).sequence)
        return true;
    const size_t bytes = std::min(size, kParsedBytes);
    s.parsed.assign(data, data + bytes);
    s.parsed.resize(bytes + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    uint8_t *frame = nullptr;
    int frameSize = 0;
    s.parser->coded_width = 0;
    s.parser->coded_height = 0;
    av_parser_parse2(s.parser, s.parsing, &frame, &frameSize, s.parsed.data(), int(bytes), AV_NOPTS_VALUE,
                     AV_NOPTS_VALUE, 0);
    if (s.parser->coded_width <= kMaxPictureSide && s.parser->coded_height <= kMaxPictureSide)
        return true;
    std::lock_guard<std::mutex> guard(s.lock);
    s.asking = shapeOf(s.parser->coded_width, s.parser->coded_height, AVPixelFormat(s.parser->format));
    s.refuse();
    return false;
}

ParameterSets parameterSetsOf(bool h265, const uint8_t *p, size_t size)
{
    const auto startCode = [&](size_t from) {
        for (size_t i = from; i + 2 < size; ++i) {
            if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1)
                return i;
        }
        return size;
    };
    ParameterSets sets;
    uint64_t digest = 14695981039346656037ull; // FNV-1a
    for (size_t at = startCode(0); at + 3 < size;) {
        const size_t begin = at + 3;
        const int type = h265 ? (p[begin] >> 1) & 0x3f : p[begin] & 0x1f;
        if (h265 ? type <= 31 : type >= 1 && type <= 5)
            break; // a slice
        const bool parameterSet = h265 ? type >= 32 && type <= 34 : type == 7 || type == 8;
        sets.sequence = sets.sequence || type == (h265 ? 33 : 7);
        at = startCode(begin);
        for (size_t i = begin; parameterSet && i < at; ++i)
            digest = (digest ^ p[i]) * 1099511628211ull;
        if (parameterSet)
            sets.digest = digest | 1;
    }
    return sets;
}

bool PictureBudget::refused(StreamShape *shape) const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    if (m_state->refused && shape)
        *shape = m_state->refusedShape;
    return m_state->refused;
}

const char *chromaName(int chromaFormat)
{
    static const char *const kNames[4] = {"4:0:0", "4:2:0", "4:2:2", "4:4:4"};
    return kNames[std::min(std::max(chromaFormat, 0), 3)];
}

std::string describeShape(const StreamShape &shape)
{
    std::string text =
        (shape.pictures == 1 ? std::string("a picture of ") : std::to_string(shape.pictures) + " pictures of ") +
        std::to_string(shape.width) + " \u00d7 " + std::to_string(shape.height) + " in " +
        chromaName(shape.chromaFormat) + " " + std::to_string(shape.bitDepth) + "-bit";
    if (shape.reordered > 0)
        text += " (" + std::to_string(shape.reordered) + " held for output order)";
    return text;
}

} // namespace sdr
