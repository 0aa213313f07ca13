// SDR_DecodeStream on a sequence of buffers for one service. Input: records of a mode byte and a 16-bit
// little-endian length, then that many bytes. Mode 0x80 and above: the bytes are the whole buffer as given (header
// checks); below: a MediaHeader is made for the bytes as payload, with codec (mode % 5: H.264, H.265, A-law,
// mu-law, data) and, for sound, rate and channels from the mode's higher bits.
// The callback reads every byte a frame says it holds and checks the frame's shape.
#include "sdk/stream_wire.h"
#include "sdr_decoder.h"

#include "sdk/byte_order.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace netsdk;

namespace {

volatile uint8_t g_sink;

int check(int, DecodedFrame *frame, void *)
{
    uint8_t sum = 0;
    if (frame->type == SDR_FRAME_VIDEO) {
        const int cw = (frame->width + 1) / 2;
        const int ch = (frame->height + 1) / 2;
        if (frame->width <= 0 || frame->height <= 0 || frame->lineSize[0] < frame->width || frame->lineSize[1] < cw ||
            frame->lineSize[2] < cw)
            std::abort();
        for (int y = 0; y < frame->height; ++y)
            for (int x = 0; x < frame->width; ++x)
                sum += frame->data[0][y * frame->lineSize[0] + x];
        for (int p = 1; p < 3; ++p)
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x)
                    sum += frame->data[p][y * frame->lineSize[p] + x];
    } else if (frame->type == SDR_FRAME_AUDIO) {
        if (frame->width <= 0 || frame->lineSize[0] != 2 * frame->width || frame->sampleRate != 8000)
            std::abort();
        for (int i = 0; i < frame->lineSize[0]; ++i)
            sum += frame->data[0][i];
    } else {
        std::abort();
    }
    g_sink = sum;
    return 0;
}

const uint32_t kCodecs[5] = {CODEC_H264, CODEC_H265, CODEC_G711A, CODEC_G711U, CODEC_DATA};
const uint32_t kRates[4] = {8000, 16000, 44100, 3};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int handle = SDR_CreateMediaServices(0);
    if (!handle)
        std::abort();
    SDR_SetDecoderCallback(handle, check, nullptr);
    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t mode = data[at];
        const size_t n = std::min<size_t>(size_t(data[at + 1]) | size_t(data[at + 2]) << 8, size - at - 3);
        const uint8_t *bytes = data + at + 3;
        at += 3 + n;
        // Exact-size copies, so that a read past the end is caught.
        std::vector<uint8_t> buffer;
        if (mode >= 0x80) {
            buffer.assign(bytes, bytes + n);
        } else {
            buffer.assign(MEDIA_HEADER_SIZE + n, 0);
            put_le32(buffer.data() + MH_CODEC, kCodecs[mode % 5]);
            put_le32(buffer.data() + MH_LENGTH, uint32_t(n));
            put_le32(buffer.data() + MH_WORD32, kRates[(mode / 5) % 4]);
            put_le32(buffer.data() + MH_WORD40, 1 + (mode / 20) % 2);
            if (n)
                std::memcpy(buffer.data() + MEDIA_HEADER_SIZE, bytes, n);
        }
        SDR_DecodeStream(handle, buffer.empty() ? nullptr : buffer.data(), int(buffer.size()));
    }
    if (SDR_DestroyMediaServices(handle) != SDR_OK)
        std::abort();
    return 0;
}
