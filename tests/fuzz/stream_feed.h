// A connected socket whose peer has already sent the fuzz input and closed its sending side, so that the SDK's
// receive code reads it as it would a camera's connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

struct FedSocket {
    int fd = -1;   // the end the code under test reads
    int peer = -1; // kept open until close so that sends from the code under test do not fail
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
