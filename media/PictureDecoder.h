// Decodes the access units of one H.264 or H.265 stream with libavcodec (one thread) and converts each picture with
// libswscale to RGB32 at its own size. The pictures' lines are padded to 64 bytes, with slack after the last one:
// libswscale writes whole SIMD blocks past the end of a line whose width is no multiple of 16 pixels, so a QImage of
// exactly width * 4 bytes a line would be overrun. Pictures larger than kMaxSide on a side are refused (by the
// parameter sets, before the decoder allocates for them).
#pragma once

#include "RtpDepacketizer.h"

#include <QImage>
#include <QString>

#include <functional>

struct AVCodecContext;
struct AVCodecParserContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class PictureDecoder
{
public:
    static constexpr int kMaxSide = 4096;

    PictureDecoder() = default;
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder &) = delete;
    PictureDecoder &operator=(const PictureDecoder &) = delete;

    // parameterSets: Annex B, from the stream description (may be empty). False with the reason when the decoder
    // cannot be made.
    bool open(VideoCodec codec, const QByteArray &parameterSets, QString *error);
    // Decodes one access unit and calls show with each picture it completes. False with the reason when the stream's
    // pictures are over the size bound (the stream cannot be shown); a unit that does not decode is skipped.
    bool decode(const AccessUnit &unit, const std::function<void(QImage)> &show, QString *error);
    // A picture handed out earlier that nobody else holds any more: the next one of its size is written into it.
    void recycle(QImage picture);

private:
    QImage convert(const AVFrame *frame);

    AVCodecContext *m_decoder = nullptr;
    AVCodecContext *m_parserContext = nullptr;
    AVCodecParserContext *m_parser = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    SwsContext *m_scaler = nullptr;
    QImage m_spare;
};
