/*
 * Tests LocalPeer's single-instance lock and messaging, using in-process peers and the
 * singleapp_peer_client helper as a second process. initTestCase points XDG_RUNTIME_DIR at a
 * temporary folder so the tests' locks stay out of the user's runtime folder. Tests that change
 * the environment hold an EnvGuard, so later tests see the earlier values. lockFolder builds each
 * Folder arrangement under a fresh base. It then checks which folder holds the socket, or, when no
 * private folder is available, that every start runs on its own and writes nothing.
 */
#include "localpeer.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the lock may go, as a test arranges it.
enum class Folder {
    PrivateRuntime, // $XDG_RUNTIME_DIR is 0700 and ours
    NoRuntime,      // unset
    OpenRuntime,    // $XDG_RUNTIME_DIR writable by everyone
    OpenOwn,        // no runtime folder; <tmp>/korvane-<uid> exists, writable by everyone
    LinkedOwn,      // ... is a link to a private folder of ours
    ForeignOwn,     // ... belongs to another user (root only)
};

// Restores an environment variable when it goes.
struct EnvGuard {
    // Records whether the variable was set as well as its value, so a variable that was unset is
    // removed again rather than restored as empty.
    explicit EnvGuard(const char *name) : name(name), had(qEnvironmentVariableIsSet(name)), value(qgetenv(name)) {}
    ~EnvGuard()
    {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    const char *name;
    bool had;
    QByteArray value;
};

} // namespace
Q_DECLARE_METATYPE(Folder)

class TestSingleApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondStartMessagesFirst();
    void distinctIdsDoNotMeet();
    void crashedOwnerDoesNotBlock();
    void probeOnlyAsks();
    void lockFolder_data();
    void lockFolder();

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
    // The spy exists before the second process starts, so an early message is not missed.
    QSignalSpy spy(&first, &LocalPeer::messageReceived);

    QProcess second;
    second.start(clientPath(), {"send", "4D26C542-test-a", "message from other instance."});
    QVERIFY(second.waitForStarted());
    // QTRY runs the event loop while polling, which lets the first peer accept the connection and
    // emit the signal.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    QCOMPARE(spy.at(0).at(0).toString(), QString("message from other instance."));
    // The helper may already have exited; exit code 0 means its sendMessage reported success.
    QVERIFY(second.state() == QProcess::NotRunning || second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
}

void TestSingleApp::distinctIdsDoNotMeet()
{
    LocalPeer a("id-one");
    LocalPeer b("id-two");
    QVERIFY(!a.isClient());
    QVERIFY(!b.isClient());
    // A third peer shares a lock only with the one that has the same id.
    LocalPeer again("id-one");
    QVERIFY(again.isClient());
}

void TestSingleApp::crashedOwnerDoesNotBlock()
{
    QProcess holder;
    holder.start(clientPath(), {"hold", "crash-id"});
    QVERIFY(holder.waitForStarted());
    QByteArray out;
    // Output is accumulated because it may arrive in pieces; HOLDING means the helper owns the
    // lock before the probes run.
    QTRY_VERIFY_WITH_TIMEOUT((out += holder.readAllStandardOutput()).contains("HOLDING"), 10000);
    QVERIFY(LocalPeer::isRunning("crash-id", 1000));
    {
        // Scoped so this client peer is gone before the holder is killed.
        LocalPeer whileAlive("crash-id");
        QVERIFY(whileAlive.isClient());
    }
    holder.kill(); // leaves lock and socket files behind
    QVERIFY(holder.state() == QProcess::NotRunning || holder.waitForFinished(10000));
    // The lock must read as free even though the killed holder's files remain.
    QVERIFY(!LocalPeer::isRunning("crash-id", 1000));

    LocalPeer next("crash-id");
    QVERIFY(!next.isClient());
    // The new owner puts a socket in place of the stale one.
    QVERIFY(QFile::exists(next.socketPath()));
}

void TestSingleApp::probeOnlyAsks()
{
    EnvGuard runtimeGuard("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString id = QStringLiteral("probe-id");

    // Nobody runs: the answer is no, and the probe leaves nothing that a start at the same moment could meet.
    QVERIFY(!LocalPeer::isRunning(id, 1000));
    // QDir::System makes sockets show up too, so an empty list shows the probe created no file.
    QVERIFY(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
    {
        LocalPeer first(id);
        QVERIFY(!first.isClient());
        QVERIFY(LocalPeer::isRunning(id, 1000));
        QVERIFY(!LocalPeer::isRunning(QStringLiteral("other-id"), 1000));
    }
    // Once the owner is destroyed, the probe answers no again and a new peer can take the lock.
    QVERIFY(!LocalPeer::isRunning(id, 1000));
    LocalPeer next(id);
    QVERIFY(!next.isClient());
}

void TestSingleApp::lockFolder_data()
{
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<QString>("used"); // "runtime", "own", or empty: no single-instance check

    QTest::newRow("private runtime folder") << Folder::PrivateRuntime << "runtime";
    QTest::newRow("no runtime folder: own folder made 0700") << Folder::NoRuntime << "own";
    QTest::newRow("runtime folder writable by others: own folder") << Folder::OpenRuntime << "own";
    QTest::newRow("own folder writable by others: no check") << Folder::OpenOwn << "";
    QTest::newRow("own folder is a link: no check") << Folder::LinkedOwn << "";
    QTest::newRow("own folder of another user: no check") << Folder::ForeignOwn << "";
}

void TestSingleApp::lockFolder()
{
    QFETCH(Folder, folder);
    QFETCH(QString, used);
    if (folder == Folder::ForeignOwn && geteuid() != 0)
        QSKIP("giving a folder to another user needs root");

    EnvGuard runtimeGuard("XDG_RUNTIME_DIR");
    EnvGuard tmpGuard("TMPDIR");
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString runtime = base.filePath("runtime");
    const QString tmp = base.filePath("tmp");
    // The fallback folder under TMPDIR, named after the effective uid.
    const QString own = tmp + "/korvane-" + QString::number(geteuid());
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QDir().mkpath(tmp));
    QVERIFY(chmod(QFile::encodeName(runtime).constData(), folder == Folder::OpenRuntime ? 0777 : 0700) == 0);
    // A sticky, world-writable tmp folder like the usual system one.
    QVERIFY(chmod(QFile::encodeName(tmp).constData(), 01777) == 0);
    qputenv("TMPDIR", QFile::encodeName(tmp));
    if (folder == Folder::PrivateRuntime || folder == Folder::OpenRuntime)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    else
        qunsetenv("XDG_RUNTIME_DIR");
    if (folder == Folder::OpenOwn || folder == Folder::ForeignOwn) {
        QVERIFY(QDir().mkdir(own));
        QVERIFY(chmod(QFile::encodeName(own).constData(), folder == Folder::OpenOwn ? 0777 : 0700) == 0);
        // Changing ownership needs root, which is why this row is skipped otherwise.
        if (folder == Folder::ForeignOwn)
            QVERIFY(chown(QFile::encodeName(own).constData(), 65534, 65534) == 0);
    } else if (folder == Folder::LinkedOwn) {
        // The link points at runtime, a private folder of ours, yet it must still be refused.
        QVERIFY(QFile::link(runtime, own));
    }

    const QString id = QStringLiteral("lock-folder-%1").arg(int(folder));
    if (used.isEmpty()) {
        // One warning is expected for each of the two peers built below.
        for (int start = 0; start < 2; ++start)
            QTest::ignoreMessage(QtWarningMsg, "No private folder for the single-instance lock; running without the "
                                               "single-instance check");
    }
    LocalPeer first(id);
    QVERIFY(!first.isClient());
    LocalPeer second(id);
    if (used.isEmpty()) {
        // Runs, as every later start does, and leaves nothing in a folder others could reach.
        QVERIFY(first.socketPath().isEmpty());
        QVERIFY(!second.isClient());
        QVERIFY(QDir(own).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
        QVERIFY(QDir(runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
        return;
    }
    // The second start becomes a client only when a lock folder was usable.
    QVERIFY(second.isClient());
    const QString expected = used == "runtime" ? runtime : own;
    QCOMPARE(QFileInfo(first.socketPath()).absolutePath(), expected);
    QVERIFY(QFile::exists(first.socketPath()));
    struct stat st = {};
    // lstat does not follow links, so the folder itself must be a real directory owned by us.
    QVERIFY(lstat(QFile::encodeName(expected).constData(), &st) == 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_uid, geteuid());
    if (used == "own")
        QCOMPARE(int(st.st_mode & 07777), 0700);
}

QTEST_GUILESS_MAIN(TestSingleApp)
#include "tst_singleapp.moc"
