// Pool task book-keeping (reports, outstanding count, closing while tasks run) and the OSD title cut, without
// cameras.
#include "NetSDKInstance.h"
#include "PoolTasks.h"

#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>

class TestPoolTasks : public QObject
{
    Q_OBJECT

private slots:
    void osdTitle_data();
    void osdTitle();
    void reportsArriveBeforeTheTaskCountsAsDone();
    void closingWaitsForRunningAndSkipsQueued();
};

void TestPoolTasks::osdTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("short") << QStringLiteral("Gate 1") << QByteArray("Gate 1");
    QTest::newRow("exactly 128 bytes") << QString(128, 'a') << QByteArray(128, 'a');
    QTest::newRow("ASCII over 128 bytes") << QString(200, 'a') << QByteArray(128, 'a');
    // 127 ASCII bytes, then a two-byte character that would end at byte 129.
    QTest::newRow("two-byte character across the cut")
        << QString(127, 'a') + QString::fromUtf8("é") << QByteArray(127, 'a');
    // 126 bytes, then a four-byte character (a surrogate pair in the QString).
    QTest::newRow("four-byte character across the cut")
        << QString(126, 'a') + QString::fromUtf8("\xF0\x9F\x93\xB7") << QByteArray(126, 'a');
    QTest::newRow("three-byte characters ending at 126")
        << QString(43, QChar(0x95e8)) << QString(42, QChar(0x95e8)).toUtf8();
    QTest::newRow("embedded NUL ends the title")
        << QStringLiteral("front") + QChar(0) + QStringLiteral("back") << QByteArray("front");
}

void TestPoolTasks::osdTitle()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, expected);
    const QByteArray bytes = NetSDKInstance::osdTitleBytes(title);
    QCOMPARE(bytes, expected);
    QVERIFY(bytes.size() <= 128);
    QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes); // whole characters only
}

void TestPoolTasks::reportsArriveBeforeTheTaskCountsAsDone()
{
    QObject owner;
    TaskSet tasks(&owner);
    const int count = 12;
    QList<int> order; // report values, then -1 for each task's final report
    QList<int> outstandingAtFinal;
    for (int k = 0; k < count; ++k) {
        tasks.start([&order, k](TaskBoard &board) { board.post([&order, k] { order.append(k); }); },
                    [&] {
                        order.append(-1);
                        outstandingAtFinal.append(tasks.outstanding());
                    });
    }
    QCOMPARE(tasks.outstanding(), count);
    QVERIFY(tasks.waitForTasks(30000));
    QTRY_COMPARE_WITH_TIMEOUT(tasks.outstanding(), 0, 30000);
    QCOMPARE(order.size(), 2 * count);
    QCOMPARE(order.count(-1), count);
    // Counted down before each final report runs: the last one sees zero.
    QCOMPARE(outstandingAtFinal.last(), 0);
    for (int i = 1; i < outstandingAtFinal.size(); ++i)
        QCOMPARE(outstandingAtFinal.at(i), outstandingAtFinal.at(i - 1) - 1);
}

void TestPoolTasks::closingWaitsForRunningAndSkipsQueued()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    std::atomic<int> begun{0};
    std::atomic<int> done{0};
    int reports = 0;
    {
        QObject owner;
        TaskSet tasks(&owner);
        for (int k = 0; k < 4; ++k) {
            tasks.start(
                [&](TaskBoard &board) {
                    ++begun;
                    QThread::msleep(200); // a slow device
                    ++done;
                    board.post([&reports] { ++reports; });
                },
                [&reports] { ++reports; });
        }
        QTRY_COMPARE_WITH_TIMEOUT(begun.load(), 1, 30000);
        // The set goes first (it is declared last): it waits for the running task, the queued three skip.
    }
    pool->setMaxThreadCount(threads);
    QCOMPARE(done.load(), 1);
    QCOMPARE(begun.load(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(reports, 0);
}

QTEST_MAIN(TestPoolTasks)
#include "tst_pooltasks.moc"
