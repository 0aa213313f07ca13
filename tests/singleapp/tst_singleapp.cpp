#include "localpeer.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestSingleApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondStartMessagesFirst();
    void distinctIdsDoNotMeet();
    void crashedOwnerDoesNotBlock();

private:
    QString clientPath() const { return QCoreApplication::applicationDirPath() + "/singleapp_peer_client"; }
    QTemporaryDir m_runtime;
};

void TestSingleApp::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
}

void TestSingleApp::secondStartMessagesFirst()
{
    LocalPeer first("4D26C542-test-a");
    QVERIFY(!first.isClient());
    QSignalSpy spy(&first, &LocalPeer::messageReceived);

    QProcess second;
    second.start(clientPath(), {"send", "4D26C542-test-a", "message from other instance."});
    QVERIFY(second.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    QCOMPARE(spy.at(0).at(0).toString(), QString("message from other instance."));
    QVERIFY(second.state() == QProcess::NotRunning || second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
}

void TestSingleApp::distinctIdsDoNotMeet()
{
    LocalPeer a("id-one");
    LocalPeer b("id-two");
    QVERIFY(!a.isClient());
    QVERIFY(!b.isClient());
    LocalPeer again("id-one");
    QVERIFY(again.isClient());
}

void TestSingleApp::crashedOwnerDoesNotBlock()
{
    QProcess holder;
    holder.start(clientPath(), {"hold", "crash-id"});
    QVERIFY(holder.waitForStarted());
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += holder.readAllStandardOutput()).contains("HOLDING"), 10000);
    {
        LocalPeer whileAlive("crash-id");
        QVERIFY(whileAlive.isClient());
    }
    holder.kill(); // leaves lock and socket files behind
    QVERIFY(holder.state() == QProcess::NotRunning || holder.waitForFinished(10000));

    LocalPeer next("crash-id");
    QVERIFY(!next.isClient());
    QVERIFY(QFile::exists(next.socketPath()));
}

QTEST_GUILESS_MAIN(TestSingleApp)
#include "tst_singleapp.moc"
