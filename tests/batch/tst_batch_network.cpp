// The batch program's search and network operations against camsim, inside the namespace pair of
// tests/netns/run.sh (client 192.0.2.1/24; the cameras in the camera namespace).
#include "AppSettings.h"
#include "DeviceItem.h"
#include "DeviceTableModel.h"
#include "FreeAddressFinder.h"
#include "camsim_process.h"

#include <QJsonArray>
#include <QSettings>
#include <QTest>

namespace {

// Client is both the bind address of every search and the base that FreeAddressFinder probes from,
// and the same address serves as the gateway the set-IP calls send; Mask makes the client's
// segment a /24.
const QHostAddress Client(QStringLiteral("192.0.2.1"));
const QHostAddress Mask(QStringLiteral("255.255.255.0"));
const QHostAddress Gateway(QStringLiteral("192.0.2.1"));

// Builds one camsim identity with a fixed firmware version and a uuid of "cloud-" plus the id,
// which the table shows in CloudIdColumn ("cloud-C3" for C3).
QJsonObject identity(const char *id, const char *address)
{
    return QJsonObject{
        {"id", id}, {"address", address}, {"firmwareVersion", "1.0.0"}, {"uuid", QString("cloud-") + id}};
}

} // namespace

// QtTest runs the slots in declaration order and they share one model and one camsim, so each test
// starts from the rows, checks and addresses the one before left behind.
class TestBatchNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void searchFillsTheTable();
    void fullNetcomFlipsTheColumn();
    void setIPMovesCheckedCameras();
    void syncIPHandsOutOnlySilentAddresses();
    void cleanupTestCase();

private:
    void search();
    void check(const QList<QByteArray> &ids);
    QString address(const QByteArray &id) const;
    QString status(const QByteArray &id) const;

    // Holds the config and data folders that initTestCase points the settings at; QTemporaryDir
    // removes it when the test object goes.
    QTemporaryDir home;
    CamsimProcess camsim;
    // Created in initTestCase with the test as parent and deleted in cleanupTestCase, before
    // camsim stops.
    DeviceTableModel *model = nullptr;
};

void TestBatchNetwork::initTestCase()
{
    // A skip in initTestCase skips every test function of the class.
    if (!CamsimProcess::inHarness())
        QSKIP("runs only inside tests/netns/run.sh");
    QVERIFY(home.isValid());
    // The XDG paths and the QSettings user path are all set before AppSettings::instance() is
    // first called below, so the settings it reads and writes live under home.
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath("config"));
    AppSettings::instance()->setSearchTimeout(1);

    // C1 starts with full netcom on; C3 starts with it off, a model number and a UTF-8 name that
    // searchFillsTheTable reads back; F1 sits outside the client's /24.
    QJsonObject c1 = identity("C1", "192.0.2.10");
    c1.insert("allNetConnect", true);
    QJsonObject c3 = identity("C3", "192.0.2.12");
    c3.insert("model", 7);
    c3.insert("name", QString::fromUtf8("前门摄像机"));
    c3.insert("allNetConnect", false);
    // P2 and P3 hold the first two addresses that sync IP probes, so they must be passed over.
    const QJsonObject scenario{
        {"identities", QJsonArray{c1, identity("C2", "192.0.2.11"), c3, identity("F1", "198.51.100.7"),
                                  identity("P2", "192.0.2.2"), identity("P3", "192.0.2.3")}}};
    QString error;
    QVERIFY2(camsim.startInCameraNamespace(scenario, &error), qPrintable(error));
    model = new DeviceTableModel(this);
}

void TestBatchNetwork::cleanupTestCase()
{
    delete model;
    camsim.stop();
}

void TestBatchNetwork::search()
{
    // Re-reads the table from what the cameras answer on Client alone, so a later check sees what
    // a camera stored, not what the model wrote.
    model->search({Client}, {Client.toString()});
}

void TestBatchNetwork::check(const QList<QByteArray> &ids)
{
    // Every row is unchecked first, so only the given ids are checked; a QVERIFY2 failure here
    // returns from check only, though QtTest still records the failure.
    for (int row = 0; row < model->rowCount(); ++row)
        model->item(row, 0)->setCheckState(Qt::Unchecked);
    for (const QByteArray &id : ids) {
        const int row = model->rowOfDevice(id);
        QVERIFY2(row >= 0, id.constData());
        model->item(row, 0)->setCheckState(Qt::Checked);
    }
}

QString TestBatchNetwork::address(const QByteArray &id) const
{
    const int row = model->rowOfDevice(id);
    // "(missing)" turns an absent device into a readable comparison failure instead of a call on a
    // row of -1.
    return row < 0 ? QStringLiteral("(missing)") : model->item(row, 0)->text();
}

QString TestBatchNetwork::status(const QByteArray &id) const
{
    const int row = model->rowOfDevice(id);
    return row < 0 ? QStringLiteral("(missing)") : model->item(row, DeviceTableModel::StatusColumn)->text();
}

void TestBatchNetwork::searchFillsTheTable()
{
    // The same bind address twice: every camera answers twice and is still listed once.
    model->search({Client, Client}, {Client.toString()});
    QCOMPARE(model->rowCount(), 6);
    for (const char *id : {"C1", "C2", "C3", "F1", "P2", "P3"})
        QVERIFY2(model->rowOfDevice(id) >= 0, id);
    QCOMPARE(address("F1"), QStringLiteral("198.51.100.7"));
    // F1, off the client's segment, is marked Not Accessible with accessibility 0, while C1 on it
    // stays Unknown Accessibility.
    QCOMPARE(status("F1"), QStringLiteral("Not Accessible"));
    QCOMPARE(model->deviceItem(model->rowOfDevice("F1"))->accessibility(), 0);
    QCOMPARE(address("C1"), QStringLiteral("192.0.2.10"));
    QCOMPARE(status("C1"), QStringLiteral("Unknown Accessibility"));

    const int c3 = model->rowOfDevice("C3");
    QCOMPARE(model->item(c3, DeviceTableModel::OSDColumn)->text(), QString::fromUtf8("前门摄像机"));
    QCOMPARE(model->item(c3, DeviceTableModel::LampBoardColumn)->text(), QString());
    QCOMPARE(model->item(c3, DeviceTableModel::FullNetcomColumn)->text(), QStringLiteral("Disable"));
    QCOMPARE(model->item(c3, DeviceTableModel::CloudIdColumn)->text(), QStringLiteral("cloud-C3"));
    // The device info keeps the bind address the answer came in on, with session port 80 and user
    // admin.
    const DEVICE_INFO info = model->deviceItem(c3)->deviceInfo();
    QCOMPARE(info.bindAddress, Client);
    QCOMPARE(info.sessionPort, 80);
    QCOMPARE(info.user, QStringLiteral("admin"));
}

void TestBatchNetwork::fullNetcomFlipsTheColumn()
{
    check({"C3"});
    // Only the checked row, C3, is sent the change.
    model->setFullNetcom(true);
    QCOMPARE(status("C3"), QStringLiteral("Successfully set"));
    QCOMPARE(model->item(model->rowOfDevice("C3"), DeviceTableModel::FullNetcomColumn)->text(),
             QStringLiteral("Enable"));
    QJsonObject event;
    // Waits up to 10000 ms for C3's SETNET; a null id matches any device, so a count of 1 shows no
    // other camera was written.
    QVERIFY(camsim.events().waitFor({"search", "SETNET", "C3"}, 10000, &event));
    QCOMPARE(event.value("allNetConnect").toBool(), true);
    QCOMPARE(camsim.events().count({"search", "SETNET", QString()}), 1);

    // A fresh search still shows Enable, so the camera kept the setting.
    search();
    QCOMPARE(model->item(model->rowOfDevice("C3"), DeviceTableModel::FullNetcomColumn)->text(),
             QStringLiteral("Enable"));
}

void TestBatchNetwork::setIPMovesCheckedCameras()
{
    check({"C1", "C2", "F1"});
    // The order comes from checkedRows, not from the list given to check, since addresses are
    // handed out in row order.
    QList<QByteArray> order; // checked rows in model order get .100, .101, .102
    for (int row : model->checkedRows())
        order.append(model->deviceItem(row)->deviceInfo().deviceId);
    // Counts the SETNET events so far (one, from fullNetcomFlipsTheColumn) so mid(before) keeps
    // only this call's.
    const int before = camsim.events().count({"search", "SETNET", QString()});
    // The first checked row gets .100 and each next one the next address: rows 0, 1, 2 get .100,
    // .101, .102, whichever of C1, C2, F1 they hold.
    QVERIFY(model->setIPAddresses({QHostAddress(QStringLiteral("192.0.2.100")), Mask, Gateway, false}));
    for (int k = 0; k < order.size(); ++k) {
        QCOMPARE(address(order.at(k)), QStringLiteral("192.0.2.%1").arg(100 + k));
        QCOMPARE(status(order.at(k)), QStringLiteral("Successfully set"));
    }

    // All three went in one request on the one bind address: one client id.
    const QList<QJsonObject> setnets = camsim.events().find({"search", "SETNET", QString()}).mid(before);
    QCOMPARE(setnets.size(), 3);
    for (const QJsonObject &e : setnets)
        QCOMPARE(e.value("client").toString(), setnets.first().value("client").toString());

    search();
    for (int k = 0; k < order.size(); ++k) {
        QCOMPARE(address(order.at(k)), QStringLiteral("192.0.2.%1").arg(100 + k));
        QCOMPARE(status(order.at(k)), QStringLiteral("Unknown Accessibility"));
    }
}

void TestBatchNetwork::syncIPHandsOutOnlySilentAddresses()
{
    check({"C1", "C2"});
    QList<int> steps;
    QList<IP_SETTING> found;
    QString error;
    // Asks for two free addresses on Client's segment; the callback records each probe step and
    // returns true.
    const bool ok = FreeAddressFinder().find(
        Client, 2,
        [&steps](int step) {
            steps.append(step);
            return true;
        },
        &found, &error);
    QVERIFY2(ok, qPrintable(error));
    // .2 and .3 answer (P2, P3); .4 and .5 do not.
    QCOMPARE(steps, (QList<int>{0, 1, 2, 3}));
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.at(0).address, QHostAddress(QStringLiteral("192.0.2.4")));
    QCOMPARE(found.at(1).address, QHostAddress(QStringLiteral("192.0.2.5")));
    QCOMPARE(found.at(0).gateway, Gateway);
    QCOMPARE(found.at(0).mask, Mask);

    QList<QByteArray> order;
    for (int row : model->checkedRows())
        order.append(model->deviceItem(row)->deviceInfo().deviceId);
    // Each checked row in model order gets the matching found entry: the first .4, the second .5,
    // as the re-search below shows.
    model->setIPAddressList(found);
    search();
    for (int k = 0; k < order.size(); ++k)
        QCOMPARE(address(order.at(k)), QStringLiteral("192.0.2.%1").arg(4 + k));
}

QTEST_MAIN(TestBatchNetwork)
#include "tst_batch_network.moc"
