// The stream client's readers over a socket whose peer has already sent the fuzz input and closed its sending
// side, so that they read it as they would a camera's connection.
#pragma once

#include "sdk/client_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

struct FedSocket {
    int fd = -1;   // the end the code under test reads
    int peer = -1; // kept open until closeFed, so that sends of the code under test do not fail
};

// Everything must fit in the socket buffers at once: size at most 65536 bytes.
inline bool feedSocket(const uint8_t *data, size_t size, FedSocket *s)
{
    int fds[2];
    if (size > 65536 || socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return false;
    int buffer = 1 << 20;
    setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    size_t sent = 0;
    while (sent < size) {
        ssize_t n = send(fds[1], data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    shutdown(fds[1], SHUT_WR);
    s->fd = fds[0];
    s->peer = fds[1];
    return true;
}

inline void closeFed(FedSocket *s)
{
    close(s->fd);
    close(s->peer);
    s->fd = s->peer = -1;
}

// One handle per kind (live, playback) for the whole run: its frame buffer is 2 MiB. Never connected.
inline StreamHandle *fuzzStreamHandle(bool playback, StreamDataCallback onFrame)
{
    static StreamHandle *handles[2] = {};
    StreamHandle *&h = handles[playback ? 1 : 0];
    if (!h) {
        h = netsdk::CORE_STREAM_Create("127.0.0.1", 1, 0, 0);
        if (!h || netsdk::stream_install(h, onFrame, nullptr, nullptr, 0, playback ? 1 : 0) != 0)
            std::abort();
    }
    return h;
}

// A delivered block is a MediaHeader plus the payload it announces, of a frame type.
inline void checkFrameBlock(int type, const void *data, int length)
{
    if (length < netsdk::MEDIA_HEADER_SIZE || length > netsdk::STREAM_BUFFER_SIZE ||
        (type != netsdk::STREAM_MSG_LIVE_FRAME && type != netsdk::STREAM_MSG_PLAYBACK_FRAME))
        std::abort();
    uint32_t announced;
    std::memcpy(&announced, static_cast<const uint8_t *>(data) + netsdk::MH_LENGTH, 4);
    if (announced != uint32_t(length - netsdk::MEDIA_HEADER_SIZE))
        std::abort();
}

// Reads frames until the bytes run out (24); every other result must be one of the documented ones.
inline void readAllFrames(StreamHandle *h, bool playback)
{
    for (int step = 0; step < 10000; ++step) {
        int r = playback ? netsdk::_stream_recv_playback_frame(h) : netsdk::_stream_recv_live_frame(h);
        if (r == STREAM_FRAME_RECV_FAILED)
            return;
        if (r != 0 && r != STREAM_FRAME_REFUSED && r != -1)
            std::abort();
    }
}
