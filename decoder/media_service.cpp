/*
 * Decodes one stream buffer at a time for one media service and hands the results to the service's
 * callback. decode checks the header and picks video or sound by codec. Both paths open a
 * libavcodec context on first use and go through feed, which sends the payload and drains frames
 * into deliverVideo or deliverAudio. Those convert to 4:2:0 planar pictures or 8 kHz mono 16-bit
 * samples and end in call. m_alive and m_decoding let the callback end the service mid-decode, and
 * the video path shuts a stream off once its picture budget refuses it.
 */
#include "media_service.h"

#include "sdk/byte_order.h"
#include "sdk/stream_wire.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace sdr {

namespace {

// Every sound frame is delivered at this rate; it is also the rate used when the header's rate
// lies outside 4000..48000.
const int kOutputRate = 8000;

// A positive sampleRate opens a sound decoder with that rate and the default layout for channels.
// Otherwise it opens a low-delay video decoder whose pictures come from budget. Returns null when
// the codec is unknown or will not open, because avcodec_free_context nulls the pointer.
AVCodecContext *openDecoder(AVCodecID id, int sampleRate, int channels, PictureBudget *budget = nullptr)
{
    const AVCodec *codec = avcodec_find_decoder(id);
    AVCodecContext *context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!context)
        return nullptr;
    context->thread_count = 1;
    if (sampleRate > 0) {
        context->sample_rate = sampleRate;
        av_channel_layout_default(&context->ch_layout, channels);
    } else {
        context->flags |= AV_CODEC_FLAG_LOW_DELAY;
        budget->attach(context);
    }
    if (avcodec_open2(context, codec, nullptr) < 0)
        avcodec_free_context(&context);
    return context;
}

// A damaged stream makes libavcodec name the damage of every picture (the macroblock, the byte position), for as
// long as the damage lasts. Only errors are printed, and a line that differs from one printed before only in its
// numbers is not printed again (a bounded memory of the lines printed).
void printOnce(void *context, int level, const char *format, va_list args)
{
    // Anything above the level set in quietLibraryLog (errors) is dropped before any formatting.
    if (level > av_log_get_level())
        return;
    static std::mutex lock;
    // Static because av_log_format_line2 uses it across calls to know whether the next line starts
    // afresh and needs its prefix.
    static int printPrefix = 1;
    static std::set<std::string> printed;
    std::lock_guard<std::mutex> guard(lock);
    char line[1024];
    av_log_format_line2(context, level, format, args, line, sizeof line, &printPrefix);
    std::string shape;
    // The line with its digits removed, so "MB 12 34" and "MB 5 6" give one shape and print once.
    for (const char *c = line; *c; ++c) {
        if (*c < '0' || *c > '9')
            shape += *c;
    }
    // The memory is cleared wholesale at 256 shapes, so a shape may print again after that.
    if (printed.size() >= 256)
        printed.clear();
    if (printed.insert(shape).second)
        std::fputs(line, stderr);
}

void quietLibraryLog()
{
    static std::once_flag once;
    // Level and callback are process-wide: every service calls this, but only the first call sets
    // them.
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(printOnce);
    });
}

} // namespace

MediaService::MediaService(int handle) : m_handle(handle)
{
    quietLibraryLog();
}

MediaService::~MediaService()
{
    releaseDecoders();
}

void MediaService::setCallback(SDR_DecoderCallback callback, void *user)
{
    m_callback = callback;
    m_user = user;
}

void MediaService::end()
{
    // Clearing these first means a decode under way, such as one whose callback called end(),
    // delivers no more frames; its drain loop stops on m_alive.
    m_alive = false;
    m_callback = nullptr;
    m_user = nullptr;
    if (!m_decoding)
        releaseDecoders();
}

void MediaService::close(Decoder *decoder)
{
    // The pictures go with the context, before their budget.
    avcodec_free_context(&decoder->context);
    *decoder = Decoder();
}

void MediaService::releaseDecoders()
{
    close(&m_video);
    close(&m_audio);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    av_frame_free(&m_converted);
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    swr_free(&m_resampler);
    // Assigning an empty vector gives back the memory, not just the size.
    m_samples = std::vector<uint8_t>();
}

int MediaService::decode(const uint8_t *buffer, int length)
{
    using namespace netsdk;
    // The length field must equal exactly what follows the header: a buffer of MEDIA_HEADER_SIZE +
    // 100 bytes needs a payload length of 100.
    if (!buffer || length < MEDIA_HEADER_SIZE)
        return SDR_ERR_ARGUMENT;
    const uint32_t payloadLength = get_le32(buffer + MH_LENGTH);
    if (payloadLength != uint32_t(length - MEDIA_HEADER_SIZE))
        return SDR_ERR_ARGUMENT;
    const uint8_t *payload = buffer + MEDIA_HEADER_SIZE;
    const int size = int(payloadLength);

    // Sets m_decoding for the whole call and clears it on every return, so an end() from the
    // callback leaves the freeing to the destructor.
    struct Decoding {
        bool &flag;
        explicit Decoding(bool &f) : flag(f) { flag = true; }
        ~Decoding() { flag = false; }
    } decoding(m_decoding);

    switch (get_le32(buffer + MH_CODEC)) {
    case CODEC_H264:
        return decodeVideo(AV_CODEC_ID_H264, payload, size);
    case CODEC_H265:
        return decodeVideo(AV_CODEC_ID_HEVC, payload, size);
    case CODEC_G711A:
    case CODEC_G711U: {
        // For sound the header carries the rate and the channel count of the stream's media information.
        const uint32_t rate = get_le32(buffer + MH_WORD32);
        const uint32_t channels = get_le32(buffer + MH_WORD40);
        const AVCodecID id = get_le32(buffer + MH_CODEC) == CODEC_G711A ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW;
        // A rate outside 4000..48000 becomes 8000, and any channel count but 2 becomes 1.
        return decodeAudio(id, rate >= 4000 && rate <= 48000 ? int(rate) : kOutputRate, channels == 2 ? 2 : 1, payload,
                           size);
    }
    default:
        return SDR_ERR_CODEC;
    }
}

int MediaService::decodeVideo(int codecId, const uint8_t *payload, int size)
{
    const AVCodecID id = AVCodecID(codecId);
    // A switch between H.264 and H.265 closes the old decoder; the new one opens below once
    // parameter sets arrive.
    if (m_video.context && m_video.codecId != codecId)
        close(&m_video);
    const ParameterSets sets = parameterSetsOf(id == AV_CODEC_ID_HEVC, payload, size_t(size));
    // The stream refused goes on being refused (it would only be refused again) until other parameter sets come.
    if (m_refusing) {
        // A digest of 0 is taken as no parameter sets. The refusal lasts while the codec stays the
        // same and a payload brings none or the refused ones; other sets or another codec lift it.
        if (codecId == m_refusedCodec && (sets.digest == 0 || sets.digest == m_refusedSets))
            return SDR_ERR_BOUND;
        m_refusing = false;
    }
    if (!m_video.context) {
        // Until a payload brings the parameter sets there is nothing a decoder could make of the slices.
        if (!sets.sequence)
            return SDR_OK;
        // Each opened context gets a fresh budget, which openDecoder attaches as the source of its
        // pictures.
        m_video.budget = std::make_unique<PictureBudget>();
        m_video.context = openDecoder(id, 0, 0, m_video.budget.get());
        if (!m_video.context) {
            close(&m_video);
            return SDR_ERR_DECODE;
        }
        m_video.codecId = codecId;
    }
    if (sets.digest != 0)
        m_videoSets = sets.digest;
    // The budget sees the payload before the decoder does; a payload it refuses never reaches the
    // decoder.
    const int result = m_video.budget->admit(payload, size_t(size))
                           ? feed(m_video.context, payload, size, &MediaService::deliverVideo)
                           : SDR_ERR_BOUND;
    // A picture over the budget was refused to the decoder (which failed it) or before it: the stream ends here.
    if (m_video.budget && m_video.budget->refused(&m_refusedShape)) {
        m_refused = true;
        m_refusing = true;
        m_refusedCodec = codecId;
        m_refusedSets = m_videoSets;
        close(&m_video);
        return SDR_ERR_BOUND;
    }
    return result;
}

bool MediaService::refusedShape(StreamShape *shape) const
{
    // m_refused never returns to false, so the last refusal is reported even after the stream has
    // moved on.
    if (m_refused)
        *shape = m_refusedShape;
    return m_refused;
}

int MediaService::decodeAudio(int codecId, int sampleRate, int channels, const uint8_t *payload, int size)
{
    // Any change of codec, rate or channels also frees the resampler, which was built for the old
    // input.
    if (m_audio.context &&
        (m_audio.codecId != codecId || m_audio.sampleRate != sampleRate || m_audio.channels != channels)) {
        close(&m_audio);
        swr_free(&m_resampler);
    }
    if (!m_audio.context) {
        m_audio.context = openDecoder(AVCodecID(codecId), sampleRate, channels);
        if (!m_audio.context)
            return SDR_ERR_DECODE;
        m_audio.codecId = codecId;
        m_audio.sampleRate = sampleRate;
        m_audio.channels = channels;
    }
    return feed(m_audio.context, payload, size, &MediaService::deliverAudio);
}

int MediaService::feed(AVCodecContext *context, const uint8_t *payload, int size,
                       void (MediaService::*deliver)(AVFrame *))
{
    // An empty packet would put the decoder into draining; there is nothing to decode anyway.
    if (size == 0)
        return SDR_OK;
    if (!m_packet)
        m_packet = av_packet_alloc();
    if (!m_frame)
        m_frame = av_frame_alloc();
    // The copy gives the payload the zeroed padding that libavcodec reads past the end.
    if (!m_packet || !m_frame || av_new_packet(m_packet, size) < 0)
        return SDR_ERR_DECODE;
    // m_alive is checked in the loop in case the callback ended the service.
    std::memcpy(m_packet->data, payload, size_t(size));
    auto drain = [&] {
        while (m_alive && avcodec_receive_frame(context, m_frame) == 0) {
            (this->*deliver)(m_frame);
            av_frame_unref(m_frame);
        }
    };
    int sent = avcodec_send_packet(context, m_packet);
    // EAGAIN means frames from earlier payloads are still waiting. They are drained, then the same
    // packet is sent again.
    if (sent == AVERROR(EAGAIN)) {
        // Output left from before; the decoder takes the packet once that is out.
        drain();
        if (m_alive)
            sent = avcodec_send_packet(context, m_packet);
    }
    // Whatever this packet produced is delivered before returning, so no frame waits for the next
    // payload. Only the send's result decides the return value.
    drain();
    av_packet_unref(m_packet);
    return sent < 0 ? SDR_ERR_DECODE : SDR_OK;
}

void MediaService::deliverVideo(AVFrame *frame)
{
    const AVFrame *picture = frame;
    const AVPixelFormat format = AVPixelFormat(frame->format);
    const bool planar420 = format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
    // Other formats, and negative strides (pictures stored bottom up), go through swscale into
    // m_converted; a 4:2:0 frame with positive strides is handed on as it is.
    if (!planar420 || frame->linesize[0] < 0 || frame->linesize[1] < 0 || frame->linesize[2] < 0) {
        // m_converted is reused while the size stays the same; a new size reallocates it.
        if (!m_converted || m_converted->width != frame->width || m_converted->height != frame->height) {
            av_frame_free(&m_converted);
            m_converted = av_frame_alloc();
            if (!m_converted)
                return;
            m_converted->width = frame->width;
            m_converted->height = frame->height;
            m_converted->format = AV_PIX_FMT_YUV420P;
            if (av_frame_get_buffer(m_converted, 0) < 0) {
                av_frame_free(&m_converted);
                return;
            }
        }
        // Same size in and out: only the pixel format changes. The cached context is reused while
        // these parameters match.
        m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height, format, frame->width, frame->height,
                                        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // A conversion that does not yield every row drops the picture.
        if (!m_scaler || sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, m_converted->data,
                                   m_converted->linesize) != frame->height)
            return;
        picture = m_converted;
    }
    DecodedFrame decoded = {};
    decoded.width = picture->width;
    decoded.height = picture->height;
    decoded.keyFrame = frame->key_frame ? 1 : 0;
    decoded.type = SDR_FRAME_VIDEO;
    for (int i = 0; i < 3; ++i) {
        decoded.data[i] = picture->data[i];
        decoded.lineSize[i] = picture->linesize[i];
    }
    // The pointers refer to frame or m_converted, which feed unrefs or overwrites after this
    // returns, so they hold only during the callback.
    call(&decoded);
}

void MediaService::deliverAudio(AVFrame *frame)
{
    const uint8_t *pcm = frame->data[0];
    int samples = frame->nb_samples;
    // Sound that is already 16-bit mono at 8 kHz passes through without conversion.
    const bool direct =
        frame->format == AV_SAMPLE_FMT_S16 && frame->ch_layout.nb_channels == 1 && frame->sample_rate == kOutputRate;
    if (!direct) {
        // Built from the first converted frame's layout, format and rate, and kept until
        // decodeAudio sees its input change.
        if (!m_resampler) {
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            if (swr_alloc_set_opts2(&m_resampler, &mono, AV_SAMPLE_FMT_S16, kOutputRate, &frame->ch_layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
                swr_init(m_resampler) < 0) {
                swr_free(&m_resampler);
                return;
            }
        }
        // An upper bound for this input plus what the resampler holds; at 2 bytes per mono sample,
        // a 16 kHz frame of 320 samples needs roughly 320 bytes.
        const int capacity = swr_get_out_samples(m_resampler, frame->nb_samples);
        if (capacity <= 0)
            return;
        m_samples.resize(size_t(capacity) * 2);
        uint8_t *out = m_samples.data();
        samples = swr_convert(m_resampler, &out, capacity, const_cast<const uint8_t **>(frame->extended_data),
                              frame->nb_samples);
        pcm = out;
    }
    // A negative error from swr_convert, or no output yet, delivers nothing.
    if (samples <= 0)
        return;
    DecodedFrame decoded = {};
    // width carries the sample count and lineSize the bytes: 160 samples give 320 bytes.
    decoded.width = samples;
    decoded.height = 1;
    decoded.type = SDR_FRAME_AUDIO;
    decoded.data[0] = const_cast<uint8_t *>(pcm);
    decoded.sampleRate = kOutputRate;
    decoded.lineSize[0] = samples * 2;
    call(&decoded);
}

void MediaService::call(DecodedFrame *frame)
{
    // Every delivery passes here, so nothing reaches a callback once end() has cleared it.
    if (m_alive && m_callback)
        m_callback(m_handle, frame, m_user);
}

} // namespace sdr
