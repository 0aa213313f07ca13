// The live and playback frame readers over a socket carrying arbitrary bytes: every result is one of the
// documented ones, every delivered block is a MediaHeader plus the announced payload, and the reader ends (24)
// when the bytes run out. Input: one byte (bit 0: playback), then what the camera sends.
#include "client_stream.h"

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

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
    // Everything must fit in the socket buffer before the reader starts.
    if (size < 1 || size > 65536)
        return 0;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return 0;
    int buffer = 1 << 20;
    setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    size_t sent = 0;
    while (sent < size - 1) {
        ssize_t n = send(fds[1], data + 1 + sent, size - 1 - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    shutdown(fds[1], SHUT_WR);
    const bool playback = data[0] & 1;
    StreamHandle *h = handle(playback);
    h->sock = fds[0];
    h->run = 1;
    for (int step = 0; step < 10000; ++step) {
        int r = playback ? _stream_recv_playback_frame(h) : _stream_recv_live_frame(h);
        if (r == STREAM_FRAME_RECV_FAILED)
            break;
        if (r != 0 && r != STREAM_FRAME_REFUSED && r != -1)
            std::abort();
    }
    h->sock = -1;
    close(fds[0]);
    close(fds[1]);
    return 0;
}
