// The batch program's device operations (time, reboot, restore, OSD, accessibility test, firmware upgrade, audio
// upload) against camsim, inside the namespace pair of tests/netns/run.sh (client 192.0.2.1/24).
#include "AppSettings.h"
#include "DeviceItem.h"
#include "DeviceTableModel.h"
#include "camsim_process.h"
#include "firmware_image.h"
#include "sdk/netsdk.h"
#include "settings_home.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtEndian>

#include <memory>

namespace {

// Runs the batch program's DeviceTableModel against camsim identities in the camera namespace,
// reached from the Client address. initTestCase starts camsim and searches until every identity is
// a row; the one model and camsim's event log then live through every case. Each case checks some
// rows, calls a model operation, and compares the status column and camsim's logged requests,
// COMMANDs and upgrade events. Because the log keeps earlier cases' events, cases count them first
// and compare only what was added. init requires that no task is outstanding and cleanup waits for
// stragglers, so one case's pool work never reaches the next.
const QHostAddress Client(QStringLiteral("192.0.2.1"));
// How long waitIdle waits for tasksFinished, in milliseconds.
const int kPoolWaitMs = 60000;

// True only when the file opens and every byte is written; a short write counts as failure.
bool writeImage(const QString &path, const QByteArray &bytes)
{
    QFile image(path);
    return image.open(QIODevice::WriteOnly) && image.write(bytes) == bytes.size();
}
// The zone word camsim holds in the time property; syncTime must write it back unchanged.
const qint32 kZone = 28800;

// Every camera gets the same seeded time and OSD bytes. Its hardware defaults to HW-A, the
// hardware the upgrade image names, so only an identity given another hardware, such as H1,
// mismatches.
QJsonObject camera(const QString &id, const QString &address, const QString &hardware = QStringLiteral("HW-A"))
{
    return QJsonObject{{"id", id},
                       {"address", address},
                       {"hardwareVersion", hardware},
                       {"firmwareVersion", "1.0.0"},
                       {"awayMs", 300},
                       {"params", QJsonObject{{"binary",
                                               QJsonArray{
                                                   // time: NTP at first, a zone of its own
                                                   QJsonObject{{"command", 21}, {"offset", 0}, {"current", 0}},
                                                   QJsonObject{{"command", 21}, {"offset", 152}, {"word", kZone}},
                                                   // OSD: title 0 and date-time off, format 2
                                                   QJsonObject{{"command", 31}, {"offset", 148}, {"current", 0}},
                                                   QJsonObject{{"command", 31}, {"offset", 4388}, {"current", 0}},
                                                   QJsonObject{{"command", 31}, {"offset", 5076}, {"current", 2}},
                                               }},
                                              {"upgrade", QJsonObject{{"paceMs", 50}, {"step", 25}}}}}};
}

// Takes the identity by value and returns the copy with its faults set; an existing faults entry
// is replaced.
QJsonObject withFaults(QJsonObject identity, const QJsonObject &faults)
{
    identity.insert("faults", faults);
    return identity;
}

// Reads four bytes little-endian from the offset, so the caller must keep offset + 4 within the
// wire; wordAt(wire, 148) reads bytes 148 to 151.
quint32 wordAt(const QByteArray &wire, int offset)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(wire.constData()) + offset);
}

// The wire image of a logged property write (the body behind its 16-byte head).
QByteArray writtenWire(const QJsonObject &event)
{
    // A body shorter than the 16-byte head gives an empty wire.
    return QByteArray::fromHex(event.value("bodyHex").toString().toLatin1()).mid(16);
}

// Takes at most field bytes from offset and cuts them at the first NUL; with no NUL the whole
// slice is returned, so a 128-byte title followed by a NUL in a 129-byte field gives those 128
// bytes.
QByteArray textAt(const QByteArray &wire, int offset, int field)
{
    const QByteArray bytes = wire.mid(offset, field);
    const int nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

// Counts what the model reports while a pool operation runs.
struct PoolWatch {
    // Built before the operation starts, so the spies catch signals emitted during the call
    // itself.
    explicit PoolWatch(DeviceTableModel *model)
        : finishedTasks(model, &DeviceTableModel::threadOperationFinished),
          idle(model, &DeviceTableModel::tasksFinished)
    {}
    // tasksFinished may already have fired inside the operation's call, such as when it starts
    // nothing; then this returns at once instead of waiting for a second emission.
    bool waitIdle() { return idle.count() > 0 || idle.wait(kPoolWaitMs); }

    QSignalSpy finishedTasks;
    QSignalSpy idle;
};

} // namespace

// The slots run in declaration order against one shared model, so later cases see the
// accessibility, names and statuses earlier ones left.
class TestBatchDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void syncTimeWritesTheSameInstant();
    void osd_data();
    void osd();
    void osdTitleIsTheNameASearchReports();
    void reboot_data();
    void reboot();
    void restoreSkipsForeignSegment();
    void accessibility();
    void twentyInParallelEndTheWaitOnce();
    void destroyingWhileTasksRun();
    void upgrade();
    void refusedImageTouchesNoCamera_data();
    void refusedImageTouchesNoCamera();
    void notAnImageNamedOnEveryRow();
    void uploadAudio();
    void cleanupTestCase();

private:
    void check(const QStringList &ids);
    int row(const QString &id) const;
    QString cell(const QString &id, int column) const;
    QString status(const QString &id) const { return cell(id, DeviceTableModel::StatusColumn); }
    void useWrongPassword(const QString &id);
    QList<QJsonObject> propertyWrites(const QString &id, int property);
    void searchAll(DeviceTableModel *target = nullptr);

    QTemporaryDir home;
    CamsimProcess camsim;
    DeviceTableModel *model = nullptr;
    int cameras = 0; // every identity camsim runs
    // T01 to T20, the identities that twentyInParallelEndTheWaitOnce tests together.
    QStringList twenty;
};

void TestBatchDevices::initTestCase()
{
    if (!CamsimProcess::inHarness())
        QSKIP("runs only inside tests/netns/run.sh");
    QVERIFY(home.isValid());
    isolateSettings(home.path());
    AppSettings::instance()->setSearchTimeout(3); // 38 answers, also from a camera simulator on a loaded machine

    QJsonArray identities{
        camera("G1", "192.0.2.20"),
        camera("G2", "192.0.2.21"),
        camera("G3", "192.0.2.22"),
        // wrong credentials in the table: its COMMAND is acknowledged, not acknowledged, refused
        camera("W1", "192.0.2.30"),
        withFaults(camera("W2", "192.0.2.31"), {{"search", QJsonObject{{"silentAck", true}}}}),
        withFaults(camera("W3", "192.0.2.32"), {{"search", QJsonObject{{"ackStatus", 1}}}}),
        withFaults(camera("S1", "192.0.2.33"), {{"http", QJsonObject{{"silent", true}}}}),
        // answers every request with 503: not a refusal of its credentials
        withFaults(camera("B1", "192.0.2.34"), {{"http", QJsonObject{{"status", 503}}}}),
        camera("R1", "192.0.2.40"),
        camera("E1", "192.0.2.41"),
        camera("U1", "192.0.2.50"),
        camera("U2", "192.0.2.51"),
        camera("H1", "192.0.2.52", "HW-B"),
        withFaults(camera("F1", "192.0.2.53"), {{"upgrade", QJsonObject{{"closeAt", 50}}}}),
        withFaults(camera("D1", "192.0.2.60"), {{"http", QJsonObject{{"delayMs", 1500}}}}),
        withFaults(camera("D2", "192.0.2.61"), {{"http", QJsonObject{{"delayMs", 1500}}}}),
        withFaults(camera("D3", "192.0.2.62"), {{"http", QJsonObject{{"delayMs", 1500}}}}),
        withFaults(camera("D4", "192.0.2.63"), {{"http", QJsonObject{{"delayMs", 1500}}}}),
        // outside the client's segment, reachable through the veth
        camera("X1", "198.51.100.9"),
    };
    for (int k = 1; k <= 20; ++k) {
        const QString id = QStringLiteral("T%1").arg(k, 2, 10, QLatin1Char('0'));
        twenty.append(id);
        identities.append(camera(id, QStringLiteral("192.0.2.%1").arg(100 + k)));
    }
    QString error;
    QVERIFY2(camsim.startInCameraNamespace(QJsonObject{{"identities", identities}}, &error), qPrintable(error));
    // Parented to this, and also deleted in cleanupTestCase before camsim stops, so its running
    // tasks end while camsim still answers.
    model = new DeviceTableModel(this);
    // The row count that searchAll repeats its search to reach.
    cameras = identities.size();
    searchAll();
    QCOMPARE(model->rowCount(), cameras);
}

void TestBatchDevices::cleanupTestCase()
{
    delete model;
    camsim.stop();
}

void TestBatchDevices::searchAll(DeviceTableModel *target)
{
    // A search lists the answers that came within its time; on a loaded machine some can come later, and the search
    // is repeated, as a technician would, until every camera is listed.
    if (!target)
        target = model;
    // Five searches at most; if rows are still missing it returns without complaint and the
    // caller's row-count comparison reports it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        target->search({Client}, {Client.toString()});
        if (target->rowCount() == cameras)
            return;
    }
}

void TestBatchDevices::init()
{
    // A case must start with the pool empty, or its task and signal counts would include another
    // case's work.
    if (model)
        QCOMPARE(model->outstandingTasks(), 0);
}

void TestBatchDevices::cleanup()
{
    // A failed case may return with tasks still running; they must not spill into the next one.
    if (!model)
        return;
    // Waits up to a minute for the pool; the reports of those tasks still need this thread's event
    // loop, hence the retry below.
    model->waitForTasks(60000);
    QTRY_COMPARE_WITH_TIMEOUT(model->outstandingTasks(), 0, 10000); // their reports are queued to this thread
}

// Unchecks every row first, so exactly the listed ids are selected. An id with no row fails
// through QVERIFY2, which returns from this helper only.
void TestBatchDevices::check(const QStringList &ids)
{
    for (int r = 0; r < model->rowCount(); ++r)
        model->item(r, 0)->setCheckState(Qt::Unchecked);
    for (const QString &id : ids) {
        QVERIFY2(row(id) >= 0, qPrintable(id));
        model->item(row(id), 0)->setCheckState(Qt::Checked);
    }
}

int TestBatchDevices::row(const QString &id) const
{
    // Gives -1 when no row holds the device id; cell turns that into a visible text.
    return model->rowOfDevice(id.toUtf8());
}

QString TestBatchDevices::cell(const QString &id, int column) const
{
    const int r = row(id);
    // A missing row yields a readable placeholder that fails the caller's comparison instead of
    // dereferencing a null item.
    return r < 0 ? QStringLiteral("(missing)") : model->item(r, column)->text();
}

void TestBatchDevices::useWrongPassword(const QString &id)
{
    // Changes only the credentials stored in the table row; camsim keeps its own, so the row's
    // next sign-in is refused.
    DeviceItem *item = model->deviceItem(row(id));
    DEVICE_INFO info = item->deviceInfo();
    info.password = QStringLiteral("not-the-password");
    item->setDeviceInfo(info);
}

// The default of -1 keeps requests that carry no property from matching property 0.
QList<QJsonObject> TestBatchDevices::propertyWrites(const QString &id, int property)
{
    QList<QJsonObject> writes;
    for (const QJsonObject &e : camsim.events().find({"http", "request", id})) {
        if (e.value("method").toString() == "PUT" && e.value("property").toInt(-1) == property)
            writes.append(e);
    }
    return writes;
}

void TestBatchDevices::syncTimeWritesTheSameInstant()
{
    useWrongPassword("W1");
    check({"G1", "G2", "W1", "X1"});
    // X1 lies outside the client's segment; a status set beforehand shows whether the operation
    // touched its row at all.
    model->setStatusText(row("X1"), QStringLiteral("untouched"));
    // The instant is fixed in UTC and handed over as local time, so the expected epoch word holds
    // whatever zone the test machine uses.
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
    model->syncTime(when.toLocalTime());

    QCOMPARE(status("G1"), QStringLiteral("Successfully set"));
    QCOMPARE(status("G2"), QStringLiteral("Successfully set"));
    QCOMPARE(status("W1"), QStringLiteral("Setting failed"));
    QCOMPARE(status("X1"), QStringLiteral("untouched"));
    for (const char *id : {"G1", "G2"}) {
        const QList<QJsonObject> writes = propertyWrites(id, 12);
        QCOMPARE(writes.size(), 1);
        const QByteArray wire = writtenWire(writes.first());
        // The property body written for the time: 880 bytes behind its head.
        QCOMPARE(wire.size(), 880);
        QCOMPARE(wordAt(wire, 8), 1u); // set by hand
        QCOMPARE(wordAt(wire, 148), quint32(when.toSecsSinceEpoch()));
        QCOMPARE(qint32(wordAt(wire, 152)), kZone); // the zone as read
    }
    // W1 refused sign-in and X1 was skipped, so neither got a time write.
    QVERIFY(propertyWrites("W1", 12).isEmpty());
    QVERIFY(propertyWrites("X1", 12).isEmpty());
}

void TestBatchDevices::osd_data()
{
    QTest::addColumn<bool>("enable");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("written");

    // 42 three-byte characters end at byte 126; the 43rd would end at 129: cut before it.
    const QString han = QString(42, QChar(0x95e8)) + QString::fromUtf8("前") + QStringLiteral("tail");
    QTest::newRow("enabled, long title cut at a character boundary")
        << true << 5 << han << QString(42, QChar(0x95e8)).toUtf8();
    // A title of exactly 128 bytes is written whole, so the limit is 128 bytes, not 127.
    QTest::newRow("enabled, title of exactly 128 bytes") << true << 0 << QString(128, 'x') << QByteArray(128, 'x');
    // Disabling writes both switches as 0 and the title " ", and the chosen format is still
    // written.
    QTest::newRow("cleared writes both switches off and a space")
        << false << 3 << QStringLiteral(" ") << QByteArray(" ");
}

void TestBatchDevices::osd()
{
    QFETCH(bool, enable);
    QFETCH(int, format);
    QFETCH(QString, title);
    QFETCH(QByteArray, written);

    useWrongPassword("W1");
    check({"G1", "G2", "G3", "W1", "X1"});
    model->setStatusText(row("X1"), QStringLiteral("untouched"));
    const QString w1Title = cell("W1", DeviceTableModel::OSDColumn);
    // Earlier cases and rows already wrote property 5, so each camera's count is taken now and
    // exactly one more write is expected.
    QMap<QString, int> before;
    for (const char *id : {"G1", "G2", "G3"})
        before.insert(id, propertyWrites(id, 5).size());

    PoolWatch watch(model);
    model->setOSD(enable, format, title);
    QVERIFY(watch.waitIdle());
    // One tasksFinished for the whole operation, and four task reports: G1, G2, G3 and the refused
    // W1; X1 gets no task.
    QCOMPARE(watch.idle.count(), 1);
    QCOMPARE(watch.finishedTasks.count(), 4);

    for (const char *id : {"G1", "G2", "G3"}) {
        QCOMPARE(status(id), QStringLiteral("Successfully set"));
        QCOMPARE(cell(id, DeviceTableModel::OSDColumn), QString::fromUtf8(written));
        const QList<QJsonObject> writes = propertyWrites(id, 5);
        QCOMPARE(writes.size(), before.value(id) + 1);
        const QByteArray wire = writtenWire(writes.last());
        QCOMPARE(wire.size(), 5372);
        // Each switch word lies 8 bytes after the start of its block; the title text starts 664
        // bytes after the block at 148, in a 129-byte field.
        QCOMPARE(wordAt(wire, 148 + 8), quint32(enable));  // title 0 switch
        QCOMPARE(wordAt(wire, 4388 + 8), quint32(enable)); // date-time switch
        QCOMPARE(wordAt(wire, 5076 + 8), quint32(format));
        QCOMPARE(textAt(wire, 148 + 664, 129), written);
    }
    QCOMPARE(status("W1"), QStringLiteral("Setting failed"));
    // A failed write leaves the row's OSD cell as it was.
    QCOMPARE(cell("W1", DeviceTableModel::OSDColumn), w1Title);
    QCOMPARE(status("X1"), QStringLiteral("untouched"));
    QVERIFY(propertyWrites("X1", 5).isEmpty());
}

void TestBatchDevices::osdTitleIsTheNameASearchReports()
{
    // A camera has one name: its first OSD title, which the search reports and the OSD column shows.
    QCOMPARE(cell("E1", DeviceTableModel::OSDColumn), QStringLiteral("Camera 1"));
    check({"E1"});
    PoolWatch watch(model);
    // Only E1 is checked, so only its title changes.
    model->setOSD(true, 0, QStringLiteral("Gate 3"));
    QVERIFY(watch.waitIdle());
    QCOMPARE(status("E1"), QStringLiteral("Successfully set"));
    // The name comes back from the camera on a new search, not from the table's own cell.
    searchAll();
    QCOMPARE(cell("E1", DeviceTableModel::OSDColumn), QStringLiteral("Gate 3"));
    // H1 keeps its seeded name, showing that the search did not copy E1's title to other rows.
    QCOMPARE(cell("H1", DeviceTableModel::OSDColumn), QStringLiteral("Camera 1"));
}

void TestBatchDevices::reboot_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<QString>("expected");
    // HTTP rows expect a reboot request; the others expect one COMMAND whose status is recorded,
    // as in "COMMAND 1".
    QTest::addColumn<QString>("path"); // camsim's record: the HTTP reboot, or the COMMAND with its status

    const QString ok = QStringLiteral("Restart succeeded. Please wait a moment and refresh");
    const QString failed = QStringLiteral("Restart failed");
    QTest::newRow("logged in") << "R1" << false << ok << "http";
    QTest::newRow("outside the segment, still rebooted") << "X1" << false << ok << "http";
    // With its sign-in refused the row is rebooted by a broadcast COMMAND, and the result follows
    // camsim's answer: W2 never acknowledges it and W3 acknowledges it with status 1, and both
    // count as failed.
    QTest::newRow("wrong password, broadcast acknowledged") << "W1" << true << ok << "COMMAND 0";
    QTest::newRow("wrong password, broadcast not acknowledged") << "W2" << true << failed << "COMMAND 0";
    QTest::newRow("wrong password, broadcast refused") << "W3" << true << failed << "COMMAND 1";
}

void TestBatchDevices::reboot()
{
    QFETCH(QString, id);
    QFETCH(bool, wrongPassword);
    QFETCH(QString, expected);
    QFETCH(QString, path);

    if (wrongPassword)
        useWrongPassword(id);
    check({id});
    // Counts taken before the reboot, so only events of this reboot are looked at.
    const int reboots = camsim.events().count({"http", "request", id});
    const int commands = camsim.events().count({"search", "COMMAND", id});
    model->reboot();
    QCOMPARE(status(id), expected);

    if (path == "http") {
        // mid skips the requests logged before this reboot.
        const QList<QJsonObject> requests = camsim.events().find({"http", "request", id}).mid(reboots);
        QVERIFY(std::any_of(requests.begin(), requests.end(), [](const QJsonObject &e) {
            return e.value("method").toString() == "PUT" && e.value("path").toString() == "/NetSDK/System/Reboot" &&
                   e.value("status").toInt() == 200;
        }));
        // A reboot done over HTTP sends no COMMAND.
        QCOMPARE(camsim.events().count({"search", "COMMAND", id}), commands);
    } else {
        QJsonObject event;
        // Waits for the COMMAND event numbered commands + 1, the one this reboot sent, up to ten
        // seconds.
        QVERIFY(camsim.events().waitFor({"search", "COMMAND", id}, 10000, &event, commands + 1));
        QCOMPARE(event.value("command").toInt(), 513);
        QCOMPARE(QStringLiteral("COMMAND %1").arg(event.value("status").toInt()), path);
    }
}

void TestBatchDevices::restoreSkipsForeignSegment()
{
    check({"E1", "X1"});
    model->setStatusText(row("X1"), QStringLiteral("untouched"));
    // X1 is outside the segment: its HTTP request count must not change.
    const int before = camsim.events().count({"http", "request", "X1"});
    model->restore();
    QCOMPARE(status("E1"), QStringLiteral("Restore succeeded. Please wait a moment and refresh"));
    QCOMPARE(status("X1"), QStringLiteral("untouched"));
    const QList<QJsonObject> requests = camsim.events().find({"http", "request", "E1"});
    QVERIFY(std::any_of(requests.begin(), requests.end(), [](const QJsonObject &e) {
        return e.value("method").toString() == "PUT" && e.value("path").toString() == "/NetSDK/System/DefaultFactory";
    }));
    QCOMPARE(camsim.events().count({"http", "request", "X1"}), before);
}

void TestBatchDevices::accessibility()
{
    // A fresh table: every camera of the segment unknown, X1 outside it.
    searchAll();
    useWrongPassword("W1");
    // Only rows whose accessibility is -1 are tested; X1 already holds 0, so it is neither counted
    // nor tested.
    int unknown = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        unknown += model->deviceItem(r)->accessibility() == -1;
    QCOMPARE(model->deviceItem(row("X1"))->accessibility(), 0);

    PoolWatch watch(model);
    // Setting a status lets events through, so a fast camera's result may already have replaced it: record
    // every text the row shows.
    QStringList shown;
    // Collects each distinct status G1 shows, in order, because its final result may replace the
    // in-progress text before any later check.
    auto conn = connect(model, &QAbstractItemModel::dataChanged, this, [&] {
        if (shown.isEmpty() || shown.last() != status("G1"))
            shown << status("G1");
    });
    model->testSignIn();
    QVERIFY(watch.waitIdle());
    disconnect(conn);
    QVERIFY2(shown.contains(QStringLiteral("Try to sign in")), qPrintable(shown.join(" | ")));
    QCOMPARE(watch.idle.count(), 1);
    // One task report per row that was unknown.
    QCOMPARE(watch.finishedTasks.count(), unknown);
    QCOMPARE(status("G1"), QStringLiteral("Accessible"));
    QCOMPARE(model->deviceItem(row("G1"))->accessibility(), 1);
    QCOMPARE(status("W1"), QStringLiteral("Not Accessible"));
    QCOMPARE(model->deviceItem(row("W1"))->accessibility(), 0);
    QCOMPARE(status("S1"), QStringLiteral("Not Accessible")); // silent: its time limit ran out
    QCOMPARE(model->deviceItem(row("S1"))->accessibility(), 0);
    QCOMPARE(status("B1"), QStringLiteral("Not Accessible"));
    // Why each failed, for the box a double click shows.
    QCOMPARE(model->deviceItem(row("G1"))->loginReason(), 0);
    QCOMPARE(model->deviceItem(row("W1"))->loginReason(), 401);
    QCOMPARE(model->deviceItem(row("S1"))->loginReason(), NETSDK_TIMEOUT);
    QCOMPARE(model->deviceItem(row("B1"))->loginReason(), 503);
    QCOMPARE(status("X1"), QStringLiteral("Not Accessible"));

    // Tested rows are not tested again.
    PoolWatch again(model);
    model->testSignIn();
    // Every row now holds a result, so the second call starts no task.
    QCOMPARE(model->outstandingTasks(), 0);
    QCOMPARE(again.finishedTasks.count(), 0);
    QCOMPARE(again.idle.count(), 1); // an operation that starts nothing ends at once
}

void TestBatchDevices::twentyInParallelEndTheWaitOnce()
{
    // After earlier cases the other rows hold results, so setting only these twenty to -1 makes
    // them the only ones tested.
    for (const QString &id : twenty)
        model->deviceItem(row(id))->setAccessibility(-1);
    PoolWatch watch(model);
    int finishedWhenIdle = -1;
    // Records how many task reports had arrived when tasksFinished fired, to prove it came after
    // the last report.
    connect(model, &DeviceTableModel::tasksFinished, this, [&] { finishedWhenIdle = watch.finishedTasks.count(); });
    model->testSignIn();
    QVERIFY(watch.waitIdle());
    // Delivers reports still queued when the wait ended, so a report arriving after tasksFinished
    // would raise the count below.
    QCoreApplication::processEvents();
    disconnect(model, &DeviceTableModel::tasksFinished, this, nullptr);

    QCOMPARE(watch.idle.count(), 1);
    QCOMPARE(finishedWhenIdle, twenty.size()); // after the last task's report, not before
    QCOMPARE(model->outstandingTasks(), 0);
    QStringList reported;
    // Each report's first argument holds the text of a row's IP address column.
    for (const QList<QVariant> &args : watch.finishedTasks)
        reported.append(args.at(0).toString());
    for (const QString &id : twenty) {
        QCOMPARE(status(id), QStringLiteral("Accessible"));
        QVERIFY(reported.contains(cell(id, DeviceTableModel::IPAddressColumn)));
    }
}

void TestBatchDevices::destroyingWhileTasksRun()
{
    // One pool thread: the first task runs (slowly), the other three wait in the queue when the model goes.
    std::unique_ptr<DeviceTableModel> listed(new DeviceTableModel);
    // A second model of its own, so deleting it leaves the shared one untouched.
    searchAll(listed.get());
    QCOMPARE(listed->rowCount(), cameras);
    QThreadPool *pool = QThreadPool::globalInstance();
    // The pool's thread count is saved and restored, since the global pool serves the later cases
    // too.
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // Ownership moves to a raw pointer that is deleted by hand while tasks run; the model has no
    // parent, so nothing deletes it twice.
    DeviceTableModel *doomed = listed.release();
    for (const char *id : {"D1", "D2", "D3", "D4"})
        doomed->item(doomed->rowOfDevice(id), 0)->setCheckState(Qt::Checked);
    int reports = 0;
    connect(doomed, &DeviceTableModel::threadOperationFinished, this, [&reports] { ++reports; });
    QMap<QString, int> before;
    // D1 is left out: its task is the one already running when the model goes.
    for (const char *id : {"D2", "D3", "D4"})
        before.insert(id, camsim.events().count({"http", "request", id}));

    doomed->setOSD(true, 1, QStringLiteral("late"));
    // One task per checked row.
    QCOMPARE(doomed->outstandingTasks(), 4);
    delete doomed; // waits for the running task; the queued ones skip their work
    pool->setMaxThreadCount(threads);

    // Any report queued before the deletion would be delivered here; none may arrive.
    QCoreApplication::processEvents();
    QCOMPARE(reports, 0);
    for (const char *id : {"D2", "D3", "D4"})
        QCOMPARE(camsim.events().count({"http", "request", id}), before.value(id));
}

void TestBatchDevices::upgrade()
{
    QTemporaryDir dir;
    const QString image = dir.filePath("firmware.rom");
    QVERIFY(writeImage(image, makeFirmwareImage(1, 2, 3, "B0412", "HW-A", 300000)));

    check({"U1", "U2", "H1", "F1", "X1"});
    model->setStatusText(row("X1"), QStringLiteral("untouched"));
    // Keyed by the device id column, so a row's texts are gathered under its camera's id.
    QMap<QString, QStringList> progress; // column 5 texts seen per camera
    connect(model, &QStandardItemModel::itemChanged, this, [&](QStandardItem *item) {
        if (item->column() == DeviceTableModel::VersionColumn)
            progress[model->item(item->row(), DeviceTableModel::DeviceIdColumn)->text()].append(item->text());
    });
    PoolWatch watch(model);
    QString error;
    // Returns true once tasks are started; U1's and H1's statuses are set during the call, before
    // the wait.
    QVERIFY2(model->upgradeFirmware(image, &error), qPrintable(error));
    QCOMPARE(status("U1"), QStringLiteral("Upgrade to 1.2.3_B0412"));
    QCOMPARE(status("H1"), QStringLiteral("192.0.2.52 hardware mismatch, unable to upgrade! The file is for "
                                          "hardware \"HW-A\"; the camera's is \"HW-B\"."));
    QVERIFY(watch.waitIdle());
    disconnect(model, &QStandardItemModel::itemChanged, this, nullptr);
    // Three tasks: U1, U2 and F1. H1 is refused by hardware before any task, and X1 outside the
    // segment is skipped.
    QCOMPARE(watch.finishedTasks.count(), 3);

    for (const char *id : {"U1", "U2"}) {
        QCOMPARE(status(id), QStringLiteral("Upgrade successfully, waiting to restart"));
        QCOMPARE(cell(id, DeviceTableModel::VersionColumn), QStringLiteral("1.2.3_B0412"));
        const QStringList seen = progress.value(id);
        // Progress arrives as "PG:" texts in the version column, at least two of them, reaching
        // PG:100 before the new version replaces them.
        QVERIFY2(seen.size() >= 2 && seen.first().startsWith("PG:"), qPrintable(seen.join(',')));
        QVERIFY(seen.contains(QStringLiteral("PG:100")));
        QJsonObject done;
        QVERIFY(camsim.events().waitFor({"upgrade", "done", id}, 10000, &done));
        QCOMPARE(done.value("version").toString(), QStringLiteral("1.2.3_B0412"));
    }
    QCOMPARE(status("F1"), QStringLiteral("Upgrade failed"));
    // F1's connection closes during the upgrade, so its version cell stays at a progress text.
    QVERIFY(cell("F1", DeviceTableModel::VersionColumn).startsWith("PG:"));
    // H1 never started, so it keeps its version and camsim logged no upgrade connection for it.
    QCOMPARE(cell("H1", DeviceTableModel::VersionColumn), QStringLiteral("1.0.0"));
    QCOMPARE(camsim.events().count({"upgrade", "connect", "H1"}), 0);
    QCOMPARE(status("X1"), QStringLiteral("untouched"));
    QCOMPARE(camsim.events().count({"upgrade", "connect", "X1"}), 0);
}

void TestBatchDevices::refusedImageTouchesNoCamera_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("longPath");
    // The first 1000 bytes only, too few for the header.
    QTest::newRow("shorter than the header") << makeFirmwareImage(1, 2, 3, "S", "HW-A").left(1000) << false;
    QTest::newRow("empty hardware") << makeFirmwareImage(1, 2, 3, "S", "") << false;
    // The image itself is valid; only the length of its path makes it refused.
    QTest::newRow("path too long for the SDK") << makeFirmwareImage(1, 2, 3, "S", "HW-A") << true;
}

void TestBatchDevices::refusedImageTouchesNoCamera()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, longPath);
    QTemporaryDir dir;
    QString folder = dir.path();
    if (longPath) {
        // Two nested folders of 150 characters each make the path too long for the SDK.
        folder += '/' + QString(150, 'd') + '/' + QString(150, 'e');
        QVERIFY(QDir().mkpath(folder));
    }
    const QString image = folder + "/firmware.rom";
    QVERIFY(writeImage(image, content));

    check({"U1"});
    model->setStatusText(row("U1"), QStringLiteral("untouched"));
    const int connects = camsim.events().count({"upgrade", "connect", "U1"});
    QString error;
    // Refused before any task: an error text is given, no status changes and no connection reaches
    // the camera.
    QVERIFY(!model->upgradeFirmware(image, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(model->outstandingTasks(), 0);
    QCOMPARE(status("U1"), QStringLiteral("untouched"));
    QCOMPARE(camsim.events().count({"upgrade", "connect", "U1"}), connects);
}

// A file that is not a firmware image: what its header holds where the hardware version goes is no name.
void TestBatchDevices::notAnImageNamedOnEveryRow()
{
    QTemporaryDir dir;
    const QString image = dir.filePath("holiday.rom");
    // The header fields are filled with values that form no readable version or hardware name.
    QVERIFY(
        writeImage(image, makeFirmwareImage(0x474e5089, 0x0a1a0a0d, 0, "\x01\x02", "\x9c\x1f\x8b\x08\x01", 300000)));

    check({"U1", "H1"});
    const int connects = camsim.events().count({"upgrade", "connect", QString()});
    PoolWatch watch(model);
    QString error;
    QVERIFY2(model->upgradeFirmware(image, &error), qPrintable(error));
    QVERIFY(watch.waitIdle());
    QCOMPARE(status("U1"), QStringLiteral("192.0.2.50 hardware mismatch, unable to upgrade! The file names no "
                                          "hardware version; the camera's is \"HW-A\"."));
    QCOMPARE(status("H1"), QStringLiteral("192.0.2.52 hardware mismatch, unable to upgrade! The file names no "
                                          "hardware version; the camera's is \"HW-B\"."));
    // Both rows are refused on hardware before a task starts, so no task report and no upgrade
    // connection follow.
    QCOMPARE(watch.finishedTasks.count(), 0);
    QCOMPARE(camsim.events().count({"upgrade", "connect", QString()}), connects);
}

void TestBatchDevices::uploadAudio()
{
    QTemporaryDir dir;
    QByteArray pcm(8000, '\0');
    // A non-constant pattern, each byte (i * 37) & 0xff, so the MD5 checks cover real content; i =
    // 7 gives 259 & 0xff = 3.
    for (int i = 0; i < pcm.size(); ++i)
        pcm[i] = char((i * 37) & 0xff);
    // The upload name is this file's base name without its .pcm suffix.
    QFile file(dir.filePath("Bastlane_ab12cd.pcm"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pcm);
    file.close();

    useWrongPassword("W1");
    check({"G1", "G2", "W1", "X1"});
    model->setStatusText(row("X1"), QStringLiteral("untouched"));
    PoolWatch watch(model);
    // Every status G1 shows: its task may end, and its report be shown, while the others are still being started.
    QStringList shown;
    const int g1 = row("G1");
    const QMetaObject::Connection seen =
        connect(model, &QStandardItemModel::itemChanged, this, [&shown, g1](QStandardItem *item) {
            if (item->row() == g1 && item->column() == DeviceTableModel::StatusColumn)
                shown << item->text();
        });
    model->uploadAudio(file.fileName());
    QVERIFY(watch.waitIdle());
    disconnect(seen);
    // Exactly two statuses, in order: the upload's start, then its success.
    QCOMPARE(shown, QStringList({QStringLiteral("Uploading audio file"), QStringLiteral("Upload successfully")}));
    // Three tasks: G1, G2 and the refused W1; X1 outside the segment gets none.
    QCOMPARE(watch.finishedTasks.count(), 3);

    // Hex of the MD5 in lower case; the values the program sent are lowered before comparing.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(pcm, QCryptographicHash::Md5).toHex());
    for (const char *id : {"G1", "G2"}) {
        QCOMPARE(status(id), QStringLiteral("Upload successfully"));
        QList<QJsonObject> uploads;
        for (const QJsonObject &e : camsim.events().find({"http", "request", id})) {
            if (e.contains("upload"))
                uploads.append(e);
        }
        QCOMPARE(uploads.size(), 1);
        const QJsonObject &u = uploads.first();
        QCOMPARE(u.value("upload").toString(), QStringLiteral("ok"));
        QCOMPARE(u.value("status").toInt(), 200);
        QCOMPARE(u.value("name").toString(), QStringLiteral("Bastlane_ab12cd"));
        QCOMPARE(u.value("fileType").toInt(), 769);
        QCOMPARE(u.value("length").toInt(), pcm.size());
        QCOMPARE(u.value("fileMd5").toString(), md5);
        // The MD5 the program sent must equal the one of the file as written.
        QCOMPARE(u.value("sentFileMd5").toString().toLower(), md5);
        QCOMPARE(u.value("sentCheckSum").toString().toLower(), u.value("checkSumMd5").toString());
    }
    // W1's credentials are refused, so its upload fails while the others succeed.
    QCOMPARE(status("W1"), QStringLiteral("Upload failed"));
    QCOMPARE(status("X1"), QStringLiteral("untouched"));
}

QTEST_MAIN(TestBatchDevices)
#include "tst_batch_devices.moc"
