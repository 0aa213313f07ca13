// Decodes the access units of one H.264 or H.265 stream with libavcodec (one thread) and converts each picture with
// libswscale to RGB32 at its own size, or scaled down to kMaxShownPixels with its shape kept (a preview shows no more,
// and a 4096 x 4096 picture would take 64 MiB in RGB32). The pictures' lines are padded to 64 bytes, with slack after
// the last one: libswscale writes whole SIMD blocks past the end of a line whose width is no multiple of 16 pixels, so
// a QImage of exactly width * 4 bytes a line would be overrun. What the decoder keeps is counted where it allocates it
// (sdr::PictureBudget): a stream whose decoder asks for more picture memory than the budget, or for a picture with a
// side over kMaxSide, is refused, whatever its parameter sets say.
#pragma once

#include "RtpDepacketizer.h"

#include <QImage>
#include <QString>

#include <functional>

#include "decoder/picture_budget.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class PictureDecoder
{
public:
    static constexpr int kMaxSide = sdr::kMaxPictureSide;
    static constexpr double kMaxShownPixels = 1920 * 1080;

    PictureDecoder() = default;
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder &) = delete;
    PictureDecoder &operator=(const PictureDecoder &) = delete;

    // parameterSets: Annex B, from the stream description (may be empty). False with the reason when the decoder
    // cannot be made.
    bool open(VideoCodec codec, const QByteArray &parameterSets, QString *error);
    // Decodes one access unit and calls show with each picture it completes. False with the reason when the decoder
    // was refused a picture (the stream cannot be shown); a unit that does not decode is skipped.
    bool decode(const AccessUnit &unit, const std::function<void(QImage)> &show, QString *error);
    // A picture handed out earlier that nobody else holds any more: the next one of its size is written into it.
    void recycle(QImage picture);
    // The size a decoded picture of width x height is shown at.
    static QSize shownSize(int width, int height);

private:
    QImage convert(const AVFrame *frame);
    // False with the reason when the budget refused a picture; true otherwise.
    bool refusal(QString *error) const;

    sdr::PictureBudget m_budget; // outlives m_decoder, whose pictures it holds
    AVCodecContext *m_decoder = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    SwsContext *m_scaler = nullptr;
    QImage m_spare;
};
