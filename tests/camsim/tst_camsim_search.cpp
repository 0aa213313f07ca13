// camsim's own readers: scenario files, search-channel messages, SETNET and COMMAND bodies.
#include "scenario.h"
#include "search_message.h"
#include "search_service.h"

#include <QTest>

using namespace camsim;

class TestCamsimSearch : public QObject
{
    Q_OBJECT
private slots:
    void message_data();
    void message();
    void buildThenParse();
    void setNet_data();
    void setNet();
    void command_data();
    void command();
    void scenario_data();
    void scenario();
    void scenarioDefaults();
};

// Each row gives a datagram, whether parsing must succeed, and the Action value and body expected
// on success. The failing rows leave both empty because they are not compared.
void TestCamsimSearch::message_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QByteArray>("body");

    // This head is not a full message by itself. Each row adds a BodySize line and/or the blank
    // line that ends the header block.
    const QByteArray head = "Objective:IPC\r\nCseq:1\r\nAction:SEARCH\r\nDeviceID:Xvabc\r\n";
    QTest::newRow("search without body") << head + "BodySize:0\r\n\r\n" << true << QByteArray("SEARCH") << QByteArray();
    // BodySize 7 covers exactly {"a":1}, so the CR LF after it is not part of the body.
    QTest::newRow("body with trailing line end") << head + "BodySize:7\r\n\r\n{\"a\":1}\r\n"
                                                 << true << QByteArray("SEARCH") << QByteArray("{\"a\":1}");
    // A message with no BodySize line still parses, with an empty body.
    QTest::newRow("no BodySize line") << head + "\r\n" << true << QByteArray("SEARCH") << QByteArray();
    // The keys here are lower case, so both the header key match and the BodySize lookup must
    // ignore case.
    QTest::newRow("key in other case") << QByteArray("action:SETNET\r\nbodysize:2\r\n\r\n{}") << true
                                       << QByteArray("SETNET") << QByteArray("{}");
    // The header block must end in an empty line; without one the datagram is rejected.
    QTest::newRow("no blank line") << head + "BodySize:0\r\n" << false << QByteArray() << QByteArray();
    // BodySize must be plain unsigned decimal digits: a minus sign, a plus sign or a trailing
    // letter each make the datagram fail.
    QTest::newRow("negative BodySize") << head + "BodySize:-1\r\n\r\n{}" << false << QByteArray() << QByteArray();
    QTest::newRow("BodySize with sign") << head + "BodySize:+2\r\n\r\n{}" << false << QByteArray() << QByteArray();
    QTest::newRow("BodySize not decimal") << head + "BodySize:2x\r\n\r\n{}" << false << QByteArray() << QByteArray();
    // The declared size must fit in what arrived: 50 declared against 2 body bytes fails instead
    // of returning a short body.
    QTest::newRow("BodySize larger than what arrived")
        << head + "BodySize:50\r\n\r\n{}" << false << QByteArray() << QByteArray();
    QTest::newRow("line without colon") << QByteArray("Objective IPC\r\n\r\n") << false << QByteArray() << QByteArray();
    // Lines must end in CR LF; a lone line feed inside the header block is rejected.
    QTest::newRow("bare line feed") << QByteArray("Action:SEARCH\nCseq:1\r\n\r\n") << false << QByteArray()
                                    << QByteArray();
    QTest::newRow("empty datagram") << QByteArray() << false << QByteArray() << QByteArray();
    QTest::newRow("binary junk") << QByteArray("\x01\x02\xff\r\n\r\n", 7) << false << QByteArray() << QByteArray();
}

void TestCamsimSearch::message()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, ok);
    QFETCH(QByteArray, action);
    QFETCH(QByteArray, body);
    SearchMessage m;
    QString error;
    // The parser's return value must match the row, and the error text must be filled exactly when
    // parsing fails, as the next check requires.
    QCOMPARE(parseSearchMessage(datagram, &m, &error), ok);
    QCOMPARE(error.isEmpty(), ok);
    if (ok) {
        QCOMPARE(m.value("Action"), action);
        QCOMPARE(m.body, body);
    }
}

// buildSearchMessage writes the pairs in the given order. It then adds BodySize from the body's
// length ({"Status":0} is 12 bytes), a blank line, the body and a closing CR LF. That output must
// parse back to the same body.
void TestCamsimSearch::buildThenParse()
{
    const QByteArray body = "{\"Status\":0}";
    const QByteArray text = buildSearchMessage({{"Objective", "Xvabc"}, {"Action", "SETNET_ACK"}}, body);
    QCOMPARE(text, QByteArray("Objective:Xvabc\r\nAction:SETNET_ACK\r\nBodySize:12\r\n\r\n{\"Status\":0}\r\n"));
    SearchMessage m;
    QString error;
    QVERIFY(parseSearchMessage(text, &m, &error));
    // The lookup ignores case. A key that is absent gives a null QByteArray, not an empty one that
    // is set.
    QCOMPARE(m.value("objective"), QByteArray("Xvabc"));
    QVERIFY(m.value("DeviceID").isNull());
    QCOMPARE(m.body, body);
}

// In the allNetConnect column, 1 means the member was true, 2 means false, and 0 means it was
// absent. The ip and mask columns are empty when the member is missing.
void TestCamsimSearch::setNet_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("allNetConnect");

    QTest::newRow("all members") << QByteArray(
                                        R"({"NetWork":{"NIC":[{"Name":"eth0","IP":"192.0.2.9",)"
                                        R"("NetMask":"255.255.0.0","GateWay":"192.0.2.1","AllNetConnect":true}]}})")
                                 << true << "192.0.2.9"
                                 << "255.255.0.0" << 1;
    QTest::newRow("name only") << QByteArray(R"({"NetWork":{"NIC":[{"Name":""}]}})") << true << QString() << QString()
                               << 0;
    QTest::newRow("only AllNetConnect false")
        << QByteArray(R"({"NetWork":{"NIC":[{"Name":"","AllNetConnect":false}]}})") << true << QString() << QString()
        << 2;
    // Member names at every level, NetWork, NIC and IP, are matched without regard to case.
    QTest::newRow("member names in other case")
        << QByteArray(R"({"network":{"nic":[{"ip":"192.0.2.9"}]}})") << true << "192.0.2.9" << QString() << 0;
    QTest::newRow("formatted with tabs")
        << QByteArray("{\n\t\"NetWork\":\t{\n\t\t\"NIC\":\t[{\n\t\t\t\"IP\":\t\"192.0.2.9\"\n\t\t}]\n\t}\n}") << true
        << "192.0.2.9" << QString() << 0;
    // The rows from here to the end of the function must fail. They cover an octet over 255, the
    // all-zero address, a multicast address, an IP given as a JSON number, a mask whose one-bits
    // are not contiguous, AllNetConnect given as a number rather than a boolean, a missing or
    // empty NIC array, and truncated JSON.
    QTest::newRow("bad IP") << QByteArray(R"({"NetWork":{"NIC":[{"IP":"192.0.2.300"}]}})") << false << QString()
                            << QString() << 0;
    QTest::newRow("IP 0.0.0.0") << QByteArray(R"({"NetWork":{"NIC":[{"IP":"0.0.0.0"}]}})") << false << QString()
                                << QString() << 0;
    QTest::newRow("multicast IP") << QByteArray(R"({"NetWork":{"NIC":[{"IP":"239.1.2.3"}]}})") << false << QString()
                                  << QString() << 0;
    QTest::newRow("IP as number") << QByteArray(R"({"NetWork":{"NIC":[{"IP":3221225993}]}})") << false << QString()
                                  << QString() << 0;
    QTest::newRow("mask with holes") << QByteArray(R"({"NetWork":{"NIC":[{"NetMask":"255.0.255.0"}]}})") << false
                                     << QString() << QString() << 0;
    QTest::newRow("AllNetConnect as number")
        << QByteArray(R"({"NetWork":{"NIC":[{"AllNetConnect":1}]}})") << false << QString() << QString() << 0;
    QTest::newRow("no NIC array") << QByteArray(R"({"NetWork":{}})") << false << QString() << QString() << 0;
    QTest::newRow("empty NIC array") << QByteArray(R"({"NetWork":{"NIC":[]}})") << false << QString() << QString() << 0;
    QTest::newRow("not JSON") << QByteArray("{\"NetWork\":") << false << QString() << QString() << 0;
}

void TestCamsimSearch::setNet()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(QString, ip);
    QFETCH(QString, mask);
    QFETCH(int, allNetConnect);
    NetSettings s;
    QString error;
    QCOMPARE(parseSetNetBody(body, &s, &error), ok);
    // On failure only the presence of an error text is checked; the other columns are ignored.
    if (!ok) {
        QVERIFY(!error.isEmpty());
        return;
    }
    // A null address becomes an empty QString, so members that were absent compare equal to the
    // QString() given in the row.
    QCOMPARE(s.ip.isNull() ? QString() : s.ip.toString(), ip);
    QCOMPARE(s.mask.isNull() ? QString() : s.mask.toString(), mask);
    QCOMPARE(s.allNetConnect, allNetConnect);
}

// CmdType is read as hexadecimal text, in either case: "201" is 0x201 = 513, "7FF" is 2047 and
// "801" is 2049. Every failure, including a CmdType given as a JSON number, yields -1.
void TestCamsimSearch::command_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("command");
    QTest::newRow("reboot") << QByteArray(R"({"CmdType":"201"})") << 513;
    QTest::newRow("upper-case hex") << QByteArray(R"({"CmdType":"7FF"})") << 2047;
    QTest::newRow("formatted") << QByteArray("{\n\t\"CmdType\":\t\"801\"\n}") << 2049;
    QTest::newRow("empty object") << QByteArray("{}") << -1;
    QTest::newRow("number instead of text") << QByteArray(R"({"CmdType":513})") << -1;
    QTest::newRow("not hexadecimal") << QByteArray(R"({"CmdType":"xyz"})") << -1;
    QTest::newRow("not JSON") << QByteArray("reboot") << -1;
}

void TestCamsimSearch::command()
{
    QFETCH(QByteArray, body);
    QFETCH(int, command);
    QCOMPARE(parseCommandBody(body), command);
}

void TestCamsimSearch::scenario_data()
{
    QTest::addColumn<QByteArray>("json");
    // Each error cell holds a fragment that the reason text must contain, not the whole message.
    QTest::addColumn<QString>("error"); // part of the reason; empty: valid

    QTest::newRow("minimal") << QByteArray(R"({"identities":[{"id":"C1","address":"127.0.0.2"}]})") << QString();
    QTest::newRow("not JSON") << QByteArray("{") << "not JSON";
    QTest::newRow("array at top") << QByteArray("[]") << "not a JSON object";
    QTest::newRow("no identities") << QByteArray("{}") << "\"identities\"";
    QTest::newRow("identity without id") << QByteArray(R"({"identities":[{"address":"127.0.0.2"}]})") << "\"id\"";
    QTest::newRow("identity without address")
        << QByteArray(R"({"identities":[{"id":"C1"}]})") << "\"address\" is missing";
    QTest::newRow("IPv6 address") << QByteArray(R"({"identities":[{"id":"C1","address":"::1"}]})") << "IPv4";
    QTest::newRow("port out of range")
        << QByteArray(R"({"identities":[{"id":"C1","address":"127.0.0.2","ports":{"http":70000}}]})") << "\"http\"";
    QTest::newRow("port as text")
        << QByteArray(R"({"identities":[{"id":"C1","address":"127.0.0.2","ports":{"stream":"1680"}}]})")
        << "\"stream\"";
    QTest::newRow("mask with holes")
        << QByteArray(R"({"identities":[{"id":"C1","address":"127.0.0.2","mask":"255.0.255.0"}]})") << "contiguous";
    QTest::newRow("account without password")
        << QByteArray(R"({"identities":[{"id":"C1","address":"127.0.0.2","accounts":[{"user":"a"}]}]})") << "accounts";
    // The reason names the failing identity by its zero-based position and its id, so the second
    // entry is reported as identity 1 (C2).
    QTest::newRow("second identity bad")
        << QByteArray(R"({"identities":[{"id":"C1","address":"127.0.0.2"},{"id":"C2","address":"x"}]})")
        << "identity 1 (C2)";
}

void TestCamsimSearch::scenario()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    Scenario s;
    QString why;
    // Parsing must succeed exactly for the rows with an empty error cell. QVERIFY2 prints the
    // actual reason when the fragment is not found in it.
    QCOMPARE(parseScenario(json, &s, &why), error.isEmpty());
    QVERIFY2(why.contains(error), qPrintable(why));
}

// An identity's own members win over the defaults block: model 7 is used rather than 2, while
// awayMs 500 comes only from the defaults. cloudId is stored as uuid. AllNetConnect false becomes
// 2, the same coding that SETNET parsing uses.
void TestCamsimSearch::scenarioDefaults()
{
    const QByteArray json = R"({"defaults":{"awayMs":500,"model":2},
        "identities":[{"id":"C1","address":"192.0.2.7","model":7,"cloudId":"CLOUD","allNetConnect":false,
                       "ports":{"http":8080}}]})";
    Scenario s;
    QString why;
    QVERIFY2(parseScenario(json, &s, &why), qPrintable(why));
    QCOMPARE(s.identities.size(), 1);
    const IdentityConfig &c = s.identities.first();
    QCOMPARE(c.model, 7);
    QCOMPARE(c.awayMs, 500);
    QCOMPARE(c.uuid, QStringLiteral("CLOUD"));
    QCOMPARE(c.allNetConnect, 2);
    QCOMPARE(c.httpPort, quint16(8080));
    // The members that neither the identity nor the defaults give are filled in by parseScenario.
    // These are stream port 1680, a single account named admin, a mask of prefix length 24 and a
    // non-empty MAC.
    QCOMPARE(c.streamPort, quint16(1680));
    QCOMPARE(c.accounts.size(), 1);
    QCOMPARE(c.accounts.first().user, QStringLiteral("admin"));
    QCOMPARE(prefixLength(c.mask), 24);
    QVERIFY(!c.mac.isEmpty());
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, since these parsers need no widgets
// or windows.
QTEST_GUILESS_MAIN(TestCamsimSearch)
#include "tst_camsim_search.moc"
