// Starting the other programs: refusal of missing ones, exit reports only for normal exits, release of ended
// process objects, refused closes told when the launcher asked. Opening an address with a stand-in xdg-open on PATH:
// its exit status is reported, a missing helper is refused, and a helper still running outlives the launcher.
#include "ProgramLauncher.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/types.h>

namespace {

// Puts a shell script named xdg-open into dir and dir first on PATH, until the guard goes; without a script, dir
// alone is the PATH, so that no helper is found.
auto helperOnPath(const QTemporaryDir &dir, const QByteArray &script)
{
    // The caller's PATH is saved here and captured by value in the returned guard, which puts it
    // back when the guard is destroyed; callers keep the guard in a named variable such as
    // restore, so the change lasts for the rest of the test.
    const QByteArray path = qgetenv("PATH");
    QByteArray searched = QFile::encodeName(dir.path());
    if (!script.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("xdg-open")));
        if (file.open(QIODevice::WriteOnly)) {
            // The shebang line is added here, so each test passes only the shell commands.
            file.write("#!/bin/sh\n" + script);
            file.close();
            // Only the owner's bits are set, and execute among them, so that a search of PATH by
            // name can accept the file as a program.
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        searched += ':' + path;
    }
    // qputenv changes this process's own environment, which later PATH searches here and children
    // started without an environment of their own both see.
    qputenv("PATH", searched);
    return qScopeGuard([path] { qputenv("PATH", path); });
}

} // namespace

class TestProgramLauncher : public QObject
{
    Q_OBJECT

private slots:
    void refusesWhatCannotRun_data();
    void refusesWhatCannotRun();
    void reportsOnlyNormalExits_data();
    void reportsOnlyNormalExits();
    void endingChildrenAtDestruction();
    void refusedCloseToldWhenAsked();
    void openUrlReportsTheHelper_data();
    void openUrlReportsTheHelper();
    void openUrlWithoutHelper();
    void openUrlOnceWhileTheHelperRuns();
    void helperOutlivesTheLauncher();
};

void TestProgramLauncher::refusesWhatCannotRun_data()
{
    QTest::addColumn<QString>("name");
    // When content is empty the row writes no file at all, so the path names nothing.
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<int>("permissions");
    QTest::addColumn<QString>("reason");

    // Read and write for the owner, with no execute bit.
    const int readable = int(QFile::ReadOwner | QFile::WriteOwner);
    QTest::newRow("missing program") << "Fenwarp" << QByteArray() << readable << "does not exist";
    QTest::newRow("empty path") << "" << QByteArray() << readable << "does not exist";
    // The file exists and starts with a shebang, but its mode lacks the execute bit.
    QTest::newRow("not executable") << "Orlvue" << QByteArray("#!/bin/sh\n") << readable
                                    << "is not an executable program";
    // The execute bit is set, but the content is neither a binary nor a script with a shebang, so
    // the launcher only fails when it actually tries to start the program.
    QTest::newRow("executable that cannot be run")
        << "Tamsel" << QByteArray("not a program") << (readable | int(QFile::ExeOwner)) << "could not be started";
}

void TestProgramLauncher::refusesWhatCannotRun()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, permissions);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // dir.filePath("") would name the directory itself, so an empty name is mapped to an empty
    // QString instead.
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(file.setPermissions(QFile::Permissions(permissions)));
    }
    ProgramLauncher launcher;
    QString error;
    bool reported = false;
    // A refused start returns false at once, fills error, and must never call the exit handler.
    QVERIFY(!launcher.start(path, {QStringLiteral("-i"), QStringLiteral("192.0.2.10")}, &error,
                            [&reported](int) { reported = true; }));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The empty-path row has no path to find in the message.
    if (!path.isEmpty())
        QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(launcher.running(), 0);
    // A refused start leaves no QProcess behind among the launcher's children.
    QVERIFY(launcher.findChildren<QProcess *>().isEmpty());
    QVERIFY(!reported);
}

void TestProgramLauncher::reportsOnlyNormalExits_data()
{
    QTest::addColumn<QString>("script");
    // -1 marks rows where the handler must not be called at all.
    QTest::addColumn<int>("expected"); // -1: no report

    QTest::newRow("exit 0") << "exit 0" << 0;
    QTest::newRow("exit 13") << "exit 13" << 13;
    // $$ is the shell's own pid, so the shell ends by a signal rather than by exiting; no exit
    // code is reported for such an ending.
    QTest::newRow("killed by a signal") << "kill -KILL $$" << -1;
    QTest::newRow("ended by SIGTERM") << "kill -TERM $$" << -1;
}

void TestProgramLauncher::reportsOnlyNormalExits()
{
    QFETCH(QString, script);
    QFETCH(int, expected);

    ProgramLauncher launcher;
    QString error;
    QList<int> reports;
    QVERIFY2(launcher.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, &error,
                            [&reports](int code) { reports.append(code); }),
             qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(launcher.running(), 0, 30000);
    // The ended process object goes away.
    QTRY_VERIFY_WITH_TIMEOUT(launcher.findChildren<QProcess *>().isEmpty(), 30000);
    // A normal exit gives exactly one report carrying its code; an ending by signal gives none.
    QCOMPARE(reports, expected < 0 ? QList<int>() : QList<int>{expected});
}

void TestProgramLauncher::endingChildrenAtDestruction()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The script writes ready once its trap is in place, and the trap writes marker when SIGTERM
    // arrives.
    const QString ready = dir.filePath("ready");
    const QString marker = dir.filePath("ended");
    bool reported = false;
    {
        // The launcher lives in an inner scope, so its destructor runs at the closing brace while
        // the shell is still looping.
        ProgramLauncher launcher;
        QString error;
        // Writes the marker when asked to end; would otherwise run for a minute.
        QVERIFY2(launcher.start(
                     QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"), QStringLiteral("trap 'echo > \"%1\"; exit 0' TERM; echo > \"%2\"; i=0; "
                                                           "while [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done")
                                                .arg(marker, ready)},
                     &error, [&reported](int) { reported = true; }),
                 qPrintable(error));
        QCOMPARE(launcher.running(), 1);
        // The shell has its trap in place.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), 10000);
    }
    // Although the trap exits with status 0, a process ended by the launcher's destruction yields
    // no exit report.
    QVERIFY(!reported);
    // The marker appears only if the shell's TERM trap ran, which shows the shell was asked to end
    // with SIGTERM; a SIGKILL would skip the trap.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
}

// A program that keeps its window open at each SIGTERM, and says so on the descriptor named in its environment.
void TestProgramLauncher::refusedCloseToldWhenAsked()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ready = dir.filePath("ready");
    const QString release = dir.filePath("release");
    // Declared after dir, so the launcher is destroyed before the temporary directory is removed.
    ProgramLauncher launcher;
    QStringList refused;
    connect(&launcher, &ProgramLauncher::closeRefused, this,
            [&refused](const QString &program) { refused << program; });
    int ended = 0;
    connect(&launcher, &ProgramLauncher::allEnded, this, [&ended] { ++ended; });
    QString error;
    // The trap only writes "r" to the descriptor named in the environment and does not exit, so
    // after each SIGTERM the loop goes on until the release file exists.
    QVERIFY2(launcher.start(QStringLiteral("/bin/bash"),
                            {QStringLiteral("-c"),
                             QStringLiteral("trap 'printf r >&\"$KORVANE_CLOSE_REFUSAL_FD\"' TERM; echo > \"%1\"; "
                                            "while [ ! -e \"%2\" ]; do sleep 0.05; done")
                                 .arg(ready, release)},
                            &error),
             qPrintable(error));
    // Before ready exists the trap may not be set yet, and a SIGTERM would simply end the shell.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), 10000);
    // The launcher's only QProcess child is the bash started above.
    auto *process = launcher.findChild<QProcess *>();
    QVERIFY(process);

    // A close request that the launcher did not make is not its to report.
    QVERIFY(::kill(pid_t(process->processId()), SIGTERM) == 0);
    // The half-second wait gives a wrong report time to arrive before the empty list is checked.
    QTest::qWait(500);
    QCOMPARE(refused, QStringList());
    // Now the request comes from the launcher, so the "r" the trap writes is reported, named by
    // the program's file name, "bash".
    launcher.askToEnd();
    QTRY_COMPARE_WITH_TIMEOUT(refused, QStringList{QStringLiteral("bash")}, 10000);
    // Once per request.
    QTest::qWait(500);
    QCOMPARE(refused.size(), 1);
    // A second request gives a second report; each request is told on its own.
    launcher.askToEnd();
    QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 2, 10000);
    // Refusals leave the process counted as running, and allEnded stays silent.
    QCOMPARE(launcher.running(), 1);
    QCOMPARE(ended, 0);

    // Creating the release file ends the loop, so bash exits normally: allEnded fires once and no
    // further refusal comes.
    QFile(release).open(QIODevice::WriteOnly);
    QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 10000);
    QCOMPARE(refused.size(), 2);
}

void TestProgramLauncher::openUrlReportsTheHelper_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("browser opened") << 0;
    QTest::newRow("no browser: status 3") << 3;
}

void TestProgramLauncher::openUrlReportsTheHelper()
{
    QFETCH(int, status);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString arguments = dir.filePath(QStringLiteral("arguments"));
    const auto restore =
        helperOnPath(dir, QStringLiteral("printf '%s|' \"$@\" > '%1'; exit %2\n").arg(arguments).arg(status).toUtf8());
    ProgramLauncher launcher;
    QString error;
    QList<int> reports;
    QVERIFY2(launcher.openUrl(QUrl(QStringLiteral("http://192.0.2.10")), &error,
                              [&reports](int code) { reports.append(code); }),
             qPrintable(error));
    // The helper's exit status reaches the handler even when it is not 0, as with 3.
    QTRY_COMPARE_WITH_TIMEOUT(reports, QList<int>{status}, 30000);
    QFile file(arguments);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Exactly one argument, the URL as given, followed by the script's "|".
    QCOMPARE(file.readAll(), QByteArray("http://192.0.2.10|"));
}

void TestProgramLauncher::openUrlWithoutHelper()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // No script: PATH holds only the empty directory, so no xdg-open can be found.
    const auto restore = helperOnPath(dir, QByteArray());
    ProgramLauncher launcher;
    QString error;
    bool reported = false;
    // With no helper the call fails at once, its error names xdg-open, and no report follows.
    QVERIFY(
        !launcher.openUrl(QUrl(QStringLiteral("http://192.0.2.10")), &error, [&reported](int) { reported = true; }));
    QVERIFY2(error.contains(QLatin1String("xdg-open")), qPrintable(error));
    QCOMPARE(launcher.running(), 0);
    QVERIFY(!reported);
}

void TestProgramLauncher::openUrlOnceWhileTheHelperRuns()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString starts = dir.filePath(QStringLiteral("starts"));
    const QString go = dir.filePath(QStringLiteral("go"));
    // Notes each start, then stays until told to go, as a helper waiting for its browser does.
    const auto restore =
        helperOnPath(dir, QStringLiteral("echo \"$1\" >> '%1'; i=0; while [ ! -e '%2' ] && [ $i -lt 600 ]; "
                                         "do sleep 0.05; i=$((i+1)); done\n")
                              .arg(starts, go)
                              .toUtf8());
    // Returns one line per helper start; the list is empty while the file does not exist yet.
    const auto startsSeen = [&starts] {
        QFile file(starts);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    };
    const QUrl camera(QStringLiteral("http://192.0.2.10"));
    const QUrl other(QStringLiteral("http://192.0.2.11"));
    ProgramLauncher launcher;
    QString error;
    QList<int> reports;
    const auto report = [&reports](int code) { reports.append(code); };
    QVERIFY(!launcher.isOpening(camera));
    for (int click = 0; click < 4; ++click)
        QVERIFY2(launcher.openUrl(camera, &error, report), qPrintable(error));
    QVERIFY(launcher.isOpening(camera));
    QVERIFY(!launcher.isOpening(other));
    // Another address gets a helper of its own.
    QVERIFY2(launcher.openUrl(other, &error, report), qPrintable(error));
    // Two starts in all: one for camera despite four clicks, and one for other.
    QTRY_COMPARE_WITH_TIMEOUT(startsSeen().size(), 2, 10000);
    QCOMPARE(launcher.running(), 2);

    // The go file releases both waiting helpers; each would otherwise give up after 600 rounds of
    // 0.05 s, about 30 s.
    QFile(go).open(QIODevice::WriteOnly);
    QTRY_COMPARE_WITH_TIMEOUT(launcher.running(), 0, 30000);
    // One report per helper, not per click: the three repeated clicks on camera add none.
    QCOMPARE(reports, (QList<int>{0, 0}));
    QStringList seen = startsSeen();
    // The two helpers append to starts concurrently, so the order of their lines is not fixed.
    seen.sort(); // the two helpers ran side by side
    QCOMPARE(seen, (QStringList{"http://192.0.2.10", "http://192.0.2.11"}));
    // Once the helper has ended, the address opens again.
    QVERIFY(!launcher.isOpening(camera));
    // A new click on camera starts a third helper and, once it ends, a third report follows.
    QVERIFY2(launcher.openUrl(camera, &error, report), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(startsSeen().size(), 3, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 3, 30000);
}

// The helper may wait for the browser that it started; the launcher's end must not take the browser along.
void TestProgramLauncher::helperOutlivesTheLauncher()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString started = dir.filePath(QStringLiteral("started"));
    const QString go = dir.filePath(QStringLiteral("go"));
    const QString ended = dir.filePath(QStringLiteral("ended"));
    const auto restore = helperOnPath(dir, QStringLiteral("echo > '%1'; i=0; while [ ! -e '%2' ] && [ $i -lt 600 ]; "
                                                          "do sleep 0.05; i=$((i+1)); done; echo > '%3'\n")
                                               .arg(started, go, ended)
                                               .toUtf8());
    {
        ProgramLauncher launcher;
        QString error;
        // An empty ExitHandler: no report is wanted here.
        QVERIFY2(launcher.openUrl(QUrl(QStringLiteral("http://192.0.2.10")), &error, ProgramLauncher::ExitHandler()),
                 qPrintable(error));
        // Waiting for started ensures the helper is running before the launcher is destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 10000);
    }
    // go is created only after the launcher has been destroyed, so ended can appear only if its
    // destruction left the helper running, unlike the program in endingChildrenAtDestruction.
    QFile(go).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ended), 10000);
}

QTEST_GUILESS_MAIN(TestProgramLauncher)
#include "tst_programlauncher.moc"
