// Timed TCP connect and the mapping of socket failures to the SDK's result codes.
#pragma once

// NETSDK_TIMEOUT (-10060): the result of every socket wait of the SDK that ran out of time, under its one name.
#include "netsdk.h"

namespace netsdk {

// The SDK's code for a socket failure: -10060 for ETIMEDOUT, EAGAIN and EWOULDBLOCK, -err for every other errno
// value (never 0: an err of 0 gives -1).
int socket_error_code(int err);

// Waits with poll until fd shows one of events (POLLIN, POLLOUT), an error or a hang-up, at most ms milliseconds
// (< 0: no limit) on the monotonic clock; EINTR is retried with the time left.
// Returns 0 when ready, -10060 when the time ran out, or -errno when poll failed.
int socket_wait(int fd, short events, int ms);

// Resolves host (name or address text) and port with getaddrinfo (stream sockets, any family) and connects to each
// address in the order returned, every attempt bounded by ms milliseconds, until one succeeds.
// Returns the connected socket (close-on-exec), or -1 when the name cannot be resolved or no address could be
// connected; errno then holds the last failure (ETIMEDOUT when a limit ran out).
// ms < 0: an ordinary blocking connect without limit; the socket stays in blocking mode.
// ms >= 0: the socket is returned in non-blocking mode; a caller that wants blocking reads and writes switches it
// back with socket_set_blocking. A refused port fails at once, not after the limit.
// Logs nothing; keeps no state; any thread may call it.
int socket_connect_timeout(const char *host, unsigned short port, int ms);

// Switches O_NONBLOCK off (blocking true) or on. Returns 0 or the SDK code of the failure.
int socket_set_blocking(int fd, bool blocking);

} // namespace netsdk
