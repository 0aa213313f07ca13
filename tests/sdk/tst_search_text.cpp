// Request bytes and the head/body readers of the LAN search messages.
#include "sdk/search_text.h"

#include <QTest>

#include <algorithm>
#include <cstring>

using namespace netsdk;

namespace {

// A fixed client id of the shape the search uses, so the expected request bytes can be written out
// in full.
const char kClient[] = "XvAbCdEfGhIjKlMnOpQrStUvWxYzAbCd";

// Pre-filling with 0x7f means the copied value stops where it should only if the reader wrote its
// terminator; the reader's return lands in result.
QByteArray readKey(const QByteArray &datagram, const char *key, size_t capacity, int *result)
{
    QByteArray value(int(capacity), '\x7f');
    *result = CORE_SEARCH_GetKeyVaule(datagram.constData(), size_t(datagram.size()), key, value.data(), capacity);
    return QByteArray(value.constData()); // up to the NUL the reader must have written
}

} // namespace

class TestSearchText : public QObject
{
    Q_OBJECT

private slots:
    void request_data();
    void request();
    void requestRefusedWhenTooLong();
    void keyValue_data();
    void keyValue();
    void body_data();
    void body();
};

// Each row gives the arguments of search_make_request and the exact bytes it must write; an empty
// expected means the call must return -1.
void TestSearchText::request_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<uint>("cseq");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expected");

    // The header lines every kind shares after Objective, Cseq and Action, with the key names
    // spelled as the code sends them.
    const QByteArray common = QByteArray("DeviceID:") + kClient +
                              "\r\nSDKversion:2.0\r\nAcceptEncoding:None\r\n"
                              "ContxtType:JSON\r\n";
    // For SEARCH, Objective is always IPC and BodySize 0; the target "cam" and body "{}" are
    // ignored.
    QTest::newRow("search ignores target and body")
        << int(SEARCH_KIND_SEARCH) << QByteArray("cam") << 1u << QByteArray("{}")
        << ("Objective:IPC\r\nCseq:1\r\nAction:SEARCH\r\n" + common + "BodySize:0\r\n\r\n");
    // A body is followed by a CRLF that BodySize leaves out: "{\n}" counts as 3.
    QTest::newRow("setnet with body") << int(SEARCH_KIND_SETNET) << QByteArray("CAM-0001") << 2u << QByteArray("{\n}")
                                      << ("Objective:CAM-0001\r\nCseq:2\r\nAction:SETNET\r\n" + common +
                                          "BodySize:3\r\n\r\n{\n}\r\n");
    // 4294967295, the largest unsigned 32-bit value, is printed unsigned; BodySize 21 is the
    // body's byte count.
    QTest::newRow("command, largest cseq unsigned")
        << int(SEARCH_KIND_COMMAND) << QByteArray("d") << 4294967295u << QByteArray("{\n\t\"CmdType\":\t\"201\"\n}")
        << ("Objective:d\r\nCseq:4294967295\r\nAction:COMMAND\r\n" + common +
            "BodySize:21\r\n\r\n{\n\t\"CmdType\":\t\"201\"\n}\r\n");
    // Kind 1 is treated as unknown, so nothing is built and -1 comes back.
    QTest::newRow("unknown kind") << 1 << QByteArray("d") << 1u << QByteArray("{}") << QByteArray();
}

void TestSearchText::request()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, target);
    QFETCH(uint, cseq);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expected);
    char out[SEARCH_BUFFER_SIZE];
    int n = search_make_request(out, sizeof out, kind, target.constData(), size_t(target.size()), cseq, kClient,
                                body.constData());
    if (expected.isEmpty()) {
        QCOMPARE(n, -1);
        return;
    }
    // n is the length written, without the terminator, which must sit at out[n].
    QCOMPARE(QByteArray(out, n), expected);
    QCOMPARE(out[n], '\0');
}

void TestSearchText::requestRefusedWhenTooLong()
{
    char out[SEARCH_BUFFER_SIZE];
    // An unterminated 64-byte target is read within its width, not past it.
    char target[64];
    // A target of 64 'T's with no terminator, so the width argument alone bounds it.
    std::memset(target, 'T', sizeof target);
    QByteArray body(1700, 'b');
    int n =
        search_make_request(out, sizeof out, SEARCH_KIND_SETNET, target, sizeof target, 1, kClient, body.constData());
    QVERIFY(n > 0);
    QVERIFY(QByteArray(out, n).startsWith("Objective:" + QByteArray(64, 'T') + "\r\nCseq:1\r\n"));
    // One byte more than fits 2047 characters: refused whole, nothing half-written.
    body = QByteArray(body.size() + (SEARCH_BUFFER_SIZE - 1 - n) + 1, 'b');
    n = search_make_request(out, sizeof out, SEARCH_KIND_SETNET, target, sizeof target, 1, kClient, body.constData());
    QCOMPARE(n, -1);
    // On refusal out holds an empty string.
    QCOMPARE(out[0], '\0');
}

void TestSearchText::keyValue_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("value");

    // A reply of four header lines, a blank line and a 2-byte body, read by the rows below.
    const QByteArray reply = "Objective:Xv1\r\nAction:SEARCH_ACK\r\nDeviceID:cam-1\r\nBodySize:2\r\n\r\n{}";
    // The return is the value's length: "Xv1" gives 3.
    QTest::newRow("first line") << reply << QByteArray("Objective:") << 64 << 3 << QByteArray("Xv1");
    QTest::newRow("later line") << reply << QByteArray("DeviceID:") << 64 << 5 << QByteArray("cam-1");
    QTest::newRow("missing key") << reply << QByteArray("Cseq:") << 64 << -1 << QByteArray();
    QTest::newRow("key is case-sensitive") << reply << QByteArray("deviceid:") << 64 << -1 << QByteArray();
    // Capacity 4 holds three characters and the NUL, so "SEARCH_ACK" is cut to "SEA" while its
    // full length 10 is returned, letting a caller see the cut.
    QTest::newRow("value cut, full length returned") << reply << QByteArray("Action:") << 4 << 10 << QByteArray("SEA");
    QTest::newRow("empty value") << QByteArray("A:\r\nDeviceID:\r\n\r\n") << QByteArray("DeviceID:") << 64 << 0
                                 << QByteArray();
    // A value counts only when ended by a line end; the unended last line gives -1.
    QTest::newRow("last line without line end")
        << QByteArray("Objective:Xv1\r\nDeviceID:cam") << QByteArray("DeviceID:") << 64 << -1 << QByteArray();
    // Keys match only at a line start, so the "XDeviceID:" line is passed over.
    QTest::newRow("key inside another key's name") << QByteArray("XDeviceID:fake\r\nDeviceID:real\r\n\r\n")
                                                   << QByteArray("DeviceID:") << 64 << 4 << QByteArray("real");
    QTest::newRow("key inside a value is not a key")
        << QByteArray("Objective:DeviceID:fake\r\n\r\n") << QByteArray("DeviceID:") << 64 << -1 << QByteArray();
    // Only the head, up to the blank line, is searched.
    QTest::newRow("key in the body is not read")
        << QByteArray("Objective:Xv1\r\n\r\nDeviceID:body\r\n") << QByteArray("DeviceID:") << 64 << -1 << QByteArray();
    // A line that starts after a lone "\n" is not read.
    QTest::newRow("key at offset one is not at a line start")
        << QByteArray("\nDeviceID:x\r\n\r\n") << QByteArray("DeviceID:") << 64 << -1 << QByteArray();
    QTest::newRow("first occurrence wins") << QByteArray("DeviceID:one\r\nDeviceID:two\r\n\r\n")
                                           << QByteArray("DeviceID:") << 64 << 3 << QByteArray("one");
    // The explicit length keeps the NUL in the 18 bytes; the return counts all 5 bytes up to the
    // CR, while the value copied out stops at the NUL as "ab".
    QTest::newRow("NUL inside the value")
        << QByteArray("DeviceID:ab\0cd\r\n\r\n", 18) << QByteArray("DeviceID:") << 64 << 5 << QByteArray("ab");
    QTest::newRow("empty datagram") << QByteArray() << QByteArray("DeviceID:") << 64 << -1 << QByteArray();
}

void TestSearchText::keyValue()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QByteArray, key);
    QFETCH(int, capacity);
    QFETCH(int, result);
    QFETCH(QByteArray, value);
    int n = 0;
    QCOMPARE(readKey(datagram, key.constData(), size_t(capacity), &n), value);
    QCOMPARE(n, result);
}

void TestSearchText::body_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("body");

    // Builds a reply with the given BodySize text and whatever follows the blank line.
    auto with = [](const QByteArray &size, const QByteArray &rest) {
        return "Objective:Xv1\r\nAction:SETNET_ACK\r\nBodySize:" + size + "\r\n\r\n" + rest;
    };
    QTest::newRow("exact") << with("13", "{\"Status\":0}\n") << 13 << QByteArray("{\"Status\":0}\n");
    // Bytes beyond BodySize are ignored: only "{}" of "{}\r\n" is taken.
    QTest::newRow("shorter than the rest") << with("2", "{}\r\n") << 2 << QByteArray("{}");
    QTest::newRow("zero") << with("0", "") << 0 << QByteArray();
    // Leading zeros are accepted ("002" is 2), but sixteen digits are refused even when they are
    // all zeros.
    QTest::newRow("leading zeros") << with("002", "{}") << 2 << QByteArray("{}");
    // A size larger than the bytes after the blank line gives -1.
    QTest::newRow("larger than arrived") << with("3", "{}") << -1 << QByteArray();
    // Only plain decimal digits count: a sign, a 0x prefix, trailing letters, a leading blank and
    // an empty value all give -1.
    QTest::newRow("negative") << with("-2", "{}") << -1 << QByteArray();
    QTest::newRow("plus sign") << with("+2", "{}") << -1 << QByteArray();
    QTest::newRow("hexadecimal") << with("0x2", "{}") << -1 << QByteArray();
    QTest::newRow("trailing letters") << with("2abc", "{}") << -1 << QByteArray();
    QTest::newRow("blank before number") << with(" 2", "{}") << -1 << QByteArray();
    QTest::newRow("empty value") << with("", "{}") << -1 << QByteArray();
    QTest::newRow("sixteen digits") << with("0000000000000002", "{}") << -1 << QByteArray();
    QTest::newRow("beyond any integer") << with("99999999999999999999", "{}") << -1 << QByteArray();
    QTest::newRow("missing BodySize") << QByteArray("Objective:Xv1\r\nAction:SETNET_ACK\r\n\r\n{}") << -1
                                      << QByteArray();
    QTest::newRow("no blank line") << QByteArray("Objective:Xv1\r\nBodySize:0\r\n") << -1 << QByteArray();
    // A NUL inside the body ends it: BodySize 5 returns 2.
    QTest::newRow("NUL inside ends the body") << with("5", QByteArray("{}\0xx", 5)) << 2 << QByteArray("{}");
    QTest::newRow("BodySize only in the body is not read")
        << QByteArray("Objective:Xv1\r\n\r\nBodySize:2\r\n{}") << -1 << QByteArray();
}

void TestSearchText::body()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, result);
    QFETCH(QByteArray, body);
    char out[SEARCH_BODY_SIZE];
    // Pre-filled with 0x7f so that QByteArray(out) ends only at a NUL the reader wrote; the
    // failing rows expect an empty body, so out must begin with a NUL.
    std::memset(out, 0x7f, sizeof out);
    QCOMPARE(CORE_SEARCH_GetBoyVaule(datagram.constData(), size_t(datagram.size()), out, sizeof out), result);
    QCOMPARE(QByteArray(out), body);
}

QTEST_APPLESS_MAIN(TestSearchText)
#include "tst_search_text.moc"
