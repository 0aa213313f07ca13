// The batch program's entry: one instance per user. Runs the real program, which searches as soon as its window
// exists, so only inside the namespace pair of tests/netns/run.sh.
#include "camsim_process.h"
#include "localpeer.h"
#include "settings_home.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString InstanceId = QStringLiteral("4D26C542-5DBB-1F34-F924-968216AAEB3F");

} // namespace

class TestBastlaneMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondStartSendsTheMessage();
    void secondStartLeavesTheFirstRunning();

private:
    QString program() const;
    bool finishesWith(QProcess *process, int code) const;

    QTemporaryDir home;
};

void TestBastlaneMain::initTestCase()
{
    if (!CamsimProcess::inHarness())
        QSKIP("starts the batch program, which searches the network: runs only inside tests/netns/run.sh");
    QVERIFY(home.isValid());
    isolateRuntime(home.path());
    isolateSettings(home.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
}

QString TestBastlaneMain::program() const
{
    return qEnvironmentVariable("KORVANE_BIN_DIR", QCoreApplication::applicationDirPath() + "/../../bin") + "/Bastlane";
}

bool TestBastlaneMain::finishesWith(QProcess *process, int code) const
{
    // It may have ended already while the test let events through.
    if (process->state() != QProcess::NotRunning && !process->waitForFinished(30000)) {
        qWarning("%s did not end", qPrintable(program()));
        return false;
    }
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != code) {
        qWarning("%s ended with status %d, code %d", qPrintable(program()), int(process->exitStatus()),
                 process->exitCode());
        return false;
    }
    return true;
}

void TestBastlaneMain::secondStartSendsTheMessage()
{
    // This test holds the identifier as the first instance.
    LocalPeer first(InstanceId);
    QVERIFY(!first.isClient());
    QSignalSpy received(&first, &LocalPeer::messageReceived);

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(program(), QStringList());
    QVERIFY(second.waitForStarted(10000));
    // The message arrives while the second start waits for its confirmation.
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 30000);
    QCOMPARE(received.first().first().toString(), QStringLiteral("message from other instance."));
    QVERIFY(finishesWith(&second, 0));
}

void TestBastlaneMain::secondStartLeavesTheFirstRunning()
{
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(program(), QStringList());
    QVERIFY(first.waitForStarted(10000));
    // The first start listens once it holds the identifier. The probe only asks: one that took the lock, even
    // for a moment, could make the first start take itself for a second one.
    QTRY_VERIFY_WITH_TIMEOUT(LocalPeer::isRunning(InstanceId, 1000), 30000);
    QVERIFY(LocalPeer(InstanceId).isClient());

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(program(), QStringList());
    QVERIFY(finishesWith(&second, 0));
    QCOMPARE(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(10000))
        first.kill();
    first.waitForFinished(10000);
}

QTEST_GUILESS_MAIN(TestBastlaneMain)
#include "tst_bastlane_main.moc"
