/*
 * Implements the HTTP client's default TCP transport and the timed whole-buffer socket routines.
 * One table for the whole process is filled once under call_once. open makes a connection and its
 * receive buffer in one calloc block, connects through socket_connect_timeout and switches the
 * socket back to blocking mode. read and write wait with socket_wait, then move only what is ready
 * (MSG_DONTWAIT), so no call blocks beyond its limit, and both report through their callback
 * before returning. transferAll repeats the same wait-and-move step until the whole length is
 * done.
 */
#include "core_transport.h"

#include "core_connect.h"
#include "unique_fd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace netsdk {

// The connection and its receive buffer share one allocation, and buffer points just past this
// struct.
struct http_connection {
    http_transport *table = nullptr;
    UniqueFd fd;
    int read_timeout = 0;
    int write_timeout = 0;
    int connect_timeout = 0;
    char *buffer = nullptr;
    int buffer_size = 0;
    // the receive buffer follows
};

namespace {

http_transport g_tcpTransport;
// Guards the filling of g_tcpTransport, so first calls made at the same time from several threads
// do not race.
std::once_flag g_tablesOnce;

void transportTablesInit()
{
    g_tcpTransport.asynchronous = 0;
    g_tcpTransport.connect_timeout = 5000;
    g_tcpTransport.buffer_size = 32768;
    g_tcpTransport.open = tcp_transport_open;
    g_tcpTransport.close = tcp_transport_close;
    g_tcpTransport.set_timeouts = tcp_transport_set_timeouts;
    g_tcpTransport.read = tcp_transport_read;
    g_tcpTransport.write = tcp_transport_write;
    g_tcpTransport.read_timeout = 20000;
    g_tcpTransport.write_timeout = 20000;
}

} // namespace

http_transport *http_default_transport()
{
    std::call_once(g_tablesOnce, transportTablesInit);
    return &g_tcpTransport;
}

void http_transport_set_timeouts(http_transport *table, int connectMs, int readMs, int writeMs)
{
    if (!table)
        return;
    table->connect_timeout = connectMs;
    table->read_timeout = readMs;
    table->write_timeout = writeMs;
}

http_connection *tcp_transport_open(http_transport *table, const char *scheme, const char *host, unsigned short port)
{
    (void)scheme;
    if (!table || !host) {
        errno = EINVAL;
        return nullptr;
    }
    // A buffer size of zero or less falls back to 32768 bytes.
    int size = table->buffer_size > 0 ? table->buffer_size : 32768;
    void *memory = std::calloc(1, sizeof(http_connection) + size);
    if (!memory) {
        errno = ENOMEM;
        return nullptr;
    }
    // Placement new runs UniqueFd's constructor on the calloc'd memory; tcp_transport_close undoes
    // it with an explicit destructor call before free.
    auto *c = new (memory) http_connection;
    c->table = table;
    c->read_timeout = table->read_timeout;
    c->write_timeout = table->write_timeout;
    c->connect_timeout = table->connect_timeout;
    // c + 1 is the first byte after the struct, which is where the receive buffer lives.
    c->buffer = reinterpret_cast<char *>(c + 1);
    c->buffer_size = size;
    c->fd.reset(socket_connect_timeout(host, port, c->connect_timeout));
    if (!c->fd.valid()) {
        // errno is saved because the destructor and free inside tcp_transport_close may overwrite
        // it.
        const int failure = errno;
        tcp_transport_close(c);
        errno = failure; // the caller tells a refused port from a silent one by it
        return nullptr;
    }
    // Blocking mode as the callers expect; the waits below still bound every transfer since each send and
    // receive takes only what is ready (MSG_DONTWAIT).
    socket_set_blocking(c->fd.get(), true);
    return c;
}

void tcp_transport_close(http_connection *connection)
{
    if (!connection)
        return;
    connection->~http_connection(); // closes the socket
    std::free(connection);
}

void tcp_transport_set_timeouts(http_connection *connection, int connectMs, int readMs, int writeMs)
{
    if (!connection)
        return;
    connection->connect_timeout = connectMs;
    connection->read_timeout = readMs;
    connection->write_timeout = writeMs;
}

int tcp_transport_read(http_connection *connection, http_transport_data_cb callback, void *user)
{
    if (!connection || !callback)
        return -1;
    // The loop below runs only while count is 0, meaning poll reported the socket ready; a
    // time-out or failure code skips it and goes straight to the callback.
    int count = socket_wait(connection->fd.get(), POLLIN, connection->read_timeout);
    while (count == 0) {
        // A return of 0 means the peer closed the connection; it leaves the loop with count 0,
        // which the callback receives as error 0.
        ssize_t n = recv(connection->fd.get(), connection->buffer, connection->buffer_size, MSG_DONTWAIT);
        if (n >= 0) {
            count = static_cast<int>(n);
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Readiness without data (a dropped segment's checksum); wait again with the full limit.
            count = socket_wait(connection->fd.get(), POLLIN, connection->read_timeout);
            continue;
        }
        // The code is negative, so it is not 0 and the loop ends with it.
        count = socket_error_code(errno);
    }
    // Passes count both as the error and as the count when it is negative: a time-out calls
    // callback(user, -10060, buffer, -10060), and 512 received bytes call callback(user, 0,
    // buffer, 512).
    callback(user, count < 0 ? count : 0, connection->buffer, count);
    return 0;
}

int tcp_transport_write(http_connection *connection, const void *head, int headLength, const void *body, int bodyLength,
                        http_transport_done_cb callback, void *user)
{
    if (!connection || !callback)
        return -1;
    iovec parts[2];
    int count = 0;
    // Empty parts are left out, so 0 to 2 parts remain; with none, the loop is skipped and the
    // callback gets error 0.
    if (head && headLength > 0)
        parts[count++] = iovec{const_cast<void *>(head), static_cast<size_t>(headLength)};
    if (body && bodyLength > 0)
        parts[count++] = iovec{const_cast<void *>(body), static_cast<size_t>(bodyLength)};
    iovec *next = parts;
    int error = 0;
    while (count > 0) {
        error = socket_wait(connection->fd.get(), POLLOUT, connection->write_timeout);
        if (error != 0)
            break;
        msghdr message{};
        message.msg_iov = next;
        message.msg_iovlen = count;
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE.
        ssize_t sent = sendmsg(connection->fd.get(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            // Goes back to waiting for writability instead of failing the write.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            error = socket_error_code(errno);
            break;
        }
        size_t left = static_cast<size_t>(sent);
        // Skips the parts already sent in full and trims the first partly sent one: with a
        // 100-byte head and a 400-byte body, 250 bytes sent drops the head and leaves the body
        // starting 150 bytes in, with 250 bytes to go.
        while (count > 0 && left >= next->iov_len) {
            left -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0) {
            next->iov_base = static_cast<char *>(next->iov_base) + left;
            next->iov_len -= left;
        }
    }
    // error stays 0 only when every part went out, since each failure leaves the loop through
    // break.
    callback(user, error);
    return 0;
}

namespace {

// Moves length bytes with transfer (one send or recv of what is ready), each wait bounded by ms.
template <typename Transfer> int transferAll(int fd, short events, size_t length, int ms, Transfer transfer)
{
    if (length == 0)
        return 0;
    // Capped at INT_MAX because the total is returned as an int.
    if (length > INT_MAX)
        return -EINVAL;
    size_t total = 0;
    while (total < length) {
        int rc = socket_wait(fd, events, ms);
        if (rc != 0)
            return rc;
        ssize_t n = transfer(total);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return socket_error_code(errno);
        }
        // A closed peer returns 0 even after some bytes were moved, so any partial count is not
        // reported.
        if (n == 0)
            return 0;
        total += static_cast<size_t>(n);
    }
    return static_cast<int>(total);
}

} // namespace

int _socket_send_timeout(int fd, const void *data, size_t length, int flags, int ms)
{
    // A null pointer is accepted only together with a zero length.
    if (!data && length)
        return -EINVAL;
    return transferAll(fd, POLLOUT, length, ms, [&](size_t done) {
        // Each call sends only the rest, starting done bytes into the data.
        return send(fd, static_cast<const char *>(data) + done, length - done, flags | MSG_NOSIGNAL | MSG_DONTWAIT);
    });
}

int _socket_recv_timeout(int fd, void *buffer, size_t length, int flags, int ms)
{
    if (!buffer && length)
        return -EINVAL;
    return transferAll(fd, POLLIN, length, ms, [&](size_t done) {
        return recv(fd, static_cast<char *>(buffer) + done, length - done, flags | MSG_DONTWAIT);
    });
}

} // namespace netsdk
