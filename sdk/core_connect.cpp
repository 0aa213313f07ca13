/*
 * Opens TCP connections with an optional time limit and maps errno values to the SDK's result
 * codes. socket_connect_timeout resolves the host and tries each address through connectOne. With
 * a limit, connectOne switches the socket to non-blocking mode and waits in waitConnected, which
 * polls through socket_wait and reads the outcome from SO_ERROR. Failures travel back through each
 * layer in errno, and the caller sees the last one.
 */
#include "core_connect.h"

#include "unique_fd.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace netsdk {

int socket_error_code(int err)
{
    // EAGAIN and EWOULDBLOCK are both tested because they need not share a value on every
    // platform.
    if (err == ETIMEDOUT || err == EAGAIN || err == EWOULDBLOCK)
        return NETSDK_TIMEOUT;
    // For example, ECONNREFUSED becomes -ECONNREFUSED.
    return err > 0 ? -err : -1;
}

int socket_set_blocking(int fd, bool blocking)
{
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return socket_error_code(errno);
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (fcntl(fd, F_SETFL, flags) < 0)
        return socket_error_code(errno);
    return 0;
}

int socket_wait(int fd, short events, int ms)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    for (;;) {
        // A left of -1 is passed to poll when ms is negative, and poll then waits without limit.
        long long left = -1;
        if (ms >= 0) {
            // The time left is measured again on each pass, so a retry after EINTR does not
            // stretch the total wait: with ms 1000 and an interrupt after 300 ms, the next poll
            // gets about 700.
            left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left < 0)
                left = 0;
        }
        pollfd p{fd, events, 0};
        int n = poll(&p, 1, static_cast<int>(left));
        if (n > 0)
            return 0;
        if (n == 0)
            return NETSDK_TIMEOUT;
        if (errno != EINTR)
            return socket_error_code(errno);
    }
}

namespace {

// Waits for the connect in progress; 0 when connected, else the errno value of the failure.
int waitConnected(int fd, int ms)
{
    int rc = socket_wait(fd, POLLOUT, ms);
    // Turns the SDK code back into an errno value so that connectOne can store it in errno.
    if (rc == NETSDK_TIMEOUT)
        return ETIMEDOUT;
    if (rc != 0)
        return -rc;
    // A refused connect also shows as writable on Linux: only SO_ERROR tells the outcome.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) < 0)
        return errno;
    return error;
}

int connectOne(const addrinfo *ai, int ms)
{
    // SOCK_CLOEXEC keeps the socket from being inherited across exec.
    UniqueFd fd(socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol));
    if (!fd.valid())
        return -1;
    int error = 0;
    if (ms < 0) {
        int rc = connect(fd.get(), ai->ai_addr, ai->ai_addrlen);
        // An interrupted blocking connect goes on in the background; calling connect again would fail.
        if (rc < 0 && errno == EINTR)
            error = waitConnected(fd.get(), -1);
        else if (rc < 0)
            error = errno;
    } else {
        if (socket_set_blocking(fd.get(), false) != 0) {
            error = errno;
        } else if (connect(fd.get(), ai->ai_addr, ai->ai_addrlen) < 0) {
            error = errno;
            // An interrupted non-blocking connect also goes on in the background, so it is waited
            // for like EINPROGRESS.
            if (error == EINPROGRESS || error == EINTR)
                error = waitConnected(fd.get(), ms);
        }
    }
    if (error != 0) {
        fd.reset(); // before errno is set: the close must not change it
        errno = error;
        return -1;
    }
    // release hands ownership to the caller, so the UniqueFd does not close the socket.
    return fd.release();
}

} // namespace

int socket_connect_timeout(const char *host, unsigned short port, int ms)
{
    if (!host || !*host) {
        errno = EINVAL;
        return -1;
    }
    char service[8];
    // A port of up to 65535 needs at most five digits and a terminator, which fits in 8 bytes.
    std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    // getaddrinfo failures have codes of their own rather than errno values, so any of them is
    // reported as EHOSTUNREACH.
    if (getaddrinfo(host, service, &hints, &list) != 0 || !list) {
        errno = EHOSTUNREACH;
        return -1;
    }
    int fd = -1;
    int lastError = ECONNREFUSED;
    for (const addrinfo *ai = list; ai; ai = ai->ai_next) {
        fd = connectOne(ai, ms);
        if (fd >= 0)
            break;
        // The errno of each failed address is kept, so the last attempt's failure is what the
        // caller sees.
        lastError = errno;
    }
    freeaddrinfo(list);
    if (fd < 0)
        errno = lastError;
    return fd;
}

} // namespace netsdk
