#include "DeviceItem.h"
#include "DeviceTableModel.h"
#include "NetSDKInstance.h"
#include "fake_sdk.h"
#include "firmware_image.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Fills a fixed char array of a DeviceRecord: the field is zeroed first, so a shorter value always
// ends in NUL, and at most N bytes are copied, so a longer value is cut to N.
template <size_t N> void put(char (&field)[N], const QByteArray &value)
{
    // A value as long as the field leaves it without a terminating NUL.
    std::memset(field, 0, N);
    std::memcpy(field, value.constData(), qMin(size_t(value.size()), N));
}

struct Device {
    QByteArray id = "ID-1";
    QByteArray ip = "192.168.1.30";
    QByteArray name = "Gate";
    QByteArray mac = "AA:BB:CC:DD:EE:01";
    QByteArray uuid = "CLOUD1";
    int model = 0;
    int allNet = 1;

    // Firmware, hardware, serial, ports and credentials are fixed, so only the fields above vary
    // between rows; only NIC[0] is filled, and its IP and MAC are what the table shows.
    DeviceRecord record() const
    {
        DeviceRecord r{};
        put(r.DeviceID, id);
        r.Model = model;
        put(r.DeviceName, name);
        put(r.HardwareVision, "HW1");
        put(r.FirmwareVision, "1.2.3_20230101");
        put(r.UID, "SN1");
        put(r.UUID, uuid);
        r.HttpPort = 8080;
        r.StreamPort = 1681;
        put(r.NIC[0].IP, ip);
        put(r.NIC[0].MAC, mac);
        r.NIC[0].AllNetConnect = allNet;
        put(r.UserName, "admin");
        put(r.Password, "secret");
        return r;
    }
};

// Bind1 is what prepare() uses when a test names no bind address; Bind2 lies in the second local
// /24 and is the lower address of the two, which fixes the order of the requests in
// setIPAddressList.
const QHostAddress Bind1(QStringLiteral("192.168.1.20"));
const QHostAddress Bind2(QStringLiteral("172.16.0.9"));

// Texts of every column of one row, in column order, so a whole expected row can be compared at
// once.
QStringList rowTexts(const QStandardItemModel &model, int row)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts.append(model.item(row, column)->text());
    return texts;
}

// Hands count devices to the model during a search, one every 200 microseconds, as a segment's answers come in.
class TricklingSdk : public NetSDKInstance
{
public:
    // Keeps the model so searchDevice can report each device straight into deviceFound while
    // search() is still running.
    TricklingSdk(DeviceTableModel *model, int count) : NetSDKInstance(model), model(model), count(count) {}

    int searchDevice(const QHostAddress &bindAddress) override
    {
        for (int k = 0; k < count; ++k) {
            // The 1000 pauses of 200 µs make the search last at least 200 ms, long enough for the
            // model's event processing during a search to be counted.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            DEVICE_INFO device;
            device.deviceId = "ID-" + QByteArray::number(k);
            device.ipAddress = QHostAddress(bindAddress.toIPv4Address() + 1 + quint32(k));
            model->deviceFound(device);
        }
        return 0;
    }

private:
    DeviceTableModel *const model;
    const int count;
};

} // namespace

// Registers Device with the meta-type system so found_data can use it as a QTest data column.
Q_DECLARE_METATYPE(Device)

class TestDeviceTableModel : public QObject
{
    Q_OBJECT

private slots:
    void found_data();
    void found();
    void recordKeepsPortsCredentialsAndBindAddress();
    void firstReportWins();
    void searchClearsAndSearchesEachBindAddress();
    void searchLetsEventsThroughEveryFewTensOfMs();
    void clearKeepsHeaders();
    void setNetRecords();
    void setIPAddresses_data();
    void setIPAddresses();
    void refusesUnusableStart();
    void setIPAddressList();
    void emptyAddressListDoesNothing();
    void acknowledgements_data();
    void acknowledgements();
    void fullNetcom_data();
    void fullNetcom();
    void uncheckedTableSendsNothing();
    void reportsMatchTheDeviceNotTheAddress();
    void upgradeShowsTheVersionOnlyOnSuccess_data();
    void upgradeShowsTheVersionOnlyOnSuccess();

private:
    // A model with a stand-in SDK, local address 192.168.1.20 and the given devices found on their bind address.
    static FakeSdk *prepare(DeviceTableModel &model, const QList<Device> &devices, const QList<QHostAddress> &binds);
};

// The search names the two local addresses against which each device's accessibility is judged.
// Devices are then reported in list order, device i with binds[i], or Bind1 where binds is
// shorter, so {} puts every device on Bind1.
FakeSdk *TestDeviceTableModel::prepare(DeviceTableModel &model, const QList<Device> &devices,
                                       const QList<QHostAddress> &binds)
{
    auto *sdk = new FakeSdk(&model);
    model.setSdk(sdk);
    model.search({}, {QStringLiteral("192.168.1.20"), QStringLiteral("172.16.0.9")});
    for (int i = 0; i < devices.size(); ++i)
        model.deviceFound(NetSDKInstance::deviceInfoFromRecord(devices.at(i).record(), binds.value(i, Bind1)));
    return sdk;
}

// Each row gives one device, its 11 column texts in column order, and its accessibility: -1 goes
// with Unknown Accessibility for a device inside a local /24, 0 with Not Accessible.
void TestDeviceTableModel::found_data()
{
    QTest::addColumn<Device>("device");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("accessibility");

    const QString Version = QStringLiteral("1.2.3_20230101");
    Device d;
    // Model 0 reads Infrared Lamp and allNet 1 reads Enable; later rows map model 3 to Lampless, 1
    // to White Lamp, 2 to Dual Lamp and 7 to an empty cell.
    QTest::newRow("infrared lamp, netcom on") << d << QStringList{"192.168.1.30",
                                                                  "CLOUD1",
                                                                  "Enable",
                                                                  "Infrared Lamp",
                                                                  "Unknown Accessibility",
                                                                  Version,
                                                                  "Gate",
                                                                  "AA:BB:CC:DD:EE:01",
                                                                  "SN1",
                                                                  "HW1",
                                                                  "ID-1"}
                                              << -1;
    d = Device();
    d.model = 3;
    // allNet 2 here and 0 in the next row both read Disable; of the values tried, only 1 reads
    // Enable.
    d.allNet = 2;
    QTest::newRow("lampless, netcom off")
        << d
        << QStringList{"192.168.1.30",      "CLOUD1", "Disable", "Lampless", "Unknown Accessibility", Version, "Gate",
                       "AA:BB:CC:DD:EE:01", "SN1",    "HW1",     "ID-1"}
        << -1;
    d = Device();
    d.model = 7;
    d.allNet = 0;
    QTest::newRow("model 7, netcom not given")
        << d << QStringList{"192.168.1.30",      "CLOUD1", "Disable", "",    "Unknown Accessibility", Version, "Gate",
                            "AA:BB:CC:DD:EE:01", "SN1",    "HW1",     "ID-1"}
        << -1;
    d = Device();
    d.model = 1;
    // The name is stored as UTF-8 bytes and must come back as the same characters; the lower-case
    // MAC is shown upper-cased.
    d.name = QString::fromUtf8("前门摄像机").toUtf8();
    d.mac = "aa:bb:cc:0d:0e:0f";
    QTest::newRow("utf-8 name, lower-case mac") << d
                                                << QStringList{"192.168.1.30",
                                                               "CLOUD1",
                                                               "Enable",
                                                               "White Lamp",
                                                               "Unknown Accessibility",
                                                               Version,
                                                               QString::fromUtf8("前门摄像机"),
                                                               "AA:BB:CC:0D:0E:0F",
                                                               "SN1",
                                                               "HW1",
                                                               "ID-1"}
                                                << -1;
    d = Device();
    d.model = 2;
    // An empty cloud ID leaves just that cell empty; the rest of the row is filled as usual.
    d.uuid = "";
    QTest::newRow("empty cloud id")
        << d << QStringList{"192.168.1.30",      "",    "Enable", "Dual Lamp", "Unknown Accessibility", Version, "Gate",
                            "AA:BB:CC:DD:EE:01", "SN1", "HW1",    "ID-1"}
        << -1;
    d = Device();
    // Each field is filled to or past its length so put() leaves no NUL; the expected texts show
    // the device ID coming back as 63 of the 64 bytes given, and the name, cloud ID and MAC whole
    // at 32, 32 and 24, the MAC upper-cased.
    d.id = QByteArray(64, 'D');
    d.name = QByteArray(32, 'N');
    d.uuid = QByteArray(32, 'U');
    d.mac = QByteArray(24, 'm');
    QTest::newRow("unterminated fields")
        << d
        << QStringList{"192.168.1.30",   QString(32, 'U'), "Enable", "Infrared Lamp", "Unknown Accessibility", Version,
                       QString(32, 'N'), QString(24, 'M'), "SN1",    "HW1",           QString(63, 'D')}
        << -1;
    d = Device();
    d.ip = "10.0.0.5";
    QTest::newRow("address outside every local /24")
        << d << QStringList{"10.0.0.5",          "CLOUD1", "Enable", "Infrared Lamp", "Not Accessible", Version, "Gate",
                            "AA:BB:CC:DD:EE:01", "SN1",    "HW1",    "ID-1"}
        << 0;
    d = Device();
    d.ip = "172.16.0.77";
    QTest::newRow("address in the second local /24") << d << QStringList{"172.16.0.77",
                                                                         "CLOUD1",
                                                                         "Enable",
                                                                         "Infrared Lamp",
                                                                         "Unknown Accessibility",
                                                                         Version,
                                                                         "Gate",
                                                                         "AA:BB:CC:DD:EE:01",
                                                                         "SN1",
                                                                         "HW1",
                                                                         "ID-1"}
                                                     << -1;
    d = Device();
    // An address that does not parse leaves the IP cell empty and is treated as not accessible,
    // like a foreign one.
    d.ip = "not.an.address";
    QTest::newRow("unreadable address") << d << QStringList{"",
                                                            "CLOUD1",
                                                            "Enable",
                                                            "Infrared Lamp",
                                                            "Not Accessible",
                                                            Version,
                                                            "Gate",
                                                            "AA:BB:CC:DD:EE:01",
                                                            "SN1",
                                                            "HW1",
                                                            "ID-1"}
                                        << 0;
}

void TestDeviceTableModel::found()
{
    QFETCH(Device, device);
    QFETCH(QStringList, columns);
    QFETCH(int, accessibility);

    DeviceTableModel model;
    prepare(model, {device}, {});
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 11);
    QCOMPARE(rowTexts(model, 0), columns);
    DeviceItem *item = model.deviceItem(0);
    QVERIFY(item);
    QCOMPARE(item->accessibility(), accessibility);
    // The device item carries the check box that selects a row for requests; the cloud ID cell,
    // checked as a sample, carries none.
    QVERIFY(item->isCheckable());
    QCOMPARE(item->checkState(), Qt::Unchecked);
    QVERIFY(!model.item(0, DeviceTableModel::CloudIdColumn)->isCheckable());
}

// Fields the table does not show still reach DEVICE_INFO: ports and credentials from the record,
// and the bind address given to deviceInfoFromRecord, here Bind2 rather than the default.
void TestDeviceTableModel::recordKeepsPortsCredentialsAndBindAddress()
{
    DeviceTableModel model;
    prepare(model, {Device()}, {Bind2});
    const DEVICE_INFO info = model.deviceItem(0)->deviceInfo();
    QCOMPARE(info.sessionPort, 8080);
    QCOMPARE(info.streamPort, 1681);
    QCOMPARE(info.user, QStringLiteral("admin"));
    QCOMPARE(info.password, QStringLiteral("secret"));
    QCOMPARE(info.bindAddress, Bind2);
    QCOMPARE(info.ipAddress, QHostAddress(QStringLiteral("192.168.1.30")));
}

// Both reports carry the device ID ID-1; the second, with another address, name and bind address,
// is ignored rather than merged, so the row keeps every value of the first.
void TestDeviceTableModel::firstReportWins()
{
    Device first;
    Device second;
    second.ip = "192.168.1.99";
    second.name = "Late";
    DeviceTableModel model;
    prepare(model, {first, second}, {Bind1, Bind2});
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.item(0, 0)->text(), QStringLiteral("192.168.1.30"));
    QCOMPARE(model.item(0, DeviceTableModel::OSDColumn)->text(), QStringLiteral("Gate"));
    QCOMPARE(model.deviceItem(0)->deviceInfo().bindAddress, Bind1);
}

// The row is checked first to show that a new search drops checked rows too; the fake records one
// search per bind address, in the order given, the null address included.
void TestDeviceTableModel::searchClearsAndSearchesEachBindAddress()
{
    DeviceTableModel model;
    FakeSdk *sdk = prepare(model, {Device()}, {});
    model.item(0, 0)->setCheckState(Qt::Checked);
    model.search({Bind1, Bind2, QHostAddress()}, {QStringLiteral("192.168.1.20")});
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(sdk->searches, (QList<QHostAddress>{Bind1, Bind2, QHostAddress()}));
    // The device map went with the rows: the same device is listed again.
    model.deviceFound(NetSDKInstance::deviceInfoFromRecord(Device().record(), Bind1));
    QCOMPARE(model.rowCount(), 1);
}

// A zero-interval timer counts event loop passes while search() runs: at least 2 show the loop ran
// while rows came in, and 2 + elapsed / 40 bounds how often.
void TestDeviceTableModel::searchLetsEventsThroughEveryFewTensOfMs()
{
    DeviceTableModel model;
    // The SDK reports straight into the model, so all 1000 rows exist once search() returns.
    model.setSdk(new TricklingSdk(&model, 1000));
    int passes = 0; // of the event loop: a timer of no interval fires once in each
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&passes] { ++passes; });
    tick.start(0);
    QElapsedTimer clock;
    clock.start();
    model.search({Bind1}, {Bind1.toString()});
    const qint64 elapsed = clock.elapsed();
    tick.stop();
    QCOMPARE(model.rowCount(), 1000);
    // The window repaints while rows come in, but not after every one of them: once in 40 ms at most.
    const QString passed = QStringLiteral("%1 passes in %2 ms").arg(passes).arg(elapsed);
    QVERIFY2(passes >= 2, qPrintable(passed));
    // In integer division, a search of 250 ms allows at most 2 + 250 / 40 = 8 passes.
    QVERIFY2(passes <= 2 + elapsed / 40, qPrintable(passed));
}

// clear() removes every row but keeps all 11 header labels, in this column order.
void TestDeviceTableModel::clearKeepsHeaders()
{
    DeviceTableModel model;
    prepare(model, {Device()}, {});
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 11);
    const QStringList headers{"IP Address",    "Cloud ID",         "Full Netcom", "Lamp Board",
                              "Status",        "Current Version",  "OSD",         "MAC",
                              "Serial Number", "Hardware Version", "Device ID"};
    for (int column = 0; column < 11; ++column)
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), headers.at(column));
}

// ipRecords and netcomRecords turn per-device settings into SDK records, each carrying the device
// ID bytes and filling only what its request changes.
void TestDeviceTableModel::setNetRecords()
{
    // A device ID that is not UTF-8 goes back byte for byte.
    const QByteArray rawId("\xC9\x74\xE9-\xFF", 5);
    const IP_SETTING setting{QHostAddress(QStringLiteral("192.168.1.50")),
                             QHostAddress(QStringLiteral("255.255.255.0")), QHostAddress(QStringLiteral("192.168.1.1")),
                             false};
    // An IP record leaves AllNetConnect 0 and the interface name empty, so the same record type
    // does not also change netcom.
    const auto ip = NetSDKInstance::ipRecords({{rawId, setting}});
    QCOMPARE(ip.size(), size_t(1));
    QCOMPARE(QByteArray(ip[0].DeviceID), rawId);
    QCOMPARE(QByteArray(ip[0].NIC[0].IP), QByteArray("192.168.1.50"));
    QCOMPARE(QByteArray(ip[0].NIC[0].Mask), QByteArray("255.255.255.0"));
    QCOMPARE(QByteArray(ip[0].NIC[0].GateWay), QByteArray("192.168.1.1"));
    QCOMPARE(ip[0].NIC[0].AllNetConnect, 0);
    QCOMPARE(QByteArray(ip[0].NIC[0].Name), QByteArray());

    // Netcom on is encoded as 1 and off as 2, the values a search record carries for Enable and
    // Disable, and the IP is left empty.
    const auto netcom = NetSDKInstance::netcomRecords({{"A", true}, {"B", false}});
    QCOMPARE(netcom.size(), size_t(2));
    QCOMPARE(netcom[0].NIC[0].AllNetConnect, 1);
    QCOMPARE(netcom[1].NIC[0].AllNetConnect, 2);
    QCOMPARE(QByteArray(netcom[1].NIC[0].IP), QByteArray());

    // The ID round trip through a search record keeps the bytes.
    Device d;
    d.id = rawId;
    const DEVICE_INFO info = NetSDKInstance::deviceInfoFromRecord(d.record(), Bind1);
    QCOMPARE(info.deviceId, rawId);
}

void TestDeviceTableModel::setIPAddresses_data()
{
    QTest::addColumn<bool>("sameAddress");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("gateways");

    QTest::newRow("counted up into the next /24")
        << false << QStringList{"192.168.1.253", "192.168.1.254", "192.168.2.2"}
        << QStringList{"192.168.1.1", "192.168.1.1", "192.168.2.1"};
    QTest::newRow("same address for all") << true << QStringList{"192.168.1.253", "192.168.1.253", "192.168.1.253"}
                                          << QStringList{"192.168.1.1", "192.168.1.1", "192.168.1.1"};
}

void TestDeviceTableModel::setIPAddresses()
{
    QFETCH(bool, sameAddress);
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, gateways);

    // IDs in model order C, A, D, B, so that model order, ID order and the order of the checked
    // rows all differ.
    QList<Device> devices;
    for (const char *id : {"C", "A", "D", "B"}) {
        Device d;
        d.id = id;
        devices.append(d);
    }
    DeviceTableModel model;
    FakeSdk *sdk = prepare(model, devices, {});
    // Checked: rows 0, 1 and 3 (model order C, A, B); D stays out.
    for (int row : {0, 1, 3})
        model.item(row, 0)->setCheckState(Qt::Checked);
    QVERIFY(model.setIPAddresses({QHostAddress(QStringLiteral("192.168.1.253")),
                                  QHostAddress(QStringLiteral("255.255.255.0")),
                                  QHostAddress(QStringLiteral("192.168.1.1")), sameAddress}));
    // Every device sits on Bind1, so a single request carries all three records.
    QCOMPARE(sdk->calls.size(), 1);
    const FakeSdk::Call call = sdk->calls.first();
    QCOMPARE(call.bindAddress, Bind1);
    // The records go in the map's order; the values follow the model order of the checked rows.
    QCOMPARE(call.deviceIds, (QList<QByteArray>{"A", "B", "C"}));
    // Position of each checked device in model order, which picks its expected address; records
    // are matched by ID since they arrive in ID order.
    const QMap<QByteArray, int> order{{"C", 0}, {"A", 1}, {"B", 2}};
    for (const DeviceRecord &record : call.records) {
        const int k = order.value(QByteArray(record.DeviceID));
        QCOMPARE(QString::fromLatin1(record.NIC[0].IP), addresses.at(k));
        QCOMPARE(QString::fromLatin1(record.NIC[0].GateWay), gateways.at(k));
        QCOMPARE(QByteArray(record.NIC[0].Mask), QByteArray("255.255.255.0"));
    }
    // No acknowledgement: the rows stay in progress, D untouched.
    QCOMPARE(model.item(0, DeviceTableModel::StatusColumn)->text(), QStringLiteral("Setting IP address"));
    QCOMPARE(model.item(2, DeviceTableModel::StatusColumn)->text(), QStringLiteral("Unknown Accessibility"));
}

// A start at the /24 broadcast .255 and a gateway at the network address .0 are each refused:
// setIPAddresses returns false before sending anything or marking a row.
void TestDeviceTableModel::refusesUnusableStart()
{
    DeviceTableModel model;
    FakeSdk *sdk = prepare(model, {Device()}, {});
    model.item(0, 0)->setCheckState(Qt::Checked);
    const QHostAddress mask(QStringLiteral("255.255.255.0"));
    QVERIFY(!model.setIPAddresses(
        {QHostAddress(QStringLiteral("192.168.1.255")), mask, QHostAddress(QStringLiteral("192.168.1.1")), false}));
    QVERIFY(!model.setIPAddresses(
        {QHostAddress(QStringLiteral("192.168.1.5")), mask, QHostAddress(QStringLiteral("192.168.1.0")), false}));
    QVERIFY(sdk->calls.isEmpty());
    QCOMPARE(model.item(0, DeviceTableModel::StatusColumn)->text(), QStringLiteral("Unknown Accessibility"));
}

void TestDeviceTableModel::setIPAddressList()
{
    // Five checked devices on two bind addresses, three free addresses: the first three in model order get them.
    QList<Device> devices;
    for (const char *id : {"E1", "E2", "E3", "E4", "E5"}) {
        Device d;
        d.id = id;
        devices.append(d);
    }
    DeviceTableModel model;
    // E1, E3 and E4 sit on Bind1; E2 and E5 on Bind2.
    FakeSdk *sdk = prepare(model, devices, {Bind1, Bind2, Bind1, Bind1, Bind2});
    for (int row = 0; row < 5; ++row)
        model.item(row, 0)->setCheckState(Qt::Checked);
    QList<IP_SETTING> list;
    for (const char *address : {"192.168.1.2", "192.168.1.3", "192.168.1.5"})
        list.append({QHostAddress(QString::fromLatin1(address)), QHostAddress(QStringLiteral("255.255.255.0")),
                     QHostAddress(QStringLiteral("192.168.1.1")), false});
    // A status of 0 makes the fake answer with success for each device that gets an address, which
    // moves its row to that address.
    for (const char *id : {"E1", "E2", "E3"})
        sdk->statuses.insert(id, 0);
    model.setIPAddressList(list);

    // One request per bind address, each with its own devices (ordered by bind address value).
    QCOMPARE(sdk->calls.size(), 2);
    QCOMPARE(sdk->calls.at(0).bindAddress, Bind2);
    QCOMPARE(sdk->calls.at(0).deviceIds, QList<QByteArray>{"E2"});
    QCOMPARE(sdk->calls.at(1).bindAddress, Bind1);
    QCOMPARE(sdk->calls.at(1).deviceIds, (QList<QByteArray>{"E1", "E3"}));
    const QStringList expected{"192.168.1.2", "192.168.1.3", "192.168.1.5", "192.168.1.30", "192.168.1.30"};
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(model.item(row, 0)->text(), expected.at(row));
        QCOMPARE(model.deviceItem(row)->ipAddress(), QHostAddress(expected.at(row)));
    }
    QCOMPARE(model.item(0, DeviceTableModel::StatusColumn)->text(), QStringLiteral("Successfully set"));
    QCOMPARE(model.item(3, DeviceTableModel::StatusColumn)->text(), QStringLiteral("Unknown Accessibility"));
}

// An empty list sends no request and leaves checked rows unmarked.
void TestDeviceTableModel::emptyAddressListDoesNothing()
{
    DeviceTableModel model;
    FakeSdk *sdk = prepare(model, {Device()}, {});
    model.item(0, 0)->setCheckState(Qt::Checked);
    model.setIPAddressList({});
    QVERIFY(sdk->calls.isEmpty());
    QCOMPARE(model.item(0, DeviceTableModel::StatusColumn)->text(), QStringLiteral("Unknown Accessibility"));
}

void TestDeviceTableModel::acknowledgements_data()
{
    QTest::addColumn<int>("status");      // acknowledgement of the checked device, -1 for none
    QTest::addColumn<int>("result");      // of the SETNET call
    QTest::addColumn<int>("strayStatus"); // acknowledgement naming the unchecked device, -1 for none
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<int>("accessibility");

    QTest::newRow("success moves the row") << 0 << 0 << -1 << "192.168.1.40"
                                           << "Successfully set" << -1;
    QTest::newRow("failure keeps the address") << 3 << 0 << -1 << "10.0.0.5"
                                               << "Setting failed" << 0;
    QTest::newRow("no answer stays in progress") << -1 << 0 << -1 << "10.0.0.5"
                                                 << "Setting IP address" << 0;
    // A failed send (result -1) with no answer ends the row failed; an answer that arrived before
    // wins, as the next row shows.
    QTest::newRow("not sent ends failed") << -1 << -1 << -1 << "10.0.0.5"
                                          << "Setting failed" << 0;
    QTest::newRow("answered before a later send failed") << 0 << -1 << -1 << "192.168.1.40"
                                                         << "Successfully set" << -1;
    // An acknowledgement naming the unchecked device O must not touch its row, even one reporting
    // success.
    QTest::newRow("an answer for a device not addressed changes nothing") << 0 << 0 << 0 << "192.168.1.40"
                                                                          << "Successfully set" << -1;
}

void TestDeviceTableModel::acknowledgements()
{
    QFETCH(int, status);
    QFETCH(int, result);
    QFETCH(int, strayStatus);
    QFETCH(QString, address);
    QFETCH(QString, statusText);
    QFETCH(int, accessibility);

    Device target;
    target.id = "T";
    target.ip = "10.0.0.5"; // foreign: moved into the local segment by SETNET
    Device other;
    other.id = "O";
    DeviceTableModel model;
    FakeSdk *sdk = prepare(model, {target, other}, {});
    // Only the target is checked, so only it gets the single address in the list.
    model.item(0, 0)->setCheckState(Qt::Checked);
    if (status >= 0)
        sdk->statuses.insert("T", status);
    sdk->result = result;
    model.setIPAddressList(
        {{QHostAddress(QStringLiteral("192.168.1.40")), QHostAddress(QStringLiteral("255.255.255.0")),
          QHostAddress(QStringLiteral("192.168.1.1")), false}});
    if (strayStatus >= 0)
        model.deviceIPAddressChanged("O", strayStatus);
    // Every case also sends an acknowledgement for an ID no row has, which must change nothing.
    model.deviceIPAddressChanged("unknown", 0);

    QCOMPARE(model.item(0, 0)->text(), address);
    QCOMPARE(model.item(0, DeviceTableModel::StatusColumn)->text(), statusText);
    QCOMPARE(model.deviceItem(0)->accessibility(), accessibility);
    // Row 1, the unchecked O, must keep its text, its item address and its status in every case.
    QCOMPARE(model.item(1, 0)->text(), QStringLiteral("192.168.1.30"));
    QCOMPARE(model.deviceItem(1)->ipAddress(), QHostAddress(QStringLiteral("192.168.1.30")));
    QCOMPARE(model.item(1, DeviceTableModel::StatusColumn)->text(), QStringLiteral("Unknown Accessibility"));
}

// The device starts with netcom on; the Full Netcom cell changes only on status 0, while a refusal
// (1) or no answer keeps Enable and only the status shows the outcome.
void TestDeviceTableModel::fullNetcom_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("statusText");

    QTest::newRow("open") << true << 0 << "Enable"
                          << "Successfully set";
    QTest::newRow("close") << false << 0 << "Disable"
                           << "Successfully set";
    QTest::newRow("refused") << false << 1 << "Enable"
                             << "Setting failed";
    QTest::newRow("no answer") << false << -1 << "Enable"
                               << "Setting full netcom";
}

void TestDeviceTableModel::fullNetcom()
{
    QFETCH(bool, open);
    QFETCH(int, status);
    QFETCH(QString, column);
    QFETCH(QString, statusText);

    Device d; // netcom on
    DeviceTableModel model;
    FakeSdk *sdk = prepare(model, {d}, {});
    model.item(0, 0)->setCheckState(Qt::Checked);
    if (status >= 0)
        sdk->statuses.insert(d.id, status);
    model.setFullNetcom(open);
    QCOMPARE(sdk->calls.size(), 1);
    // Open is sent as AllNetConnect 1 and close as 2, as in netcomRecords.
    QCOMPARE(sdk->calls.first().records.first().NIC[0].AllNetConnect, open ? 1 : 2);
    QCOMPARE(model.item(0, DeviceTableModel::FullNetcomColumn)->text(), column);
    QCOMPARE(model.item(0, DeviceTableModel::StatusColumn)->text(), statusText);
}

// With no row checked, setIPAddresses still returns true for settings it accepts, yet neither
// request sends anything.
void TestDeviceTableModel::uncheckedTableSendsNothing()
{
    DeviceTableModel model;
    FakeSdk *sdk = prepare(model, {Device()}, {});
    model.setFullNetcom(true);
    QVERIFY(model.setIPAddresses({QHostAddress(QStringLiteral("192.168.1.50")),
                                  QHostAddress(QStringLiteral("255.255.255.0")),
                                  QHostAddress(QStringLiteral("192.168.1.1")), false}));
    QVERIFY(sdk->calls.isEmpty());
    // A stray acknowledgement after no request changes nothing either.
    model.deviceNetcomChanged(Device().id, 0);
    QCOMPARE(model.item(0, DeviceTableModel::FullNetcomColumn)->text(), QStringLiteral("Enable"));
}

void TestDeviceTableModel::reportsMatchTheDeviceNotTheAddress()
{
    // Two factory-fresh cameras on one address: each report reaches its own row.
    Device a;
    a.id = "A";
    Device b;
    b.id = "B";
    DeviceTableModel model;
    prepare(model, {a, b}, {});
    model.upgradeProgress("B", 40);
    model.upgradeProgress("A", 99);
    // A login result of 1 marks B Accessible with accessibility 1, leaving A at Unknown
    // Accessibility.
    model.onLoginResult("B", 1);
    model.setCellText("A", DeviceTableModel::OSDColumn, QStringLiteral("Setting the title"));
    // Progress for an ID no row has is ignored.
    model.upgradeProgress("missing", 50);
    QCOMPARE(model.item(0, DeviceTableModel::VersionColumn)->text(), QStringLiteral("PG:99"));
    QCOMPARE(model.item(1, DeviceTableModel::VersionColumn)->text(), QStringLiteral("PG:40"));
    QCOMPARE(model.item(1, DeviceTableModel::StatusColumn)->text(), QStringLiteral("Accessible"));
    QCOMPARE(model.deviceItem(1)->accessibility(), 1);
    QCOMPARE(model.item(0, DeviceTableModel::StatusColumn)->text(), QStringLiteral("Unknown Accessibility"));
    QCOMPARE(model.item(0, DeviceTableModel::OSDColumn)->text(), QStringLiteral("Setting the title"));
    // Progress 100 ends the upgrade here: the status reads success and the version cell is emptied
    // rather than left at PG:100.
    model.upgradeProgress("B", 100);
    QCOMPARE(model.item(1, DeviceTableModel::StatusColumn)->text(),
             QStringLiteral("Upgrade successfully, waiting to restart"));
    QCOMPARE(model.item(1, DeviceTableModel::VersionColumn)->text(), QString());
}

// The fake reports each progress step and then the result; on success the version cell shows the
// image's version, on failure the last PG: value stays.
void TestDeviceTableModel::upgradeShowsTheVersionOnlyOnSuccess_data()
{
    QTest::addColumn<QList<int>>("steps"); // progress the device reports
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("version");

    const QString done = QStringLiteral("Upgrade successfully, waiting to restart");
    QTest::newRow("succeeded") << QList<int>{40, 100} << 0 << done << "1.2.3_B0412";
    QTest::newRow("failed after 100 %") << QList<int>{40, 100} << -1 << "Upgrade failed"
                                        << "PG:100";
    QTest::newRow("failed at 40 %") << QList<int>{40} << -1 << "Upgrade failed"
                                    << "PG:40";
}

void TestDeviceTableModel::upgradeShowsTheVersionOnlyOnSuccess()
{
    QFETCH(QList<int>, steps);
    QFETCH(int, result);
    QFETCH(QString, status);
    QFETCH(QString, version);

    // An image whose version, by the expected texts, is 1.2.3_B0412, the text a success must show.
    QTemporaryDir dir;
    QFile image(dir.filePath("firmware.rom"));
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write(makeFirmwareImage(1, 2, 3, "B0412", "HW1"));
    image.close();
    DeviceTableModel model;
    FakeSdk *sdk = prepare(model, {Device()}, {});
    sdk->upgradeSteps = steps;
    sdk->upgradeResult = result;
    model.item(0, 0)->setCheckState(Qt::Checked);
    QStringList shown;
    // Records every text the version cell takes, so a version shown even briefly before a failure
    // is caught.
    connect(&model, &QStandardItemModel::itemChanged, this, [&](QStandardItem *item) {
        if (item->column() == DeviceTableModel::VersionColumn)
            shown << item->text();
    });
    // tasksFinished may come inside upgradeFirmware itself, so the count is checked before
    // waiting.
    QSignalSpy idle(&model, &DeviceTableModel::tasksFinished);
    QString error;
    QVERIFY2(model.upgradeFirmware(image.fileName(), &error), qPrintable(error));
    QVERIFY(idle.count() > 0 || idle.wait(30000));

    QCOMPARE(model.item(0, DeviceTableModel::StatusColumn)->text(), status);
    QCOMPARE(model.item(0, DeviceTableModel::VersionColumn)->text(), version);
    // Not even for a moment beside a failure.
    QCOMPARE(shown.contains(QStringLiteral("1.2.3_B0412")), result == 0);
}

QTEST_MAIN(TestDeviceTableModel)
#include "tst_devicetablemodel.moc"
