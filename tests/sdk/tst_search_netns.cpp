// LAN search, SETNET and COMMAND against camsim, inside the namespace pair of tests/netns/run.sh: the client
// namespace holds 192.0.2.1/24, camsim serves its cameras in the camera namespace.
#include "camsim_process.h"
#include "sdk/netsdk.h"
#include "sdk/search_core.h"
#include "stdout_capture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <arpa/inet.h>
#include <cstring>
#include <vector>

namespace {

// The address the client namespace holds; the searches and sends here bind to it through
// hostOrder, except where a test passes an address the namespace does not hold.
const char kClientAddress[] = "192.0.2.1";

uint32_t hostOrder(const char *address)
{
    in_addr a{};
    inet_pton(AF_INET, address, &a);
    return ntohl(a.s_addr);
}

// Collects what one NETSDK_SearchDevice call reports; it is passed as the user pointer to onFound,
// which appends records and stamps lastFoundMs from clock.
struct Search {
    std::vector<DeviceRecord> records;
    int stopAfter = 0; // non-zero: the found callback asks to stop at this count
    // Milliseconds from clock's start to the latest record; stays -1 when nothing was found.
    qint64 lastFoundMs = -1;
    QElapsedTimer clock;
};

// Found callback: only kind 1 is kept, and any other kind returns 0 without recording. With
// stopAfter 3, the third record brings size to 3 and the return turns from 0 to 1, asking the
// search to stop.
int onFound(int kind, const DeviceRecord *record, void *user)
{
    Search *search = static_cast<Search *>(user);
    if (kind != 1)
        return 0;
    // Copies the whole record, since the tests read it after the search has returned.
    search->records.push_back(*record);
    search->lastFoundMs = search->clock.elapsed();
    return search->stopAfter != 0 && int(search->records.size()) >= search->stopAfter ? 1 : 0;
}

// One answer from NETSDK_SetDeviceConfig or NETSDK_ProductCommand: its status and the device it is
// for.
struct Ack {
    int status;
    QByteArray deviceId;
};

// Status callback; user points at a std::vector<Ack>, and each call appends one entry, so the
// vector's size is the number of answers.
void onStatus(int status, const char *deviceId, void *user)
{
    static_cast<std::vector<Ack> *>(user)->push_back({status, QByteArray(deviceId)});
}

// Reads a fixed-width char field up to its first NUL or its width, whichever comes first, so a
// field filled to its last byte with no terminator is still read within bounds.
QString text(const char *field, size_t width)
{
    return QString::fromUtf8(field, int(strnlen(field, width)));
}
// sizeof f is the array's width only for a char array; passed a pointer, it would give the
// pointer's size instead.
#define TEXT(f) text(f, sizeof f)

// Returns the first record whose DeviceID and first NIC address both match, or nullptr; matching
// both keeps apart records that share an ID, such as the two VAR-DUP cameras.
const DeviceRecord *findRecord(const std::vector<DeviceRecord> &records, const QString &id, const QString &ip)
{
    for (const DeviceRecord &r : records) {
        if (TEXT(r.DeviceID) == id && TEXT(r.NIC[0].IP) == ip)
            return &r;
    }
    return nullptr;
}

// Counts records with the given DeviceID at any address, to show a camera was reported exactly
// once.
int countId(const std::vector<DeviceRecord> &records, const QString &id)
{
    int n = 0;
    for (const DeviceRecord &r : records)
        n += TEXT(r.DeviceID) == id ? 1 : 0;
    return n;
}

// Wraps the identity list in the object camsim is started with.
QJsonObject scenario(const QJsonArray &identities)
{
    return QJsonObject{{"identities", identities}};
}

// Zeroes the entry first and copies at most one byte less than the DeviceID width, so the ID
// always keeps a terminating NUL.
ProductCommandEntry commandEntry(const char *id, int command)
{
    ProductCommandEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::strncpy(entry.DeviceID, id, sizeof entry.DeviceID - 1);
    entry.command = command;
    return entry;
}

// ping from the client namespace: 0 answered, 1 no answer.
int ping(const QString &address)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start("ping", {"-c", "1", "-W", "1", "-q", address});
    // A ping that does not end within 10 s, or does not exit normally, gives -1, which matches
    // neither 0 nor 1 in the tests.
    if (!process.waitForFinished(10000))
        return -1;
    // ping exits 0 on a reply and 1 when none came within its one-second wait, the two values the
    // tests compare against.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

// Each test starts camsim with its own identity list, and cleanup stops it, so no camera carries
// over into the next test.
class TestSearchNetns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void variantsReportedWithEveryField();
    void callbackEndsSearch();
    void unreadableAndForeignRepliesSkipped();
    void foreignStreamDoesNotStretchWait();
    void setNetMovesCamera();
    void setNetFullNetcom();
    void commandRebootAndUnknown();
    void addressNotOursFailsToOpen();
    void lostAnswersCounted();

private:
    Search search(int seconds, int stopAfter = 0);
    CamsimProcess m_camsim;
};

void TestSearchNetns::initTestCase()
{
    // The client address and the camera namespace exist only inside the harness, so every test is
    // skipped elsewhere.
    if (!CamsimProcess::inHarness())
        QSKIP("runs only inside tests/netns/run.sh");
    // Initialises the SDK once, before any test runs.
    QCOMPARE(NETSDK_Init(), 0);
}

void TestSearchNetns::cleanup()
{
    // Runs after every test function, including a failed one, so a camsim left up by a failed
    // check is stopped before the next test.
    m_camsim.stop();
}

// Runs one blocking search of the given seconds, bound to the client address. On a non-zero return
// the records are cleared, so a failed search shows up as zero found in the callers' size checks.
Search TestSearchNetns::search(int seconds, int stopAfter)
{
    Search result;
    result.stopAfter = stopAfter;
    // The clock starts before the call, so lastFoundMs is measured from the start of the search.
    result.clock.start();
    int rc = NETSDK_SearchDevice(onFound, &result, seconds, hostOrder(kClientAddress));
    if (rc != 0)
        result.records.clear();
    return result;
}

void TestSearchNetns::variantsReportedWithEveryField()
{
    // The name is given as raw multi-byte UTF-8, checking that such a name comes back unchanged in
    // DeviceName.
    const QString name = QString::fromUtf8("\xe5\x89\x8d\xe9\x97\xa8\xe6\x91\x84\xe5\x83\x8f\xe6\x9c\xba"); // UTF-8
    // A 31-character UUID, checked to come back whole.
    const QString cloud31(31, QLatin1Char('C'));
    QJsonArray identities{
        QJsonObject{{"id", "VAR-PORTS"},
                    {"address", "192.0.2.10"},
                    {"gateway", "192.0.2.254"},
                    {"mac", "aa:bb:cc:0d:0e:0f"},
                    {"dns1", "192.0.2.53"},
                    {"dns2", "192.0.2.54"},
                    {"dhcp", 1},
                    {"allNetConnect", true},
                    {"ports", QJsonObject{{"http", 8080}, {"stream", 7000}}},
                    {"accounts", QJsonArray{QJsonObject{{"user", "operator"}, {"password", "s3cret!"}}}},
                    {"name", name},
                    {"model", 7},
                    {"hardwareVersion", "HW-2.1"},
                    {"firmwareVersion", "V5.2.1"},
                    {"uid", "SN-000123"},
                    {"uuid", ""}},
        QJsonObject{{"id", "VAR-CLOUD31"},
                    {"address", "192.0.2.11"},
                    {"uuid", cloud31},
                    {"model", 1},
                    {"allNetConnect", false},
                    {"name", "Gate"}},
        QJsonObject{{"id", "VAR-FOREIGN-NET"}, {"address", "198.51.100.7"}, {"mask", "255.255.255.0"}},
        QJsonObject{{"id", "VAR-DUP"}, {"address", "192.0.2.20"}},
        QJsonObject{{"id", "VAR-DUP"}, {"address", "192.0.2.21"}},
    };
    QString error;
    QVERIFY2(m_camsim.startInCameraNamespace(scenario(identities), &error), qPrintable(error));

    // A 2 s search: all five identities answer, including both VAR-DUP cameras and the one outside
    // the client's /24.
    Search found = search(2);
    QCOMPARE(int(found.records.size()), 5);

    const DeviceRecord *a = findRecord(found.records, "VAR-PORTS", "192.0.2.10");
    QVERIFY(a);
    QCOMPARE(a->HttpPort, 8080);
    QCOMPARE(a->StreamPort, 7000);
    QCOMPARE(TEXT(a->NIC[0].MAC), QString("aa:bb:cc:0d:0e:0f"));
    // Name and Mask were not in the identity, so these values come from camsim.
    QCOMPARE(TEXT(a->NIC[0].Name), QString("eth0"));
    QCOMPARE(TEXT(a->NIC[0].Mask), QString("255.255.255.0"));
    QCOMPARE(TEXT(a->NIC[0].GateWay), QString("192.0.2.254"));
    QCOMPARE(a->NIC[0].DHCP, 1);
    // AllNetConnect true arrives as 1; false arrives as 2 (VAR-CLOUD31) and an absent value as 0
    // (VAR-FOREIGN-NET), so the three cases give three distinct values.
    QCOMPARE(a->NIC[0].AllNetConnect, 1);
    QCOMPARE(TEXT(a->DNS1), QString("192.0.2.53"));
    QCOMPARE(TEXT(a->DNS2), QString("192.0.2.54"));
    QCOMPARE(TEXT(a->UserName), QString("operator"));
    QCOMPARE(TEXT(a->Password), QString("s3cret!"));
    QCOMPARE(TEXT(a->DeviceName), name);
    QCOMPARE(a->Model, 7);
    QCOMPARE(TEXT(a->HardwareVision), QString("HW-2.1"));
    QCOMPARE(TEXT(a->FirmwareVision), QString("V5.2.1"));
    QCOMPARE(TEXT(a->UID), QString("SN-000123"));
    // An empty uuid gives an empty UUID field.
    QCOMPARE(TEXT(a->UUID), QString());
    // Only one interface is reported: the second NIC's address starts with a NUL.
    QCOMPARE(a->NIC[1].IP[0], '\0');

    const DeviceRecord *b = findRecord(found.records, "VAR-CLOUD31", "192.0.2.11");
    QVERIFY(b);
    QCOMPARE(TEXT(b->UUID), cloud31);
    QCOMPARE(b->Model, 1);
    QCOMPARE(b->NIC[0].AllNetConnect, 2);
    // Ports left out of the identity come back as 80 and 1680.
    QCOMPARE(b->HttpPort, 80);
    QCOMPARE(b->StreamPort, 1680);
    QCOMPARE(TEXT(b->UserName), QString("admin")); // camsim's default account
    QCOMPARE(TEXT(b->DeviceName), QString("Gate"));

    const DeviceRecord *c = findRecord(found.records, "VAR-FOREIGN-NET", "198.51.100.7");
    QVERIFY2(c, "a camera outside the client's /24 answers the multicast search too");
    QCOMPARE(c->NIC[0].AllNetConnect, 0);
    QVERIFY(findRecord(found.records, "VAR-DUP", "192.0.2.20"));
    QVERIFY(findRecord(found.records, "VAR-DUP", "192.0.2.21"));

    // What went on the wire: one SEARCH to the group, as the cameras read it.
    QJsonObject event;
    // Waits up to 10 s for an event matching the three keys and copies it into event.
    QVERIFY(m_camsim.events().waitFor({"search", "SEARCH", "VAR-PORTS"}, 10000, &event));
    QCOMPARE(event.value("objective").toString(), QString("IPC"));
    QCOMPARE(event.value("cseq").toString(), QString("1"));
    QCOMPARE(event.value("sdkVersion").toString(), QString("2.0"));
    QCOMPARE(event.value("acceptEncoding").toString(), QString("None"));
    QCOMPARE(event.value("contentType").toString(), QString("JSON"));
    QCOMPARE(event.value("bodySize").toString(), QString("0"));
    QCOMPARE(event.value("to").toString(), QString("group"));
    // The request left from the client address, port 19128.
    QCOMPARE(event.value("from").toString(), QString("192.0.2.1:19128"));
    // The client id differs from search to search, so only its shape is checked: "Xv" and 30
    // letters.
    QVERIFY(QRegularExpression("^Xv[A-Za-z]{30}$").match(event.value("client").toString()).hasMatch());
    // Exactly one SEARCH per call, although five cameras answered it.
    QCOMPARE(m_camsim.events().count({"search", "SEARCH", "VAR-PORTS"}), 1);

    // A second search carries a new client id.
    const QString firstClient = event.value("client").toString();
    Search again = search(1);
    QCOMPARE(int(again.records.size()), 5);
    // The trailing 2 waits for a second matching event, the SEARCH of this call, whose client id
    // is compared with the first.
    QVERIFY(m_camsim.events().waitFor({"search", "SEARCH", "VAR-PORTS"}, 10000, &event, 2));
    QVERIFY(event.value("client").toString() != firstClient);
}

void TestSearchNetns::callbackEndsSearch()
{
    QJsonArray identities;
    // Three cameras answer, but stopAfter 1 makes onFound return 1 on the first record.
    for (int i = 0; i < 3; ++i)
        identities.append(
            QJsonObject{{"id", QString("STOP-%1").arg(i)}, {"address", QString("192.0.2.%1").arg(60 + i)}});
    QString error;
    QVERIFY2(m_camsim.startInCameraNamespace(scenario(identities), &error), qPrintable(error));
    QElapsedTimer clock;
    clock.start();
    Search found = search(10, 1);
    QCOMPARE(int(found.records.size()), 1);
    // A 10 s search stopped at one record: the 8 s bound shows it did not wait out its full time.
    QVERIFY2(clock.elapsed() < 8000, "a non-zero result from the found callback ends the wait");
}

void TestSearchNetns::unreadableAndForeignRepliesSkipped()
{
    QJsonArray identities;
    // Each kind names one malformed reply camsim sends instead of a correct one; none of these six
    // cameras may appear among the records.
    const char *kinds[] = {"bodysize-negative", "bodysize-text", "bodysize-large",
                           "no-blank-line",     "bad-json",      "no-deviceid"};
    int n = 70;
    for (const char *kind : kinds)
        identities.append(QJsonObject{{"id", QString("BAD-%1").arg(kind)},
                                      {"address", QString("192.0.2.%1").arg(n++)},
                                      {"faults", QJsonObject{{"search", QJsonObject{{"malformed", kind}}}}}});
    // A reply cut at 60 bytes, the seventh unreadable one.
    identities.append(QJsonObject{{"id", "BAD-TRUNCATED"},
                                  {"address", "192.0.2.80"},
                                  {"faults", QJsonObject{{"search", QJsonObject{{"truncate", 60}}}}}});
    // NOISY answers properly, and also sends 20 replies to another client and a burst of 20 junk
    // datagrams.
    identities.append(QJsonObject{{"id", "NOISY"},
                                  {"address", "192.0.2.81"},
                                  {"faults", QJsonObject{{"search", QJsonObject{{"foreign", 20}, {"burst", 20}}}}}});
    // A reply whose objective is in lower case is still accepted, as the expected ids show.
    identities.append(QJsonObject{{"id", "LOWER-CASE-ID"},
                                  {"address", "192.0.2.82"},
                                  {"faults", QJsonObject{{"search", QJsonObject{{"objectiveCase", "lower"}}}}}});
    // Answers after all the junk above has arrived.
    identities.append(QJsonObject{
        {"id", "LATE"}, {"address", "192.0.2.83"}, {"faults", QJsonObject{{"search", QJsonObject{{"delayMs", 400}}}}}});
    QString error;
    QVERIFY2(m_camsim.startInCameraNamespace(scenario(identities), &error), qPrintable(error));

    // Captures what the SDK prints during the search, so the log line can be compared byte for
    // byte.
    StdoutCapture capture;
    Search found = search(2);
    const QByteArray log = capture.text();
    QStringList ids;
    for (const DeviceRecord &r : found.records)
        ids << TEXT(r.DeviceID);
    // Sorted, because replies arrive in no fixed order.
    ids.sort();
    QCOMPARE(ids, QStringList({"LATE", "LOWER-CASE-ID", "NOISY"}));
    QVERIFY(findRecord(found.records, "LATE", "192.0.2.83"));
    // One line for the whole search: 7 unreadable replies, 20 replies to other clients and 20 lines of garbage.
    QCOMPARE(log, QByteArray("[_SEARCH_ReadMessage]-3: 47 datagrams skipped: not replies to this client, or "
                             "unreadable\r\n"));
}

void TestSearchNetns::foreignStreamDoesNotStretchWait()
{
    // STREAMER sends datagrams meant for other clients every millisecond for 30 s, and QUIET
    // answers after 300 ms; a one-second search must end near its bound instead of restarting its
    // wait on each foreign datagram.
    QJsonArray identities{
        QJsonObject{{"id", "STREAMER"},
                    {"address", "192.0.2.90"},
                    {"faults",
                     QJsonObject{{"search",
                                  QJsonObject{{"foreignStreamMs", 30000}, {"foreignIntervalMs", 1}, {"burst", 50}}}}}},
        QJsonObject{{"id", "QUIET"},
                    {"address", "192.0.2.91"},
                    {"faults", QJsonObject{{"search", QJsonObject{{"delayMs", 300}}}}}},
    };
    QString error;
    QVERIFY2(m_camsim.startInCameraNamespace(scenario(identities), &error), qPrintable(error));

    StdoutCapture capture;
    QElapsedTimer clock;
    clock.start();
    Search found = search(1);
    const qint64 elapsed = clock.elapsed();
    // Read only to drain the capture; the log's content is not checked here.
    capture.text();
    // Half the 30 s that the foreign stream lasts, which a search prolonged by it would reach; generous for a loaded
    // machine.
    QVERIFY2(elapsed < 15000, qPrintable(QString("a one-second search took %1 ms").arg(elapsed)));
    // STREAMER's own reply is found once among its foreign stream.
    QCOMPARE(countId(found.records, "STREAMER"), 1);
    QCOMPARE(countId(found.records, "QUIET"), 1);
    QCOMPARE(int(found.records.size()), 2);
}

void TestSearchNetns::setNetMovesCamera()
{
    QJsonArray identities{QJsonObject{{"id", "MOVER"}, {"address", "192.0.2.30"}},
                          QJsonObject{{"id", "STAYER"}, {"address", "192.0.2.35"}}};
    QString error;
    QVERIFY2(m_camsim.startInCameraNamespace(scenario(identities), &error), qPrintable(error));
    // The old address answers before the change, so the failed ping at the end shows the camera
    // really moved.
    QCOMPARE(ping("192.0.2.30"), 0);

    DeviceRecord record;
    // Only DeviceID and NIC 0 address, mask and gateway are set; every other field stays zero.
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.DeviceID, "MOVER");
    std::strcpy(record.NIC[0].IP, "192.0.2.31");
    std::strcpy(record.NIC[0].Mask, "255.255.255.0");
    std::strcpy(record.NIC[0].GateWay, "192.0.2.254");
    std::vector<Ack> acks;
    // One record sent; exactly one Ack must come back, with status 0 and MOVER's id.
    QCOMPARE(NETSDK_SetDeviceConfig(onStatus, &acks, &record, 1, 2, hostOrder(kClientAddress)), 0);
    QCOMPARE(int(acks.size()), 1);
    QCOMPARE(acks[0].status, 0);
    QCOMPARE(acks[0].deviceId, QByteArray("MOVER"));

    QJsonObject event;
    QVERIFY(m_camsim.events().waitFor({"search", "SETNET", "MOVER"}, 10000, &event));
    // SETNET names the device in Objective, where SEARCH names IPC; STAYER must receive none.
    QCOMPARE(event.value("objective").toString(), QString("MOVER"));
    QCOMPARE(event.value("cseq").toString(), QString("1"));
    QCOMPARE(event.value("ip").toString(), QString("192.0.2.31"));
    QCOMPARE(event.value("mask").toString(), QString("255.255.255.0"));
    QCOMPARE(event.value("gateway").toString(), QString("192.0.2.254"));
    QCOMPARE(m_camsim.events().count({"search", "SETNET", "STAYER"}), 0);

    // A new search sees MOVER at its new address with the new gateway, STAYER unchanged, and no
    // record at the old address.
    Search found = search(1);
    QVERIFY(findRecord(found.records, "MOVER", "192.0.2.31"));
    QCOMPARE(TEXT(findRecord(found.records, "MOVER", "192.0.2.31")->NIC[0].GateWay), QString("192.0.2.254"));
    QVERIFY(findRecord(found.records, "STAYER", "192.0.2.35"));
    QCOMPARE(int(found.records.size()), 2);
    // The camera answers at the new address and no longer at the old one.
    QCOMPARE(ping("192.0.2.31"), 0);
    QCOMPARE(ping("192.0.2.30"), 1);
}

void TestSearchNetns::setNetFullNetcom()
{
    QJsonArray identities{QJsonObject{{"id", "NETCOM-1"}, {"address", "192.0.2.40"}, {"allNetConnect", true}},
                          QJsonObject{{"id", "NETCOM-2"}, {"address", "192.0.2.41"}}};
    QString error;
    QVERIFY2(m_camsim.startInCameraNamespace(scenario(identities), &error), qPrintable(error));

    // Only AllNetConnect set, as the batch program's full-netcom switch sends it: the address stays.
    DeviceRecord records[2];
    // Zeroed records: IP, mask and gateway are empty, so only AllNetConnect carries a value.
    std::memset(records, 0, sizeof records);
    std::strcpy(records[0].DeviceID, "NETCOM-1");
    records[0].NIC[0].AllNetConnect = 2;
    std::strcpy(records[1].DeviceID, "NETCOM-2");
    records[1].NIC[0].AllNetConnect = 1;
    std::vector<Ack> acks;
    // Two records give two acks, each with status 0.
    QCOMPARE(NETSDK_SetDeviceConfig(onStatus, &acks, records, 2, 2, hostOrder(kClientAddress)), 0);
    QCOMPARE(int(acks.size()), 2);
    for (const Ack &ack : acks)
        QCOMPARE(ack.status, 0);

    QJsonObject event;
    QVERIFY(m_camsim.events().waitFor({"search", "SETNET", "NETCOM-2"}, 10000, &event));
    // Cseq counts up within one call: the second record's SETNET carries 2.
    QCOMPARE(event.value("cseq").toString(), QString("2"));

    Search found = search(1);
    const DeviceRecord *one = findRecord(found.records, "NETCOM-1", "192.0.2.40");
    const DeviceRecord *two = findRecord(found.records, "NETCOM-2", "192.0.2.41");
    QVERIFY(one && two);
    // Each camera keeps its address and takes the value sent: NETCOM-1 goes from 1 (true) to 2,
    // and NETCOM-2 from 0 (absent) to 1.
    QCOMPARE(one->NIC[0].AllNetConnect, 2);
    QCOMPARE(two->NIC[0].AllNetConnect, 1);
}

void TestSearchNetns::commandRebootAndUnknown()
{
    // awayMs keeps REBOOTER silent for 60 s, long enough that the search below cannot reach it.
    QJsonArray identities{QJsonObject{{"id", "REBOOTER"}, {"address", "192.0.2.50"}, {"awayMs", 60000}},
                          QJsonObject{{"id", "ODD-CMD"}, {"address", "192.0.2.51"}}};
    QString error;
    QVERIFY2(m_camsim.startInCameraNamespace(scenario(identities), &error), qPrintable(error));

    // Command 513 goes to REBOOTER and 7 to ODD-CMD; ODD-CMD must answer with a non-zero status.
    const ProductCommandEntry entries[] = {commandEntry("REBOOTER", 513), commandEntry("ODD-CMD", 7)};
    std::vector<Ack> acks;
    QCOMPARE(NETSDK_ProductCommand(onStatus, &acks, entries, 2, 2, hostOrder(kClientAddress)), 0);
    QCOMPARE(int(acks.size()), 2);
    // The acks may come in either order, so each is checked by its device id.
    for (const Ack &ack : acks) {
        if (ack.deviceId == "REBOOTER")
            QCOMPARE(ack.status, 0);
        else
            QVERIFY2(ack.deviceId == "ODD-CMD" && ack.status != 0, ack.deviceId.constData());
    }

    QJsonObject event;
    QVERIFY(m_camsim.events().waitFor({"search", "COMMAND", "REBOOTER"}, 10000, &event));
    QCOMPARE(event.value("command").toInt(), 513);

    // The rebooting camera is away: only the other one answers.
    Search found = search(1);
    QCOMPARE(int(found.records.size()), 1);
    QCOMPARE(TEXT(found.records[0].DeviceID), QString("ODD-CMD"));
}

void TestSearchNetns::addressNotOursFailsToOpen()
{
    // 192.0.2.99 is in the client's /24 but not an address of the client namespace.
    const uint32_t notOurs = hostOrder("192.0.2.99");
    Search found;
    DeviceRecord record{};
    const ProductCommandEntry entry = commandEntry("X", 513);
    StdoutCapture capture;
    // Each of the three calls must fail to open its socket on an address the namespace does not
    // hold, and return -1.
    QCOMPARE(NETSDK_SearchDevice(onFound, &found, 1, notOurs), -1);
    // A null user pointer works only because no status callback comes before the failure.
    QCOMPARE(NETSDK_SetDeviceConfig(onStatus, nullptr, &record, 1, 1, notOurs), -1);
    QCOMPARE(NETSDK_ProductCommand(onStatus, nullptr, &entry, 1, 1, notOurs), -1);
    const QByteArray log = capture.text();
    QVERIFY(log.contains("[NETSDK_SearchDevice]-1: Search Init failed.\r\n"));
    QVERIFY(log.contains("[NETSDK_SetDeviceConfig]-3: Search Init failed.\r\n"));
    QVERIFY(log.contains("[NETSDK_ProductCommand]-3: [NETSDK_ProductCommand] The pointer is null!\r\n"));
    // Each failing call prints the core message once, three in all.
    QCOMPARE(log.count("Core search init failed, now free client object."), 3);
}

void TestSearchNetns::lostAnswersCounted()
{
    QJsonArray identities;
    const int cameras = 150;
    for (int i = 0; i < cameras; ++i)
        identities.append(
            QJsonObject{{"id", QString("LOSS-%1").arg(i)}, {"address", QString("192.0.2.%1").arg(100 + i)}});
    QString error;
    QVERIFY2(m_camsim.startInCameraNamespace(scenario(identities), &error), qPrintable(error));
    // Starts at 1, so a call that left lost untouched would fail the comparison with 0.
    uint32_t lost = 1;
    QCOMPARE(NETSDK_GetSearchLostCount(&lost), 0);
    QCOMPARE(lost, 0u); // no search on this thread yet

    // A buffer of two answers: most of a burst of 150 cannot wait in it.
    netsdk::search_core_cap_receive_buffer(2048);
    // The scope guard resets the cap with 0 when the test ends, even when a check fails early, so
    // later tests get the full buffer.
    auto uncap = qScopeGuard([] { netsdk::search_core_cap_receive_buffer(0); });
    StdoutCapture capture;
    Search found = search(1);
    const QByteArray log = capture.text();
    QCOMPARE(NETSDK_GetSearchLostCount(&lost), 0);
    QSet<QString> ids;
    for (const DeviceRecord &r : found.records)
        ids.insert(TEXT(r.DeviceID));
    // No camera is reported twice: the set of ids is as large as the record list.
    QCOMPARE(ids.size(), int(found.records.size()));
    // Each camera answered once: either it was found or its answer is counted lost.
    QCOMPARE(int(found.records.size()) + int(lost), cameras);
    if (lost > 0)
        QVERIFY(log.contains(QStringLiteral("[_SEARCH_ReadMessage]-4: %1 datagrams dropped: ").arg(lost).toLatin1()));
    // The split between found and lost varies from run to run, so it is only reported.
    qInfo("%d found, %u lost", int(found.records.size()), lost);

    // The count belongs to the last search: one that could not open its socket lost nothing.
    QCOMPARE(NETSDK_SearchDevice(onFound, &found, 1, hostOrder("192.0.2.99")), -1);
    QCOMPARE(NETSDK_GetSearchLostCount(&lost), 0);
    QCOMPARE(lost, 0u);
    // A null output pointer gives -1.
    QCOMPARE(NETSDK_GetSearchLostCount(nullptr), -1);
}

QTEST_GUILESS_MAIN(TestSearchNetns)
#include "tst_search_netns.moc"
