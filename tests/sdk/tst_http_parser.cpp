/*
 * Tests the streaming reply parser through http_parser_create, http_parser_feed and its getters,
 * including that a reply gives the same result however its bytes are split. run() feeds a list of
 * pieces and adds up the bytes left over after the message completes. It then sends the zero-byte
 * end-of-connection feed if asked. Last, it collects status, length, close flag, headers and body
 * into an Outcome that compares and prints as one value. replies() runs each row whole, at every
 * two-way split and byte by byte. The other slots cover header lookup, a sink that refuses body
 * bytes, reset, and the cap on header count.
 */
#include "sdk/http_parser.h"

#include <QTest>

using namespace netsdk;

namespace {

// Everything a caller can observe of one parsed reply.
struct Outcome {
    int result = 0;
    int status = 0;
    qint64 contentLength = 0;
    int connectionClose = 0;
    QByteArray headers;
    QByteArray body;
    qint64 leftover = 0;

    // Every field is compared, so a split run must match the whole run in headers, body and
    // leftover, not only in result.
    bool operator==(const Outcome &o) const
    {
        return result == o.result && status == o.status && contentLength == o.contentLength &&
               connectionClose == o.connectionClose && headers == o.headers && body == o.body && leftover == o.leftover;
    }
};

// QCOMPARE picks this overload to print an Outcome on failure. Headers keep blanks, colons, '='
// and ';' readable, and every other special byte is percent-encoded.
char *toString(const Outcome &o)
{
    return QTest::toString(QStringLiteral("result %1 status %2 length %3 close %4 leftover %5 headers [%6] body [%7]")
                               .arg(o.result)
                               .arg(o.status)
                               .arg(o.contentLength)
                               .arg(o.connectionClose)
                               .arg(o.leftover)
                               .arg(QString::fromLatin1(o.headers.toPercentEncoding(" :=;")))
                               .arg(QString::fromLatin1(o.body.toPercentEncoding())));
}

// Feeds the pieces in order (a 0-byte feed at the end when the peer closes) and collects the outcome.
Outcome run(const QList<QByteArray> &pieces, bool closeAtEnd, qint64 limit)
{
    // Without a sink the parser keeps the body itself, and http_parser_body returns it afterwards.
    http_parser *parser = http_parser_create(HTTP_PARSER_MODE_REPLY, nullptr, nullptr);
    // Rows that do not test size limits pass 0 here. The last four rows lower the limit to 64 or
    // 38 bytes.
    http_parser_set_limit(parser, limit);
    Outcome o;
    // Starting as pending matters when no piece is fed, as in the byte-by-byte run of an empty
    // input: the close feed still runs and gives its error.
    o.result = HTTP_PARSER_HEAD_PENDING;
    for (const QByteArray &piece : pieces) {
        size_t length = static_cast<size_t>(piece.size());
        // The length is in and out. After a completed message it holds the bytes not consumed, for
        // example 3 for the XYZ after a 2-byte body.
        o.result = http_parser_feed(parser, piece.constData(), &length);
        if (o.result == HTTP_PARSER_COMPLETE)
            o.leftover += static_cast<qint64>(length);
        // Once an error is returned no more pieces are fed.
        if (o.result < 0)
            break;
    }
    // The close is sent only while the parse is still pending (positive result), never after it
    // completed or failed.
    if (closeAtEnd && o.result > 0) {
        size_t length = 0;
        // A zero-length feed tells the parser the peer has closed the connection.
        o.result = http_parser_feed(parser, "", &length);
    }
    o.status = http_parser_get_status(parser);
    o.contentLength = http_parser_get_content_length(parser);
    o.connectionClose = http_parser_get_connection_close(parser);
    for (int i = 0; i < http_parser_header_count(parser); ++i) {
        const char *name = nullptr;
        const char *value = nullptr;
        http_parser_header_at(parser, i, &name, &value);
        // Headers are joined in arrival order as name=value; entries, the form the headers column
        // uses.
        o.headers += QByteArray(name) + '=' + QByteArray(value) + ';';
    }
    size_t bodyLength = 0;
    const char *body = http_parser_body(parser, &bodyLength);
    o.body = QByteArray(body, static_cast<int>(bodyLength));
    http_parser_destroy(parser);
    return o;
}

} // namespace

class TestHttpParser : public QObject
{
    Q_OBJECT

private slots:
    void replies_data();
    void replies();
    void headerLookup();
    void sinkRefusal();
    void resetReuses();
    void headerCountCap_data();
    void headerCountCap();
};

void TestHttpParser::replies_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("closeAtEnd");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("contentLength");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("leftover");
    QTest::addColumn<QByteArray>("headers"); // empty: not checked

    // A limit of 0 is given to every row before the size-limit group.
    const qint64 big = 0;
    QTest::newRow("content length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << false << big
                                    << 0 << 200 << qint64(5) << QByteArray("hello") << qint64(0)
                                    << QByteArray("Content-Length=5;");
    // The three bytes XYZ beyond the 2-byte body are reported as leftover, not taken into the
    // body.
    QTest::newRow("bytes after the message")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhiXYZ") << false << big << 0 << 200 << qint64(2)
        << QByteArray("hi") << qint64(3) << QByteArray();
    QTest::newRow("content length 0") << QByteArray("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n") << false
                                      << big << 0 << 404 << qint64(0) << QByteArray() << qint64(0) << QByteArray();
    // Leading blanks, a tab after the version, blanks inside the reason and bare LF line ends are
    // all accepted.
    QTest::newRow("reason with blanks, LF line ends, leading blanks")
        << QByteArray("  HTTP/1.1\t401 Not  Authorized here\nContent-Length: 1\n\nx") << false << big << 0 << 401
        << qint64(1) << QByteArray("x") << qint64(0) << QByteArray();
    QTest::newRow("status line without reason")
        << QByteArray("HTTP/1.1 200\r\nContent-Length: 0\r\n\r\n") << false << big << 0 << 200 << qint64(0)
        << QByteArray() << qint64(0) << QByteArray();
    // Values lose blanks at both ends but keep inner ones. A blank before the colon and extra CRs
    // before the line end are dropped, and an empty value is allowed.
    QTest::newRow("header blanks trimmed, blank before colon, extra CRs")
        << QByteArray("HTTP/1.1 200 OK\r\nX-A :  v  w \t\r\r\nX-B:\r\nContent-Length: 0\r\n\r\n") << false << big << 0
        << 200 << qint64(0) << QByteArray() << qint64(0) << QByteArray("X-A=v  w;X-B=;Content-Length=0;");
    QTest::newRow("continuation line joins the value")
        << QByteArray("HTTP/1.1 200 OK\r\nX-A: one\r\n \t two \r\nContent-Length: 0\r\n\r\n") << false << big << 0
        << 200 << qint64(0) << QByteArray() << qint64(0) << QByteArray("X-A=one     two;Content-Length=0;");
    // The chunk extension and the blank after "3" are ignored, and the trailer is consumed. The
    // four bytes "next" are left over, and chunked replies report -1 as content length.
    QTest::newRow("chunked with extension and trailer")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                      "5;name=value\r\nhello\r\n3 \r\nabc\r\n0\r\nX-Trailer: 1\r\n\r\nnext")
        << false << big << 0 << 200 << qint64(-1) << QByteArray("helloabc") << qint64(4) << QByteArray();
    QTest::newRow("chunked with LF only and upper-case hex")
        << QByteArray("HTTP/1.1 200 OK\nTransfer-Encoding: Chunked\n\nA\n0123456789\n0\n\n") << false << big << 0 << 200
        << qint64(-1) << QByteArray("0123456789") << qint64(0) << QByteArray();
    QTest::newRow("one chunk of 5 bytes, zero chunk, empty trailer")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n") << false << big
        << 0 << 200 << qint64(-1) << QByteArray("hello") << qint64(0) << QByteArray("Transfer-Encoding=chunked;");
    // The headers column shows the stored value cut to "chunked", and the body is decoded as
    // chunked.
    QTest::newRow("transfer coding cut after chunked")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunkedfoo\r\n\r\n1\r\nz\r\n0\r\n\r\n") << false << big
        << 0 << 200 << qint64(-1) << QByteArray("z") << qint64(0) << QByteArray("Transfer-Encoding=chunked;");
    // With both headers present the chunked coding decides the body, and the length getter reports
    // -1 instead of 99.
    QTest::newRow("chunked wins over content length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nz\r\n0\r\n\r\n")
        << false << big << 0 << 200 << qint64(-1) << QByteArray("z") << qint64(0) << QByteArray();
    // A 204 ends at the blank line, so "rest" is 4 leftover bytes.
    QTest::newRow("204 without body") << QByteArray("HTTP/1.1 204 No Content\r\n\r\nrest") << false << big << 0 << 204
                                      << qint64(-1) << QByteArray() << qint64(4) << QByteArray();
    // A 304 reports its Content-Length of 10 but reads no body.
    QTest::newRow("304 with a length has no body")
        << QByteArray("HTTP/1.1 304 Not Modified\r\nContent-Length: 10\r\n\r\n") << false << big << 0 << 304
        << qint64(10) << QByteArray() << qint64(0) << QByteArray();
    // Only HTTP replies get a body, so the three bytes after an RTSP head are leftover.
    QTest::newRow("other protocol has no body") << QByteArray("RTSP/1.0 200 OK\r\n\r\nabc") << false << big << 0 << 200
                                                << qint64(-1) << QByteArray() << qint64(3) << QByteArray();
    // Without a length or chunking the body runs to the close. It completes only on the close
    // feed; the next row shows it still pending with result 2.
    QTest::newRow("body runs to the end of the connection")
        << QByteArray("HTTP/1.0 200 OK\r\nConnection: close\r\n\r\nall of it") << true << big << 0 << 200 << qint64(-1)
        << QByteArray("all of it") << qint64(0) << QByteArray();
    QTest::newRow("body to the end still pending")
        << QByteArray("HTTP/1.0 200 OK\r\n\r\nabc") << false << big << 2 << 200 << qint64(-1) << QByteArray("abc")
        << qint64(0) << QByteArray();
    // An unfinished head gives 1, with status 0 and length -1 since neither is known yet.
    QTest::newRow("head incomplete") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << false << big << 1 << 0
                                     << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    // Repeated headers are kept as separate entries with their own letter case.
    QTest::newRow("two Set-Cookie headers")
        << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nset-cookie: b=2\r\nContent-Length: 0\r\n\r\n") << false
        << big << 0 << 200 << qint64(0) << QByteArray() << qint64(0)
        << QByteArray("Set-Cookie=a=1;set-cookie=b=2;Content-Length=0;");

    // Malformed replies.
    QTest::newRow("two-digit status") << QByteArray("HTTP/1.1 20 OK\r\n\r\n") << false << big << -1 << 0 << qint64(-1)
                                      << QByteArray() << qint64(0) << QByteArray();
    QTest::newRow("four-digit status") << QByteArray("HTTP/1.1 2000 OK\r\n\r\n") << false << big << -1 << 0
                                       << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    QTest::newRow("status not digits") << QByteArray("HTTP/1.1 2x0 OK\r\n\r\n") << false << big << -1 << 0 << qint64(-1)
                                       << QByteArray() << qint64(0) << QByteArray();
    QTest::newRow("protocol of 4 characters") << QByteArray("H/11 200 OK\r\n\r\n") << false << big << -1 << 0
                                              << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    QTest::newRow("protocol without version") << QByteArray("HTTP/x.1 200 OK\r\n\r\n") << false << big << -1 << 0
                                              << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    // A protocol name of 17 characters is rejected, one past the 16 the row name allows.
    QTest::newRow("protocol name over 16 characters")
        << QByteArray("ABCDEFGHIJKLMNOPQ/1.0 200 OK\r\n\r\n") << false << big << -1 << 0 << qint64(-1) << QByteArray()
        << qint64(0) << QByteArray();
    QTest::newRow("CR inside the start line") << QByteArray("HTTP/1.1 200 O\rK\r\n\r\n") << false << big << -1 << 0
                                              << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    // An empty first line is an error, not a line to skip.
    QTest::newRow("empty start line") << QByteArray("\r\nHTTP/1.1 200 OK\r\n\r\n") << false << big << -1 << 0
                                      << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    QTest::newRow("header without colon") << QByteArray("HTTP/1.1 200 OK\r\nBroken\r\n\r\n") << false << big << -1 << 0
                                          << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    QTest::newRow("blank inside a header name") << QByteArray("HTTP/1.1 200 OK\r\nX Y: 1\r\n\r\n") << false << big << -1
                                                << 0 << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    QTest::newRow("empty header name") << QByteArray("HTTP/1.1 200 OK\r\n: v\r\n\r\n") << false << big << -1 << 0
                                       << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    QTest::newRow("continuation without a header") << QByteArray("HTTP/1.1 200 OK\r\n v\r\n\r\n") << false << big << -1
                                                   << 0 << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    QTest::newRow("content length not a number")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 12a\r\n\r\n") << false << big << -1 << 0 << qint64(-1)
        << QByteArray() << qint64(0) << QByteArray();
    // 9223372036854775808 is one past the largest qint64 (9223372036854775807), so it counts as
    // overflow, not a wrapped value.
    QTest::newRow("content length overflow")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775808\r\n\r\n") << false << big << -1 << 0
        << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    // Hex 100000000 is 2^32, and it is rejected as overflow. The status is still 200 because the
    // head had completed.
    QTest::newRow("chunk size overflow") << QByteArray(
                                                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100000000\r\n")
                                         << false << big << -1 << 200 << qint64(-1) << QByteArray() << qint64(0)
                                         << QByteArray();
    QTest::newRow("chunk size not hex") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
                                        << false << big << -1 << 200 << qint64(-1) << QByteArray() << qint64(0)
                                        << QByteArray();
    // A CR must be followed by LF inside chunk framing, even though LF alone is accepted.
    QTest::newRow("CR after chunk size without LF")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\rhello") << false << big << -1 << 200
        << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    QTest::newRow("CR in the last trailer line without LF")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\rx") << false << big << -1 << 200
        << qint64(-1) << QByteArray() << qint64(0) << QByteArray();

    // The peer closes too early.
    QTest::newRow("close before the head is complete")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n") << true << big << -1 << 0 << qint64(-1)
        << QByteArray() << qint64(0) << QByteArray();
    QTest::newRow("close without any byte")
        << QByteArray() << true << big << -1 << 0 << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    QTest::newRow("close short of the content length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel") << true << big << -1 << 200 << qint64(5)
        << QByteArray("hel") << qint64(0) << QByteArray();
    QTest::newRow("close inside a chunk")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel") << true << big << -1 << 200
        << qint64(-1) << QByteArray("hel") << qint64(0) << QByteArray();

    // Size limits, lowered for the test.
    QTest::newRow("head over the limit") << QByteArray("HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(80, 'v') + "\r\n\r\n")
                                         << false << qint64(64) << -7 << 0 << qint64(-1) << QByteArray() << qint64(0)
                                         << QByteArray();
    QTest::newRow("head over the limit without a line end") << QByteArray(100, 'H') << false << qint64(64) << -7 << 0
                                                            << qint64(-1) << QByteArray() << qint64(0) << QByteArray();
    // The kept body stops at the limit, 64 of its 100 bytes. Status and length are still reported,
    // which is why replies() checks them for -7 as well.
    QTest::newRow("kept body over the limit")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + QByteArray(100, 'b')) << false << qint64(64)
        << -7 << 200 << qint64(100) << QByteArray(64, 'b') << qint64(0) << QByteArray();
    // The head is 17 + 19 + 2 = 38 bytes, exactly the limit, and it parses: the limit is
    // inclusive.
    QTest::newRow("head exactly at the limit")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n") << false << qint64(38) << 0 << 200 << qint64(0)
        << QByteArray() << qint64(0) << QByteArray();
}

void TestHttpParser::replies()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, closeAtEnd);
    QFETCH(qint64, limit);
    QFETCH(int, result);
    QFETCH(int, status);
    QFETCH(qint64, contentLength);
    QFETCH(QByteArray, body);
    QFETCH(qint64, leftover);
    QFETCH(QByteArray, headers);

    const Outcome whole = run({input}, closeAtEnd, limit);
    QCOMPARE(whole.result, result);
    // Status and length are checked only when the head parsed, which includes the -7 rows.
    if (result >= 0 || result == -7) {
        QCOMPARE(whole.status, status);
        QCOMPARE(whole.contentLength, contentLength);
    }
    QCOMPARE(whole.body, body);
    QCOMPARE(whole.leftover, leftover);
    if (!headers.isEmpty())
        QCOMPARE(whole.headers, headers);

    // Each cut from 1 to size - 1 splits the input into two feeds, and every one must give exactly
    // the whole-input outcome.
    for (int cut = 1; cut < input.size(); ++cut) {
        const Outcome split = run({input.left(cut), input.mid(cut)}, closeAtEnd, limit);
        if (!(split == whole))
            QFAIL(qPrintable(QStringLiteral("split at %1: %2").arg(cut).arg(QString::fromLatin1(toString(split)))));
    }
    QList<QByteArray> bytes;
    for (char c : input)
        bytes << QByteArray(1, c);
    // One feed per byte tests every state boundary at once.
    QCOMPARE(run(bytes, closeAtEnd, limit), whole);
}

void TestHttpParser::headerLookup()
{
    http_parser *parser = http_parser_create(HTTP_PARSER_MODE_REPLY, nullptr, nullptr);
    const QByteArray reply("HTTP/1.1 302 Found\r\nLocation: /one\r\nX-Dup: first\r\nconnection: Close\r\n"
                           "x-dup: second\r\nLOCATION: /two\r\nContent-Encoding: gzip\r\nContent-Length: 0\r\n\r\n");
    size_t length = static_cast<size_t>(reply.size());
    QCOMPARE(http_parser_feed(parser, reply.constData(), &length), 0);
    // Lookup ignores letter case and returns the first match, so X-DUP finds "first".
    QCOMPARE(QByteArray(http_parser_get_header(parser, "X-DUP")), QByteArray("first"));
    // The location getter gives the last Location header, "/two", unlike the first-match lookup
    // above.
    QCOMPARE(QByteArray(http_parser_get_location(parser)), QByteArray("/two"));
    QCOMPARE(QByteArray(http_parser_get_content_encoding(parser)), QByteArray("gzip"));
    // The lower-case "connection: Close" still sets the close flag.
    QCOMPARE(http_parser_get_connection_close(parser), 1);
    QVERIFY(!http_parser_get_header(parser, "X-None"));
    QVERIFY(!http_parser_get_set_cookie(parser));
    int major = 0, minor = 0;
    QCOMPARE(http_parser_get_version(parser, &major, &minor), 0);
    // Version 1.1 gives 1 * 10 + 1 = 11.
    QCOMPARE(major * 10 + minor, 11);
    QCOMPARE(QByteArray(http_parser_get_protocol(parser)), QByteArray("HTTP"));
    http_parser_destroy(parser);
    // A mode value of 1 is refused with a null parser.
    QVERIFY(!http_parser_create(1, nullptr, nullptr));
}

void TestHttpParser::sinkRefusal()
{
    struct Sink {
        QByteArray bytes;
        int room;
        static int take(void *user, const char *data, size_t count)
        {
            auto *self = static_cast<Sink *>(user);
            if (self->bytes.size() + static_cast<int>(count) > self->room)
                return -1;
            self->bytes.append(data, static_cast<int>(count));
            return 0;
        }
    } sink{QByteArray(), 4};
    http_parser *parser = http_parser_create(HTTP_PARSER_MODE_REPLY, Sink::take, &sink);
    const QByteArray reply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n3\r\ndef\r\n0\r\n\r\n");
    size_t length = static_cast<size_t>(reply.size());
    QCOMPARE(http_parser_feed(parser, reply.constData(), &length), -12);
    QCOMPARE(sink.bytes, QByteArray("abc"));
    length = 1;
    QCOMPARE(http_parser_feed(parser, "x", &length), -12); // the error sticks
    http_parser_destroy(parser);
}

void TestHttpParser::resetReuses()
{
    http_parser *parser = http_parser_create(HTTP_PARSER_MODE_REPLY, nullptr, nullptr);
    size_t length = 5;
    // "bad" is not a valid start line, so the feed fails with -1. The reset then clears that error
    // for a new reply.
    QCOMPARE(http_parser_feed(parser, "bad\r\n", &length), -1);
    http_parser_reset(parser);
    const QByteArray reply("HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok");
    length = static_cast<size_t>(reply.size());
    QCOMPARE(http_parser_feed(parser, reply.constData(), &length), 0);
    QCOMPARE(http_parser_get_status(parser), 201);
    size_t bodyLength = 0;
    const char *body = http_parser_body(parser, &bodyLength);
    QCOMPARE(QByteArray(body, static_cast<int>(bodyLength)), QByteArray("ok"));
    http_parser_destroy(parser);
}

void TestHttpParser::headerCountCap_data()
{
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("continued"); // each header followed by a continuation line
    QTest::addColumn<int>("result");
    // A cap of 4 allows exactly 4 headers, and a fifth gives -7.
    QTest::newRow("at the cap") << 4 << 4 << false << 0;
    QTest::newRow("one over the cap") << 4 << 5 << false << -7;
    // A continuation line joins the header before it, so it does not add to the count.
    QTest::newRow("continuation lines do not count") << 4 << 4 << true << 0;
    // A cap of 0 means no cap, and 2000 headers parse.
    QTest::newRow("no cap by default") << 0 << 2000 << false << 0;
}

void TestHttpParser::headerCountCap()
{
    QFETCH(int, cap);
    QFETCH(int, lines);
    QFETCH(bool, continued);
    QFETCH(int, result);
    QByteArray reply("HTTP/1.1 204 No Content\r\n");
    for (int i = 0; i < lines; ++i)
        reply += "a:" + QByteArray::number(i) + (continued ? "\r\n more\r\n" : "\r\n");
    reply += "\r\n";
    http_parser *parser = http_parser_create(HTTP_PARSER_MODE_REPLY, nullptr, nullptr);
    http_parser_set_max_headers(parser, cap);
    size_t length = static_cast<size_t>(reply.size());
    QCOMPARE(http_parser_feed(parser, reply.constData(), &length), result);
    if (result == 0)
        QCOMPARE(http_parser_header_count(parser), lines);
    http_parser_reset(parser); // the cap stays
    length = static_cast<size_t>(reply.size());
    // Feeding the same reply again gives the same result, which shows the reset kept the cap.
    QCOMPARE(http_parser_feed(parser, reply.constData(), &length), result);
    http_parser_destroy(parser);
}

QTEST_GUILESS_MAIN(TestHttpParser)
#include "tst_http_parser.moc"
