// Send and receive loop of the search socket layer, driven over a local datagram socket pair (no network), and its
// drop count over loopback UDP in the test's own network namespace.
#include "sdk/search_client.h"
#include "sdk/search_core.h"
#include "stdout_capture.h"
#include "udp_counters.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace netsdk;

namespace {

struct Received {
    QList<QByteArray> datagrams;
    int stopAt = -1;    // handler result 1 at this datagram
    int handlingUs = 0; // time the handler takes for each datagram
};

int record(void *owner, const char *data, size_t length)
{
    Received *r = static_cast<Received *>(owner);
    if (data[length] != '\0')
        return 1; // the loop must terminate every datagram
    if (r->handlingUs > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(r->handlingUs));
    r->datagrams << QByteArray(data, int(length));
    return r->datagrams.size() - 1 == r->stopAt ? 1 : (r->datagrams.size() % 2 ? -1 : 0);
}

// A socket layer whose socket is one end of a local datagram pair; the other end is returned.
CoreSearch *localCore(int *peer)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0)
        return nullptr;
    int big = 1 << 20;
    ::setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    CoreSearch *core = new CoreSearch;
    core->socket.reset(fds[0]);
    std::strcpy(core->group, NETSDK_SEARCH_GROUP);
    core->port = SEARCH_PORT;
    *peer = fds[1];
    return core;
}

void enlargeSendBuffer(int fd)
{
    int big = 8 << 20;
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &big, sizeof big) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
}

// Queues up to count numbered datagrams at fd, as many as its send buffer (made as large as allowed) takes.
int putBurst(int fd, int count)
{
    enlargeSendBuffer(fd);
    for (int i = 0; i < count; ++i) {
        const QByteArray datagram = "answer " + QByteArray::number(i);
        if (::send(fd, datagram.constData(), size_t(datagram.size()), MSG_NOSIGNAL | MSG_DONTWAIT) != datagram.size())
            return i;
    }
    return count;
}

void put(int fd, const QByteArray &datagram)
{
    QVERIFY(::send(fd, datagram.constData(), size_t(datagram.size()), MSG_NOSIGNAL) == datagram.size());
}

// net.core.rmem_max of a stock host: the most a process without CAP_NET_ADMIN can ask for.
const int kStockReceiveBufferMax = 212992;

// An answer-sized datagram (camera answers are about a kilobyte) that begins with its name.
QByteArray answer(const QByteArray &name)
{
    return (name + ' ').leftJustified(1000, 'a');
}

// Sends datagrams to the search port on loopback.
struct LoopbackSender {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);

    ~LoopbackSender()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool send(const QByteArray &datagram) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(SEARCH_PORT);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::sendto(fd, datagram.constData(), size_t(datagram.size()), MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr *>(&to), sizeof to) == datagram.size();
    }
};

struct Handled {
    QList<QByteArray> names;
    int handlingUs = 0;
    std::atomic<bool> begun{false};
};

int handle(void *owner, const char *data, size_t length)
{
    Handled *handled = static_cast<Handled *>(owner);
    handled->begun = true;
    if (handled->handlingUs > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(handled->handlingUs));
    handled->names << QByteArray(data, int(length)).split(' ').value(0);
    return 0;
}

} // namespace

class TestSearchCore : public QObject
{
    Q_OBJECT

private slots:
    void drainsAndSkipsOversized();
    void handlerEndsWait();
    void queuedWhenTheWaitEndsAllTaken_data();
    void queuedWhenTheWaitEndsAllTaken();
    void streamDoesNotStretchWait();
    void answersWaitingForHandlerKeepWaitGoing();
    void zeroSecondsReturnsAtOnce();
    void unsentRequestFailsOperation();
    void lostDatagramsCountedExactly_data();
    void lostDatagramsCountedExactly();
    void floodPastTheWaitCounted();
    void foreignDatagramsLoggedOnce();
};

void TestSearchCore::drainsAndSkipsOversized()
{
    int peer = -1;
    CoreSearch *core = localCore(&peer);
    QVERIFY(core);
    Received received;
    CORE_SEARCH_SetCallback(core, nullptr, record, &received);
    put(peer, "first");
    put(peer, QByteArray(SEARCH_BUFFER_SIZE, 'x'));     // one byte more than the loop takes: dropped whole
    put(peer, QByteArray(SEARCH_BUFFER_SIZE - 1, 'y')); // the largest that is taken
    put(peer, "last");
    QCOMPARE(CORE_SEARCH_Start(core, 1), 0);
    QCOMPARE(received.datagrams.size(), 3);
    QCOMPARE(received.datagrams[0], QByteArray("first"));
    QCOMPARE(received.datagrams[1], QByteArray(SEARCH_BUFFER_SIZE - 1, 'y'));
    QCOMPARE(received.datagrams[2], QByteArray("last"));
    ::close(peer);
    CORE_SEARCH_Exit(core);
}

void TestSearchCore::handlerEndsWait()
{
    int peer = -1;
    CoreSearch *core = localCore(&peer);
    QVERIFY(core);
    Received received;
    received.stopAt = 2;
    CORE_SEARCH_SetCallback(core, nullptr, record, &received);
    for (int i = 0; i < 5; ++i)
        put(peer, QByteArray::number(i));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(CORE_SEARCH_Start(core, 30), 0);
    QVERIFY(clock.elapsed() < 20000);
    QCOMPARE(received.datagrams.size(), 3); // results -1 and 0 go on, 1 ends the wait
    ::close(peer);
    CORE_SEARCH_Exit(core);
}

void TestSearchCore::queuedWhenTheWaitEndsAllTaken_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("handlingMs"); // for the whole burst

    // Nothing is read before the wait is over.
    QTest::newRow("no wait") << 0 << 0;
    // Handling the answers takes longer than the wait: most are still queued when it ends.
    QTest::newRow("slow handler") << 1 << 2500;
}

void TestSearchCore::queuedWhenTheWaitEndsAllTaken()
{
    QFETCH(int, seconds);
    QFETCH(int, handlingMs);
    int peer = -1;
    CoreSearch *core = localCore(&peer);
    QVERIFY(core);
    // A segment's answers, as many as fit (a thousand when the buffer can be enlarged).
    const int burst = putBurst(peer, 1000);
    QVERIFY2(burst >= 200, qPrintable(QStringLiteral("only %1 datagrams could be queued").arg(burst)));
    Received received;
    received.handlingUs = handlingMs * 1000 / burst;
    CORE_SEARCH_SetCallback(core, nullptr, record, &received);
    QCOMPARE(CORE_SEARCH_Start(core, seconds), 0);
    QCOMPARE(received.datagrams.size(), burst);
    QCOMPARE(received.datagrams.last(), "answer " + QByteArray::number(burst - 1));
    ::close(peer);
    CORE_SEARCH_Exit(core);
}

void TestSearchCore::streamDoesNotStretchWait()
{
    int peer = -1;
    CoreSearch *core = localCore(&peer);
    QVERIFY(core);
    Received received;
    received.handlingUs = 100;
    CORE_SEARCH_SetCallback(core, nullptr, record, &received);
    std::atomic<bool> done{false};
    // Datagrams arrive faster than they are taken, so one is always waiting, also once the wait is over. The flood
    // ends after a minute, as a wait that it stretched would.
    std::thread writer([&] {
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 60000)
            ::send(peer, "foreign", 7, MSG_NOSIGNAL | MSG_DONTWAIT);
    });
    QElapsedTimer clock;
    clock.start();
    CORE_SEARCH_Start(core, 1);
    const qint64 elapsed = clock.elapsed();
    done = true;
    writer.join();
    // Half the flood's minute: the datagrams still taken after the wait take under half a second on a quiet machine,
    // a few seconds on a loaded one.
    QVERIFY2(elapsed < 30000, qPrintable(QString("a one-second wait took %1 ms").arg(elapsed)));
    QVERIFY(received.datagrams.size() > 1);
    ::close(peer);
    CORE_SEARCH_Exit(core);
}

void TestSearchCore::answersWaitingForHandlerKeepWaitGoing()
{
    int peer = -1;
    CoreSearch *core = localCore(&peer);
    QVERIFY(core);
    Received received;
    received.handlingUs = 10000;
    CORE_SEARCH_SetCallback(core, nullptr, record, &received);
    // Answers keep coming past the wait, one every 5 ms, to a handler that takes 10 ms for each: the wait ends only
    // once none waits, at the socket or for the handler, as it would if they all still waited at the socket.
    const int count = 300;
    std::thread writer([&] {
        for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const QByteArray datagram = "answer " + QByteArray::number(i);
            ::send(peer, datagram.constData(), size_t(datagram.size()), MSG_NOSIGNAL);
        }
    });
    CORE_SEARCH_Start(core, 1);
    writer.join();
    QCOMPARE(received.datagrams.size(), count);
    ::close(peer);
    CORE_SEARCH_Exit(core);
}

void TestSearchCore::zeroSecondsReturnsAtOnce()
{
    int peer = -1;
    CoreSearch *core = localCore(&peer);
    QVERIFY(core);
    Received received;
    CORE_SEARCH_SetCallback(core, nullptr, record, &received);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(CORE_SEARCH_Start(core, 0), 0);
    QCOMPARE(CORE_SEARCH_Start(core, -5), 0);
    QVERIFY(clock.elapsed() < 1000);
    ::close(peer);
    CORE_SEARCH_Exit(core);
}

void TestSearchCore::unsentRequestFailsOperation()
{
    // A local socket cannot send to the group address: every send fails at once, nothing leaves the host.
    int peer = -1;
    SearchClient *client = new SearchClient;
    search_client_make_id(client->id);
    client->core = localCore(&peer);
    QVERIFY(client->core);
    int calls = 0;
    CLIENT_SEARCH_SetCallback(
        client, nullptr, [](int, const char *, void *user) { ++*static_cast<int *>(user); }, &calls);
    CORE_SEARCH_SetCallback(client->core, search_client_make_request, MultcatSearch_RecvSearchData, client);
    DeviceRecord records[2]{};
    ProductCommandEntry entries[2]{};
    StdoutCapture capture;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(CLIENT_SEARCH_SetLanConfig(client, records, 2, 30), -1);
    QCOMPARE(CLIENT_SEARCH_ProductCommand(client, entries, 2, 30), -1);
    QVERIFY2(clock.elapsed() < 20000, "a failed send ends the operation without the wait");
    QCOMPARE(CLIENT_SEARCH_SetLanConfig(client, records, 0, 0), 0); // nothing to send: only the wait
    const QByteArray log = capture.text();
    QVERIFY(log.contains("[_SEARCH_SendSearchPack]-3: "));
    QVERIFY(log.contains("[CLIENT_SEARCH_SetLanConfig]-2: "));
    QCOMPARE(calls, 0);
    ::close(peer);
    CLIENT_SEARCH_Exit(client);
}

void TestSearchCore::lostDatagramsCountedExactly_data()
{
    QTest::addColumn<int>("during"); // answers sent during the wait, one a millisecond, to a handler 5 times slower

    // The burst overflows the buffer before the wait: the last datagrams are dropped and no later one brings the
    // drop count with it.
    QTest::newRow("burst before the wait") << 0;
    // Answers keep coming while the handler is busy: they must be taken off the socket, not left to overflow it.
    QTest::newRow("burst, then answers to a slow handler") << 300;
}

void TestSearchCore::lostDatagramsCountedExactly()
{
    QFETCH(int, during);
    if (!qEnvironmentVariableIsSet("KORVANE_NET_ISOLATED"))
        QSKIP("needs a network namespace of its own (the search port on loopback)");
    // What an ordinary user gets on a stock host, whatever this host allows and whoever runs the test.
    search_core_cap_receive_buffer(kStockReceiveBufferMax);
    auto uncap = qScopeGuard([] { search_core_cap_receive_buffer(0); });
    CoreSearch *core = CORE_SEARCH_Init(INADDR_LOOPBACK);
    QVERIFY(core);
    auto exit = qScopeGuard([core] { CORE_SEARCH_Exit(core); });
    QCOMPARE(core->receiveBytes, 2 * kStockReceiveBufferMax); // the kernel keeps twice what was asked
    Handled handled;
    CORE_SEARCH_SetCallback(core, nullptr, handle, &handled);

    LoopbackSender sender;
    QVERIFY(sender.fd >= 0);
    auto sendAnswer = [&sender](const QByteArray &datagram) { return sender.send(datagram); };
    const QHash<QByteArray, qint64> before = udpCounters();
    // Four times what the buffer holds.
    const int burst = 4 * 2 * kStockReceiveBufferMax / 1000;
    for (int i = 0; i < burst; ++i)
        QVERIFY(sendAnswer(answer("burst" + QByteArray::number(i))));
    handled.handlingUs = during > 0 ? 5000 : 0;
    std::atomic<int> sent{0};
    std::thread late([&] {
        if (during == 0)
            return;
        // Once the handler is busy and the burst has been taken off the socket.
        QElapsedTimer clock;
        clock.start();
        while (!handled.begun && clock.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int i = 0; i < during; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sent += sendAnswer(answer("late" + QByteArray::number(i))) ? 1 : 0;
        }
    });
    StdoutCapture capture;
    // Long enough for the late answers to arrive within the wait on a busy machine.
    const int result = CORE_SEARCH_Start(core, during > 0 ? 3 : 1);
    late.join();
    QCOMPARE(result, 0);
    const QByteArray log = capture.text();
    QCOMPARE(sent.load(), during);

    // Every datagram either reached the handler or was dropped by the kernel and counted: no more, no less.
    QVERIFY(core->dropped > 0);
    QCOMPARE(qint64(core->dropped), qint64(burst + during - handled.names.size()));
    // The namespace is the test's own: its receive-buffer errors are this socket's drops.
    QCOMPARE(udpCounters().value("RcvbufErrors") - before.value("RcvbufErrors"), qint64(core->dropped));
    QCOMPARE(core->skipped, 0u);
    // None of those that came during the wait is lost, however slow the handler.
    for (int i = 0; i < during; ++i)
        QVERIFY2(handled.names.contains("late" + QByteArray::number(i)), qPrintable(QString("late answer %1").arg(i)));
    QCOMPARE(log,
             QStringLiteral("[_SEARCH_ReadMessage]-4: %1 datagrams dropped: the receive buffer (%2 bytes) was full\r\n")
                 .arg(core->dropped)
                 .arg(core->receiveBytes)
                 .toLatin1());
}

// More datagrams wait at the socket than are taken once the wait is over: those left there are dropped too, and
// counted, not left for no one to tell.
void TestSearchCore::floodPastTheWaitCounted()
{
    if (!qEnvironmentVariableIsSet("KORVANE_NET_ISOLATED"))
        QSKIP("needs a network namespace of its own (the search port on loopback)");
    CoreSearch *core = CORE_SEARCH_Init(INADDR_LOOPBACK);
    QVERIFY(core);
    auto exit = qScopeGuard([core] { CORE_SEARCH_Exit(core); });
    Handled handled;
    CORE_SEARCH_SetCallback(core, nullptr, handle, &handled);
    LoopbackSender sender;
    QVERIFY(sender.fd >= 0);
    const QHash<QByteArray, qint64> before = udpCounters();
    // Small datagrams, as a flood sends them; the empty ones are dropped as well.
    const int burst = SEARCH_DRAIN_LIMIT + 1500;
    for (int i = 0; i < burst; ++i) {
        const QByteArray datagram = i % 100 == 99 ? QByteArray() : ("flood" + QByteArray::number(i)).leftJustified(100);
        QVERIFY(sender.send(datagram));
    }
    const qint64 overflowed = udpCounters().value("RcvbufErrors") - before.value("RcvbufErrors");
    StdoutCapture capture;
    QCOMPARE(CORE_SEARCH_Start(core, 0), 0);

    // Every datagram reached the handler, was skipped as empty, or was dropped and counted.
    QVERIFY(core->dropped > 0);
    QCOMPARE(qint64(handled.names.size()) + core->skipped + core->dropped, qint64(burst));
    QCOMPARE(int(handled.names.size() + core->skipped), int(SEARCH_DRAIN_LIMIT));
    const qint64 unread = qint64(core->dropped) - overflowed;
    QVERIFY(unread > 0);
    QByteArray expected;
    if (overflowed > 0)
        expected += QStringLiteral("[_SEARCH_ReadMessage]-4: %1 datagrams dropped: the receive buffer (%2 bytes) was "
                                   "full\r\n")
                        .arg(overflowed)
                        .arg(core->receiveBytes)
                        .toLatin1();
    expected += QStringLiteral("[_SEARCH_ReadMessage]-6: %1 datagrams dropped: left unread once %2 had come after the "
                               "wait\r\n")
                    .arg(unread)
                    .arg(SEARCH_DRAIN_LIMIT)
                    .toLatin1();
    QVERIFY2(capture.text().endsWith(expected), capture.text().constData());
}

void TestSearchCore::foreignDatagramsLoggedOnce()
{
    int peer = -1;
    SearchClient client;
    search_client_make_id(client.id);
    client.core = localCore(&peer);
    QVERIFY(client.core);
    auto exit = qScopeGuard([&] {
        ::close(peer);
        CORE_SEARCH_Exit(client.core);
    });
    int found = 0;
    CLIENT_SEARCH_SetCallback(
        &client, [](int, const DeviceRecord *, void *user) { return ++*static_cast<int *>(user), 0; }, nullptr, &found);
    CORE_SEARCH_SetCallback(client.core, search_client_make_request, MultcatSearch_RecvSearchData, &client);
    auto ack = [&](const QByteArray &objective, const QByteArray &body) {
        return "Objective:" + objective +
               "\r\nCseq:1\r\nAction:SEARCH_ACK\r\nDeviceID:cam\r\nBodySize:" + QByteArray::number(body.size()) +
               "\r\n\r\n" + body;
    };
    enlargeSendBuffer(peer);
    const int noise = 300, otherClients = 100, unreadable = 50;
    for (int i = 0; i < noise; ++i)
        put(peer, "\x01garbage " + QByteArray::number(i) + "\r\n");
    for (int i = 0; i < otherClients; ++i)
        put(peer, ack("XvAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "{}"));
    for (int i = 0; i < unreadable; ++i)
        put(peer, ack(client.id, "{\"Model\":"));
    put(peer, QByteArray(SEARCH_BUFFER_SIZE, 'x')); // too long for the buffer
    put(peer, ack(client.id, "{\"NetWork\":{\"NIC\":[{\"IP\":\"192.0.2.10\"}]}}"));

    StdoutCapture capture;
    QCOMPARE(CORE_SEARCH_Start(client.core, 0), 0);
    const int skipped = noise + otherClients + unreadable + 1;
    QCOMPARE(capture.text(), QStringLiteral("[_SEARCH_ReadMessage]-3: %1 datagrams skipped: not replies to this "
                                            "client, or unreadable\r\n")
                                 .arg(skipped)
                                 .toLatin1());
    QCOMPARE(client.core->skipped, uint32_t(skipped));
    QCOMPARE(found, 1);
}

QTEST_APPLESS_MAIN(TestSearchCore)
#include "tst_search_core.moc"
