/*
 * Runs the blocking HTTP session against a ScriptedPeer, which replays set replies on a loopback
 * port, and checks both the exact bytes the session sends and what reaches the reply callback.
 * Recorder is the user pointer for every call. Its onReply records the outcome and, when asked,
 * pulls the body through http_session_read_body into onBody, so body reads happen inside the reply
 * callback. Each request call returns only after its callback has run. Tests that inspect the
 * peer's recorded requests do so after destroying the session. Data-driven tests cover request
 * layout, reply parsing, cookies, redirects, timeouts, budgets and creation checks.
 */
#include "scripted_peer.h"
#include "sdk/core_transport.h"
#include "sdk/http_session.h"

#include <QElapsedTimer>
#include <QTest>

using namespace netsdk;

namespace {

// Smallest complete reply: status 200 with an explicit zero Content-Length, so the callback needs
// no body read.
const QByteArray kOk("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
// Passed to http_session_set_request_budget; the slow-send row holds the peer back for three times
// this value.
const int kBudgetMs = 2000;

// Collects what the callbacks report for one test. It starts from values no finished reply
// produces (error 1, status -1, length -2), so a missing or partial callback shows in the
// comparisons.
struct Recorder {
    http_session *session = nullptr;
    int calls = 0;
    int error = 1;
    int status = -1;
    qint64 length = -2;
    bool readBody = false;
    int readSize = 4096;
    int flags = HTTP_READ_FULL_BUFFER;
    bool destroyInCallback = false;
    QByteArray body;
    int bodyCalls = 0;
    int bodyError = 0;
    QByteArray buffer;

    // Appends each filled piece and keeps the last fill size and error; onReply reads lastFilled
    // to decide whether another read is due.
    static void onBody(void *user, int error, void *buffer, int filled)
    {
        auto *r = static_cast<Recorder *>(user);
        ++r->bodyCalls;
        r->bodyError = error;
        r->body.append(static_cast<const char *>(buffer), filled);
        r->lastFilled = filled;
    }

    // Counts the callback and stores its outcome. Body reads start only for a reply without error,
    // and destroying the session, when asked, comes last, after all reads.
    static void onReply(void *user, int error, int status, int64_t length)
    {
        auto *r = static_cast<Recorder *>(user);
        ++r->calls;
        r->error = error;
        r->status = status;
        r->length = length;
        if (r->readBody && error == 0) {
            r->buffer.resize(r->readSize);
            // A full buffer means more may follow; each piece needs its own call.
            for (int round = 0; round < 100; ++round) {
                // Reset so that a read which never calls onBody stops the loop, since -1 is below
                // any readSize.
                r->lastFilled = -1;
                if (http_session_read_body(r->session, r->buffer.data(), r->readSize, r->flags, onBody, r) != 0)
                    break;
                // Stops on a body error, on a short fill (the body is finished), or after one read
                // when HTTP_READ_FULL_BUFFER is off. Example: 10 body bytes with readSize 4 fill
                // 4, 4, then 2, and 2 < 4 ends the loop after three onBody calls.
                if (r->bodyError != 0 || r->lastFilled < r->readSize || (r->flags & HTTP_READ_FULL_BUFFER) == 0)
                    break;
            }
        }
        // Destroys the session from inside its own callback; the test that sets this never
        // destroys the session again.
        if (r->destroyInCallback)
            http_session_destroy(r->session);
    }

    // Declared after the callbacks that use it, which is valid inside a struct.
    int lastFilled = 0;
};

// Name/value pairs kept in caller order; the type is registered below so it can serve as a test
// column.
typedef QList<QPair<QByteArray, QByteArray>> HeaderList;

} // namespace

// These registrations let QTest::addColumn and QFETCH carry these types.
Q_DECLARE_METATYPE(HeaderList)
Q_DECLARE_METATYPE(ScriptedPeer::Ending)
Q_DECLARE_METATYPE(ScriptedPeer::Step)

class TestHttpSession : public QObject
{
    Q_OBJECT

private slots:
    void requestBytes_data();
    void requestBytes();
    void replies_data();
    void replies();
    void cookies();
    void cookieLineBreaks();
    void redirect_data();
    void redirect();
    void redirectLimit();
    void silentPeer();
    void requestBudget_data();
    void requestBudget();
    void refusedConnection();
    void destroyInsideCallback();
    void createChecks();
};

// Method codes are 0 GET, 1 PUT and 2 POST, as chosen in requestBytes. Caller headers come first
// in their order, then the session adds Host and Content-Length unless the caller sent a header of
// that name in any letter case. Content-Length: 0 is sent even for a GET without body, and a
// header with an empty name is dropped.
void TestHttpSession::requestBytes_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<HeaderList>("headers");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expected"); // %PORT% stands for the peer's port

    QTest::newRow("GET without body") << 0 << HeaderList() << QByteArray()
                                      << QByteArray("GET /a HTTP/1.1\r\nHost: 127.0.0.1:%PORT%\r\n"
                                                    "Content-Length: 0\r\n\r\n");
    QTest::newRow("GET with a 16-byte body")
        << 0 << HeaderList{{"Authorization", "Basic YWRtaW46"}} << QByteArray("0123456789abcdef")
        << QByteArray("GET /a HTTP/1.1\r\nAuthorization: Basic YWRtaW46\r\nHost: 127.0.0.1:%PORT%\r\n"
                      "Content-Length: 16\r\n\r\n0123456789abcdef");
    QTest::newRow("PUT with empty body") << 1 << HeaderList{{"Authorization", "x"}} << QByteArray()
                                         << QByteArray(
                                                "PUT /a HTTP/1.1\r\nAuthorization: x\r\nHost: 127.0.0.1:%PORT%\r\n"
                                                "Content-Length: 0\r\n\r\n");
    QTest::newRow("caller Host and Content-Length in other case")
        << 2 << HeaderList{{"hOsT", "camera"}, {"CONTENT-LENGTH", "2"}, {"Content-Type", "application/json"}}
        << QByteArray("{}")
        << QByteArray("POST /a HTTP/1.1\r\nhOsT: camera\r\nCONTENT-LENGTH: 2\r\nContent-Type: application/json\r\n"
                      "\r\n{}");
    QTest::newRow("header without name skipped")
        << 2 << HeaderList{{"", "lost"}, {"X-A", "1"}} << QByteArray("b")
        << QByteArray("POST /a HTTP/1.1\r\nX-A: 1\r\nHost: 127.0.0.1:%PORT%\r\nContent-Length: 1\r\n\r\nb");
}

void TestHttpSession::requestBytes()
{
    QFETCH(int, method);
    QFETCH(HeaderList, headers);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expected);

    ScriptedPeer peer({{kOk}});
    http_session *session = http_session_create(nullptr, "http", "127.0.0.1", peer.port());
    QVERIFY(session);
    // The http_header entries point into the QByteArrays held by headers, which stay alive until
    // the function ends.
    std::vector<http_header> list;
    for (const auto &h : headers)
        list.push_back({h.first.constData(), h.second.constData()});
    Recorder r;
    // The three entry points share one signature, so a single call expression serves every row.
    auto call = method == 0 ? http_session_get : method == 1 ? http_session_put : http_session_post;
    // An empty body is passed as nullptr with size 0.
    QCOMPARE(call(session, "/a", list.data(), static_cast<int>(list.size()),
                  body.isEmpty() ? nullptr : body.constData(), body.size(), Recorder::onReply, &r),
             0);
    QCOMPARE(r.calls, 1);
    QCOMPARE(r.error, 0);
    QCOMPARE(r.status, 200);
    QCOMPARE(r.length, qint64(0));
    http_session_destroy(session);
    // The peer's port is known only at run time, so the placeholder is filled in here before
    // comparing.
    QCOMPARE(peer.requests().value(0), QByteArray(expected).replace("%PORT%", QByteArray::number(peer.port())));
}

// An error of -1 marks a broken or missing head, and -7 a head beyond the session's limits. A
// failure before the head reaches the callback with status 0 and no body read. A connection lost
// inside the body still gives status and length, but bodyError -1. A length of -1 means the reply
// carried no Content-Length (chunked, read until close, or 204).
void TestHttpSession::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("readSize");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("bodyCalls");
    QTest::addColumn<int>("bodyError");

    const int full = HTTP_READ_FULL_BUFFER;
    QTest::newRow("content length body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << 64
                                         << full << 0 << 200 << qint64(5) << QByteArray("hello") << 1 << 0;
    QTest::newRow("chunked body") << QByteArray(
                                         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
                                  << 64 << full << 0 << 200 << qint64(-1) << QByteArray("hello") << 1 << 0;
    QTest::newRow("body to the end of the connection") << QByteArray("HTTP/1.0 200 OK\r\n\r\nuntil close") << 64 << full
                                                       << 0 << 200 << qint64(-1) << QByteArray("until close") << 1 << 0;
    QTest::newRow("204 without body") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << 64 << full << 0 << 204
                                      << qint64(-1) << QByteArray() << 1 << 0;
    // A non-2xx status is not an error: the callback gets error 0 and the status.
    QTest::newRow("401 is a reply") << QByteArray("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n") << 64
                                    << full << 0 << 401 << qint64(0) << QByteArray() << 1 << 0;
    QTest::newRow("body larger than the buffer, full buffers")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789") << 4 << full << 0 << 200 << qint64(10)
        << QByteArray("0123456789") << 3 << 0;
    // With flags 0 only one read is made; the 3 bytes fit in 64 anyway.
    QTest::newRow("without the full-buffer flag") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc") << 64
                                                  << 0 << 0 << 200 << qint64(3) << QByteArray("abc") << 1 << 0;
    // A two-digit status code makes the start line unreadable.
    QTest::newRow("malformed start line")
        << QByteArray("HTTP/1.1 20 OK\r\n\r\n") << 64 << full << -1 << 0 << qint64(0) << QByteArray() << 0 << 0;
    QTest::newRow("close before the head is complete")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-") << 64 << full << -1 << 0 << qint64(0) << QByteArray() << 0 << 0;
    QTest::newRow("close without a reply")
        << QByteArray() << 64 << full << -1 << 0 << qint64(0) << QByteArray() << 0 << 0;
    QTest::newRow("close short of the content length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhel") << 64 << full << 0 << 200 << qint64(10)
        << QByteArray("hel") << 1 << -1;
    QTest::newRow("close inside a chunk") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhe")
                                          << 64 << full << 0 << 200 << qint64(-1) << QByteArray("he") << 1 << -1;

    // The session's own limits on the head; the body is not bound by them.
    QByteArray lines;
    // Together with the Content-Length line this gives exactly HTTP_SESSION_MAX_HEADERS header
    // lines, which are accepted; the next row adds one more.
    for (int i = 0; i < HTTP_SESSION_MAX_HEADERS - 1; ++i)
        lines += "a:" + QByteArray::number(i) + "\r\n";
    QTest::newRow("head with the most header lines")
        << "HTTP/1.1 200 OK\r\n" + lines + "Content-Length: 2\r\n\r\nok" << 64 << full << 0 << 200 << qint64(2)
        << QByteArray("ok") << 1 << 0;
    QTest::newRow("one header line too many") << "HTTP/1.1 200 OK\r\n" + lines + "b:\r\nContent-Length: 2\r\n\r\nok"
                                              << 64 << full << -7 << 0 << qint64(0) << QByteArray() << 0 << 0;
    // The X-Long value alone is HTTP_SESSION_HEAD_LIMIT bytes, so the head exceeds the limit
    // whatever else it holds.
    QTest::newRow("head over the size limit")
        << "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(HTTP_SESSION_HEAD_LIMIT, 'v') + "\r\n\r\n"
        << 64 << full << -7 << 0 << qint64(0) << QByteArray() << 0 << 0;
    const QByteArray large(4 * HTTP_SESSION_HEAD_LIMIT, 'b');
    // readSize is one more than the body, so a single read holds all of it and the short fill ends
    // the loop.
    QTest::newRow("body larger than the head limit")
        << "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(large.size()) + "\r\n\r\n" + large
        << large.size() + 1 << full << 0 << 200 << qint64(large.size()) << large << 1 << 0;
}

void TestHttpSession::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, readSize);
    QFETCH(int, flags);
    QFETCH(int, error);
    QFETCH(int, status);
    QFETCH(qint64, length);
    QFETCH(QByteArray, body);
    QFETCH(int, bodyCalls);
    QFETCH(int, bodyError);

    ScriptedPeer peer({{reply}});
    http_session *session = http_session_create(nullptr, "http", "127.0.0.1", peer.port());
    Recorder r;
    r.session = session;
    r.readBody = true;
    r.readSize = readSize;
    r.flags = flags;
    QCOMPARE(http_session_get(session, "/r", nullptr, 0, nullptr, 0, Recorder::onReply, &r), 0);
    // Destroyed before the checks, since all reading already happened inside onReply.
    http_session_destroy(session);
    QCOMPARE(r.calls, 1);
    QCOMPARE(r.error, error);
    QCOMPARE(r.status, status);
    QCOMPARE(r.length, length);
    QCOMPARE(r.body, body);
    QCOMPARE(r.bodyCalls, bodyCalls);
    QCOMPARE(r.bodyError, bodyError);
}

// Three exchanges on one session: the first stores a cookie from Set-Cookie, the second must send
// it back, and the third supplies its own cookie header.
void TestHttpSession::cookies()
{
    ScriptedPeer peer({{"HTTP/1.1 200 OK\r\nSet-Cookie: a=1; Path=/\r\nSet-Cookie: b=2; HttpOnly\r\n"
                        "Content-Length: 0\r\n\r\n"},
                       {kOk},
                       {kOk}});
    http_session *session = http_session_create(nullptr, "http", "127.0.0.1", peer.port());
    Recorder r;
    QCOMPARE(http_session_get(session, "/1", nullptr, 0, nullptr, 0, Recorder::onReply, &r), 0);
    // Of the two Set-Cookie lines only b=2 is kept, without its attribute.
    QCOMPARE(QByteArray(http_session_cookie(session)), QByteArray("b=2"));
    QCOMPARE(http_session_get(session, "/2", nullptr, 0, nullptr, 0, Recorder::onReply, &r), 0);
    const http_header own[] = {{"cookie", "mine=1"}};
    QCOMPARE(http_session_get(session, "/3", own, 1, nullptr, 0, Recorder::onReply, &r), 0);
    http_session_destroy(session);
    QCOMPARE(r.calls, 3);
    const QList<QByteArray> requests = peer.requests();
    QCOMPARE(requests.size(), 3);
    // "ookie" matches both Cookie and cookie, so these checks cover either spelling.
    QVERIFY(!requests[0].contains("ookie"));
    QVERIFY(requests[1].contains("\r\nCookie: b=2\r\n"));
    QCOMPARE(requests[1].count("ookie"), 1);
    // The caller's lower-case cookie header takes the place of the stored one, so exactly one is
    // sent.
    QVERIFY(requests[2].contains("\r\ncookie: mine=1\r\n"));
    QCOMPARE(requests[2].count("ookie"), 1);
}

void TestHttpSession::cookieLineBreaks()
{
    // The Set-Cookie value holds a lone CR before text shaped like another header.
    ScriptedPeer peer({{"HTTP/1.1 200 OK\r\nSet-Cookie: s=x\rInjected: 1\r\nContent-Length: 0\r\n\r\n"}, {kOk}});
    http_session *session = http_session_create(nullptr, "http", "127.0.0.1", peer.port());
    Recorder r;
    QCOMPARE(http_session_get(session, "/1", nullptr, 0, nullptr, 0, Recorder::onReply, &r), 0);
    QCOMPARE(http_session_get(session, "/2", nullptr, 0, nullptr, 0, Recorder::onReply, &r), 0);
    http_session_destroy(session);
    const QByteArray second = peer.requests().value(1);
    // The CR is dropped from the stored value, so the text after it stays inside the single Cookie
    // line instead of starting a header of its own.
    QVERIFY(second.contains("\r\nCookie: s=xInjected: 1\r\n"));
    QVERIFY(!second.contains('\r' + QByteArray("Injected")));
}

// requests counts what the peer receives; 1 means the 302 was not followed and its own body
// reaches the callback. Only targets with the same scheme, host and port and no user information
// are followed, and a relative location resolves against the directory of /dir/a.
void TestHttpSession::redirect_data()
{
    QTest::addColumn<QByteArray>("location"); // %PORT% stands for the peer's port
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("followed"); // request line of the second request

    QTest::newRow("path") << QByteArray("/b?x=1") << 2 << 200 << QByteArray("GET /b?x=1 HTTP/1.1");
    QTest::newRow("relative path") << QByteArray("c") << 2 << 200 << QByteArray("GET /dir/c HTTP/1.1");
    QTest::newRow("absolute URL, same host and port")
        << QByteArray("http://127.0.0.1:%PORT%/d") << 2 << 200 << QByteArray("GET /d HTTP/1.1");
    QTest::newRow("other host") << QByteArray("http://127.0.0.2:%PORT%/e") << 1 << 302 << QByteArray();
    QTest::newRow("other port") << QByteArray("http://127.0.0.1:1/e") << 1 << 302 << QByteArray();
    QTest::newRow("credentials in the URL") << QByteArray("http://u:p@127.0.0.1:%PORT%/e") << 1 << 302 << QByteArray();
    QTest::newRow("other scheme") << QByteArray("ftp://127.0.0.1:%PORT%/e") << 1 << 302 << QByteArray();
    QTest::newRow("empty location") << QByteArray() << 1 << 302 << QByteArray();
}

void TestHttpSession::redirect()
{
    QFETCH(QByteArray, location);
    QFETCH(int, requests);
    QFETCH(int, status);
    QFETCH(QByteArray, followed);

    ScriptedPeer peer({{"HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 5\r\n\r\nmoved"},
                       {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    http_session *session = http_session_create(nullptr, "http", "127.0.0.1", peer.port());
    // Sent on the first request; a followed redirect must repeat it.
    const http_header auth[] = {{"Authorization", "Basic c2VjcmV0"}};
    Recorder r;
    r.session = session;
    r.readBody = true;
    QCOMPARE(http_session_get(session, "/dir/a", auth, 1, nullptr, 0, Recorder::onReply, &r), 0);
    QCOMPARE(r.calls, 1);
    QCOMPARE(r.error, 0);
    QCOMPARE(r.status, status);
    QCOMPARE(r.body, QByteArray(status == 200 ? "ok" : "moved"));
    // The count includes the original request, whose target sits at index 0.
    QCOMPARE(http_session_redirect_count(session), requests);
    QCOMPARE(QByteArray(http_session_redirect_at(session, 0)), QByteArray("/dir/a"));
    http_session_destroy(session);
    const QList<QByteArray> sent = peer.requests();
    QCOMPARE(sent.size(), requests);
    if (requests == 2) {
        QVERIFY(sent[1].startsWith(followed + "\r\n"));
        QVERIFY(sent[1].contains("\r\nAuthorization: Basic c2VjcmV0\r\n"));
    }
}

// Every reply redirects to /loop, and the peer holds exactly HTTP_MAX_REDIRECTS replies. The
// session sends that many requests in all, the original included, then hands the last 301 to the
// callback instead of following it.
void TestHttpSession::redirectLimit()
{
    QList<ScriptedPeer::Step> steps;
    for (int i = 0; i < HTTP_MAX_REDIRECTS; ++i)
        steps << ScriptedPeer::Step{"HTTP/1.1 301 Moved\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n"};
    ScriptedPeer peer(steps);
    http_session *session = http_session_create(nullptr, "http", "127.0.0.1", peer.port());
    Recorder r;
    QCOMPARE(http_session_get(session, "/start", nullptr, 0, nullptr, 0, Recorder::onReply, &r), 0);
    QCOMPARE(r.calls, 1);
    QCOMPARE(r.status, 301);
    QCOMPARE(http_session_redirect_count(session), HTTP_MAX_REDIRECTS);
    http_session_destroy(session);
    QCOMPARE(peer.requests().size(), HTTP_MAX_REDIRECTS);
}

void TestHttpSession::silentPeer()
{
    // The peer accepts the connection and never answers.
    ScriptedPeer peer({{QByteArray(), ScriptedPeer::Silent}});
    // A copy of the default transport, so only this session gets the shortened read_timeout.
    http_transport transport = *http_default_transport();
    transport.read_timeout = 300;
    http_session *session = http_session_create(&transport, "http", "127.0.0.1", peer.port());
    Recorder r;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(http_session_get(session, "/s", nullptr, 0, nullptr, 0, Recorder::onReply, &r), 0);
    QVERIFY2(timer.elapsed() < 10000, "the shortened read limit was not used");
    http_session_destroy(session);
    QCOMPARE(r.calls, 1);
    // The timeout arrives through the callback as -10060 with status 0, while the call itself
    // still returns 0.
    QCOMPARE(r.error, -10060);
    QCOMPARE(r.status, 0);
}

// The first two rows must fail with -10060 well before the transport's own timeout. The last row
// must succeed even though the whole call outlasts the budget.
void TestHttpSession::requestBudget_data()
{
    QTest::addColumn<ScriptedPeer::Step>("step");
    QTest::addColumn<int>("bodySize");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");

    // This reply is 38 bytes (17 + 19 + 2). Trickled 3 at a time, it needs 13 pieces, about 3.9 s
    // at 300 ms each, against a budget of 2000.
    const QByteArray ok("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    // Nothing ever arrives, so only the budget ends the wait.
    QTest::newRow("silent peer") << ScriptedPeer::Step{QByteArray(), ScriptedPeer::Silent} << 0 << -10060 << 0;
    // 3 bytes every 300 ms: each read is quick, the head as a whole (about 4 s) is not.
    QTest::newRow("trickled head") << ScriptedPeer::Step{ok, ScriptedPeer::Close, 300} << 0 << -10060 << 0;
    // The peer leaves the request unread for three budgets: the send is not charged. Then it answers at once and
    // reads the request, so no machine's reading time falls in the budget.
    QTest::newRow("slow send") << ScriptedPeer::Step{ok, ScriptedPeer::Close, 0, QByteArray(), 3 * kBudgetMs}
                               << (8 << 20) << 0 << 200;
}

void TestHttpSession::requestBudget()
{
    QFETCH(ScriptedPeer::Step, step);
    QFETCH(int, bodySize);
    QFETCH(int, error);
    QFETCH(int, status);
    ScriptedPeer peer({step});
    http_session *session = http_session_create(nullptr, "http", "127.0.0.1", peer.port());
    // It limits the wait for the reply as a whole, not each single read, as the trickled row
    // shows.
    http_session_set_request_budget(session, kBudgetMs);
    const QByteArray body(bodySize, 'b');
    Recorder r;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(http_session_put(session, "/budget", nullptr, 0, body.constData(), body.size(), Recorder::onReply, &r), 0);
    const qint64 elapsed = timer.elapsed();
    http_session_destroy(session);
    QCOMPARE(r.calls, 1);
    QCOMPARE(r.error, error);
    QCOMPARE(r.status, status);
    if (error != 0)
        QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed))); // the budget, not the transport's 20 s
}

// A connection failure comes back from the call as -1 and the callback never runs. Reply errors,
// by contrast, arrive through the callback while the call returns 0.
void TestHttpSession::refusedConnection()
{
    http_session *session = http_session_create(nullptr, "http", "127.0.0.1", closedLoopbackPort());
    Recorder r;
    QCOMPARE(http_session_get(session, "/x", nullptr, 0, nullptr, 0, Recorder::onReply, &r), -1);
    QCOMPARE(r.calls, 0);
    http_session_destroy(session);
}

// The session is destroyed inside onReply after the body was read, so the test must not destroy it
// again.
void TestHttpSession::destroyInsideCallback()
{
    ScriptedPeer peer({{"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc"}});
    http_session *session = http_session_create(nullptr, "http", "127.0.0.1", peer.port());
    Recorder r;
    r.session = session;
    r.readBody = true;
    r.destroyInCallback = true;
    // The call still returns 0 even though its session was destroyed within it.
    QCOMPARE(http_session_get(session, "/d", nullptr, 0, nullptr, 0, Recorder::onReply, &r), 0);
    QCOMPARE(r.calls, 1);
    QCOMPARE(r.body, QByteArray("abc"));
}

// Creation fails for an empty or null host, an empty or 64-character scheme, a 128-character host
// and an asynchronous transport. A 127-character host is the longest accepted here.
void TestHttpSession::createChecks()
{
    QVERIFY(!http_session_create(nullptr, "http", "", 80));
    QVERIFY(!http_session_create(nullptr, "http", nullptr, 80));
    QVERIFY(!http_session_create(nullptr, "", "h", 80));
    QVERIFY(!http_session_create(nullptr, QByteArray(64, 's').constData(), "h", 80));
    QVERIFY(!http_session_create(nullptr, "http", QByteArray(128, 'h').constData(), 80));
    http_transport asynchronous = *http_default_transport();
    asynchronous.asynchronous = 1;
    QVERIFY(!http_session_create(&asynchronous, "http", "h", 80));
    http_session *session = http_session_create(nullptr, "http", QByteArray(127, 'h').constData(), 80);
    QVERIFY(session);
    http_session_destroy(session);
}

QTEST_GUILESS_MAIN(TestHttpSession)
#include "tst_http_session.moc"
