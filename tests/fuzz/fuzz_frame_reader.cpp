// The live and playback frame readers over a socket carrying arbitrary bytes: every result is one of the
// documented ones, every delivered block is a MediaHeader plus the announced payload, and the reader ends (24)
// when the bytes run out. Input: one byte (bit 0: playback), then what the camera sends.
#include "client_stream.h"
#include "socket_feed.h"

#include <cstdlib>
#include <cstring>

using namespace netsdk;

namespace {

int onFrame(StreamHandle *, int, int, int type, const void *data, int length, void *)
{
    if (length < MEDIA_HEADER_SIZE || length > STREAM_BUFFER_SIZE || (type != 2 && type != 6))
        std::abort();
    uint32_t announced;
    std::memcpy(&announced, static_cast<const uint8_t *>(data) + MH_LENGTH, 4);
    if (announced != uint32_t(length - MEDIA_HEADER_SIZE))
        std::abort();
    return 0;
}

StreamHandle *handle(bool playback)
{
    static StreamHandle *live = nullptr, *recorded = nullptr;
    StreamHandle *&h = playback ? recorded : live;
    if (!h) {
        h = CORE_STREAM_Create("127.0.0.1", 1, 0, 0);
        if (!h || stream_install(h, onFrame, nullptr, nullptr, 0, playback ? 1 : 0) != 0)
            std::abort();
        const uint8_t info[STREAM_MEDIA_INFO_SIZE] = {0, 0, 1, 16, 0, 0, 0x1f, 0x40};
        std::memcpy(h->mediaInfo, info, sizeof info);
    }
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FedSocket camera;
    if (size < 1 || !feedSocket(data + 1, size - 1, &camera))
        return 0;
    const bool playback = data[0] & 1;
    StreamHandle *h = handle(playback);
    h->sock = camera.fd;
    h->run = 1;
    for (int step = 0; step < 10000; ++step) {
        int r = playback ? _stream_recv_playback_frame(h) : _stream_recv_live_frame(h);
        if (r == STREAM_FRAME_RECV_FAILED)
            break;
        if (r != 0 && r != STREAM_FRAME_REFUSED && r != -1)
            std::abort();
    }
    h->sock = -1;
    closeFed(&camera);
    return 0;
}
