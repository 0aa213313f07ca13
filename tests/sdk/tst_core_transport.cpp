/*
 * Tests the timed send and receive helpers and the default http_transport function table. Pair
 * gives each test two connected Unix stream sockets and closes whichever ends are still open. A
 * test that closes one end early sets that field to -1. ReadResult and DoneResult serve as the
 * C-style callbacks the table's read and write call with their user pointer: they count calls and
 * keep the last error and count. The transport tests run open, write, read and close in that order
 * on one ScriptedPeer connection.
 */
#include "scripted_peer.h"
#include "sdk/core_transport.h"

#include <QElapsedTimer>
#include <QTest>

#include <future>
#include <sys/socket.h>
#include <unistd.h>

using namespace netsdk;

namespace {

struct Pair {
    // A descriptor of -1 means that end is already closed, and the destructor skips it.
    int a = -1;
    int b = -1;
    Pair()
    {
        int fds[2];
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        a = fds[0];
        b = fds[1];
    }
    ~Pair()
    {
        if (a >= 0)
            close(a);
        if (b >= 0)
            close(b);
    }
};

struct ReadResult {
    int calls = 0;
    // Error starts at 1 and count at -2, so a field the callback never wrote differs from the 0
    // and -10060 results the tests expect.
    int error = 1;
    int count = -2;
    QByteArray data;
    static void onData(void *user, int error, const char *buffer, int count)
    {
        auto *r = static_cast<ReadResult *>(user);
        ++r->calls;
        r->error = error;
        r->count = count;
        // A count of 0 or below carries an end or error code instead of a byte count, so only
        // positive counts add data.
        if (count > 0)
            r->data.append(buffer, count);
    }
};

struct DoneResult {
    int calls = 0;
    int error = 1;
    static void onDone(void *user, int error)
    {
        auto *r = static_cast<DoneResult *>(user);
        ++r->calls;
        r->error = error;
    }
};

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

} // namespace

class TestCoreTransport : public QObject
{
    Q_OBJECT

private slots:
    void defaultTable();
    void wholeBuffers_data();
    void wholeBuffers();
    void receiveEnds_data();
    void receiveEnds();
    void sendToClosedPeer();
    void transportWriteAndRead();
    void transportReadSilentAndClosed();
    void openRefused();
};

void TestCoreTransport::defaultTable()
{
    // Two threads request the table at the same time. Both must get the same pointer as a third
    // call made later, so the table is built once and shared.
    auto first = std::async(std::launch::async, [] { return http_default_transport(); });
    auto second = std::async(std::launch::async, [] { return http_default_transport(); });
    http_transport *table = first.get();
    QCOMPARE(second.get(), table);
    QCOMPARE(http_default_transport(), table);
    QCOMPARE(table->asynchronous, 0);
    QCOMPARE(table->connect_timeout, 5000);
    QCOMPARE(table->buffer_size, 32768);
    QCOMPARE(table->read_timeout, 20000);
    QCOMPARE(table->write_timeout, 20000);
    QVERIFY(table->open && table->close && table->set_timeouts && table->read && table->write);
    http_transport copy = *table;
    // Timeouts set on a copy change only the copy: 100 + 200 + 300 = 600, while the shared table
    // still reads 20000.
    http_transport_set_timeouts(&copy, 100, 200, 300);
    QCOMPARE(copy.connect_timeout + copy.read_timeout + copy.write_timeout, 600);
    QCOMPARE(table->read_timeout, 20000);
}

void TestCoreTransport::wholeBuffers_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    // Eight MiB forces both the send and the receive to loop over partial transfers.
    QTest::newRow("larger than the socket buffers") << 8 * 1024 * 1024;
}

void TestCoreTransport::wholeBuffers()
{
    QFETCH(int, size);
    Pair pair;
    const QByteArray data = pattern(size);
    QByteArray received(size, '\0');
    // Both sides move more than the socket buffers hold, so each must loop over partial transfers.
    auto reader = std::async(std::launch::async, [&] {
        // The reader runs on its own thread before the send starts; a send on the same thread
        // would block once the socket buffers filled, with no one draining them.
        return _socket_recv_timeout(pair.b, received.data(), static_cast<size_t>(size), 0, 10000);
    });
    QCOMPARE(_socket_send_timeout(pair.a, data.constData(), static_cast<size_t>(size), 0, 10000), size);
    QCOMPARE(reader.get(), size);
    QVERIFY(received == data);
}

void TestCoreTransport::receiveEnds_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("closeAfter");
    QTest::addColumn<int>("result");
    // A peer that stays open ends with -10060 after the 100 ms limit, even when three bytes
    // arrived. A peer that closes gives 0, even after part of the data.
    QTest::newRow("silent peer") << QByteArray() << false << -10060;
    QTest::newRow("peer closes") << QByteArray() << true << 0;
    QTest::newRow("peer closes after part") << QByteArray("abc") << true << 0;
    QTest::newRow("part then silence") << QByteArray("abc") << false << -10060;
}

void TestCoreTransport::receiveEnds()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, closeAfter);
    QFETCH(int, result);
    Pair pair;
    if (!sent.isEmpty())
        QCOMPARE(write(pair.a, sent.constData(), sent.size()), ssize_t(sent.size()));
    if (closeAfter) {
        close(pair.a);
        // Setting -1 keeps Pair's destructor from closing the same descriptor a second time.
        pair.a = -1;
    }
    char buffer[16];
    QCOMPARE(_socket_recv_timeout(pair.b, buffer, sizeof buffer, 0, 100), result);
}

void TestCoreTransport::sendToClosedPeer()
{
    // MSG_NOSIGNAL: a send to a closed peer is an error code, not a SIGPIPE that ends the process.
    Pair pair;
    close(pair.b);
    pair.b = -1;
    // The failure comes back as the negated errno.
    QCOMPARE(_socket_send_timeout(pair.a, "x", 1, 0, 1000), -EPIPE);
}

void TestCoreTransport::transportWriteAndRead()
{
    ScriptedPeer peer({{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}});
    http_transport *table = http_default_transport();
    http_connection *connection = table->open(table, "http", "127.0.0.1", peer.port());
    QVERIFY(connection);
    const QByteArray head("PUT / HTTP/1.1\r\nContent-Length: 300000\r\n\r\n");
    const QByteArray body = pattern(300000);
    DoneResult done;
    // With the table's asynchronous flag at 0, write sends head and body and calls onDone once
    // before it returns, so done can be checked right away.
    QCOMPARE(table->write(connection, head.constData(), head.size(), body.constData(), body.size(), DoneResult::onDone,
                          &done),
             0);
    QCOMPARE(done.calls, 1);
    QCOMPARE(done.error, 0);
    ReadResult read;
    read.error = 0;
    // Reads repeat until the peer's close shows as a count of 0 or an error appears, for at most
    // 100 rounds. Each read must call back exactly once.
    for (int i = 0; i < 100 && read.count != 0 && read.error == 0; ++i) {
        read.calls = 0;
        QCOMPARE(table->read(connection, ReadResult::onData, &read), 0);
        QCOMPARE(read.calls, 1);
    }
    QCOMPARE(read.error, 0);
    QCOMPARE(read.count, 0); // the peer closed after its reply
    QCOMPARE(read.data, QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
    table->close(connection);
    // The peer recorded head and body as one request, so the two buffers arrived back to back;
    // value(0) is empty if nothing was recorded.
    QVERIFY(peer.requests().value(0) == head + body);
}

void TestCoreTransport::transportReadSilentAndClosed()
{
    ScriptedPeer peer({{QByteArray(), ScriptedPeer::Silent}});
    http_transport *table = http_default_transport();
    http_connection *connection = table->open(table, "http", "127.0.0.1", peer.port());
    QVERIFY(connection);
    DoneResult done;
    // The 18 is the length of the request text: 14 bytes of request line plus two CRLF pairs.
    table->write(connection, "GET / HTTP/1.1\r\n\r\n", 18, nullptr, 0, DoneResult::onDone, &done);
    QCOMPARE(done.error, 0);
    // Per-connection limits of 5000, 100 and 100 ms replace the table's 20000 ms, so the silent
    // peer ends the read well inside the 10-second bound.
    tcp_transport_set_timeouts(connection, 5000, 100, 100);
    ReadResult read;
    QElapsedTimer timer;
    timer.start();
    // The read call itself returns 0. The time-out reaches the caller only through the callback,
    // as both error and count set to -10060.
    QCOMPARE(table->read(connection, ReadResult::onData, &read), 0);
    QCOMPARE(read.calls, 1);
    QCOMPARE(read.error, -10060);
    QCOMPARE(read.count, -10060);
    QVERIFY(timer.elapsed() < 10000);
    table->close(connection);
}

void TestCoreTransport::openRefused()
{
    http_transport *table = http_default_transport();
    // A refused connect makes open return null instead of a connection.
    QVERIFY(!table->open(table, "http", "127.0.0.1", closedLoopbackPort()));
}

QTEST_GUILESS_MAIN(TestCoreTransport)
#include "tst_core_transport.moc"
