// The waiting helper under a test time scale: the wait lasts at least its scaled time, short waits make no steps,
// waits of more than a moment show the window-modal progress dialog that cannot be cancelled, and the wait cursors
// stack. Nested in a load that has lasted more than a moment, a helper shows the load's text before its call blocks.
#include "session/WaitFor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

const double kScale = 0.1;

Qt::CursorShape overrideShape()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// What the visible progress dialog looked like, sampled while wait() processes events.
struct DialogSeen {
    bool shown = false;
    Qt::WindowModality modality = Qt::NonModal;
    QString label;
    int maximum = -1;
    bool cancelButton = true;
    QWidget *parent = nullptr;
};

} // namespace

class TestWaitFor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void duration_data();
    void duration();
    void longWaitShowsDialog_data();
    void longWaitShowsDialog();
    void loadSaysWhyAfterAMoment_data();
    void loadSaysWhyAfterAMoment();
    void cursorStack();
};

void TestWaitFor::initTestCase()
{
    WaitFor::setTimeScale(kScale);
    QApplication::setApplicationName(QStringLiteral("Fenwarp"));
}

void TestWaitFor::duration_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("no step") << 9;
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
    QTest::newRow("cover detection save") << 1000;
    QTest::newRow("image settings save") << 3000;
}

void TestWaitFor::duration()
{
    QFETCH(int, ms);
    QWidget window;
    WaitFor waitFor(QStringLiteral("正在配置遮挡侦测参数，请等待..."), &window);
    QElapsedTimer timer;
    timer.start();
    waitFor.wait(ms);
    const qint64 steps = ms / 10;
    QVERIFY2(timer.elapsed() >= qint64(steps * 10 * kScale) - 1, qPrintable(QString::number(timer.elapsed())));
    if (steps <= 0)
        QVERIFY(timer.elapsed() < 5000);
    QVERIFY(window.findChildren<QProgressDialog *>().isEmpty()); // destroyed when the wait ends
}

void TestWaitFor::longWaitShowsDialog_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("JT/T 808 save") << 15000;
    QTest::newRow("cover detection save") << 1000;
}

void TestWaitFor::longWaitShowsDialog()
{
    QFETCH(int, ms);
    QWidget window;
    window.show();
    DialogSeen seen;
    QTimer probe;
    probe.setInterval(5);
    connect(&probe, &QTimer::timeout, [&] {
        QProgressDialog *dialog = window.findChild<QProgressDialog *>();
        if (!dialog || !dialog->isVisible() || seen.shown)
            return;
        seen.shown = true;
        seen.modality = dialog->windowModality();
        seen.label = dialog->labelText();
        seen.maximum = dialog->maximum();
        const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        seen.cancelButton = std::any_of(buttons.begin(), buttons.end(), [](QPushButton *b) { return b->isVisible(); });
        seen.parent = dialog->parentWidget();
    });
    probe.start();
    {
        WaitFor waitFor(QStringLiteral("JT/T 808"), &window);
        waitFor.wait(ms);
    }
    QVERIFY(seen.shown);
    QCOMPARE(seen.modality, Qt::WindowModal);
    QCOMPARE(seen.label, QStringLiteral("JT/T 808"));
    QCOMPARE(seen.maximum, ms / 10);
    QVERIFY(!seen.cancelButton);
    QCOMPARE(seen.parent, &window);
}

void TestWaitFor::loadSaysWhyAfterAMoment_data()
{
    QTest::addColumn<int>("blockedMs"); // how long the load's first call blocked
    QTest::addColumn<bool>("shown");
    QTest::newRow("a quick camera") << 20 << false;
    QTest::newRow("a slow camera") << 700 << true;
}

void TestWaitFor::loadSaysWhyAfterAMoment()
{
    QFETCH(int, blockedMs);
    QFETCH(bool, shown);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList seen;
    {
        WaitFor load(WaitFor::readingText(), &window);
        {
            WaitFor first(QString(), nullptr);
        }                                   // the first read
        QThread::msleep(blockedMs);         // unscaled: the camera's time, not a wait's
        WaitFor second(QString(), nullptr); // the next read, before its call blocks
        for (const QProgressDialog *note : window.findChildren<QProgressDialog *>())
            if (note->isVisible())
                seen.append(note->labelText());
        QCOMPARE(QApplication::activeModalWidget() != nullptr, shown);
    }
    QCOMPARE(seen, shown ? QStringList{QStringLiteral("正在读取IPC参数，请稍候...")} : QStringList());
    QVERIFY(window.findChildren<QProgressDialog *>().isEmpty()); // gone with the load
}

void TestWaitFor::cursorStack()
{
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    {
        WaitFor outer(QStringLiteral("outer"), nullptr);
        QCOMPARE(overrideShape(), Qt::WaitCursor);
        QApplication::setOverrideCursor(Qt::CrossCursor); // a page's own cursor between the two
        {
            WaitFor inner(QStringLiteral("inner"), nullptr);
            QCOMPARE(overrideShape(), Qt::WaitCursor);
            inner.wait(100);
            QCOMPARE(overrideShape(), Qt::WaitCursor); // kept during and after the wait until destruction
        }
        QCOMPARE(overrideShape(), Qt::CrossCursor);
        QApplication::restoreOverrideCursor();
        QCOMPARE(overrideShape(), Qt::WaitCursor);
    }
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestWaitFor)
#include "tst_waitfor.moc"
