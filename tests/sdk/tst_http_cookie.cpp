/*
 * Runs http_cookie_parse on single cookie strings, one table row per case. Each row gives the
 * input, the expected return, and the name, value, path and flag bits the parsed http_cookie must
 * hold.
 */
#include "sdk/http_cookie.h"

#include <QTest>

using namespace netsdk;

class TestHttpCookie : public QObject
{
    Q_OBJECT

private slots:
    void cookie_data();
    void cookie();
};

void TestHttpCookie::cookie_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("cookieValue");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("flags"); // 1 HttpOnly, 2 Secure

    QTest::newRow("name and value") << QByteArray("sid=abc") << 0 << QByteArray("sid") << QByteArray("abc")
                                    << QByteArray() << 0;
    // Parts may be split by ';' plus a tab. The attribute names match regardless of case, and an
    // unknown Domain part leaves the fields unchanged.
    QTest::newRow("attributes") << QByteArray("sid=abc; Path=/x;\tHttpOnly; secure; Domain=d") << 0 << QByteArray("sid")
                                << QByteArray("abc") << QByteArray("/x") << 3;
    // A first part without '=' counts as a flag, and the name and value come from the next part.
    QTest::newRow("leading flag part") << QByteArray("HttpOnly; sid=1") << 0 << QByteArray("sid") << QByteArray("1")
                                       << QByteArray() << 1;
    QTest::newRow("value with equals sign")
        << QByteArray("t=a=b") << 0 << QByteArray("t") << QByteArray("a=b") << QByteArray() << 0;
    QTest::newRow("no equals sign") << QByteArray("justtext") << -1 << QByteArray() << QByteArray() << QByteArray()
                                    << 0;
    // Failing rows still expect empty name, value and path, so the parse must clear the struct
    // even when it returns -1.
    QTest::newRow("empty value") << QByteArray("sid=") << -1 << QByteArray() << QByteArray() << QByteArray() << 0;
    // A 600-byte value still parses with 0 but is cut to its first 511 bytes.
    QTest::newRow("long value cut") << QByteArray("n=" + QByteArray(600, 'v')) << 0 << QByteArray("n")
                                    << QByteArray(511, 'v') << QByteArray() << 0;
}

void TestHttpCookie::cookie()
{
    QFETCH(QByteArray, value);
    QFETCH(int, result);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, cookieValue);
    QFETCH(QByteArray, path);
    QFETCH(int, flags);
    http_cookie cookie;
    QCOMPARE(http_cookie_parse(value.constData(), &cookie), result);
    QCOMPARE(QByteArray(cookie.name), name);
    QCOMPARE(QByteArray(cookie.value), cookieValue);
    QCOMPARE(QByteArray(cookie.path), path);
    // HttpOnly goes to bit 0 and Secure to bit 1, so a cookie with both gives 1 | 2 = 3.
    QCOMPARE(cookie.http_only | (cookie.secure << 1), flags);
}

QTEST_GUILESS_MAIN(TestHttpCookie)
#include "tst_http_cookie.moc"
