// The stream acknowledgement as the receive loop reads it, then the frames that follow it on the connection.
// An acknowledgement is accepted exactly when 40 bytes arrive that say they are 40, carry the magic and the
// expected type, and the command hook agrees; only then does its media information reach the handle, and every
// live frame header is built from it. Input: one byte (bit 0: playback, bit 1: the hook refuses), then what the
// camera sends.
#include "stream_feed.h"

#include <cstdlib>
#include <cstring>

using namespace netsdk;

namespace {

struct Expectation {
    const uint8_t *ack = nullptr; // the bytes the camera sent
    int type = 0;
    bool refuse = false;
    int hookCalls = 0;
};
Expectation g_expect;

uint32_t be32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t le32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int onCommand(StreamHandle *, int command, const uint8_t *info, int length)
{
    ++g_expect.hookCalls;
    if (command != g_expect.type || length != STREAM_MEDIA_INFO_SIZE ||
        std::memcmp(info, g_expect.ack + STREAM_MESSAGE_HEAD_SIZE, STREAM_MEDIA_INFO_SIZE) != 0)
        std::abort();
    return g_expect.refuse ? 1 : 0;
}

int onFrame(StreamHandle *, int, int, int type, const void *data, int length, void *)
{
    checkFrameBlock(type, data, length);
    if (type != STREAM_MSG_LIVE_FRAME)
        return 0;
    const auto *header = static_cast<const uint8_t *>(data);
    // Picture size and rate (video) or audio format (audio) come from the acknowledgement's media information.
    const uint8_t *info = g_expect.ack + STREAM_MESSAGE_HEAD_SIZE;
    const uint32_t codec = le32(header + MH_CODEC);
    if ((codec == CODEC_H264 || codec == CODEC_H265) &&
        (le32(header + MH_WORD40) != be32(info + 8) || le32(header + MH_WORD44) != be32(info + 12) ||
         le32(header + MH_WORD48) != be32(info + 16)))
        std::abort();
    if ((codec == CODEC_G711A || codec == CODEC_G711U) &&
        (le32(header + MH_WORD32) != be32(info + 4) || le32(header + MH_WORD36) != info[3] ||
         le32(header + MH_WORD40) != info[2]))
        std::abort();
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FedSocket camera;
    if (size < 1 || !feedSocket(data + 1, size - 1, &camera))
        return 0;
    const bool playback = data[0] & 1;
    const uint8_t *ack = data + 1;
    const size_t sent = size - 1;
    g_expect = {ack, playback ? STREAM_MSG_PLAYBACK_ACK : STREAM_MSG_LIVE_ACK, (data[0] & 2) != 0, 0};

    StreamHandle *h = fuzzStreamHandle(playback, onFrame);
    h->ops.commandHook = onCommand;
    const uint8_t before = 0xa5;
    std::memset(h->mediaInfo, before, sizeof h->mediaInfo);
    h->sock.reset(camera.fd);
    h->run = 1;
    const int result = playback ? _stream_recv_playback_ack(h) : _stream_recv_live_ack(h);

    const bool wellFormed = sent >= STREAM_ACK_SIZE && std::memcmp(ack, "KWVM", 4) == 0 &&
                            be32(ack + 4) == STREAM_ACK_SIZE && ((ack[10] << 8) | ack[11]) == g_expect.type;
    if (g_expect.hookCalls != (wellFormed ? 1 : 0) || (result == 0) != (wellFormed && !g_expect.refuse) ||
        (result != 0 && result != -1))
        std::abort();
    if (result == 0) {
        if (std::memcmp(h->mediaInfo, ack + STREAM_MESSAGE_HEAD_SIZE, STREAM_MEDIA_INFO_SIZE) != 0)
            std::abort();
        readAllFrames(h, playback);
    } else {
        for (uint8_t byte : h->mediaInfo) {
            if (byte != before)
                std::abort();
        }
    }
    h->sock.release(); // closeFed closes it
    closeFed(&camera);
    return 0;
}
