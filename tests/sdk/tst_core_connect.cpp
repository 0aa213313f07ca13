/*
 * Tests socket_connect_timeout, socket_set_blocking and socket_error_code against real loopback
 * sockets. Each connect test checks the returned descriptor or -1 with errno, and a QElapsedTimer
 * around the call where the wait time matters. The name-lookup and unreachable-address tests skip
 * themselves unless an environment variable says the run is isolated. Each data function feeds one
 * row per case to the test slot of the same name.
 */
#include "scripted_peer.h"
#include "sdk/core_connect.h"

#include <QElapsedTimer>
#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace netsdk;

class TestCoreConnect : public QObject
{
    Q_OBJECT

private slots:
    void connects_data();
    void connects();
    void closedPortFailsAtOnce();
    void unresolvableName();
    void unownedAddressTimesOut_data();
    void unownedAddressTimesOut();
    void errorCodes_data();
    void errorCodes();
};

void TestCoreConnect::connects_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<int>("ms");
    // The rows show the returned descriptor keeps O_NONBLOCK when a limit was given (ms >= 0) and
    // is blocking when the limit is -1.
    QTest::addColumn<bool>("nonBlocking");

    QTest::newRow("address with limit") << QByteArray("127.0.0.1") << 2000 << true;
    QTest::newRow("address without limit") << QByteArray("127.0.0.1") << -1 << false;
    // "localhost" may resolve to ::1 first, where nothing listens: the next address must be tried.
    QTest::newRow("name with several addresses") << QByteArray("localhost") << 2000 << true;
}

void TestCoreConnect::connects()
{
    QFETCH(QByteArray, host);
    QFETCH(int, ms);
    QFETCH(bool, nonBlocking);

    ScriptedPeer server({}); // listens, accepts nothing: the kernel completes the connection
    // With -1 as the limit the connect waits without a bound; the listening peer's kernel
    // completes it either way.
    int fd = socket_connect_timeout(host.constData(), server.port(), ms);
    QVERIFY2(fd >= 0, strerror(errno));
    QCOMPARE((fcntl(fd, F_GETFL) & O_NONBLOCK) != 0, nonBlocking);
    // Close-on-exec must be set whatever the row.
    QVERIFY(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    // socket_set_blocking returns 0 on success, and the flags read right after must show
    // O_NONBLOCK cleared even when the connect had set it.
    QCOMPARE(socket_set_blocking(fd, true), 0);
    QCOMPARE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    close(fd);
}

void TestCoreConnect::closedPortFailsAtOnce()
{
    const unsigned short port = closedLoopbackPort();
    QElapsedTimer timer;
    timer.start();
    // The limit is 20 seconds, but the refusal must end the attempt. The 10-second bound below
    // would fail if the call had waited for the limit.
    QCOMPARE(socket_connect_timeout("127.0.0.1", port, 20000), -1);
    QCOMPARE(errno, ECONNREFUSED);
    QVERIFY2(timer.elapsed() < 10000, "a refused connect waited for the limit");
    // The unbounded form must also come back with -1 on a refusal instead of blocking.
    QCOMPARE(socket_connect_timeout("127.0.0.1", port, -1), -1);
}

void TestCoreConnect::unresolvableName()
{
    // A name lookup asks the system's resolver: only where that cannot leave the machine.
    if (qEnvironmentVariableIsEmpty("KORVANE_NET_ISOLATED"))
        QSKIP("needs a network namespace of its own (run as root)");
    QCOMPARE(socket_connect_timeout("no-such-camera.invalid", 80, 2000), -1);
    // An empty name and a null pointer must fail with -1 like a name that does not resolve, not
    // crash the test process.
    QCOMPARE(socket_connect_timeout("", 80, 2000), -1);
    QCOMPARE(socket_connect_timeout(nullptr, 80, 2000), -1);
}

void TestCoreConnect::unownedAddressTimesOut_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("short limit") << 300;
    QTest::newRow("one second") << 1000;
}

void TestCoreConnect::unownedAddressTimesOut()
{
    // An address on the client's link in the namespace pair that no one holds: nothing answers, not even with a
    // refusal, so only the limit ends the attempt.
    if (qEnvironmentVariableIsEmpty("KORVANE_NETNS_CLIENT"))
        QSKIP("runs inside the namespace pair (tests/netns/run.sh)");
    QFETCH(int, ms);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(socket_connect_timeout("192.0.2.77", 80, ms), -1);
    const qint64 elapsed = timer.elapsed();
    // ETIMEDOUT separates the limit running out from a refusal or an unreachable-host error.
    QCOMPARE(errno, ETIMEDOUT);
    // For the 300 ms row the accepted window is 250 to 5299 ms: 50 ms of slack below the limit and
    // five seconds above it.
    QVERIFY2(elapsed >= ms - 50, qPrintable(QString::number(elapsed))); // the limit, not an early failure
    QVERIFY2(elapsed < ms + 5000, qPrintable(QString::number(elapsed)));
}

void TestCoreConnect::errorCodes_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("code");
    // Both time-out and would-block map to the same code -10060. Other errno values come back
    // negated, and 0 maps to -1.
    QTest::newRow("time-out") << int(ETIMEDOUT) << -10060;
    QTest::newRow("would block") << int(EAGAIN) << -10060;
    QTest::newRow("refused") << int(ECONNREFUSED) << -ECONNREFUSED;
    QTest::newRow("broken pipe") << int(EPIPE) << -EPIPE;
    QTest::newRow("no errno") << 0 << -1;
}

void TestCoreConnect::errorCodes()
{
    QFETCH(int, err);
    QFETCH(int, code);
    QCOMPARE(socket_error_code(err), code);
}

QTEST_GUILESS_MAIN(TestCoreConnect)
#include "tst_core_connect.moc"
