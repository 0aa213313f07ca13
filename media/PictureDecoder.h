// Decodes the access units of one H.264 or H.265 stream with libavcodec (one thread) and converts each picture with
// libswscale to RGB32 at its own size. The pictures' lines are padded to 64 bytes, with slack after the last one:
// libswscale writes whole SIMD blocks past the end of a line whose width is no multiple of 16 pixels, so a QImage of
// exactly width * 4 bytes a line would be overrun. What the decoder keeps is bounded by the sequence parameter sets,
// read before the decoder is given them: a stream whose picture size, chroma format, bit depth and reference
// pictures cost more than a 3840 x 2160 4:2:0 8-bit stream with 4 references, or with a side over kMaxSide, is
// refused; a unit whose parameter sets cannot be read is not decoded.
#pragma once

#include "RtpDepacketizer.h"

#include <QImage>
#include <QString>

#include <functional>

#include "decoder/stream_shape.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class PictureDecoder
{
public:
    static constexpr int kMaxSide = sdr::kMaxPictureSide;

    PictureDecoder() = default;
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder &) = delete;
    PictureDecoder &operator=(const PictureDecoder &) = delete;

    // parameterSets: Annex B, from the stream description (may be empty). False with the reason when the decoder
    // cannot be made.
    bool open(VideoCodec codec, QByteArray parameterSets, QString *error);
    // Decodes one access unit and calls show with each picture it completes. False with the reason when the stream is
    // over the bound (it cannot be shown); a unit that does not decode is skipped.
    bool decode(const AccessUnit &unit, const std::function<void(QImage)> &show, QString *error);
    // A picture handed out earlier that nobody else holds any more: the next one of its size is written into it.
    void recycle(QImage picture);

private:
    QImage convert(const AVFrame *frame);
    // Why the last shape m_shape refused is over the bound.
    QString refusal() const;

    AVCodecContext *m_decoder = nullptr;
    sdr::VideoStandard m_standard = sdr::VideoStandard::H264;
    sdr::ShapeGuard m_shape; // the bound over what the decoder is given
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    SwsContext *m_scaler = nullptr;
    QImage m_spare;
};
