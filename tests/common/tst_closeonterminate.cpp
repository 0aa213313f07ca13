// SIGTERM as a close request: the window's own close runs (and may refuse, which is told on the descriptor the
// starting program passed), only once an open dialog has gone; a request that comes while the window asks is that
// same request; the signal's previous action is back afterwards. Refusals go only to the socket of the program that
// started this one, taken before the program opens descriptors of its own.
#include "common/CloseOnTerminate.h"
#include "common/CloseRefusal.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Counts its close requests; agrees to close or not, and runs whileAsking in the middle, as a question would.
class AskingWindow : public QWidget
{
public:
    int asked = 0;
    bool agree = true;
    std::function<void()> whileAsking;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++asked;
        if (whileAsking)
            whileAsking();
        if (agree)
            event->accept();
        else
            event->ignore();
    }
};

void terminate()
{
    ::kill(::getpid(), SIGTERM);
}

// A refusal pair as the batch program makes it: its own end, and the program's end named in the environment.
struct RefusalPair {
    int batch = -1;
    int program = -1;

    RefusalPair()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0)
            return;
        batch = fds[0];
        program = fds[1];
        qputenv(korvane::kCloseRefusalFdVariable, QByteArray::number(program));
        // The test plays the starting program: it made the pair.
        korvane::CloseOnTerminate::takeRefusalChannel(::getpid());
    }
    ~RefusalPair()
    {
        qunsetenv(korvane::kCloseRefusalFdVariable);
        // The program's end is the CloseOnTerminate's to close.
        ::close(batch);
    }
    // Bytes told so far; -1 once the program's end is closed.
    int told() const
    {
        char bytes[16];
        const ssize_t n = ::recv(batch, bytes, sizeof bytes, 0);
        return n > 0 ? int(n) : n == 0 ? -1 : 0;
    }
};

} // namespace

class TestCloseOnTerminate : public QObject
{
    Q_OBJECT

private slots:
    void closesThroughTheWindow_data();
    void closesThroughTheWindow();
    void waitsForAnOpenDialog();
    void requestWhileAskingIsTheSame();
    void previousActionIsBack();
    void refusalToldOnlyToTheStarter_data();
    void refusalToldOnlyToTheStarter();
    void startedProgram_data();
    void startedProgram();
};

void TestCloseOnTerminate::closesThroughTheWindow_data()
{
    QTest::addColumn<bool>("agree");
    QTest::newRow("window agrees: closed") << true;
    QTest::newRow("window refuses: stays open") << false;
}

void TestCloseOnTerminate::closesThroughTheWindow()
{
    QFETCH(bool, agree);
    AskingWindow window;
    window.agree = agree;
    window.show();
    const RefusalPair pair;
    QVERIFY(pair.batch >= 0);
    {
        korvane::CloseOnTerminate closer(&window);
        QVERIFY(closer.isActive());
        // Taken: programs started from here inherit neither the variable nor the descriptor.
        QVERIFY(!qEnvironmentVariableIsSet(korvane::kCloseRefusalFdVariable));
        QVERIFY(::fcntl(pair.program, F_GETFD) & FD_CLOEXEC);
        terminate();
        QTRY_COMPARE(window.asked, 1);
        QCOMPARE(window.isVisible(), !agree);
        // The process goes on either way; a refusal is told once, at once.
        QCOMPARE(pair.told(), agree ? 0 : 1);
        QTest::qWait(100);
        QCOMPARE(window.asked, 1);
        QCOMPARE(pair.told(), 0);
    }
    // Closed with the object.
    QCOMPARE(pair.told(), -1);
}

void TestCloseOnTerminate::waitsForAnOpenDialog()
{
    AskingWindow window;
    window.show();
    QDialog dialog(&window);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    korvane::CloseOnTerminate closer(&window);
    terminate();
    // What is typed in the dialog would be lost with the window.
    QTest::qWait(600);
    QCOMPARE(window.asked, 0);
    QVERIFY(window.isVisible());
    dialog.close();
    QTRY_COMPARE(window.asked, 1);
    QVERIFY(!window.isVisible());
}

void TestCloseOnTerminate::requestWhileAskingIsTheSame()
{
    AskingWindow window;
    window.agree = false;
    window.show();
    korvane::CloseOnTerminate closer(&window);
    int requests = 0;
    connect(&closer, &korvane::CloseOnTerminate::requested, this, [&requests] { ++requests; });
    // The question is a modal box; the second request comes while it is up, and the user says no.
    window.whileAsking = [&window, &requests] {
        window.whileAsking = nullptr;
        QDialog question(&window);
        question.setWindowModality(Qt::ApplicationModal);
        question.show();
        terminate();
        QTRY_COMPARE(requests, 2);
        QTest::qWait(300);
    };
    terminate();
    QTRY_COMPARE(requests, 2);
    QTest::qWait(600);
    QCOMPARE(window.asked, 1);
    // Once answered, a new request asks again.
    terminate();
    QTRY_COMPARE(window.asked, 2);
}

void TestCloseOnTerminate::previousActionIsBack()
{
    struct sigaction before;
    QCOMPARE(::sigaction(SIGTERM, nullptr, &before), 0);
    {
        QWidget window;
        korvane::CloseOnTerminate closer(&window);
        struct sigaction during;
        QCOMPARE(::sigaction(SIGTERM, nullptr, &during), 0);
        QVERIFY(during.sa_handler != before.sa_handler);
    }
    struct sigaction after;
    QCOMPARE(::sigaction(SIGTERM, nullptr, &after), 0);
    QVERIFY(after.sa_handler == before.sa_handler);
}

void TestCloseOnTerminate::refusalToldOnlyToTheStarter_data()
{
    QTest::addColumn<bool>("socket"); // or a file
    // A variable left over in a shell names a file, or a socket of the program's own: nothing goes into it, and the
    // close works as ever.
    QTest::newRow("a file") << false;
    QTest::newRow("a socket of the program's own") << true;
}

void TestCloseOnTerminate::refusalToldOnlyToTheStarter()
{
    QFETCH(bool, socket);
    QTemporaryFile file;
    QVERIFY(file.open());
    int pair[2] = {-1, -1};
    if (socket)
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair), 0);
    const int fd = socket ? pair[1] : ::dup(file.handle());
    QVERIFY(fd > STDERR_FILENO);
    qputenv(korvane::kCloseRefusalFdVariable, QByteArray::number(fd));
    AskingWindow window;
    window.agree = false;
    window.show();
    {
        korvane::CloseOnTerminate closer(&window);
        QVERIFY(!qEnvironmentVariableIsSet(korvane::kCloseRefusalFdVariable));
        terminate();
        QTRY_COMPARE(window.asked, 1);
        QVERIFY(window.isVisible());
        terminate();
        QTRY_COMPARE(window.asked, 2);
    }
    QCOMPARE(QFileInfo(file.fileName()).size(), 0);
    if (socket) {
        char byte;
        QCOMPARE(::recv(pair[0], &byte, 1, 0), ssize_t(-1));
        QCOMPARE(errno, EAGAIN);
        ::close(pair[0]);
    }
    QVERIFY(::fcntl(fd, F_GETFD) >= 0); // not the object's to close
    ::close(fd);
}

void TestCloseOnTerminate::startedProgram_data()
{
    QTest::addColumn<bool>("ownSocket"); // the variable names a socket of the program's own, or the starter's
    QTest::newRow("the starter's socket: the refusal is told") << false;
    QTest::newRow("a socket of its own: nothing is written, the next request still asks") << true;
}

void TestCloseOnTerminate::startedProgram()
{
    QFETCH(bool, ownSocket);
    int pair[2] = {-1, -1};
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair), 0);
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QLatin1String(korvane::kCloseRefusalFdVariable));
    if (!ownSocket) {
        // Inherited by the program, as the batch program hands it over.
        QCOMPARE(::fcntl(pair[1], F_SETFD, 0), 0);
        environment.insert(QLatin1String(korvane::kCloseRefusalFdVariable), QString::number(pair[1]));
    }
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/refusal_probe"),
                ownSocket ? QStringList{QStringLiteral("--own-socket")} : QStringList());
    QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
    ::close(pair[1]);
    QByteArray output;
    const auto saw = [&probe, &output](const QByteArray &line) {
        return QTest::qWaitFor(
            [&] {
                output += probe.readAllStandardOutput();
                return output.contains(line + '\n');
            },
            30000);
    };
    QVERIFY2(saw("ready"), output.constData());
    probe.terminate();
    QVERIFY2(saw("asked 1"), output.constData());
    if (!ownSocket) {
        char bytes[4];
        ssize_t told = -1;
        QVERIFY(QTest::qWaitFor([&] { return (told = ::recv(pair[0], bytes, sizeof bytes, 0)) >= 0; }));
        QCOMPARE(told, ssize_t(1));
        QCOMPARE(bytes[0], 'r');
    }
    probe.terminate();
    QVERIFY2(saw("asked 2"), output.constData());
    // Its end may have been seen while waiting for the line.
    QVERIFY(probe.state() == QProcess::NotRunning || probe.waitForFinished(30000));
    output += probe.readAllStandardOutput();
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    if (ownSocket)
        QVERIFY2(output.endsWith("own socket: 0\n"), output.constData());
    ::close(pair[0]);
}

QTEST_MAIN(TestCloseOnTerminate)
#include "tst_closeonterminate.moc"
