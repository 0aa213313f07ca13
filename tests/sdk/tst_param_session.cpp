/*
 * Tests the parameter session of the SDK against two kinds of peer: a simulated camera process
 * serving eleven identities on loopback addresses, each with its own HTTP faults, and a
 * ScriptedPeer that replays fixed byte sequences, one per connection. initTestCase starts the
 * simulator, initialises the SDK and logs into GOOD, and that shared handle serves most tests;
 * tests that need a faulted or mutated camera log in to their own address and log out again.
 * Requests are checked through the simulator's event list (method, target, headers, body hex), and
 * replies by what reaches the caller's structures or callbacks. Timing tests bound the one request
 * budget, and stdout is captured so logs can be searched for passwords and error codes.
 */
#include "camsim_process.h"
#include "scripted_peer.h"
#include "sdk/netsdk.h"
#include "sdk/param_session.h"
#include "stdout_capture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace {

// HTTP port every simulated identity listens on; each identity has its own address, so all cameras
// share this port.
const int kPort = 28080;
const char *const kUser = "admin";
const char *const kPassword = "pw123";

// Builds one camsim identity; the version and serial strings are derived from the id, so
// deviceInfo can expect "HW-GOOD" and the like. The "faults" key is added only when httpFaults is
// non-empty, so a plain identity carries none.
QJsonObject identity(const QString &id, const QString &address, const QJsonObject &httpFaults = {})
{
    QJsonObject o{{"id", id},
                  {"address", address},
                  {"ports", QJsonObject{{"http", kPort}, {"stream", 28681}}},
                  {"accounts", QJsonArray{QJsonObject{{"user", kUser}, {"password", kPassword}}}},
                  {"hardwareVersion", "HW-" + id},
                  {"firmwareVersion", "FW-" + id},
                  {"uid", "SN-" + id},
                  {"awayMs", 1500},
                  {"params", QJsonObject{{"productTest", QJsonObject{{"119", ""}}}}}}; // 119: an empty reply
    if (!httpFaults.isEmpty())
        o.insert("faults", QJsonObject{{"http", httpFaults}});
    return o;
}

// Lower-case hex with no separators, for comparing against the bodyHex field the simulator
// records.
QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// Builds the 16-byte request header: the magic, the length as four big-endian bytes, two fixed
// bytes, stream and property as two big-endian bytes each, then two zero bytes. For length 1552
// (0x610) the length bytes are 00 00 06 10, and property 3 becomes 00 03.
QByteArray head(quint32 length, quint16 stream, quint16 property)
{
    QByteArray h("KWVM");
    for (int shift = 24; shift >= 0; shift -= 8)
        h.append(char(length >> shift));
    h.append(char(1)).append(char(3));
    h.append(char(stream >> 8)).append(char(stream));
    h.append(char(property >> 8)).append(char(property));
    h.append(2, '\0');
    return h;
}

// Events record headers as [name, value] pairs; names match case-insensitively and the first match
// wins. A missing header yields a null QString, which is what jsonCommand expects for an absent
// Content-Type.
QString headerValue(const QJsonObject &event, const QString &name)
{
    for (const QJsonValue &pair : event.value("headers").toArray())
        if (pair.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair.toArray().at(1).toString();
    return QString();
}

// Records what the JSON callback saw: how many times it ran, and the command and text of the last
// call.
struct JsonReply {
    int calls = 0;
    unsigned command = 0;
    QByteArray text;
};

// Copies the text into a QByteArray, so it stays valid after the callback returns.
void onJson(unsigned command, int, const char *json, void *user)
{
    auto *reply = static_cast<JsonReply *>(user);
    ++reply->calls;
    reply->command = command;
    reply->text = json;
}

// Replaces the target outright, so a buffer preset to "untouched" keeps its 9 bytes only if the
// callback never ran.
void onSnapshot(const void *data, int length, void *user)
{
    *static_cast<QByteArray *>(user) = QByteArray(static_cast<const char *>(data), length);
}

// A whole, well-formed device-information reply: what a log-in needs before a scripted fault.
QByteArray deviceInfoReply()
{
    // The 16-byte header plus 1552 zero bytes gives a body of 1568 bytes, which is the
    // Content-Length sent.
    const QByteArray body = head(1552, 0, 0) + QByteArray(1552, '\0');
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Logs in to a ScriptedPeer on loopback; the stream port is 1.
LoginHandle *loginTo(const ScriptedPeer &peer)
{
    return NETSDK_Login("127.0.0.1", peer.port(), 1, kUser, kPassword, nullptr);
}

// ru_maxrss is the process's peak resident size and never falls, so a difference between two
// readings only shows a new peak.
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// Lets ScriptedPeer::Ending be stored in a QTest data column, as bodyFaults_data does.
Q_DECLARE_METATYPE(ScriptedPeer::Ending)

class TestParamSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void login_data();
    void login();
    void loginStalled();
    void loginKeepsWholeAddress();
    void readRequestBytes();
    void writeRequestBytes();
    void jsonCommand_data();
    void jsonCommand();
    void jsonTooLongIsRefused();
    void alarmTone();
    void commandsWithoutPath_data();
    void commandsWithoutPath();
    void deviceInfo();
    void systemTime_data();
    void systemTime();
    void maintain();
    void userTable();
    void faultyReplies_data();
    void faultyReplies();
    void listCountClamped();
    void snapshot();
    void reboot();
    void factoryReset();
    void bodyFaults_data();
    void bodyFaults();
    void trickledReplyEndsWithinBudget();
    void endlessHeaderLines();
    void slowSendOutlastsBudget();

private:
    // Logs in to a simulated camera at the given address, with the shared HTTP port and stream
    // port 28681.
    LoginHandle *login(const QString &address);
    // Counts the HTTP events of one camera; a count unchanged across a call proves that the call
    // sent nothing.
    int httpEventCount(const QString &camera) const;
    // Returns the newest HTTP event of a camera, or an empty object, whose values then read as
    // empty strings.
    QJsonObject lastHttpEvent(const QString &camera) const;

    CamsimProcess m_camsim;
    // Handle logged into GOOD in initTestCase and shared by most tests; logged out in
    // cleanupTestCase.
    LoginHandle *m_handle = nullptr;
    // Selectors for stream 0 and stream 1; snapshot shows m_sub becoming Stream=1 in the request
    // target.
    StreamSelector m_main{0, 0};
    StreamSelector m_sub{0, 1};
};

LoginHandle *TestParamSession::login(const QString &address)
{
    return NETSDK_Login(address.toLatin1().constData(), kPort, 28681, kUser, kPassword, nullptr);
}

int TestParamSession::httpEventCount(const QString &camera) const
{
    int count = 0;
    for (const QJsonObject &e : m_camsim.eventList())
        count += e.value("camera").toString() == camera && e.value("channel").toString() == "http";
    return count;
}

QJsonObject TestParamSession::lastHttpEvent(const QString &camera) const
{
    const QList<QJsonObject> events = m_camsim.eventList();
    for (int i = events.size() - 1; i >= 0; --i)
        if (events[i].value("camera").toString() == camera && events[i].value("channel").toString() == "http")
            return events[i];
    return QJsonObject();
}

void TestParamSession::initTestCase()
{
    QJsonArray identities{
        identity("GOOD", "127.0.5.1"),
        identity("SILENT", "127.0.5.2", {{"silent", true}}),
        identity("STATUS500", "127.0.5.3", {{"status", 500}}),
        identity("BADMAGIC", "127.0.5.4", {{"badMagic", true}}),
        identity("SHORT", "127.0.5.5", {{"shortBody", true}}),
        identity("WRONGSTREAM", "127.0.5.6", {{"wrongStream", true}, {"faultProperties", QJsonArray{3}}}),
        identity("LISTCOUNT", "127.0.5.7", {{"listCount", 100000}, {"faultProperties", QJsonArray{3}}}),
        identity("REBOOT", "127.0.5.8"),
        identity("RESET", "127.0.5.9"),
        identity("USERS", "127.0.5.10"),
        identity("CLOSE", "127.0.5.11", {{"closeEarly", true}})};
    QString error;
    // The simulator must be running before the SDK logs in to GOOD.
    QVERIFY2(m_camsim.start(QJsonObject{{"identities", identities}}, &error), qPrintable(error));
    QCOMPARE(NETSDK_Init(), 0);
    m_handle = login("127.0.5.1");
    QVERIFY(m_handle);
}

void TestParamSession::cleanupTestCase()
{
    if (m_handle)
        QCOMPARE(NETSDK_Logout(m_handle), 0);
    NETSDK_Cleanup();
}

// The reason column holds 0 on success, the HTTP status for a refused log-in, a negated errno for
// a refused connection, and -1 for other failures.
void TestParamSession::login_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("reason"); // 0: logged in
    QTest::newRow("good credentials") << "127.0.5.1" << kPort << kPassword << 0;
    QTest::newRow("wrong password") << "127.0.5.1" << kPort << "wrong" << 401;
    QTest::newRow("closed port") << "127.0.5.12" << kPort << kPassword << -ECONNREFUSED;
    QTest::newRow("status 500") << "127.0.5.3" << kPort << kPassword << 500;
    QTest::newRow("not a camera: bad magic") << "127.0.5.4" << kPort << kPassword << -1;
    QTest::newRow("short body") << "127.0.5.5" << kPort << kPassword << -1;
    QTest::newRow("closed without answer") << "127.0.5.11" << kPort << kPassword << -1;
    // 70000 is beyond the 16-bit port range and must fail without a connection.
    QTest::newRow("port out of range") << "127.0.5.1" << 70000 << kPassword << -1;
}

void TestParamSession::login()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, password);
    QFETCH(int, reason);
    QElapsedTimer timer;
    timer.start();
    StdoutCapture capture;
    // Starts at a value no row expects, so the comparison proves that the call wrote a reason.
    int told = 1;
    LoginHandle *handle = NETSDK_LoginEx(address.toLatin1().constData(), port, 28681, kUser,
                                         password.toLatin1().constData(), nullptr, &told);
    const QByteArray log = capture.text();
    QCOMPARE(handle != nullptr, reason == 0);
    QCOMPARE(told, reason);
    // Every row either answers or refuses at once; only loginStalled is meant to use up the
    // budget.
    QVERIFY2(timer.elapsed() < 5000, "a refused log-in must not wait for the budget");
    QVERIFY2(!log.contains(password.toLatin1()), "no password in the log");
    // Logging out only on success; a failed log-in must instead leave its tag in the log.
    if (handle)
        QCOMPARE(NETSDK_Logout(handle), 0);
    else
        QVERIFY(log.contains("[NETSDK_Login]"));
}

// The camera takes the connection and never answers: the log-in gives up when its budget runs out, and says so.
void TestParamSession::loginStalled()
{
    QElapsedTimer timer;
    timer.start();
    int reason = 0;
    LoginHandle *handle = NETSDK_LoginEx("127.0.5.2", kPort, 28681, kUser, kPassword, nullptr, &reason);
    const qint64 elapsed = timer.elapsed();
    QVERIFY(!handle);
    QCOMPARE(reason, NETSDK_TIMEOUT);
    QVERIFY2(elapsed >= 9000, qPrintable(QString::number(elapsed))); // the budget ran out, not something else
    QVERIFY2(elapsed < 19000, qPrintable(QString::number(elapsed))); // one budget, not two
}

// Besides the stored address and ports, checks that each null argument is refused with -1 and
// logged, and that clearing the status event on a valid handle succeeds.
void TestParamSession::loginKeepsWholeAddress()
{
    QCOMPARE(QByteArray(m_handle->address), QByteArray("127.0.5.1"));
    QCOMPARE(m_handle->httpPort, kPort);
    QCOMPARE(m_handle->streamPort, 28681);
    StdoutCapture capture;
    QVERIFY(!NETSDK_Login(nullptr, kPort, 1, kUser, kPassword, nullptr));
    QVERIFY(!NETSDK_Login("127.0.5.1", kPort, 1, nullptr, kPassword, nullptr));
    QVERIFY(!NETSDK_Login("127.0.5.1", kPort, 1, kUser, nullptr, nullptr));
    int reason = 0;
    QVERIFY(!NETSDK_LoginEx("127.0.5.1", kPort, 1, nullptr, kPassword, nullptr, &reason));
    QCOMPARE(reason, -1);
    QVERIFY(capture.text().contains("[NETSDK_Login] The pointer is null!"));
    QCOMPARE(NETSDK_Logout(nullptr), -1);
    QCOMPARE(NETSDK_SetStatusEvent(nullptr, nullptr, nullptr), -1);
    QCOMPARE(NETSDK_SetStatusEvent(m_handle, nullptr, nullptr), 0);
}

// Both reads go out with m_sub, yet only the encoder request carries stream 1; the
// device-information header carries stream 0.
void TestParamSession::readRequestBytes()
{
    DeviceInfoConfig info;
    std::memset(&info, 0, sizeof info);
    QCOMPARE(NETSDK_GetParam(m_handle, &m_sub, PARAM_DEVICE_INFO, &info, sizeof info), 0);
    const QJsonObject e = lastHttpEvent("GOOD");
    QCOMPARE(e.value("method").toString(), QString("GET"));
    QCOMPARE(e.value("target").toString(), QString("/NetSDK/Device/Property"));
    QCOMPARE(e.value("bodyHex").toString(), hex(head(1552, 0, 0))); // command 20 sends stream 0
    // The read body is just the 16-byte header, with no payload.
    QCOMPARE(headerValue(e, "Content-Length"), QString("16"));
    QCOMPARE(headerValue(e, "Authorization"), QString("Basic user=admin"));
    QCOMPARE(headerValue(e, "Host"), QString("127.0.5.1:%1").arg(kPort));

    VideoEncoderConfig encoder;
    std::memset(&encoder, 0, sizeof encoder);
    QCOMPARE(NETSDK_GetParam(m_handle, &m_sub, PARAM_VIDEO_ENCODER, &encoder, sizeof encoder), 0);
    QCOMPARE(lastHttpEvent("GOOD").value("bodyHex").toString(), hex(head(1060, 1, 3)));
}

// Each item holds four values and only one of them reaches the wire: none of the 7s appear in the
// expected body, 1 lands at offset 8 and 0x04 at offset 24, and weekdays.count 3 is not sent.
// rebootTime 3600 (0x0E10) is written little-endian as 10 0E at offsets 164 and 165, while the
// header stays big-endian; 168 body bytes plus 16 header bytes make the Content-Length of 184.
void TestParamSession::writeRequestBytes()
{
    SystemMaintainConfig config;
    std::memset(&config, 0, sizeof config);
    config.enabled = {7, 7, 1, 7};
    config.weekday = {7, 7, 0x04, 7};
    config.weekdays.count = 3;
    config.rebootTime = 3600;
    QCOMPARE(NETSDK_SetParam(m_handle, &m_sub, PARAM_SYSTEM_MAINTAIN, &config, sizeof config), 0);
    const QJsonObject e = lastHttpEvent("GOOD");
    QCOMPARE(e.value("method").toString(), QString("PUT"));
    QCOMPARE(e.value("target").toString(), QString("/NetSDK/Device/Property"));
    QByteArray wire(168, '\0');
    wire[8] = 1;
    wire[24] = 4;
    wire[164] = char(3600 & 0xff);
    wire[165] = char(3600 >> 8);
    QCOMPARE(e.value("bodyHex").toString(), hex(head(168, 1, 15) + wire));
    QCOMPARE(headerValue(e, "Content-Length"), QString("184"));
}

// The command number appears in hexadecimal in the query: 120 is 0x78, 52 is 0x34, 131 is 0x83 and
// 119 is 0x77.
void TestParamSession::jsonCommand_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("target");
    QTest::newRow("capabilities with a text") << 120 << QByteArray("{\"q\":1}") << "/NetSDK/System/ProductTest?Cmd=78";
    QTest::newRow("no text") << 52 << QByteArray() << "/NetSDK/System/ProductTest?Cmd=34";
    // An empty but non-null text is still sent as JSON with a Content-Type, while a null text
    // sends neither.
    QTest::newRow("empty text") << 131 << QByteArray("") << "/NetSDK/System/ProductTest?Cmd=83";
    QTest::newRow("empty reply") << 119 << QByteArray() << "/NetSDK/System/ProductTest?Cmd=77";
}

void TestParamSession::jsonCommand()
{
    QFETCH(int, command);
    QFETCH(QByteArray, json);
    QFETCH(QString, target);
    JsonReply reply;
    // A null QByteArray is passed as a null pointer, so the "no text" row reaches the SDK as
    // nullptr.
    QCOMPARE(NETSDK_ProductTest(m_handle, command, onJson, json.isNull() ? nullptr : json.constData(), &reply), 0);
    const QJsonObject e = lastHttpEvent("GOOD");
    QCOMPARE(e.value("method").toString(), QString("POST"));
    QCOMPARE(e.value("target").toString(), target);
    QCOMPARE(e.value("json").toString().toUtf8(), json.isNull() ? QByteArray() : json);
    QCOMPARE(headerValue(e, "Content-Type"), json.isNull() ? QString() : QString("application/json"));
    QCOMPARE(reply.calls, 1);
    QCOMPARE(reply.command, unsigned(command));
    if (command == 119)
        QVERIFY(reply.text.isEmpty()); // an empty reply still reaches the callback, as an empty text
    if (command == 120)
        QVERIFY(
            QJsonDocument::fromJson(reply.text).object().value("capabilities").toObject().value("snapshot").toBool());
}

// A text as long as the body buffer, a negative command and a null callback are all refused with
// -1; the unchanged event count shows that none of them reached the camera.
void TestParamSession::jsonTooLongIsRefused()
{
    const int before = httpEventCount("GOOD");
    QByteArray text(netsdk::kParamBodyBufferSize, 'x');
    JsonReply reply;
    StdoutCapture capture;
    QCOMPARE(NETSDK_ProductTest(m_handle, 120, onJson, text.constData(), &reply), -1);
    QCOMPARE(reply.calls, 0);
    QCOMPARE(NETSDK_ProductTest(m_handle, -1, onJson, nullptr, &reply), -1);
    QCOMPARE(NETSDK_ProductTest(m_handle, 120, nullptr, nullptr, &reply), -1);
    QCOMPARE(httpEventCount("GOOD"), before);
}

// Tone 11 appears in the target as Type12, with an empty body and Content-Length 0.
void TestParamSession::alarmTone()
{
    AlarmToneConfig tone{11};
    QCOMPARE(NETSDK_SetParam(m_handle, &m_sub, PARAM_ALARM_TONE, &tone, sizeof tone), 0);
    const QJsonObject e = lastHttpEvent("GOOD");
    QCOMPARE(e.value("method").toString(), QString("PUT"));
    QCOMPARE(e.value("target").toString(), QString("/NetSDK/System/AlarmTone?Action=Play&Type=Type12"));
    QCOMPARE(e.value("bodyLength").toInt(), 0);
    QCOMPARE(headerValue(e, "Content-Length"), QString("0"));
}

void TestParamSession::commandsWithoutPath_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("command");
    QTest::newRow("read of factory reset") << false << 2;
    QTest::newRow("read of snapshot") << false << 13;
    QTest::newRow("read of the property path") << false << 19;
    QTest::newRow("read of 45") << false << 45;
    QTest::newRow("write of device information") << true << 20;
    QTest::newRow("write of 23") << true << 23;
    QTest::newRow("write of 24") << true << 24;
    QTest::newRow("write of -1") << true << -1;
}

// Each row names a command that has no route in that direction; the 16384-byte block and the size
// of 1552 keep buffer size from being the reason for the refusal, and no request may be sent.
void TestParamSession::commandsWithoutPath()
{
    QFETCH(bool, write);
    QFETCH(int, command);
    const int before = httpEventCount("GOOD");
    std::vector<char> block(16384, 0);
    StdoutCapture capture;
    const int result = write ? NETSDK_SetParam(m_handle, &m_sub, command, block.data(), 1552)
                             : NETSDK_GetParam(m_handle, &m_sub, command, block.data(), 1552);
    QCOMPARE(result, -1);
    QCOMPARE(httpEventCount("GOOD"), before);
}

void TestParamSession::deviceInfo()
{
    DeviceInfoConfig info;
    std::memset(&info, 0, sizeof info);
    QCOMPARE(NETSDK_GetParam(m_handle, &m_main, PARAM_DEVICE_INFO, &info, sizeof info), 0);
    QCOMPARE(QByteArray(info.hardwareVersion), QByteArray("HW-GOOD"));
    QCOMPARE(QByteArray(info.softwareVersion), QByteArray("FW-GOOD"));
    QCOMPARE(QByteArray(info.serialNumber), QByteArray("SN-GOOD"));
    StdoutCapture capture;
    // A buffer one byte short of the structure is refused.
    QCOMPARE(NETSDK_GetParam(m_handle, &m_main, PARAM_DEVICE_INFO, &info, sizeof info - 1), -1);
}

void TestParamSession::systemTime_data()
{
    QTest::addColumn<int>("syncType");
    QTest::newRow("set by hand") << 1;
    QTest::newRow("NTP") << 0;
}

void TestParamSession::systemTime()
{
    QFETCH(int, syncType);
    // Reading first gives the camera's own values, against which the fields that must not travel
    // are compared.
    SystemTimeConfig before;
    std::memset(&before, 0, sizeof before);
    QCOMPARE(NETSDK_GetParam(m_handle, &m_sub, PARAM_SYSTEM_TIME, &before, sizeof before), 0);
    SystemTimeConfig config = before;
    config.syncType.current = syncType;
    config.utcTime = 1700000000;
    config.zoneOffset = -3600;
    std::strcpy(config.ntpServer, "ntp.test.invalid");
    config.ntpPort.current = 1123;
    config.ntpCycle.current = 77;
    QCOMPARE(NETSDK_SetParam(m_handle, &m_sub, PARAM_SYSTEM_TIME, &config, sizeof config), 0);
    SystemTimeConfig after;
    std::memset(&after, 0, sizeof after);
    QCOMPARE(NETSDK_GetParam(m_handle, &m_sub, PARAM_SYSTEM_TIME, &after, sizeof after), 0);
    QCOMPARE(after.syncType.current, syncType);
    // Only the fields of the chosen sync type travel; the others keep what the camera had.
    const bool byHand = syncType == 1;
    QCOMPARE(after.utcTime, byHand ? 1700000000 : before.utcTime);
    QCOMPARE(after.zoneOffset, byHand ? -3600 : before.zoneOffset);
    QCOMPARE(QByteArray(after.ntpServer), byHand ? QByteArray(before.ntpServer) : QByteArray("ntp.test.invalid"));
    QCOMPARE(after.ntpPort.current, byHand ? before.ntpPort.current : 1123);
    QCOMPARE(after.ntpCycle.current, byHand ? before.ntpCycle.current : 77);
    QCOMPARE(after.syncTypes.count, before.syncTypes.count);
}

void TestParamSession::maintain()
{
    SystemMaintainConfig config;
    std::memset(&config, 0, sizeof config);
    QCOMPARE(NETSDK_GetParam(m_handle, &m_sub, PARAM_SYSTEM_MAINTAIN, &config, sizeof config), 0);
    // The count is filled only by the read, which shows that value lists come back alongside the
    // current values.
    QVERIFY(config.weekdays.count > 0); // value lists and defaults come along on a read
    config.enabled.current = 0;
    config.weekday.current = 0x41;
    config.rebootTime = 7200;
    QCOMPARE(NETSDK_SetParam(m_handle, &m_sub, PARAM_SYSTEM_MAINTAIN, &config, sizeof config), 0);
    SystemMaintainConfig after;
    std::memset(&after, 0, sizeof after);
    QCOMPARE(NETSDK_GetParam(m_handle, &m_sub, PARAM_SYSTEM_MAINTAIN, &after, sizeof after), 0);
    QCOMPARE(after.enabled.current, 0);
    QCOMPARE(after.weekday.current, 0x41);
    QCOMPARE(after.rebootTime, 7200);
    // The default value survives the write, so a write changes only the current values.
    QCOMPARE(after.weekday.defaultValue, config.weekday.defaultValue);
}

void TestParamSession::userTable()
{
    // USERS is a separate identity because this test adds and removes accounts.
    LoginHandle *handle = login("127.0.5.10");
    QVERIFY(handle);
    UserTable table;
    std::memset(&table, 0, sizeof table);
    // Operation 0 adds the account; operation 2 later deletes it, after which the log-in below
    // must fail.
    table.operation = 0;
    std::strcpy(table.users[0].userName, "operator1");
    std::strcpy(table.users[0].password, "secret1");
    table.users[0].enabled = 1;
    table.users[0].level = 1;
    QCOMPARE(NETSDK_SetParam(handle, &m_sub, PARAM_USER_TABLE, &table, sizeof table), 0);
    QVERIFY(!lastHttpEvent("USERS").value("bodyHex").toString().isEmpty());

    UserTable read;
    // Filled with 0x55 so that any byte the read leaves unwritten would show in the checks.
    std::memset(&read, 0x55, sizeof read);
    QCOMPARE(NETSDK_GetParam(handle, &m_sub, PARAM_USER_TABLE, &read, sizeof read), 0);
    QCOMPARE(read.operation, 0);
    // The existing admin account comes first and the added one second; every password reads back
    // empty.
    QCOMPARE(QByteArray(read.users[0].userName), QByteArray(kUser));
    QCOMPARE(QByteArray(read.users[1].userName), QByteArray("operator1"));
    QCOMPARE(read.users[1].level, 1);
    QCOMPARE(read.users[1].enabled, 1);
    for (const UserInfo &user : read.users)
        QCOMPARE(user.password[0], '\0');

    // The new account logs in; deleting it takes that away again.
    LoginHandle *second = NETSDK_Login("127.0.5.10", kPort, 1, "operator1", "secret1", nullptr);
    QVERIFY(second);
    QCOMPARE(NETSDK_Logout(second), 0);
    table.operation = 2;
    QCOMPARE(NETSDK_SetParam(handle, &m_sub, PARAM_USER_TABLE, &table, sizeof table), 0);
    StdoutCapture capture;
    QVERIFY(!NETSDK_Login("127.0.5.10", kPort, 1, "operator1", "secret1", nullptr));
    // The failed log-in must not echo the password into the log.
    QVERIFY(!capture.text().contains("secret1"));
    QCOMPARE(NETSDK_Logout(handle), 0);
}

void TestParamSession::faultyReplies_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("stream");
    QTest::newRow("encoder reply names the other stream (main)") << "127.0.5.6" << 0;
    QTest::newRow("encoder reply names the other stream (sub)") << "127.0.5.6" << 1;
}

// WRONGSTREAM answers the encoder request with the other stream's data, for either stream asked
// for, and the read must fail.
void TestParamSession::faultyReplies()
{
    QFETCH(QString, address);
    QFETCH(int, stream);
    LoginHandle *handle = login(address);
    QVERIFY(handle);
    VideoEncoderConfig config;
    // Preset to 0x5a so that the check below proves a failed read writes nothing into the caller's
    // structure.
    std::memset(&config, 0x5a, sizeof config);
    StreamSelector selector{0, stream};
    StdoutCapture capture;
    QCOMPARE(NETSDK_GetParam(handle, &selector, PARAM_VIDEO_ENCODER, &config, sizeof config), -1);
    // Reads the captured output so that it is drained before the byte check.
    capture.text();
    for (size_t i = 0; i < sizeof config; ++i)
        QCOMPARE(reinterpret_cast<const uint8_t *>(&config)[i], uint8_t(0x5a)); // untouched
    QCOMPARE(NETSDK_Logout(handle), 0);
}

// LISTCOUNT announces 100000 list entries; the read still succeeds, with the counts held at 32 or
// fewer and the current value intact.
void TestParamSession::listCountClamped()
{
    LoginHandle *handle = login("127.0.5.7");
    QVERIFY(handle);
    VideoEncoderConfig config;
    std::memset(&config, 0, sizeof config);
    QCOMPARE(NETSDK_GetParam(handle, &m_main, PARAM_VIDEO_ENCODER, &config, sizeof config), 0);
    QVERIFY(config.resolution.values.count <= 32);
    QVERIFY(config.bitRate.values.count <= 32);
    QCOMPARE(config.resolution.item.current, 19201080);
    QCOMPARE(NETSDK_Logout(handle), 0);
}

void TestParamSession::snapshot()
{
    QByteArray picture;
    QCOMPARE(NETSDK_Snapshot(m_handle, &m_sub, onSnapshot, &picture), 0);
    // FF D8 and FF D9 are the JPEG start and end markers, so the whole picture must reach the
    // callback.
    QVERIFY(picture.startsWith("\xff\xd8"));
    QVERIFY(picture.endsWith("\xff\xd9"));
    QCOMPARE(lastHttpEvent("GOOD").value("target").toString(),
             QString("/NetSDK/Media/Video/Snapshot?Channel=0&Stream=1"));
}

// REBOOT goes away for awayMs (1500 ms) after the reboot command; the test waits for the "away"
// event, expects a refused request while the camera is away, then a working one on the same handle
// once it is back.
void TestParamSession::reboot()
{
    LoginHandle *handle = login("127.0.5.8");
    QVERIFY(handle);
    // Events before this index belong to earlier tests and are not searched.
    const int from = m_camsim.eventList().size();
    int32_t unused = 0;
    QCOMPARE(NETSDK_SetParam(handle, &m_sub, PARAM_REBOOT, &unused, sizeof unused), 0);
    QCOMPARE(lastHttpEvent("REBOOT").value("target").toString(), QString("/NetSDK/System/Reboot"));
    // Builds a matcher for a named state event of the REBOOT camera.
    auto state = [](const char *what) {
        return [what](const QJsonObject &e) {
            return e.value("camera").toString() == "REBOOT" && e.value("what").toString() == what;
        };
    };
    const int away = m_camsim.waitForEvent(state("away"), from);
    QVERIFY(away >= 0);
    DeviceInfoConfig info;
    StdoutCapture capture;
    // Away: the camera refuses; the handle survives and works again once it is back.
    if (m_camsim.eventList().size() > away + 1 && state("back")(m_camsim.eventList().last()))
        QSKIP("the camera came back before it could be asked");
    QCOMPARE(NETSDK_GetParam(handle, &m_sub, PARAM_DEVICE_INFO, &info, sizeof info), -1);
    QVERIFY(m_camsim.waitForEvent(state("back"), away) >= 0);
    QCOMPARE(NETSDK_GetParam(handle, &m_sub, PARAM_DEVICE_INFO, &info, sizeof info), 0);
    QCOMPARE(NETSDK_Logout(handle), 0);
}

// Changes two maintenance values, resets to factory defaults, waits for the camera to return, and
// expects the values read at the start.
void TestParamSession::factoryReset()
{
    LoginHandle *handle = login("127.0.5.9");
    QVERIFY(handle);
    SystemMaintainConfig seed;
    std::memset(&seed, 0, sizeof seed);
    QCOMPARE(NETSDK_GetParam(handle, &m_sub, PARAM_SYSTEM_MAINTAIN, &seed, sizeof seed), 0);
    SystemMaintainConfig changed = seed;
    changed.rebootTime = seed.rebootTime + 60;
    changed.weekday.current = 0x02;
    QCOMPARE(NETSDK_SetParam(handle, &m_sub, PARAM_SYSTEM_MAINTAIN, &changed, sizeof changed), 0);
    const int from = m_camsim.eventList().size();
    int32_t unused = 0;
    QCOMPARE(NETSDK_SetParam(handle, &m_sub, PARAM_FACTORY_DEFAULT, &unused, sizeof unused), 0);
    QCOMPARE(lastHttpEvent("RESET").value("target").toString(), QString("/NetSDK/System/DefaultFactory"));
    QVERIFY(m_camsim.waitForEvent(
                [](const QJsonObject &e) {
                    return e.value("camera").toString() == "RESET" && e.value("what").toString() == "back";
                },
                from) >= 0);
    SystemMaintainConfig after;
    std::memset(&after, 0, sizeof after);
    QCOMPARE(NETSDK_GetParam(handle, &m_sub, PARAM_SYSTEM_MAINTAIN, &after, sizeof after), 0);
    QCOMPARE(after.rebootTime, seed.rebootTime);
    QCOMPARE(after.weekday.current, seed.weekday.current);
    QCOMPARE(NETSDK_Logout(handle), 0);
}

void TestParamSession::bodyFaults_data()
{
    QTest::addColumn<bool>("snapshot");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<ScriptedPeer::Ending>("ending");
    // Each row is run once for a JSON command and once for a snapshot; exactly the buffer size is
    // accepted, while one byte more fails however the length is framed: by Content-Length, by
    // chunk size or by the end of the connection.
    QTest::addColumn<int>("delivered"); // bytes that reach the callback; -1: the call fails without a callback

    const QByteArray ok("HTTP/1.1 200 OK\r\n");
    const QByteArray full(netsdk::kParamBodyBufferSize, 'j');
    const QByteArray length = "Content-Length: " + QByteArray::number(full.size()) + "\r\n\r\n";
    const QByteArray lengthOver = "Content-Length: " + QByteArray::number(full.size() + 1) + "\r\n\r\n";
    // The chunk size is written in hex, as chunked framing requires.
    const QByteArray chunkOver =
        "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(full.size() + 1, 16) + "\r\n";
    for (bool snapshot : {false, true}) {
        const char *kind = snapshot ? "snapshot" : "JSON";
        QTest::addRow("%s: body cut short", kind)
            << snapshot << ok + "Content-Length: 10\r\n\r\n{\"a\"" << ScriptedPeer::Close << -1;
        QTest::addRow("%s: ends inside a chunk", kind)
            << snapshot << ok + "Transfer-Encoding: chunked\r\n\r\n8\r\n{\"a\"" << ScriptedPeer::Close << -1;
        QTest::addRow("%s: falls silent inside the body", kind)
            << snapshot << ok + "Content-Length: 10\r\n\r\n{\"a\"" << ScriptedPeer::Silent << -1;
        QTest::addRow("%s: exactly the buffer", kind)
            << snapshot << ok + length + full << ScriptedPeer::Close << full.size();
        QTest::addRow("%s: one byte over, announced", kind)
            << snapshot << ok + lengthOver + full + "j" << ScriptedPeer::Close << -1;
        QTest::addRow("%s: one byte over, chunked", kind) << snapshot << ok + chunkOver + full + "j\r\n0\r\n\r\n"
                                                          << ScriptedPeer::Close << -1;
        QTest::addRow("%s: one byte over, to the end of the connection", kind)
            << snapshot << ok + "\r\n" + full + "j" << ScriptedPeer::Close << -1;
    }
}

void TestParamSession::bodyFaults()
{
    QFETCH(bool, snapshot);
    QFETCH(QByteArray, reply);
    QFETCH(ScriptedPeer::Ending, ending);
    QFETCH(int, delivered);
    // The first connection answers the log-in with a valid device-information reply; the second
    // carries the reply under test and then ends as the row says.
    ScriptedPeer peer({{deviceInfoReply()}, {reply, ending}});
    LoginHandle *handle = loginTo(peer);
    QVERIFY(handle);
    JsonReply json;
    QByteArray picture("untouched");
    StdoutCapture capture;
    const int result = snapshot ? NETSDK_Snapshot(handle, &m_sub, onSnapshot, &picture)
                                : NETSDK_ProductTest(handle, 120, onJson, nullptr, &json);
    capture.text();
    // Logging out before the comparisons frees the handle even when one of them fails and returns
    // early.
    QCOMPARE(NETSDK_Logout(handle), 0);
    QCOMPARE(result, delivered < 0 ? -1 : 0);
    if (snapshot) {
        // On failure the picture keeps its 9 bytes, which proves that the callback never ran.
        QCOMPARE(picture.size(), delivered < 0 ? 9 : delivered);
    } else {
        QCOMPARE(json.calls, delivered < 0 ? 0 : 1);
        QCOMPARE(json.text.size(), delivered < 0 ? 0 : delivered);
    }
}

void TestParamSession::trickledReplyEndsWithinBudget()
{
    // A reply of about 1600 bytes at this rate would take over two minutes, so the log-in can only
    // end through its budget.
    ScriptedPeer peer({{deviceInfoReply(), ScriptedPeer::Close, 300}}); // 10 bytes a second
    QElapsedTimer timer;
    timer.start();
    StdoutCapture capture;
    LoginHandle *handle = loginTo(peer);
    const qint64 elapsed = timer.elapsed();
    QVERIFY(!handle);
    QVERIFY2(elapsed >= 9000, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed < 19000, qPrintable(QString::number(elapsed))); // the one budget, however the bytes come
}

// The refused log-in first runs the log-in path once before the peak is sampled, so the growth
// measured later comes from the hostile reply. That reply sends 4096 header lines "a:\n", 12288
// bytes, which must end the request at once with error -7 and without the peak growing by 4 MiB.
void TestParamSession::endlessHeaderLines()
{
    {
        ScriptedPeer refusing({{"HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n"}});
        StdoutCapture capture;
        QVERIFY(!loginTo(refusing));
    }
    const long before = peakKiB();
    ScriptedPeer hostile({{"HTTP/1.1 200 OK\r\n", ScriptedPeer::Close, 0, QByteArray("a:\n").repeated(4096)}});
    QElapsedTimer timer;
    timer.start();
    StdoutCapture capture;
    QVERIFY(!loginTo(hostile));
    QVERIFY(capture.text().contains("http server reply error: -7"));
    QVERIFY2(timer.elapsed() < 5000, "the head limits must end the request at once");
    const long grownKiB = peakKiB() - before;
    QVERIFY2(grownKiB < 4096, qPrintable(QString("peak grew by %1 KiB").arg(grownKiB)));
}

void TestParamSession::slowSendOutlastsBudget()
{
    // The peer leaves the request unread for longer than the budget: the send waits within the transport's own
    // limit, and the reply is still read afterwards.
    const QByteArray body(8 << 20, 'u'); // more than the socket buffers on both sides hold
    // The second connection waits for the budget plus 2000 ms before its reply, so the whole
    // request must outlast the budget.
    ScriptedPeer peer({{deviceInfoReply()},
                       {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ScriptedPeer::Close, 0, QByteArray(),
                        netsdk::kParamRequestBudgetMs + 2000}});
    LoginHandle *handle = loginTo(peer);
    QVERIFY(handle);
    QElapsedTimer timer;
    timer.start();
    // Calls the session directly with an 8 MiB (8 << 20) POST body, which no public parameter call
    // sends.
    netsdk::ParamRequest request{netsdk::PARAM_METHOD_POST, "/System/OEM/UploadFile"};
    request.body = body.constData();
    request.bodyLength = body.size();
    request.startName = "slowSend";
    const int result = netsdk::param_session_request(handle->session, request, "slowSend", 1);
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(NETSDK_Logout(handle), 0);
    QCOMPARE(result, 0);
    QVERIFY2(elapsed > netsdk::kParamRequestBudgetMs, qPrintable(QString::number(elapsed)));
    // The peer answers before it reads, so it may still be reading.
    QTRY_VERIFY_WITH_TIMEOUT(peer.requests().value(1).endsWith(body), 30000);
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestParamSession)
#include "tst_param_session.moc"
