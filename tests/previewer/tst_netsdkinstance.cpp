// The previewer's SDK entry against camsim on loopback: a JSON command's outcome reaches testResult before
// productTest returns (the reply, or -1 with the text sent), nothing when the log-in fails, which is told apart
// from a camera that does not answer (nothing at the address, or a camera that takes the connection and stays
// silent); the command and its text arrive as sent.
#include "NetSDKInstance.h"
#include "camsim_process.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// The HTTP port that both camsim identities serve on and that the device is given.
const int kHttpPort = 18181;
// The text sent with every productTest. The command-84 row expects this same text back in
// testResult.
const char kSent[] = "{\"ptz\":\"left\",\"speed\":3}";

} // namespace

class TestNetSDKInstance : public QObject
{
    Q_OBJECT

private slots:
    void productTest_data();
    void productTest();
};

void TestNetSDKInstance::productTest_data()
{
    // The rows vary the password and command. address picks the loopback address: 1 is N1, 2 has
    // nothing listening, and 3 is the silent N3.
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("address");
    QTest::addColumn<NetSDKInstance::LoginResult>("login");
    QTest::newRow("reply") << "admin" << 83 << 1 << 0 << "{\"presets\":[1,4]}" << 1 << NetSDKInstance::LoggedIn;
    // camsim's reply to 84 is 1024 * 1024 + 1 characters, so this row expects code -1 with the
    // sent text instead of the reply.
    QTest::newRow("reply longer than the SDK takes")
        << "admin" << 84 << 1 << -1 << QString::fromLatin1(kSent) << 1 << NetSDKInstance::LoggedIn;
    QTest::newRow("log-in fails") << "wrong" << 83 << 0 << 0 << QString() << 1 << NetSDKInstance::LoginRefused;
    QTest::newRow("nobody answers") << "admin" << 83 << 0 << 0 << QString() << 2 << NetSDKInstance::LoginUnanswered;
    QTest::newRow("camera silent") << "admin" << 83 << 0 << 0 << QString() << 3 << NetSDKInstance::LoginUnanswered;
}

void TestNetSDKInstance::productTest()
{
    QFETCH(QString, password);
    QFETCH(int, command);
    QFETCH(int, emitted);
    QFETCH(int, code);
    QFETCH(QString, json);
    QFETCH(int, address);
    QFETCH(NetSDKInstance::LoginResult, login);
    // Replies are keyed by the command number as text.
    const QJsonObject replies{{QStringLiteral("83"), QJsonObject{{QStringLiteral("presets"), QJsonArray{1, 4}}}},
                              {QStringLiteral("84"), QString(1024 * 1024 + 1, QLatin1Char('x'))}};
    const QJsonObject identity{{QStringLiteral("id"), QStringLiteral("N1")},
                               {QStringLiteral("address"), CamsimProcess::loopbackAddress(1)},
                               {QStringLiteral("ports"), QJsonObject{{QStringLiteral("http"), kHttpPort}}},
                               {QStringLiteral("params"), QJsonObject{{QStringLiteral("productTest"), replies}}}};
    // N3 copies N1 except for its id, its address and an HTTP fault that leaves the connection
    // without an answer.
    QJsonObject silent = identity;
    silent[QStringLiteral("id")] = QStringLiteral("N3");
    silent[QStringLiteral("address")] = CamsimProcess::loopbackAddress(3);
    silent[QStringLiteral("faults")] = QJsonObject{{QStringLiteral("http"), QJsonObject{{"silent", true}}}};
    CamsimProcess camsim;
    QString error;
    QVERIFY2(camsim.start(QJsonObject{{QStringLiteral("identities"), QJsonArray{identity, silent}}}, &error),
             qPrintable(error));

    DEVICE_INFO device;
    device.address = QHostAddress(CamsimProcess::loopbackAddress(address));
    device.user = QStringLiteral("admin");
    device.password = password;
    device.httpPort = kHttpPort;
    NetSDKInstance *sdk = NetSDKInstance::instance();
    // instance() returns the same object on every call.
    QCOMPARE(NetSDKInstance::instance(), sdk);
    QSignalSpy spy(sdk, SIGNAL(testResult(int, int, QString)));
    // result starts at LoggedIn, so every row that expects a failure checks that productTest
    // overwrote it.
    NetSDKInstance::LoginResult result = NetSDKInstance::LoggedIn;
    // The return value is true only for a row that emits testResult with code 0.
    QCOMPARE(sdk->productTest(device, command, QString::fromLatin1(kSent), &result), emitted == 1 && code == 0);
    QCOMPARE(result, login);
    QCOMPARE(spy.count(), emitted);
    // Every address except 2 should log some HTTP request, including a refused log-in and the
    // silent N3.
    QCOMPARE(camsim.events().waitFor({QStringLiteral("http"), QString(), QString()}, 1000), address != 2);
    int commands = 0;
    for (const QJsonObject &e : camsim.events().find({QStringLiteral("http"), QString(), QString()})) {
        if (e.value(QStringLiteral("path")).toString().endsWith(QLatin1String("/ProductTest"))) {
            ++commands;
            QCOMPARE(e.value(QStringLiteral("command")).toInt(), command);
            QCOMPARE(e.value(QStringLiteral("json")).toString(), QString::fromLatin1(kSent));
        }
    }
    // A failed or unanswered log-in sends no ProductTest request.
    QCOMPARE(commands, emitted);
    if (emitted) {
        QCOMPARE(spy.first().at(0).toInt(), command);
        QCOMPARE(spy.first().at(1).toInt(), code);
        QCOMPARE(spy.first().at(2).toString(), json);
    }
}

QTEST_GUILESS_MAIN(TestNetSDKInstance)
#include "tst_netsdkinstance.moc"
