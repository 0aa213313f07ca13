// The live and playback frame readers over a socket carrying arbitrary bytes: every result is one of the
// documented ones, every delivered block is a MediaHeader plus the announced payload, and the reader ends (24)
// when the bytes run out. Input: one byte (bit 0: playback), then what the camera sends.
#include "stream_feed.h"

#include <cstring>

using namespace netsdk;

namespace {

int onFrame(StreamHandle *, int, int, int type, const void *data, int length, void *)
{
    checkFrameBlock(type, data, length);
    return 0;
}

StreamHandle *handle(bool playback)
{
    StreamHandle *h = fuzzStreamHandle(playback, onFrame);
    const uint8_t info[STREAM_MEDIA_INFO_SIZE] = {0, 0, 1, 16, 0, 0, 0x1f, 0x40};
    std::memcpy(h->mediaInfo, info, sizeof info);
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
    h->sock.reset(camera.fd);
    h->run = 1;
    readAllFrames(h, playback);
    h->sock.release(); // closeFed closes it
    closeFed(&camera);
    return 0;
}
