// One media service of the decoder library: a video and an audio decoder over libavcodec, fed one stream buffer
// (MediaHeader + payload) at a time, delivering YUV 4:2:0 pictures and 8 kHz mono 16-bit sound to its callback.
#pragma once

#include "picture_budget.h"
#include "sdr_decoder.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace sdr {

class MediaService
{
public:
    explicit MediaService(int handle);
    ~MediaService();
    MediaService(const MediaService &) = delete;
    MediaService &operator=(const MediaService &) = delete;

    // Held around every call below; recursive, so that the callback may reach the service's own calls.
    std::recursive_mutex &lock() { return m_lock; }

    // False once ended: every call below is then refused.
    bool alive() const { return m_alive; }
    // True while decode() runs (and so while the callback runs).
    bool decoding() const { return m_decoding; }

    void setCallback(SDR_DecoderCallback callback, void *user);
    // Stops the callback for good; frees the decoders at once unless a decode is under way (then the destructor
    // does).
    void end();
    // An SDR_ result; see SDR_DecodeStream.
    int decode(const uint8_t *buffer, int length);
    // The shape refused last with SDR_ERR_BOUND; false when none was.
    bool refusedShape(StreamShape *shape) const;

private:
    struct Decoder {
        AVCodecContext *context = nullptr;
        int codecId = 0; // AVCodecID of the open context
        int sampleRate = 0;
        int channels = 0;
        std::unique_ptr<PictureBudget> budget; // video: where its pictures come from
    };

    int decodeVideo(int codecId, const uint8_t *payload, int size);
    int decodeAudio(int codecId, int sampleRate, int channels, const uint8_t *payload, int size);
    // Sends the payload as one packet and hands every frame that comes out to deliver; SDR_OK or SDR_ERR_DECODE.
    int feed(AVCodecContext *context, const uint8_t *payload, int size, void (MediaService::*deliver)(AVFrame *));
    void deliverVideo(AVFrame *frame);
    void deliverAudio(AVFrame *frame);
    void call(DecodedFrame *frame);
    void releaseDecoders();
    static void close(Decoder *decoder);

    const int m_handle;
    std::recursive_mutex m_lock;
    bool m_alive = true;
    bool m_decoding = false;
    SDR_DecoderCallback m_callback = nullptr;
    void *m_user = nullptr;

    Decoder m_video;
    uint64_t m_videoSets = 0; // the parameter sets m_video decodes with (their digest)
    // A refused video stream: its codec and parameter sets, whose units are refused until others come.
    bool m_refusing = false;
    int m_refusedCodec = 0;
    uint64_t m_refusedSets = 0;
    bool m_refused = false; // since the service was made
    StreamShape m_refusedShape = {};
    Decoder m_audio;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    // Pictures in another pixel format are converted into m_converted.
    SwsContext *m_scaler = nullptr;
    AVFrame *m_converted = nullptr;
    // Sound in another rate, layout or sample format is converted into m_samples.
    SwrContext *m_resampler = nullptr;
    std::vector<uint8_t> m_samples;
};

} // namespace sdr
