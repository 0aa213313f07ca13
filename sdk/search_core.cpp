#include "search_core.h"

#include "core_connect.h"
#include "sdk_log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <sys/socket.h>

namespace netsdk {

namespace {

using Clock = std::chrono::steady_clock;

// Enough for a full /24 answering at the same moment; without CAP_NET_ADMIN the kernel caps it at rmem_max.
constexpr int kReceiveBufferBytes = 4 << 20;

// Rounded up, so that a wait never ends just before its deadline and spins.
int remainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
}

ip_mreq membership(const CoreSearch *core)
{
    ip_mreq request{};
    inet_pton(AF_INET, core->group, &request.imr_multiaddr);
    request.imr_interface.s_addr = htonl(core->localAddress);
    return request;
}

bool openSocket(CoreSearch *core)
{
    static const char kName[] = "CORE_SEARCH_Init";
    core->socket.reset(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const int fd = core->socket.get();
    if (fd < 0) {
        NETSDK_LOG_RESULT(kName, 1, errno);
        return false;
    }
    int on = 1;
    int off = 0;
    int ttl = 1;
    int size = kReceiveBufferBytes;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        NETSDK_LOG_RESULT(kName, 2, errno);
        return false;
    }
    // The forced size needs CAP_NET_ADMIN; the plain one is capped by the kernel. Neither is fatal.
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);

    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(core->port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        NETSDK_LOG_RESULT(kName, 3, errno);
        return false;
    }
    ip_mreq join = membership(core);
    if (::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof off) != 0 ||
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &off, sizeof off) != 0 ||
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0) {
        NETSDK_LOG_RESULT(kName, 4, errno);
        return false;
    }
    if (core->localAddress != 0 &&
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &join.imr_interface, sizeof join.imr_interface) != 0) {
        NETSDK_LOG_RESULT(kName, 5, errno);
        return false;
    }
    if (::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) != 0) {
        NETSDK_LOG_RESULT(kName, 6, errno);
        return false;
    }
    return true;
}

} // namespace

CoreSearch *CORE_SEARCH_Init(uint32_t localAddress)
{
    CoreSearch *core = new (std::nothrow) CoreSearch;
    if (!core) {
        sdk_log_line("CORE_SEARCH_Init", 7, "Out of memory");
        return nullptr;
    }
    core->localAddress = localAddress;
    std::strcpy(core->group, NETSDK_SEARCH_GROUP);
    core->port = SEARCH_PORT;
    if (!openSocket(core)) {
        delete core;
        return nullptr;
    }
    return core;
}

void CORE_SEARCH_SetCallback(CoreSearch *core, SearchRequestMaker maker, SearchReplyHandler handler, void *owner)
{
    if (!core)
        return;
    core->maker = maker;
    core->handler = handler;
    core->owner = owner;
}

int CORE_SEARCH_SendDataPack(CoreSearch *core, int kind, const void *argument)
{
    static const char kName[] = "_SEARCH_SendSearchPack";
    if (!core || !core->maker) {
        NETSDK_LOG_NULL(kName, 1);
        return -1;
    }
    int length = core->maker(core->owner, kind, argument, core->request, sizeof core->request);
    if (length < 0)
        return -1;
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(static_cast<uint16_t>(core->port));
    if (inet_pton(AF_INET, core->group, &group.sin_addr) != 1) {
        NETSDK_LOG_RESULT(kName, 2, 0);
        return -1;
    }
    if (socket_wait(core->socket.get(), POLLOUT, SEARCH_SEND_WAIT_MS) != 0)
        return -1;
    ssize_t sent;
    do {
        sent = ::sendto(core->socket.get(), core->request, static_cast<size_t>(length), MSG_NOSIGNAL,
                        reinterpret_cast<sockaddr *>(&group), sizeof group);
    } while (sent < 0 && errno == EINTR);
    if (sent != length) {
        NETSDK_LOG_RESULT(kName, 3, sent < 0 ? errno : 0);
        return -1;
    }
    return 0;
}

int CORE_SEARCH_RecvDataPack(CoreSearch *core)
{
    const size_t room = sizeof core->receive - 1;
    for (;;) {
        // MSG_TRUNC reports the datagram's real length, so one longer than the buffer is seen and dropped.
        ssize_t n = ::recv(core->socket.get(), core->receive, room, MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return 0;
            return -errno;
        }
        if (n == 0 || static_cast<size_t>(n) > room)
            return -2;
        core->receive[n] = '\0';
        return static_cast<int>(n);
    }
}

int CORE_SEARCH_Start(CoreSearch *core, int seconds)
{
    if (!core)
        return 0;
    auto deadline = Clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 0);
    // Answers that arrived in time may still be queued when it is up (the handler can be slower than they come):
    // they are taken, but no more than the limit, so that a stream that never stops cannot keep the wait going.
    int late = 0;
    for (;;) {
        const bool inTime = Clock::now() < deadline;
        if (!inTime && late++ >= SEARCH_DRAIN_LIMIT)
            break;
        int n = CORE_SEARCH_RecvDataPack(core);
        if (n > 0) {
            if (core->handler && core->handler(core->owner, core->receive, static_cast<size_t>(n)) > 0)
                break;
            continue;
        }
        if (n == -2)
            continue;
        if (n < 0) {
            NETSDK_LOG_RESULT("_SEARCH_ReadMessage", 1, -n);
            break;
        }
        if (!inTime)
            break;
        int ready = socket_wait(core->socket.get(), POLLIN, remainingMs(deadline));
        if (ready != 0 && ready != NETSDK_TIMEOUT) {
            NETSDK_LOG_RESULT("_SEARCH_ReadMessage", 2, -ready);
            break;
        }
    }
    return 0;
}

int CORE_SEARCH_Exit(CoreSearch *core)
{
    if (!core)
        return 0;
    if (core->socket.valid()) {
        ip_mreq leave = membership(core);
        ::setsockopt(core->socket.get(), IPPROTO_IP, IP_DROP_MEMBERSHIP, &leave, sizeof leave);
    }
    delete core; // closes the socket
    return 0;
}

} // namespace netsdk
