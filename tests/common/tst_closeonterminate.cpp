// SIGTERM as a close request: the window's own close runs (and may refuse), only once an open dialog has gone; a
// request that comes while the window asks is that same request; the signal's previous action is back afterwards.
#include "common/CloseOnTerminate.h"

#include <QCloseEvent>
#include <QDialog>
#include <QTest>

#include <csignal>
#include <functional>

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
    korvane::CloseOnTerminate closer(&window);
    QVERIFY(closer.isActive());
    terminate();
    QTRY_COMPARE(window.asked, 1);
    QCOMPARE(window.isVisible(), !agree);
    // The process goes on either way.
    QTest::qWait(100);
    QCOMPARE(window.asked, 1);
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

QTEST_MAIN(TestCloseOnTerminate)
#include "tst_closeonterminate.moc"
