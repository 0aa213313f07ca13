// The batch program's table model, shown as the main window shows it, searching a whole segment of camsim cameras
// with the program's default search time and the receive buffer an ordinary user gets on a stock host, inside the
// namespace pair of tests/netns/run.sh.
#include "AppSettings.h"
#include "ColumnFitter.h"
#include "DeviceItem.h"
#include "DeviceTableModel.h"
#include "TableViewSetup.h"
#include "camsim_process.h"
#include "sdk/search_core.h"
#include "settings_home.h"

#include <QHash>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

class TestBatchSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCameraOfASegmentListedOnce();

private:
    QTemporaryDir home;
};

void TestBatchSearch::initTestCase()
{
    if (!CamsimProcess::inHarness())
        QSKIP("runs only inside tests/netns/run.sh");
    QVERIFY(home.isValid());
    isolateSettings(home.path());
}

void TestBatchSearch::everyCameraOfASegmentListedOnce()
{
    // Every host address of a /22 of the benchmarking range: the client on the first, a camera on each of the others.
    const int cameras = 1021;
    const quint32 network = QHostAddress(QStringLiteral("198.18.0.0")).toIPv4Address();
    const QHostAddress client(network + 1);
    QString error;
    QVERIFY2(CamsimProcess::addClientAddress(client.toIPv4Address(), 22, &error), qPrintable(error));
    CamsimProcess camsim;
    const QJsonObject scenario{{"identities", CamsimProcess::segmentCameras(network, 22, cameras, "SEG")}};
    QVERIFY2(camsim.startInCameraNamespace(scenario, &error, 180000), qPrintable(error));

    QCOMPARE(AppSettings::instance()->searchTimeout(), 2); // the program's default
    QTableView view;
    DeviceTableModel model;
    TableViewSetup::apply(&view, &model, &view);
    ColumnFitter columns(&view, DeviceTableModel::StatusColumn);
    view.resize(1280, 600);
    view.show();
    // net.core.rmem_max is one value for the whole host: the search socket is capped as a process without
    // CAP_NET_ADMIN is capped on a stock host (212,992 bytes), whatever this host's value and the test's privileges.
    netsdk::search_core_cap_receive_buffer(212992);
    auto uncap = qScopeGuard([] { netsdk::search_core_cap_receive_buffer(0); });
    // One search: the whole segment answers at once, faster than rows are added and painted. How many rows a second
    // the table takes is bench_search's figure (bench/run_bench_search.sh): here it took from three seconds on a quiet
    // machine to over twenty under the sanitizers on a loaded one, without losing an answer.
    const int lost = model.search({client}, {client.toString()});

    QHash<QByteArray, int> rowsOf;
    for (int row = 0; row < model.rowCount(); ++row)
        ++rowsOf[model.deviceItem(row)->deviceInfo().deviceId];
    QCOMPARE(lost, 0);
    QCOMPARE(model.rowCount(), cameras);
    for (int k = 1; k <= cameras; ++k) {
        const QByteArray id = QStringLiteral("SEG%1").arg(k, 4, 10, QLatin1Char('0')).toLatin1();
        QVERIFY2(rowsOf.value(id) == 1,
                 qPrintable(QStringLiteral("%1 in %2 rows").arg(QString::fromLatin1(id)).arg(rowsOf.value(id))));
    }
}

QTEST_MAIN(TestBatchSearch)
#include "tst_batch_search.moc"
