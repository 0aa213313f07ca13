// JSON bodies of the LAN search: SEARCH_ACK into DeviceRecord, SETNET and COMMAND bodies, ack Status.
#include "sdk/ipjson_search.h"

#include <QTest>

#include <algorithm>
#include <cstring>

using namespace netsdk;

namespace {

// Reads at most width bytes, so a field filled to its end without a NUL is still read within its
// array.
QString text(const char *field, size_t width)
{
    return QString::fromUtf8(field, int(strnlen(field, width)));
}

// sizeof on the array member gives its width, so this works only on array fields.
#define FIELD(f) text(f, sizeof f)

// "name=value" for the fields a row checks.
QString fieldValue(const DeviceRecord &r, const QString &name)
{
    // Names have the form NICn.Member: the digit at index 3 picks the NIC and the text from index
    // 5 picks the member, so NIC1.Name reads r.NIC[1].Name.
    if (name.startsWith("NIC")) {
        const DeviceNic &nic = r.NIC[name.mid(3, 1).toInt()];
        const QString member = name.mid(5);
        if (member == "Name")
            return FIELD(nic.Name);
        if (member == "IP")
            return FIELD(nic.IP);
        if (member == "Mask")
            return FIELD(nic.Mask);
        if (member == "GateWay")
            return FIELD(nic.GateWay);
        if (member == "MAC")
            return FIELD(nic.MAC);
        if (member == "DHCP")
            return QString::number(nic.DHCP);
        if (member == "AllNetConnect")
            return QString::number(nic.AllNetConnect);
    }
    if (name == "Model")
        return QString::number(r.Model);
    if (name == "DeviceName")
        return FIELD(r.DeviceName);
    if (name == "HardwareVision")
        return FIELD(r.HardwareVision);
    if (name == "FirmwareVision")
        return FIELD(r.FirmwareVision);
    if (name == "UID")
        return FIELD(r.UID);
    if (name == "UUID")
        return FIELD(r.UUID);
    if (name == "HttpPort")
        return QString::number(r.HttpPort);
    if (name == "StreamPort")
        return QString::number(r.StreamPort);
    if (name == "DNS1")
        return FIELD(r.DNS1);
    if (name == "DNS2")
        return FIELD(r.DNS2);
    if (name == "UserName")
        return FIELD(r.UserName);
    if (name == "Password")
        return FIELD(r.Password);
    // An unknown name yields text that cannot equal the expected entry, so the comparison fails
    // and shows the name.
    return QStringLiteral("<unknown field %1>").arg(name);
}

// True when parsing left every reserved block and the command field at zero.
bool reservedZero(const DeviceRecord &r)
{
    auto zero = [](const uint8_t *p, size_t n) { return std::all_of(p, p + n, [](uint8_t b) { return b == 0; }); };
    return zero(r.reserved68, sizeof r.reserved68) && zero(r.reserved196, sizeof r.reserved196) &&
           zero(r.reserved356, sizeof r.reserved356) && zero(r.reserved876, sizeof r.reserved876) &&
           zero(r.reserved1004, sizeof r.reserved1004) && zero(r.reserved1072, sizeof r.reserved1072) &&
           r.command == 0 && zero(r.reserved1084, sizeof r.reserved1084);
}

QByteArray b64(const QByteArray &plain)
{
    return plain.toBase64();
}

} // namespace

class TestIpjsonSearch : public QObject
{
    Q_OBJECT

private slots:
    void record_data();
    void record();
    void unreadable_data();
    void unreadable();
    void setnet_data();
    void setnet();
    void command_data();
    void command();
    void status_data();
    void status();
};

void TestIpjsonSearch::record_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    // These are what search_record_defaults sets and an empty object leaves: ports 80 and 1680,
    // user admin, and everything else empty or zero.
    const QStringList defaults = {
        "HttpPort=80", "StreamPort=1680", "UserName=admin",       "Password=", "Model=0", "DNS1=",
        "DNS2=",       "NIC0.IP=",        "NIC0.AllNetConnect=0", "NIC1.Name="};
    QTest::newRow("empty object keeps the defaults") << QByteArray("{}") << defaults;
    QTest::newRow("no NetWork keeps the defaults")
        << QByteArray("{\"DeviceName\":\"x\"}") << (QStringList(defaults) << "DeviceName=x");
    // UserName and Password arrive Base64-encoded and are stored decoded; AllNetConnect true is
    // stored as 1.
    QTest::newRow("full record")
        << QByteArray("{\"NetWork\":{\"HttpPort\":8080,\"StreamPort\":7000,\"DNS1\":\"192.0.2.53\","
                      "\"DNS2\":\"192.0.2.54\",\"NIC\":[{\"Name\":\"eth0\",\"IP\":\"192.0.2.10\","
                      "\"Mask\":\"255.255.255.0\",\"GateWay\":\"192.0.2.254\",\"MAC\":\"00:11:22:33:44:55\","
                      "\"DHCP\":1,\"AllNetConnect\":true}]},\"Model\":2,\"DeviceName\":\"Gate\","
                      "\"FirmwareVision\":\"V5.1\",\"HardwareVision\":\"H2\",\"UUID\":\"CLOUD1\",\"UID\":\"SN9\","
                      "\"UserName\":\"" +
                      b64("root") + "\",\"Password\":\"" + b64("pw") + "\"}")
        << QStringList{"HttpPort=8080",
                       "StreamPort=7000",
                       "DNS1=192.0.2.53",
                       "DNS2=192.0.2.54",
                       "NIC0.Name=eth0",
                       "NIC0.IP=192.0.2.10",
                       "NIC0.Mask=255.255.255.0",
                       "NIC0.GateWay=192.0.2.254",
                       "NIC0.MAC=00:11:22:33:44:55",
                       "NIC0.DHCP=1",
                       "NIC0.AllNetConnect=1",
                       "Model=2",
                       "DeviceName=Gate",
                       "FirmwareVision=V5.1",
                       "HardwareVision=H2",
                       "UUID=CLOUD1",
                       "UID=SN9",
                       "UserName=root",
                       "Password=pw",
                       "NIC1.IP="};
    QTest::newRow("DNS1 only") << QByteArray("{\"NetWork\":{\"DNS1\":\"a\"}}") << QStringList{"DNS1=a", "DNS2="};
    QTest::newRow("DNS2 only") << QByteArray("{\"NetWork\":{\"DNS2\":\"b\"}}") << QStringList{"DNS1=", "DNS2=b"};
    // The record has room for two NICs, so the third element is ignored.
    QTest::newRow("three NICs fill two")
        << QByteArray("{\"NetWork\":{\"NIC\":[{\"IP\":\"a\"},{\"IP\":\"b\"},{\"IP\":\"c\"}]}}")
        << QStringList{"NIC0.IP=a", "NIC1.IP=b"};
    // A non-object element still takes index 0, so the second element fills NIC1.
    QTest::newRow("NIC element not an object keeps its place")
        << QByteArray("{\"NetWork\":{\"NIC\":[5,{\"IP\":\"b\"}]}}") << QStringList{"NIC0.IP=", "NIC1.IP=b"};
    QTest::newRow("NIC not an array") << QByteArray("{\"NetWork\":{\"NIC\":{\"IP\":\"a\"}}}")
                                      << QStringList{"NIC0.IP="};
    // AllNetConnect is read only as a JSON boolean: true gives 1, false gives 2, and anything else
    // leaves 0.
    QTest::newRow("AllNetConnect false is 2")
        << QByteArray("{\"NetWork\":{\"NIC\":[{\"AllNetConnect\":false}]}}") << QStringList{"NIC0.AllNetConnect=2"};
    QTest::newRow("AllNetConnect as number counts as absent")
        << QByteArray("{\"NetWork\":{\"NIC\":[{\"AllNetConnect\":1}]}}") << QStringList{"NIC0.AllNetConnect=0"};
    QTest::newRow("NetWork not an object")
        << QByteArray("{\"NetWork\":\"x\",\"Model\":3}") << QStringList{"HttpPort=80", "Model=3"};
    QTest::newRow("port as string keeps default")
        << QByteArray("{\"NetWork\":{\"HttpPort\":\"81\",\"StreamPort\":\"x\"}}")
        << QStringList{"HttpPort=80", "StreamPort=1680"};
    // Ports are taken only as numbers from 1 to 65535; anything else, strings included, keeps the
    // default.
    QTest::newRow("port 0 keeps default") << QByteArray("{\"NetWork\":{\"HttpPort\":0,\"StreamPort\":-5}}")
                                          << QStringList{"HttpPort=80", "StreamPort=1680"};
    QTest::newRow("port 65536 keeps default") << QByteArray("{\"NetWork\":{\"HttpPort\":65536,\"StreamPort\":1e300}}")
                                              << QStringList{"HttpPort=80", "StreamPort=1680"};
    QTest::newRow("port limits taken") << QByteArray("{\"NetWork\":{\"HttpPort\":1,\"StreamPort\":65535}}")
                                       << QStringList{"HttpPort=1", "StreamPort=65535"};
    // 1e20 is beyond int and is clamped to 2147483647.
    QTest::newRow("Model 7, DHCP huge saturates") << QByteArray("{\"Model\":7,\"NetWork\":{\"NIC\":[{\"DHCP\":1e20}]}}")
                                                  << QStringList{"Model=7", "NIC0.DHCP=2147483647"};
    QTest::newRow("Model as string counts as absent") << QByteArray("{\"Model\":\"2\"}") << QStringList{"Model=0"};
    QTest::newRow("text as number counts as absent")
        << QByteArray("{\"DeviceName\":5,\"UID\":null,\"UUID\":[]}") << QStringList{"DeviceName=", "UID=", "UUID="};
    // Each text is cut so that its NUL still fits: 40 characters become 31, 20 become 15, 30
    // become 23, and 100 become 63.
    QTest::newRow("texts cut to their width")
        << ("{\"DeviceName\":\"" + QByteArray(40, 'n') + "\",\"NetWork\":{\"NIC\":[{\"IP\":\"" + QByteArray(20, '1') +
            "\",\"MAC\":\"" + QByteArray(30, 'm') + "\"}],\"DNS1\":\"" + QByteArray(100, 'd') + "\"}}")
        << QStringList{"DeviceName=" + QString(31, 'n'), "NIC0.IP=" + QString(15, '1'), "NIC0.MAC=" + QString(23, 'm'),
                       "DNS1=" + QString(63, 'd')};
    QTest::newRow("UTF-8 name") << QByteArray("{\"DeviceName\":\"\xe5\x89\x8d\xe9\x97\xa8\"}")
                                << QStringList{QString::fromUtf8("DeviceName=\xe5\x89\x8d\xe9\x97\xa8")};
    QTest::newRow("empty and 31-character cloud ids") << ("{\"UUID\":\"\",\"UID\":\"" + QByteArray(31, 'u') + "\"}")
                                                      << QStringList{"UUID=", "UID=" + QString(31, 'u')};
    // Member names match in any letter case at both levels.
    QTest::newRow("member names in any case") << QByteArray("{\"network\":{\"httpport\":81},\"devicename\":\"lc\"}")
                                              << QStringList{"HttpPort=81", "DeviceName=lc"};
    QTest::newRow("URL-safe Base64 user")
        << ("{\"UserName\":\"" + QByteArray("\xfb\xff").toBase64(QByteArray::Base64UrlEncoding) + "\"}")
        << QStringList{QString::fromLatin1("UserName=") + QString::fromUtf8("\xfb\xff")};
    QTest::newRow("user name not a string keeps admin")
        << QByteArray("{\"UserName\":7}") << QStringList{"UserName=admin"};
    QTest::newRow("empty user name decodes to empty") << QByteArray("{\"UserName\":\"\"}") << QStringList{"UserName="};
    // 45 bytes encode to 60 Base64 characters, and the decoded password is cut to 31.
    QTest::newRow("password of 45 bytes keeps 31")
        << ("{\"Password\":\"" + b64(QByteArray(45, 'p')) + "\"}") << QStringList{"Password=" + QString(31, 'p')};
    // 60 bytes encode to 80 Base64 characters, and the result is still the 31-character cap.
    QTest::newRow("Base64 text beyond 63 characters not read")
        << ("{\"UserName\":\"" + b64(QByteArray(60, 'u')) + "\"}") << QStringList{"UserName=" + QString(31, 'u')};
}

void TestIpjsonSearch::record()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    DeviceRecord r;
    // Parsing fills an already defaulted record, so absent members keep these values.
    search_record_defaults(&r);
    QCOMPARE(IPJSON_ParseJsonSearchDevice(body.constData(), &r), 0);
    for (const QString &e : expected) {
        const QString name = e.section('=', 0, 0);
        QCOMPARE(name + '=' + fieldValue(r, name), e);
    }
    // Parsing must never write into the reserved areas or the command field.
    QVERIFY(reservedZero(r));
    // Every text field keeps its NUL.
    QVERIFY(strnlen(r.DeviceName, sizeof r.DeviceName) < sizeof r.DeviceName);
    QVERIFY(strnlen(r.UserName, sizeof r.UserName) < sizeof r.UserName);
    QVERIFY(strnlen(r.Password, sizeof r.Password) < sizeof r.Password);
    QVERIFY(strnlen(r.NIC[0].MAC, sizeof r.NIC[0].MAC) < sizeof r.NIC[0].MAC);
}

void TestIpjsonSearch::unreadable_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("not JSON") << QByteArray("{\"Model\":");
    QTest::newRow("array") << QByteArray("[{\"Model\":1}]");
    QTest::newRow("number") << QByteArray("5");
    QTest::newRow("string") << QByteArray("\"x\"");
}

// An unreadable body, or a top level other than an object, fails with -1 and leaves the record
// byte for byte as it was. The status parser rejects the same bodies.
void TestIpjsonSearch::unreadable()
{
    QFETCH(QByteArray, body);
    DeviceRecord r;
    search_record_defaults(&r);
    DeviceRecord before = r;
    QCOMPARE(IPJSON_ParseJsonSearchDevice(body.constData(), &r), -1);
    QVERIFY(std::memcmp(&r, &before, sizeof r) == 0);
    int status = 9;
    // Passed without a text buffer; only the return value is checked.
    QCOMPARE(IPJSON_ParseJsonSearchStatus(body.constData(), &status, nullptr, 0), -1);
}

// The body has a fixed, tab-indented layout. Name is always written, even when empty. IP, NetMask
// (taken from the Mask field) and GateWay appear only when not empty. AllNetConnect 1 gives true,
// 0 omits the member, and any other value gives false.
void TestIpjsonSearch::setnet_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("ip");
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QByteArray>("gateway");
    QTest::addColumn<int>("allNetConnect");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray head = "{\n\t\"NetWork\":\t{\n\t\t\"NIC\":\t[{\n";
    const QByteArray tail = "\t\t\t}]\n\t}\n}";
    QTest::newRow("all fields, AllNetConnect on")
        << QByteArray("eth0") << QByteArray("192.0.2.20") << QByteArray("255.255.255.0") << QByteArray("192.0.2.1") << 1
        << (head +
            "\t\t\t\t\"Name\":\t\"eth0\",\n\t\t\t\t\"IP\":\t\"192.0.2.20\",\n"
            "\t\t\t\t\"NetMask\":\t\"255.255.255.0\",\n\t\t\t\t\"GateWay\":\t\"192.0.2.1\",\n"
            "\t\t\t\t\"AllNetConnect\":\ttrue\n" +
            tail);
    QTest::newRow("only the empty name") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << 0
                                         << (head + "\t\t\t\t\"Name\":\t\"\"\n" + tail);
    QTest::newRow("AllNetConnect off") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << 2
                                       << (head + "\t\t\t\t\"Name\":\t\"\",\n\t\t\t\t\"AllNetConnect\":\tfalse\n" +
                                           tail);
    QTest::newRow("AllNetConnect other value is off")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray() << 3
        << (head + "\t\t\t\t\"Name\":\t\"\",\n\t\t\t\t\"AllNetConnect\":\tfalse\n" + tail);
    QTest::newRow("IP only") << QByteArray() << QByteArray("192.0.2.7") << QByteArray() << QByteArray() << 0
                             << (head + "\t\t\t\t\"Name\":\t\"\",\n\t\t\t\t\"IP\":\t\"192.0.2.7\"\n" + tail);
    // Values of 16 bytes leave no NUL in their fields, yet the body must show exactly 16
    // characters for each and nothing of MAC.
    QTest::newRow("unterminated fields read within their width")
        << QByteArray(16, 'N') << QByteArray(16, '1') << QByteArray(16, '2') << QByteArray(16, '3') << 0
        << (head + "\t\t\t\t\"Name\":\t\"" + QByteArray(16, 'N') + "\",\n\t\t\t\t\"IP\":\t\"" + QByteArray(16, '1') +
            "\",\n\t\t\t\t\"NetMask\":\t\"" + QByteArray(16, '2') + "\",\n\t\t\t\t\"GateWay\":\t\"" +
            QByteArray(16, '3') + "\"\n" + tail);
}

void TestIpjsonSearch::setnet()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, ip);
    QFETCH(QByteArray, mask);
    QFETCH(QByteArray, gateway);
    QFETCH(int, allNetConnect);
    QFETCH(QByteArray, expected);
    DeviceRecord r;
    // Zeroed first so that shorter values end with a NUL.
    std::memset(&r, 0, sizeof r);
    // The neighbouring fields are filled so that an overrun would show in the body.
    std::memset(r.NIC[0].MAC, 'M', sizeof r.NIC[0].MAC);
    std::memcpy(r.NIC[0].Name, name.constData(), size_t(name.size()));
    std::memcpy(r.NIC[0].IP, ip.constData(), size_t(ip.size()));
    std::memcpy(r.NIC[0].Mask, mask.constData(), size_t(mask.size()));
    std::memcpy(r.NIC[0].GateWay, gateway.constData(), size_t(gateway.size()));
    r.NIC[0].AllNetConnect = allNetConnect;
    char body[2048];
    int n = IPJSON_MakeJsonModifyIp(&r, body, sizeof body);
    // qMax keeps the length non-negative if the call fails.
    QCOMPARE(QByteArray(body, qMax(n, 0)), expected);
    // The return value is the length of the written body.
    QCOMPARE(n, expected.size());
}

// The command is written as lower-case hexadecimal text: 513 is 2*256+1 = 0x201, and 2049 is
// 0x801. Values outside 1 to 2049 give an empty object.
void TestIpjsonSearch::command_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("reboot 513") << 513 << QByteArray("{\n\t\"CmdType\":\t\"201\"\n}");
    QTest::newRow("1") << 1 << QByteArray("{\n\t\"CmdType\":\t\"1\"\n}");
    QTest::newRow("2049") << 2049 << QByteArray("{\n\t\"CmdType\":\t\"801\"\n}");
    QTest::newRow("lower-case hex") << 0xab << QByteArray("{\n\t\"CmdType\":\t\"ab\"\n}");
    QTest::newRow("0 is empty") << 0 << QByteArray("{\n}");
    QTest::newRow("2050 is empty") << 2050 << QByteArray("{\n}");
    QTest::newRow("negative is empty") << -513 << QByteArray("{\n}");
}

void TestIpjsonSearch::command()
{
    QFETCH(int, command);
    QFETCH(QByteArray, expected);
    char body[2048];
    int n = IPJSON_MakeJsonProductCmd(command, body, sizeof body);
    QCOMPARE(n, expected.size());
    QCOMPARE(QByteArray(body, n), expected);
    // A body that does not fit is refused, not cut into broken JSON.
    QCOMPARE(IPJSON_MakeJsonProductCmd(command, body, size_t(n)), -1);
}

// Status is read as a number with its fraction cut (3.9 gives 3) and clamped to int (1e30 gives
// 2147483647). An absent Status or a string gives 0. StatusContext is copied into the 64-byte
// buffer and cut to 63 characters.
void TestIpjsonSearch::status_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("context");
    QTest::newRow("zero") << QByteArray("{\"Status\":0}") << 0 << QByteArray();
    QTest::newRow("with context") << QByteArray("{\"Status\":5,\"StatusContext\":\"busy\"}") << 5 << QByteArray("busy");
    QTest::newRow("fraction cut") << QByteArray("{\"Status\":3.9}") << 3 << QByteArray();
    QTest::newRow("negative") << QByteArray("{\"Status\":-2}") << -2 << QByteArray();
    QTest::newRow("absent is 0") << QByteArray("{\"StatusContext\":\"x\"}") << 0 << QByteArray("x");
    QTest::newRow("string counts as absent") << QByteArray("{\"Status\":\"7\"}") << 0 << QByteArray();
    QTest::newRow("huge saturates") << QByteArray("{\"Status\":1e30}") << 2147483647 << QByteArray();
    QTest::newRow("context cut to 63") << ("{\"Status\":1,\"StatusContext\":\"" + QByteArray(80, 'c') + "\"}") << 1
                                       << QByteArray(63, 'c');
}

void TestIpjsonSearch::status()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArray, context);
    int got = -99;
    char text[64];
    // Filled with 0x7f so that a missing terminator or an untouched buffer shows in the
    // comparison.
    std::memset(text, 0x7f, sizeof text);
    QCOMPARE(IPJSON_ParseJsonSearchStatus(body.constData(), &got, text, sizeof text), 0);
    QCOMPARE(got, status);
    // An absent StatusContext must leave an empty string, not the fill.
    QCOMPARE(QByteArray(text), context);
}

QTEST_APPLESS_MAIN(TestIpjsonSearch)
#include "tst_ipjson_search.moc"
