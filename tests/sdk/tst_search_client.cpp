// Client layer of the LAN search without sockets: client id, Cseq, requests, classification and reply handling.
#include "sdk/search_client.h"
#include "stdout_capture.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cstring>

using namespace netsdk;

namespace {

// Shaped like a made id, "Xv" and then 30 letters, so replies addressed to it are taken as this
// client's and ids that differ by one letter or one character of length are not.
const char kId[] = "XvQwErTyUiOpAsDfGhJkLzXcVbNmQwEr";

// Builds a reply datagram as CRLF-ended header lines, a blank line and then the body, with
// BodySize taken from the body's real length; for example, body "{}" gives "BodySize:2".
QByteArray reply(const QByteArray &objective, const QByteArray &action, const QByteArray &deviceId,
                 const QByteArray &body)
{
    return "Objective:" + objective + "\r\nCseq:1\r\nAction:" + action + "\r\nDeviceID:" + deviceId +
           "\r\nSDKversion:2.0\r\nAcceptEncoding:None\r\nContxtType:JSON\r\nBodySize:" +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray withBodySize(const QByteArray &datagram, const QString &value)
{
    // Rewrites only the BodySize value and leaves the body as it is, so tests can state a size
    // that is too big, negative ("-1") or not decimal ("2x").
    return QString::fromLatin1(datagram).replace(QRegularExpression("BodySize:\\d+"), "BodySize:" + value).toLatin1();
}

// Records what the found and status callbacks saw; deviceId is written by both, so it holds
// whichever ran last.
struct Calls {
    int found = 0;
    int statusCalls = 0;
    int status = 0;
    QByteArray deviceId;
    QByteArray foundIp;
    int foundResult = 0;
};

int onFound(int kind, const DeviceRecord *record, void *user)
{
    Calls *calls = static_cast<Calls *>(user);
    ++calls->found;
    // A kind other than 1 drives the count far below 0, so the later compare with 0 or 1 fails.
    if (kind != 1)
        calls->found = -1000;
    calls->deviceId = QByteArray(record->DeviceID);
    calls->foundIp = QByteArray(record->NIC[0].IP);
    // The handle rows show that a non-zero result here (7) makes the receive handler return 1,
    // which ends the wait.
    return calls->foundResult;
}

void onStatus(int status, const char *deviceId, void *user)
{
    Calls *calls = static_cast<Calls *>(user);
    ++calls->statusCalls;
    calls->status = status;
    calls->deviceId = QByteArray(deviceId);
}

} // namespace

class TestSearchClient : public QObject
{
    Q_OBJECT

private slots:
    void clientId();
    void cseq();
    void requests();
    void classify_data();
    void classify();
    void handle_data();
    void handle();
    void searchAckRecord();
    void operationsRefuseBadArguments();
};

void TestSearchClient::clientId()
{
    const QRegularExpression form("^Xv[A-Za-z]{30}$");
    QSet<QByteArray> seen;
    bool lower = false, upper = false;
    for (int i = 0; i < 200; ++i) {
        char id[SEARCH_CLIENT_ID_LENGTH + 1];
        // Filled with a byte that is not a letter, so any position the maker leaves unwritten
        // breaks the pattern.
        std::memset(id, 0x7f, sizeof id);
        search_client_make_id(id);
        QByteArray text(id);
        QVERIFY2(form.match(QString::fromLatin1(text)).hasMatch(), text.constData());
        // A text that contains a lowercase letter changes when uppercased; across 200 ids, both
        // cases must turn up.
        lower = lower || text.mid(2).toUpper() != text.mid(2);
        upper = upper || text.mid(2).toLower() != text.mid(2);
        seen.insert(text);
    }
    QCOMPARE(seen.size(), 200); // ids made one right after another still differ
    QVERIFY(lower && upper);
}

void TestSearchClient::cseq()
{
    SearchClient client;
    // A fresh client starts from 0, so the first number handed out is 1.
    QCOMPARE(search_client_next_cseq(&client), 1u);
    QCOMPARE(search_client_next_cseq(&client), 2u);
    client.cseq = 0xfffffffeu;
    QCOMPARE(search_client_next_cseq(&client), 0xffffffffu);
    // The counter wraps from 0xffffffff to 1 and skips 0.
    QCOMPARE(search_client_next_cseq(&client), 1u); // 0 is never sent
}

void TestSearchClient::requests()
{
    SearchClient client;
    std::strcpy(client.id, kId);
    char out[SEARCH_BUFFER_SIZE];
    const QByteArray common = QByteArray("DeviceID:") + kId +
                              "\r\nSDKversion:2.0\r\nAcceptEncoding:None\r\n"
                              "ContxtType:JSON\r\n";

    int n = search_client_make_request(&client, SEARCH_KIND_SEARCH, nullptr, out, sizeof out);
    // A search has no body, so BodySize is 0 and nothing follows the blank line.
    QCOMPARE(QByteArray(out, n), "Objective:IPC\r\nCseq:1\r\nAction:SEARCH\r\n" + common + "BodySize:0\r\n\r\n");

    ProductCommandEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::strcpy(entry.DeviceID, "CAM-7");
    // 513 is 0x201, which is sent in hex as CmdType "201"; the body
    // "{\n\t\"CmdType\":\t\"201\"\n}" counts 21 bytes, and the CRLF after it is not counted.
    entry.command = 513;
    // Filling extra shows that none of it reaches the body.
    std::memset(entry.extra, 'x', sizeof entry.extra);
    n = search_client_make_request(&client, SEARCH_KIND_COMMAND, &entry, out, sizeof out);
    QCOMPARE(QByteArray(out, n), "Objective:CAM-7\r\nCseq:2\r\nAction:COMMAND\r\n" + common +
                                     "BodySize:21\r\n\r\n{\n\t\"CmdType\":\t\"201\"\n}\r\n");

    DeviceRecord record;
    std::memset(&record, 0, sizeof record);
    std::memset(record.DeviceID, 'D', sizeof record.DeviceID); // unterminated: read within its width
    // Model is filled with non-zero bytes but does not appear in the SETNET body, which carries
    // only an empty NIC Name and the IP.
    std::memset(&record.Model, 0x41, sizeof record.Model);
    std::strcpy(record.NIC[0].IP, "192.0.2.30");
    n = search_client_make_request(&client, SEARCH_KIND_SETNET, &record, out, sizeof out);
    const QByteArray body = "{\n\t\"NetWork\":\t{\n\t\t\"NIC\":\t[{\n\t\t\t\t\"Name\":\t\"\",\n"
                            "\t\t\t\t\"IP\":\t\"192.0.2.30\"\n\t\t\t}]\n\t}\n}";
    QCOMPARE(QByteArray(out, n), "Objective:" + QByteArray(64, 'D') + "\r\nCseq:3\r\nAction:SETNET\r\n" + common +
                                     "BodySize:" + QByteArray::number(body.size()) + "\r\n\r\n" + body + "\r\n");

    StdoutCapture capture;
    // A missing record for SETNET and an unknown kind (3) both return -1; the null case prints its
    // message.
    QCOMPARE(search_client_make_request(&client, SEARCH_KIND_SETNET, nullptr, out, sizeof out), -1);
    QCOMPARE(search_client_make_request(&client, 3, nullptr, out, sizeof out), -1);
    QVERIFY(capture.text().contains("The pointer is null!"));
}

void TestSearchClient::classify_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("type");

    const QByteArray id(kId);
    // Replies to this client map to 1, 3 and 7 by action; every other datagram maps to 8.
    QTest::newRow("SEARCH_ACK") << reply(id, "SEARCH_ACK", "c", "{}") << 1;
    QTest::newRow("SETNET_ACK") << reply(id, "SETNET_ACK", "c", "{}") << 3;
    QTest::newRow("COMMAND_ACK") << reply(id, "COMMAND_ACK", "c", "{}") << 7;
    // The objective and action are matched without regard to case, but only at full length.
    QTest::newRow("objective differs only in case") << reply(id.toLower(), "SEARCH_ACK", "c", "{}") << 1;
    QTest::newRow("action in lower case") << reply(id, "command_ack", "c", "{}") << 7;
    QTest::newRow("another client's reply") << reply("XvAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "SEARCH_ACK", "c", "{}") << 8;
    // A search request that another client sends on the group is not a reply, and the same holds
    // for this client's own request action echoed back.
    QTest::newRow("another client's search") << reply("IPC", "SEARCH", "XvB", "") << 8;
    QTest::newRow("id prefix only") << reply(id.left(31), "SEARCH_ACK", "c", "{}") << 8;
    QTest::newRow("id with one more letter") << reply(id + "a", "SEARCH_ACK", "c", "{}") << 8;
    QTest::newRow("id with trailing blank") << reply(id + " ", "SEARCH_ACK", "c", "{}") << 8;
    QTest::newRow("request action echoed") << reply(id, "SEARCH", "c", "{}") << 8;
    QTest::newRow("action with suffix") << reply(id, "SEARCH_ACKX", "c", "{}") << 8;
    // The NUL does not end the action early: the bytes after it still count, so the action is not
    // SEARCH_ACK.
    QTest::newRow("action with NUL inside") << reply(id, QByteArray("SEARCH_ACK\0X", 12), "c", "{}") << 8;
    QTest::newRow("missing objective") << QByteArray("Action:SEARCH_ACK\r\nBodySize:0\r\n\r\n") << 8;
    QTest::newRow("missing action") << ("Objective:" + id + "\r\nBodySize:0\r\n\r\n") << 8;
    QTest::newRow("objective without line end") << ("Objective:" + id) << 8;
    QTest::newRow("binary noise") << QByteArray("\x00\xff\r\n\r\n\x01", 7) << 8;
}

void TestSearchClient::classify()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, type);
    StdoutCapture capture;
    // The length is passed explicitly, so a datagram with NULs inside, or one without a line end,
    // is judged only on its bytes.
    QCOMPARE(MultcastSearch_PasePackAckType(kId, datagram.constData(), size_t(datagram.size())), type);
    // Noise on the group is counted by the wait and logged once per search, not once per datagram.
    QCOMPARE(capture.text(), QByteArray());
}

void TestSearchClient::handle_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("withFound");
    QTest::addColumn<int>("foundResult");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("statusCalls");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("deviceId");

    const QByteArray id(kId);
    const QByteArray ack = "{\"NetWork\":{\"NIC\":[{\"IP\":\"192.0.2.10\"}]}}";
    // Columns: handler result, found calls, status calls, last status, last device id; result 0
    // goes on, 1 ends the wait, -1 marks a dropped datagram.
    QTest::newRow("search ack found") << reply(id, "SEARCH_ACK", "cam-1", ack) << true << 0 << 0 << 1 << 0 << 0
                                      << QByteArray("cam-1");
    QTest::newRow("found callback ends the wait")
        << reply(id, "SEARCH_ACK", "cam-1", ack) << true << 7 << 1 << 1 << 0 << 0 << QByteArray("cam-1");
    QTest::newRow("search ack without found callback is dropped")
        << reply(id, "SEARCH_ACK", "cam-1", ack) << false << 0 << 0 << 0 << 0 << 0 << QByteArray();
    // BodySize claims one byte more than the datagram carries, so the reply is refused.
    QTest::newRow("search ack with body larger than BodySize says")
        << withBodySize(reply(id, "SEARCH_ACK", "cam-1", ack), QString::number(ack.size() + 1)) << true << 0 << -1 << 0
        << 0 << 0 << QByteArray();
    QTest::newRow("search ack with negative BodySize")
        << withBodySize(reply(id, "SEARCH_ACK", "cam-1", ack), "-1") << true << 0 << -1 << 0 << 0 << 0 << QByteArray();
    QTest::newRow("search ack with broken JSON")
        << reply(id, "SEARCH_ACK", "cam-1", "{\"Model\":") << true << 0 << -1 << 0 << 0 << 0 << QByteArray();
    // A SEARCH_ACK without a DeviceID line cannot be turned into a record.
    QTest::newRow("search ack without DeviceID")
        << QByteArray(reply(id, "SEARCH_ACK", "cam-1", ack)).replace("DeviceID:cam-1\r\n", "") << true << 0 << -1 << 0
        << 0 << 0 << QByteArray();
    QTest::newRow("setnet ack status 5") << reply(id, "SETNET_ACK", "cam-2", "{\"Status\":5,\"StatusContext\":\"x\"}")
                                         << true << 0 << 0 << 0 << 1 << 5 << QByteArray("cam-2");
    // A missing Status counts as status 0.
    QTest::newRow("command ack without status is 0")
        << reply(id, "COMMAND_ACK", "cam-3", "{}") << true << 0 << 0 << 0 << 1 << 0 << QByteArray("cam-3");
    // A 70-character device id reaches the status callback cut to 63 characters.
    QTest::newRow("ack device id cut to 63") << reply(id, "COMMAND_ACK", QByteArray(70, 'i'), "{\"Status\":1}") << true
                                             << 0 << 0 << 0 << 1 << 1 << QByteArray(63, 'i');
    // An empty body is not read as "{}"; the ack is refused.
    QTest::newRow("ack with empty body is unreadable")
        << reply(id, "SETNET_ACK", "cam-2", "") << true << 0 << -1 << 0 << 0 << 0 << QByteArray();
    QTest::newRow("ack with non-decimal BodySize")
        << withBodySize(reply(id, "SETNET_ACK", "cam-2", "{}"), "2x") << true << 0 << -1 << 0 << 0 << 0 << QByteArray();
    QTest::newRow("foreign reply") << reply("XvZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", "SEARCH_ACK", "cam-1", ack) << true << 0
                                   << -1 << 0 << 0 << 0 << QByteArray();
    QTest::newRow("unknown action") << reply(id, "REBOOT_ACK", "cam-1", "{}") << true << 0 << -1 << 0 << 0 << 0
                                    << QByteArray();
}

void TestSearchClient::handle()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, withFound);
    QFETCH(int, foundResult);
    Calls calls;
    calls.foundResult = foundResult;
    SearchClient client;
    std::strcpy(client.id, kId);
    // The found callback is optional; onStatus is always set, and calls receives both.
    CLIENT_SEARCH_SetCallback(&client, withFound ? onFound : nullptr, onStatus, &calls);
    StdoutCapture capture;
    int result = MultcatSearch_RecvSearchData(&client, datagram.constData(), size_t(datagram.size()));
    // A single datagram, whatever its outcome, is handled without printing anything.
    QCOMPARE(capture.text(), QByteArray());
    QTEST(result, "result");
    QTEST(calls.found, "found");
    QTEST(calls.statusCalls, "statusCalls");
    QTEST(calls.status, "status");
    QTEST(calls.deviceId, "deviceId");
}

void TestSearchClient::searchAckRecord()
{
    // A device id of 73 characters comes back as "ID-" plus 60 nines, that is, 63 characters.
    const QByteArray datagram = reply(kId, "SEARCH_ACK", "ID-" + QByteArray(70, '9'),
                                      "{\"Model\":1,\"NetWork\":{\"HttpPort\":8081,\"NIC\":[{\"IP\":\"192.0.2.44\","
                                      "\"MAC\":\"aa:bb:cc:dd:ee:ff\"}]}}");
    DeviceRecord record;
    // The record is first filled with 0x55, so every field that is cleared or defaulted shows it:
    // StreamPort 1680 and UserName "admin" are not in the body, and NIC[1] and the reserved bytes
    // come back zero.
    std::memset(&record, 0x55, sizeof record);
    QCOMPARE(MultcastSearch_PaseRecvSearchData(datagram.constData(), size_t(datagram.size()), &record), 0);
    QCOMPARE(QByteArray(record.DeviceID), "ID-" + QByteArray(60, '9'));
    QCOMPARE(record.Model, 1);
    QCOMPARE(record.HttpPort, 8081);
    QCOMPARE(record.StreamPort, 1680);
    QCOMPARE(QByteArray(record.UserName), QByteArray("admin"));
    QCOMPARE(QByteArray(record.NIC[0].MAC), QByteArray("aa:bb:cc:dd:ee:ff"));
    QCOMPARE(record.NIC[1].IP[0], '\0');
    QCOMPARE(record.reserved68[0], uint8_t(0));
}

void TestSearchClient::operationsRefuseBadArguments()
{
    StdoutCapture capture;
    // A null record or entry, and a count of -1 with valid pointers, are all refused with -1; the
    // null case logs the function name twice.
    QCOMPARE(NETSDK_SetDeviceConfig(onStatus, nullptr, nullptr, 1, 0, 0), -1);
    QCOMPARE(NETSDK_ProductCommand(onStatus, nullptr, nullptr, 2, 0, 0), -1);
    DeviceRecord record{};
    ProductCommandEntry entry{};
    QCOMPARE(NETSDK_SetDeviceConfig(onStatus, nullptr, &record, -1, 0, 0), -1);
    QCOMPARE(NETSDK_ProductCommand(onStatus, nullptr, &entry, -1, 0, 0), -1);
    const QByteArray log = capture.text();
    QVERIFY(log.contains("[NETSDK_SetDeviceConfig]-1: [NETSDK_SetDeviceConfig] The pointer is null!\r\n"));
    QVERIFY(log.contains("[NETSDK_ProductCommand]-1: [NETSDK_ProductCommand] The pointer is null!\r\n"));
}

QTEST_APPLESS_MAIN(TestSearchClient)
#include "tst_search_client.moc"
