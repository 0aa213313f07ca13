// Send and receive loop of the search socket layer, driven over a local datagram socket pair (no network).
#include "sdk/search_client.h"
#include "sdk/search_core.h"
#include "stdout_capture.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstring>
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

// Queues up to count numbered datagrams at fd, as many as its send buffer (made as large as allowed) takes.
int putBurst(int fd, int count)
{
    int big = 8 << 20;
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &big, sizeof big) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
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
    void zeroSecondsReturnsAtOnce();
    void unsentRequestFailsOperation();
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
    // Datagrams arrive faster than they are taken, so one is always waiting, also once the wait is over.
    std::thread writer([&] {
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 10000)
            ::send(peer, "foreign", 7, MSG_NOSIGNAL | MSG_DONTWAIT);
    });
    QElapsedTimer clock;
    clock.start();
    CORE_SEARCH_Start(core, 1);
    const qint64 elapsed = clock.elapsed();
    done = true;
    writer.join();
    // Well below the writer's 10 s, which an endless flood would reach; generous for a busy machine (the datagrams
    // still taken after the wait take under half a second here).
    QVERIFY2(elapsed < 5000, qPrintable(QString("a one-second wait took %1 ms").arg(elapsed)));
    QVERIFY(received.datagrams.size() > 1);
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

QTEST_APPLESS_MAIN(TestSearchCore)
#include "tst_search_core.moc"
