// SIGTERM as a close request: the window's own close runs (and may refuse, which is told on the descriptor the
// starting program passed), only once an open dialog has gone; a request that comes while the window asks is that
// same request; the signal's previous action is back afterwards.
#include "common/CloseOnTerminate.h"
#include "common/CloseRefusal.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTest>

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
    void refusalToldOnlyToASocket();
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

void TestCloseOnTerminate::refusalToldOnlyToASocket()
{
    // A variable left over in a shell names a file: nothing goes into it, and the close works as ever.
    QTemporaryFile file;
    QVERIFY(file.open());
    const int fd = ::dup(file.handle());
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
    }
    QCOMPARE(QFileInfo(file.fileName()).size(), 0);
    QVERIFY(::fcntl(fd, F_GETFD) >= 0); // not the object's to close
    ::close(fd);
}

QTEST_MAIN(TestCloseOnTerminate)
#include "tst_closeonterminate.moc"
