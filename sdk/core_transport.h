// The blocking TCP transport of the HTTP client and the timed whole-buffer socket routines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netsdk {

struct http_transport;
struct http_connection; // opaque; made by the table's open operation, released only by its close operation

// Data callback of read: error 0 with count > 0 bytes in buffer, error 0 with count 0 when the peer closed the
// connection, or a negative error (-10060 time-out, -errno socket failure) with count equal to the error.
// The buffer belongs to the connection and is valid only during the call.
typedef void (*http_transport_data_cb)(void *user, int error, const char *buffer, int count);
// Done callback of write: error 0 when every byte went out, else -10060 (a wait ran out) or -errno.
typedef void (*http_transport_done_cb)(void *user, int error);

// Table of transport operations shared by all HTTP sessions. The default table is filled once and lives until the
// process ends. A test may copy it and change the limits of the copy, or change the default table's limits with
// http_transport_set_timeouts before any request runs.
struct http_transport {
    int32_t asynchronous;    // 0: read and write call their callback before they return (the only kind supported)
    int32_t connect_timeout; // ms, given to socket_connect_timeout; 5000
    int32_t buffer_size;     // bytes of each connection's receive buffer; 32768
    // Null when no connection was made, with errno holding why (the HTTP session keeps the SDK's code of it for
    // http_session_connect_error): ETIMEDOUT the connect limit ran out, ECONNREFUSED nothing listens at the port.
    http_connection *(*open)(http_transport *table, const char *scheme, const char *host, unsigned short port);
    void (*close)(http_connection *connection);
    void (*set_timeouts)(http_connection *connection, int connectMs, int readMs, int writeMs);
    int (*read)(http_connection *connection, http_transport_data_cb callback, void *user);
    int (*write)(http_connection *connection, const void *head, int headLength, const void *body, int bodyLength,
                 http_transport_done_cb callback, void *user);
    int32_t read_timeout;  // ms given to each new connection for every wait for readability; 20000; < 0: no limit
    int32_t write_timeout; // ms given to each new connection for every wait for writability; 20000; < 0: no limit
};

// The blocking TCP transport table. The first call from any thread fills it exactly once; every call returns the
// same table.
http_transport *http_default_transport();

// Sets the connect, read and write limits (ms) that connections opened later through table get. Not for use while
// requests through the table are running on other threads.
void http_transport_set_timeouts(http_transport *table, int connectMs, int readMs, int writeMs);

// Opens a connection to host:port with the table's connect limit; the socket is in blocking mode afterwards.
// The scheme is accepted and not used. Returns null when the connect fails, errno then holding the connect's failure
// as socket_connect_timeout left it (ETIMEDOUT when the limit ran out), or when memory runs out (ENOMEM) or an
// argument is null (EINVAL).
http_connection *tcp_transport_open(http_transport *table, const char *scheme, const char *host, unsigned short port);
// Closes the socket if one is open, then frees the connection. Null is ignored.
void tcp_transport_close(http_connection *connection);
// Stores the three limits of this connection (ms; negative: no limit).
void tcp_transport_set_timeouts(http_connection *connection, int connectMs, int readMs, int writeMs);
// Waits up to the read limit for data, receives at most the buffer size once and calls the callback exactly once
// (see http_transport_data_cb). Returns 0 (-1 without a callback only for a null connection or callback).
int tcp_transport_read(http_connection *connection, http_transport_data_cb callback, void *user);
// Sends head and then body (body skipped when bodyLength <= 0) until every byte is out; each wait for writability
// is bounded by the write limit. Calls the callback exactly once and returns 0 (-1 without a callback only for a
// null connection or callback).
int tcp_transport_write(http_connection *connection, const void *head, int headLength, const void *body, int bodyLength,
                        http_transport_done_cb callback, void *user);

// Whole-buffer routines for any connected socket (blocking or not). Every send passes MSG_NOSIGNAL; every wait is
// a poll bounded by ms (the limit applies to each wait, not to the whole transfer; ms < 0: no limit).
// Return the whole length once all of it was transferred; 0 at once for length 0; 0 when the peer closed the
// connection before all bytes arrived (receive); -10060 when a wait ran out; -errno for a failed socket call.
// flags are passed on to send/recv (MSG_NOSIGNAL and MSG_DONTWAIT are added).
int _socket_send_timeout(int fd, const void *data, size_t length, int flags, int ms);
int _socket_recv_timeout(int fd, void *buffer, size_t length, int flags, int ms);

} // namespace netsdk
