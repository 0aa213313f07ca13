/*
 * Checks http_url_resolve, which turns a redirect Location into a request target on the same
 * server or refuses it. Each row gives the session's host and port, the target just requested and
 * the Location. An empty expected target means the call must return false. Accepted forms are
 * absolute paths, paths relative to the current target's directory, and absolute or
 * scheme-relative URLs naming the same scheme, host and port, with any fragment dropped.
 */
#include "sdk/http_url.h"

#include <QTest>

#include <cstring>

using namespace netsdk;

class TestHttpUrl : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
};

void TestHttpUrl::resolve_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("current");  // target of the redirected request
    QTest::addColumn<QByteArray>("location"); // the Location value
    QTest::addColumn<QByteArray>("target");   // empty: not followed

    const QByteArray ip("127.0.0.1");
    QTest::newRow("path") << ip << 8080 << QByteArray("/dir/a") << QByteArray("/b?x=1") << QByteArray("/b?x=1");
    QTest::newRow("fragment dropped") << ip << 8080 << QByteArray("/a") << QByteArray("/b?x=1#top")
                                      << QByteArray("/b?x=1");
    QTest::newRow("path whose query holds a URL")
        << ip << 8080 << QByteArray("/a") << QByteArray("/login?next=http://other/x")
        << QByteArray("/login?next=http://other/x");
    // A relative name replaces the last path segment: /dir/a with c gives /dir/c.
    QTest::newRow("relative") << ip << 8080 << QByteArray("/dir/a") << QByteArray("c") << QByteArray("/dir/c");
    // The current target's query is ignored when finding the directory, even though it holds
    // slashes.
    QTest::newRow("relative, query in the current target")
        << ip << 8080 << QByteArray("/dir/a?u=/x/y") << QByteArray("c?d=1") << QByteArray("/dir/c?d=1");
    QTest::newRow("relative from the root") << ip << 8080 << QByteArray("/a") << QByteArray("c") << QByteArray("/c");
    QTest::newRow("absolute, same server")
        << ip << 8080 << QByteArray("/a") << QByteArray("http://127.0.0.1:8080/d") << QByteArray("/d");
    // Scheme and host compare without regard to letter case.
    QTest::newRow("absolute, scheme and host in other case")
        << QByteArray("cam.lan") << 8080 << QByteArray("/a") << QByteArray("HTTP://CAM.lan:8080/d") << QByteArray("/d");
    // An absolute URL without a path maps to /, and a query alone is placed after that /.
    QTest::newRow("absolute without path")
        << ip << 8080 << QByteArray("/a") << QByteArray("http://127.0.0.1:8080") << QByteArray("/");
    QTest::newRow("absolute with a query only")
        << ip << 8080 << QByteArray("/a") << QByteArray("http://127.0.0.1:8080?q=1") << QByteArray("/?q=1");
    // No port, or an empty one after the colon, means 80, which matches only a session on port 80.
    QTest::newRow("absolute, default port")
        << ip << 80 << QByteArray("/a") << QByteArray("http://127.0.0.1/e") << QByteArray("/e");
    QTest::newRow("absolute, empty port")
        << ip << 80 << QByteArray("/a") << QByteArray("http://127.0.0.1:/e") << QByteArray("/e");
    QTest::newRow("without scheme") << ip << 8080 << QByteArray("/a") << QByteArray("//127.0.0.1:8080/e")
                                    << QByteArray("/e");
    // The bracketed literal is compared without its brackets against the host ::1.
    QTest::newRow("IPv6 literal") << QByteArray("::1") << 8080 << QByteArray("/a") << QByteArray("http://[::1]:8080/v6")
                                  << QByteArray("/v6");

    QTest::newRow("other host") << ip << 8080 << QByteArray("/a") << QByteArray("http://127.0.0.2:8080/e")
                                << QByteArray();
    QTest::newRow("other port") << ip << 8080 << QByteArray("/a") << QByteArray("http://127.0.0.1:8081/e")
                                << QByteArray();
    QTest::newRow("default port of another")
        << ip << 8080 << QByteArray("/a") << QByteArray("http://127.0.0.1/e") << QByteArray();
    QTest::newRow("port out of range") << ip << 8080 << QByteArray("/a") << QByteArray("http://127.0.0.1:8080000/e")
                                       << QByteArray();
    QTest::newRow("port not a number") << ip << 80 << QByteArray("/a") << QByteArray("http://127.0.0.1:80x/e")
                                       << QByteArray();
    QTest::newRow("host as a prefix") << ip << 8080 << QByteArray("/a") << QByteArray("http://127.0.0.10:8080/e")
                                      << QByteArray();
    QTest::newRow("user information") << ip << 8080 << QByteArray("/a") << QByteArray("http://u:p@127.0.0.1:8080/e")
                                      << QByteArray();
    QTest::newRow("other scheme") << ip << 8080 << QByteArray("/a") << QByteArray("ftp://127.0.0.1:8080/e")
                                  << QByteArray();
    QTest::newRow("IPv6 literal without ]")
        << QByteArray("::1") << 8080 << QByteArray("/a") << QByteArray("http://[::1:8080/v6") << QByteArray();
    // A blank or a line break anywhere refuses the location, so the result can never split the
    // request line.
    QTest::newRow("blank") << ip << 8080 << QByteArray("/a") << QByteArray("/b c") << QByteArray();
    QTest::newRow("line break") << ip << 8080 << QByteArray("/a") << QByteArray("/b\r\nX: 1") << QByteArray();
    QTest::newRow("empty") << ip << 8080 << QByteArray("/a") << QByteArray() << QByteArray();
    // A 65-character target cannot fit the 64-byte buffer that resolve passes, so it is refused
    // rather than cut.
    QTest::newRow("longer than the target")
        << ip << 8080 << QByteArray("/a") << QByteArray("/" + QByteArray(64, 'x')) << QByteArray();
}

void TestHttpUrl::resolve()
{
    QFETCH(QByteArray, host);
    QFETCH(int, port);
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, target);
    char out[64];
    // Zeroed so that QByteArray(out) stops at a NUL even if the call wrote nothing.
    std::memset(out, 0, sizeof out);
    // The rows' ports, 80 to 8081, all fit in unsigned short.
    const bool followed = http_url_resolve("http", host.constData(), static_cast<unsigned short>(port),
                                           current.constData(), location.constData(), out, sizeof out);
    QCOMPARE(followed, !target.isEmpty());
    if (followed)
        QCOMPARE(QByteArray(out), target);
}

QTEST_GUILESS_MAIN(TestHttpUrl)
#include "tst_http_url.moc"
