/*
 * Turns access units into RGB32 QImages. decode() copies each unit into a padded AVPacket, feeds
 * it to the libavcodec context that open() made, and hands every frame it yields to convert().
 * convert() scales the frame with a cached libswscale context into a picture whose lines are
 * padded to 64 bytes. Before open() succeeds, decode() does nothing. The budget is attached to the
 * context in open() and consulted after each unit through refusal(). A picture given back through
 * recycle() waits in m_spare, and the next convert() of the same size writes into it instead of
 * allocating a new buffer.
 */
#include "PictureDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kLineAlign = 64;
// libswscale's overrun is below one block of 16 pixels; the slack covers the last line's.
constexpr size_t kSlack = 64;

int paddedStride(int width)
{
    // Four bytes a pixel, rounded up to a multiple of 64: a width of 100 gives 400 bytes, padded
    // to 448.
    return FFALIGN(width * 4, kLineAlign);
}

// An RGB32 picture whose buffer libswscale may write whole blocks into; freed with av_free when the last QImage
// sharing it goes.
QImage paddedPicture(int width, int height)
{
    const int stride = paddedStride(width);
    // Allocated with av_malloc so that the QImage cleanup below can release it with av_free. A
    // failed allocation yields a null QImage, which convert() turns into no picture.
    void *data = av_malloc(size_t(stride) * size_t(height) + kSlack);
    if (!data)
        return QImage();
    // Format_RGB32 has the same in-memory layout as the AV_PIX_FMT_RGB32 output that convert()
    // asks libswscale for.
    return QImage(static_cast<uchar *>(data), width, height, stride, QImage::Format_RGB32, av_free, data);
}

} // namespace

// Each of these calls accepts a null pointer, so a decoder that was never opened, or whose open()
// failed halfway, is torn down the same way. The context goes here in the body, before the member
// m_budget is destroyed.
PictureDecoder::~PictureDecoder()
{
    sws_freeContext(m_scaler);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
}

bool PictureDecoder::open(VideoCodec codec, const QByteArray &parameterSets, QString *error)
{
    // Any codec other than H264 selects HEVC.
    const AVCodecID id = codec == VideoCodec::H264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC;
    const AVCodec *decoder = avcodec_find_decoder(id);
    m_decoder = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    // Whatever was allocated before a failure stays in the members and is freed by the destructor.
    if (!m_decoder || !m_packet || !m_frame) {
        *error = QStringLiteral("no %1 decoder").arg(codec == VideoCodec::H264 ? "H.264" : "H.265");
        return false;
    }
    // A camera's damaged stream must not flood the program's error output: libav's complaints about it become
    // debug lines.
    m_decoder->log_level_offset = AV_LOG_DEBUG - AV_LOG_ERROR;
    m_decoder->thread_count = 1;
    m_budget.attach(m_decoder);
    if (!parameterSets.isEmpty()) {
        // libavcodec may read past the end of extradata, so the copy gets
        // AV_INPUT_BUFFER_PADDING_SIZE zeroed bytes after the parameter sets. If the allocation
        // fails, the decoder opens without them and has to find them in the stream.
        m_decoder->extradata =
            static_cast<uint8_t *>(av_mallocz(size_t(parameterSets.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (m_decoder->extradata) {
            std::memcpy(m_decoder->extradata, parameterSets.constData(), size_t(parameterSets.size()));
            // The size excludes the padding.
            m_decoder->extradata_size = parameterSets.size();
        }
    }
    const int rc = avcodec_open2(m_decoder, decoder, nullptr);
    if (rc < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {0};
        av_strerror(rc, text, sizeof text);
        *error = QString::fromLocal8Bit(text);
        return false;
    }
    return true;
}

bool PictureDecoder::decode(const AccessUnit &unit, const std::function<void(QImage)> &show, QString *error)
{
    // Before a successful open(), or for an empty unit, nothing is decoded and true is returned:
    // neither case is a refusal.
    if (!m_decoder || unit.bytes.isEmpty())
        return true;
    // The copy gives the unit the zeroed padding that libavcodec reads past the end.
    if (!m_budget.admit(reinterpret_cast<const uint8_t *>(unit.bytes.constData()), size_t(unit.bytes.size())) ||
        av_new_packet(m_packet, unit.bytes.size()) < 0)
        return refusal(error);
    std::memcpy(m_packet->data, unit.bytes.constData(), size_t(unit.bytes.size()));
    // A packet the decoder rejects is skipped. Otherwise every frame it can complete now is
    // drained, so one unit may show several pictures or none.
    if (avcodec_send_packet(m_decoder, m_packet) >= 0) {
        while (avcodec_receive_frame(m_decoder, m_frame) == 0) {
            const QImage picture = convert(m_frame);
            // Unreferenced right after conversion, so the frame does not hold decoder buffers
            // while show runs.
            av_frame_unref(m_frame);
            if (!picture.isNull())
                show(picture);
        }
    }
    av_packet_unref(m_packet);
    // Checked after decoding as well, because the budget may have refused an allocation made while
    // this unit was decoded.
    return refusal(error);
}

bool PictureDecoder::refusal(QString *error) const
{
    StreamShape refused = {};
    // With nothing refused, true is returned and *error is left untouched.
    if (!m_budget.refused(&refused))
        return true;
    *error = QStringLiteral("holding %1 is beyond what this viewer decodes")
                 .arg(QString::fromUtf8(sdr::describeShape(refused).c_str()));
    return false;
}

void PictureDecoder::recycle(QImage picture)
{
    // Only an image that no other QImage shares, and that has the stride paddedPicture() gives, is
    // kept. Such a buffer has the padding libswscale needs, and writing into it cannot change a
    // picture someone still holds. Anything else is dropped, and the previous spare stays.
    if (picture.isDetached() && picture.bytesPerLine() == paddedStride(picture.width()))
        m_spare = std::move(picture);
}

QSize PictureDecoder::shownSize(int width, int height)
{
    // Computed in double so that the product of two large sides cannot overflow int.
    const double pixels = double(width) * double(height);
    if (pixels <= kMaxShownPixels)
        return QSize(width, height);
    // Both sides are scaled by the square root of the area ratio. 3840 x 2160 has four times the
    // pixels of 1920 x 1080, so the scale is 0.5 and the result 1920 x 1080, shape kept.
    const double scale = std::sqrt(kMaxShownPixels / pixels);
    // Truncation keeps the area at or below the limit. max keeps a very thin picture at least one
    // pixel on each side.
    return QSize(std::max(1, int(width * scale)), std::max(1, int(height * scale)));
}

QImage PictureDecoder::convert(const AVFrame *frame)
{
    // Frames without a size, or with a side over kMaxSide, give no picture.
    if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxSide || frame->height > kMaxSide)
        return QImage();
    const QSize shown = shownSize(frame->width, frame->height);
    const int width = shown.width();
    const int height = shown.height();
    // sws_getCachedContext returns the same context while the source size, format and target size
    // stay the same, and replaces it when any of them changes.
    m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height, AVPixelFormat(frame->format), width, height,
                                    AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return QImage();
    QImage picture;
    if (m_spare.size() == QSize(width, height))
        picture = std::move(m_spare);
    else
        picture = paddedPicture(width, height);
    // Cleared in both branches. After a size mismatch the old spare would not fit, and the picture
    // handed out must be the only holder of its buffer.
    m_spare = QImage();
    if (picture.isNull())
        return QImage();
    // Not shared (recycle() and paddedPicture() see to that), so bits() writes into the padded buffer itself.
    uint8_t *planes[4] = {picture.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(picture.bytesPerLine()), 0, 0, 0};
    // Converts every source row, 0 to frame->height, into the single packed plane of the picture.
    sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    return picture;
}
