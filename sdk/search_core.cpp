#include "search_core.h"

#include "core_connect.h"
#include "sdk_log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <linux/sock_diag.h>
#include <mutex>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <system_error>
#include <thread>

namespace netsdk {

namespace {

using Clock = std::chrono::steady_clock;

// Enough for a full /24 answering at the same moment; without CAP_NET_ADMIN the kernel caps it at rmem_max.
constexpr int kReceiveBufferBytes = 4 << 20;
// How often a reader waiting for datagrams looks whether the handler has ended the wait or caught up.
constexpr int kStopCheckMs = 20;
// Less than the kernel charges the receive buffer for the smallest datagram (its bookkeeping alone takes more): a
// full buffer holds fewer datagrams than its size over this.
constexpr int kLeastDatagramCharge = 512;

std::atomic<int> receiveBufferCap{0};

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
    const int cap = receiveBufferCap.load();
    int size = cap > 0 ? std::min(cap, kReceiveBufferBytes) : kReceiveBufferBytes;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        NETSDK_LOG_RESULT(kName, 2, errno);
        return false;
    }
    // The forced size needs CAP_NET_ADMIN; the plain one is capped by the kernel. Neither is fatal: the reader
    // thread keeps the buffer from filling, and what the kernel drops all the same is counted.
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    socklen_t length = sizeof core->receiveBytes;
    ::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &core->receiveBytes, &length);
    ::setsockopt(fd, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);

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

// The drop count comes with each datagram only when drops happened before it was queued: those at the end of a
// burst show only in the socket's own counter, read once the reader stops.
void readDropCounter(CoreSearch *core)
{
    uint32_t memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    if (::getsockopt(core->socket.get(), SOL_SOCKET, SO_MEMINFO, memory, &length) == 0 &&
        length > SK_MEMINFO_DROPS * sizeof memory[0])
        core->dropsSeen = std::max(core->dropsSeen, memory[SK_MEMINFO_DROPS]);
}

void noteDropCount(CoreSearch *core, msghdr *message)
{
    for (cmsghdr *part = CMSG_FIRSTHDR(message); part; part = CMSG_NXTHDR(message, part)) {
        if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SO_RXQ_OVFL) {
            uint32_t count = 0;
            std::memcpy(&count, CMSG_DATA(part), sizeof count);
            core->dropsSeen = std::max(core->dropsSeen, count);
        }
    }
}

// Between the reader thread, which takes datagrams off the socket, and the calling thread, which hands them on.
struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived; // a datagram was queued, or the reader stopped
    std::condition_variable taken;   // the queue has room, or the caller stopped taking
    std::deque<std::string> datagrams;
    bool stop = false; // the caller takes nothing more
    bool done = false; // the reader has stopped
    uint32_t skipped = 0;
    uint32_t unread = 0;           // left at the socket when a flood outlasted the wait
    std::atomic<int> unhandled{0}; // queued or being handled
};

// Takes what still waits at the socket, handing none of it on, and counts it: the search reports it with the
// datagrams the kernel dropped. A flood that keeps coming ends at what a full buffer holds.
uint32_t countUnread(CoreSearch *core)
{
    const uint32_t most = static_cast<uint32_t>(std::max(core->receiveBytes, 0) / kLeastDatagramCharge) + 1;
    uint32_t unread = 0;
    while (unread < most) {
        const int n = CORE_SEARCH_RecvDataPack(core);
        if (n <= 0 && n != -2)
            break;
        ++unread;
    }
    return unread;
}

void readUntil(CoreSearch *core, Clock::time_point deadline, Inbox *inbox)
{
    uint32_t skipped = 0;
    uint32_t unread = 0;
    int late = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(inbox->mutex);
            inbox->taken.wait(lock, [inbox] { return inbox->stop || inbox->datagrams.size() < SEARCH_QUEUE_LIMIT; });
            if (inbox->stop)
                break;
        }
        const bool inTime = Clock::now() < deadline;
        if (!inTime && late >= SEARCH_DRAIN_LIMIT) {
            unread = countUnread(core);
            break;
        }
        const int n = CORE_SEARCH_RecvDataPack(core);
        if (n > 0 || n == -2)
            late += inTime ? 0 : 1;
        if (n > 0) {
            std::lock_guard<std::mutex> lock(inbox->mutex);
            inbox->datagrams.emplace_back(core->receive, static_cast<size_t>(n));
            ++inbox->unhandled;
            inbox->arrived.notify_one();
            continue;
        }
        if (n == -2) {
            ++skipped;
            continue;
        }
        if (n < 0) {
            NETSDK_LOG_RESULT("_SEARCH_ReadMessage", 1, -n);
            break;
        }
        // Once the time is up, datagrams taken in time that still wait for the handler keep the wait going, as
        // they would if they still waited at the socket.
        if (!inTime && inbox->unhandled == 0)
            break;
        const int ready = socket_wait(core->socket.get(), POLLIN,
                                      inTime ? std::min(remainingMs(deadline), kStopCheckMs) : kStopCheckMs);
        if (ready != 0 && ready != NETSDK_TIMEOUT) {
            NETSDK_LOG_RESULT("_SEARCH_ReadMessage", 2, -ready);
            break;
        }
    }
    readDropCounter(core);
    std::lock_guard<std::mutex> lock(inbox->mutex);
    inbox->skipped = skipped;
    inbox->unread = unread;
    inbox->done = true;
    inbox->arrived.notify_one();
}

} // namespace

void search_core_cap_receive_buffer(int bytes)
{
    receiveBufferCap.store(bytes > 0 ? bytes : 0);
}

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
        iovec data{core->receive, room};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(uint32_t))];
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // MSG_TRUNC reports the datagram's real length, so one longer than the buffer is seen and dropped.
        ssize_t n = ::recvmsg(core->socket.get(), &message, MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return 0;
            return -errno;
        }
        noteDropCount(core, &message);
        if (n == 0 || static_cast<size_t>(n) > room)
            return -2;
        core->receive[n] = '\0';
        return static_cast<int>(n);
    }
}

int CORE_SEARCH_Start(CoreSearch *core, int seconds)
{
    static const char kName[] = "_SEARCH_ReadMessage";
    if (!core)
        return 0;
    core->dropped = 0;
    core->skipped = 0;
    const uint32_t dropsBefore = core->dropsSeen;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 0);
    // A handler slower than the answers come (the batch program adds a table row for each) must not leave them in
    // the socket's buffer, which a process without CAP_NET_ADMIN cannot enlarge: a thread of its own reads them.
    Inbox inbox;
    std::thread reader;
    try {
        reader = std::thread(readUntil, core, deadline, &inbox);
    } catch (const std::system_error &error) {
        NETSDK_LOG_RESULT(kName, 5, error.code().value());
        return 0;
    }
    std::deque<std::string> batch;
    bool ended = false;
    while (!ended) {
        {
            std::unique_lock<std::mutex> lock(inbox.mutex);
            inbox.arrived.wait(lock, [&inbox] { return inbox.done || !inbox.datagrams.empty(); });
            if (inbox.datagrams.empty())
                break;
            batch.swap(inbox.datagrams);
        }
        inbox.taken.notify_one();
        for (const std::string &datagram : batch) {
            const int result = core->handler ? core->handler(core->owner, datagram.c_str(), datagram.size()) : 0;
            --inbox.unhandled;
            if (result > 0) {
                ended = true;
                break;
            }
            if (result < 0)
                ++core->skipped;
        }
        batch.clear();
    }
    {
        std::lock_guard<std::mutex> lock(inbox.mutex);
        inbox.stop = true;
    }
    inbox.taken.notify_one();
    reader.join();
    core->skipped += inbox.skipped;
    const uint32_t overflowed = core->dropsSeen - dropsBefore;
    core->dropped = overflowed + inbox.unread;
    // Once per wait, whatever a peer on the group sends.
    if (core->skipped > 0)
        sdk_log_line(kName, 3, "%u datagrams skipped: not replies to this client, or unreadable", core->skipped);
    if (overflowed > 0)
        sdk_log_line(kName, 4, "%u datagrams dropped: the receive buffer (%d bytes) was full", overflowed,
                     core->receiveBytes);
    if (inbox.unread > 0)
        sdk_log_line(kName, 6, "%u datagrams dropped: left unread once %d had come after the wait", inbox.unread,
                     SEARCH_DRAIN_LIMIT);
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
