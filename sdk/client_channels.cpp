/*
 * Opens, writes to and closes the intercom and OSD-refresh side channels. A handle is a heap
 * ChannelCell that owns one connected socket. openChannel creates it using the connect limit in
 * force at that moment. sendOnce waits up to the send limit for writability and then makes a
 * single non-blocking send. closeChannel deletes the cell. The public functions differ only in the
 * name they log and the port they dial.
 */
#include "client_channels.h"

#include "channel_limits.h"
#include "core_connect.h"
#include "sdk_log.h"
#include "unique_fd.h"

#include <cerrno>
#include <new>
#include <poll.h>
#include <sys/socket.h>

namespace netsdk {

namespace {

struct ChannelCell {
    UniqueFd socket;
};

// The name serves only the log; the number logged with it tells which check failed: 1 for a null
// address, 2 for no memory, 3 for a failed connect.
ChannelHandle openChannel(const char *name, const char *address, unsigned short port)
{
    if (!address) {
        NETSDK_LOG_NULL(name, 1);
        return nullptr;
    }
    ChannelCell *cell = new (std::nothrow) ChannelCell;
    if (!cell) {
        NETSDK_LOG_NULL(name, 2);
        return nullptr;
    }
    // The limit is read afresh at each open, so a channel_set_limits call affects only channels
    // opened after it.
    cell->socket.reset(socket_connect_timeout(address, port, channel_limits().channelConnectMs));
    if (!cell->socket.valid()) {
        NETSDK_LOG_RESULT(name, 3, -1);
        delete cell;
        return nullptr;
    }
    return cell;
}

// One send whose count is the result; a full socket buffer gives 0 after the wait.
int sendOnce(const char *name, ChannelHandle channel, const void *data, int length)
{
    // Null data with length 0 passes this check and ends as 0 below; null data with a positive
    // length counts as a null error.
    if (!channel || (!data && length > 0)) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    if (length < 0) {
        NETSDK_LOG_RESULT(name, 2, length);
        return -1;
    }
    if (length == 0)
        return 0;
    const int fd = static_cast<ChannelCell *>(channel)->socket.get();
    // A wait that timed out counts as nothing sent (0); any other non-zero result of the wait is
    // returned unchanged.
    int rc = socket_wait(fd, POLLOUT, channel_limits().channelSendWaitMs);
    if (rc == NETSDK_TIMEOUT)
        return 0;
    if (rc != 0)
        return rc;
    for (;;) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, so the failure comes back as
        // -EPIPE; MSG_DONTWAIT keeps the send itself from blocking after the wait.
        ssize_t n = send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            return static_cast<int>(n);
        // An interrupted send is retried at once, without a new wait.
        if (n < 0 && errno == EINTR)
            continue;
        // Writable but nothing taken: the buffer filled up between the wait and the send, as good as a time-out.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        // A send that took 0 bytes of a positive length is reported as a closed connection.
        return n < 0 ? -errno : -EPIPE;
    }
}

int closeChannel(const char *name, ChannelHandle channel)
{
    if (!channel) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    delete static_cast<ChannelCell *>(channel); // closes the socket
    return 0;
}

} // namespace

ChannelHandle CLIENT_INTERCOM_Called(const char *address)
{
    return openChannel("CLIENT_INTERCOM_Called", address, INTERCOM_PORT);
}

int CLIENT_INTERCOM_Send(ChannelHandle channel, const void *data, int length)
{
    return sendOnce("CLIENT_INTERCOM_Send", channel, data, length);
}

int CLIENT_INTERCOM_HungUp(ChannelHandle channel)
{
    return closeChannel("CLIENT_INTERCOM_HungUp", channel);
}

ChannelHandle CLIENT_OSDREFRESH_Start(const char *address)
{
    return openChannel("CLIENT_OSDREFRESH_Start", address, OSD_REFRESH_PORT);
}

int CLIENT_OSDREFRESH_Send(ChannelHandle channel, const OsdRefreshRecord *record)
{
    if (!record) {
        NETSDK_LOG_NULL("CLIENT_OSDREFRESH_Send", 3);
        return -1;
    }
    // The whole record goes out in a single send; a partial count is returned as it is, not
    // completed.
    return sendOnce("CLIENT_OSDREFRESH_Send", channel, record->bytes, static_cast<int>(sizeof record->bytes));
}

int CLIENT_OSDREFRESH_Stop(ChannelHandle channel)
{
    return closeChannel("CLIENT_OSDREFRESH_Stop", channel);
}

} // namespace netsdk
