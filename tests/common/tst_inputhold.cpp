// Input given while a hold exists, posted to a window as the window system hands it over: clicks, double clicks, key
// presses and wheel turns reach no control, also when the hold lets events through or ends; the same input without
// a hold does; a release of a button held when the hold began still arrives; a box asked during a hold is answered,
// a wait window is not; a hold made on another thread does nothing.
#include "common/InputHold.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <thread>

namespace {

// A window with one button, its clicks and wheel turns counted.
struct Window : QWidget {
    QPushButton *button = new QPushButton(QStringLiteral("Save"), this);
    int clicks = 0;
    int wheels = 0;

    Window()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
        button->installEventFilter(this);
        resize(200, 100);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel)
            ++wheels;
        return QWidget::eventFilter(watched, event);
    }

    bool showActive()
    {
        show();
        QApplication::setActiveWindow(this);
        if (!QTest::qWaitForWindowActive(this))
            return false;
        button->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([this] { return button->hasFocus(); });
    }

    QPoint buttonCentre() const { return button->mapTo(const_cast<Window *>(this), button->rect().center()); }
};

void postMouse(QWidget *window, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QCoreApplication::postEvent(window->windowHandle(), new QMouseEvent(type, at, at, window->mapToGlobal(at), button,
                                                                        buttons, Qt::NoModifier));
}

void postInput(Window *window, const QString &input)
{
    const QPoint at = window->buttonCentre();
    if (input == "click" || input == "double click") {
        postMouse(window, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        postMouse(window, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    if (input == "double click") {
        postMouse(window, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        postMouse(window, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    if (input == "space") {
        QWindow *handle = window->windowHandle();
        QCoreApplication::postEvent(handle, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
        QCoreApplication::postEvent(handle, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
    }
    if (input == "wheel")
        QCoreApplication::postEvent(window->windowHandle(),
                                    new QWheelEvent(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                                                    Qt::NoModifier, Qt::NoScrollPhase, false));
}

} // namespace

class TestInputHold : public QObject
{
    Q_OBJECT

private slots:
    void inputDuringAHold_data();
    void inputDuringAHold();
    void releaseOfAHeldButtonArrives();
    void boxAskedDuringAHoldIsAnswered();
    void waitWindowTakesNothing();
    void otherThreadHoldsNothing();
};

void TestInputHold::inputDuringAHold_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("held");
    for (const char *input : {"click", "double click", "space", "wheel"}) {
        QTest::addRow("%s during a hold", input) << input << true;
        QTest::addRow("%s without one", input) << input << false;
    }
}

void TestInputHold::inputDuringAHold()
{
    QFETCH(QString, input);
    QFETCH(bool, held);
    Window window;
    QVERIFY(window.showActive());
    if (held) {
        korvane::InputHold hold;
        QVERIFY(korvane::InputHold::active());
        postInput(&window, input);
        // Let through while the hold exists (as a wait's progress dialog does): dropped all the same.
        QCoreApplication::processEvents();
    }
    QVERIFY(!korvane::InputHold::active());
    if (!held)
        postInput(&window, input);
    QCoreApplication::processEvents();
    const int reached = input == "wheel" ? window.wheels : window.clicks;
    QVERIFY2(held ? reached == 0 : reached > 0, qPrintable(QString::number(reached)));
}

void TestInputHold::releaseOfAHeldButtonArrives()
{
    // A button pressed before a command blocks is released meanwhile (a PTZ direction that stops on release).
    Window window;
    QVERIFY(window.showActive());
    const QPoint at = window.buttonCentre();
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(window.button->isDown());
    {
        korvane::InputHold hold;
        postMouse(&window, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        // A click that follows it belongs to the blocked time: dropped, its release too.
        postMouse(&window, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        postMouse(&window, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    QCoreApplication::processEvents();
    QCOMPARE(window.clicks, 1);
    QVERIFY(!window.button->isDown());
}

void TestInputHold::boxAskedDuringAHoldIsAnswered()
{
    Window window;
    QVERIFY(window.showActive());
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    {
        korvane::InputHold hold;
        // The user clicks No in the box, through its window.
        QTimer::singleShot(50, &window, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QAbstractButton *no = box->button(QMessageBox::No);
            const QPoint at = no->mapTo(box, no->rect().center());
            postMouse(box, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            postMouse(box, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        });
        // Never left waiting, whatever happens to the click.
        QTimer::singleShot(5000, &window, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        answer = QMessageBox::question(&window, QStringLiteral("Close"), QStringLiteral("Close the window?"),
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    }
    QCOMPARE(answer, QMessageBox::No);
    QCOMPARE(window.clicks, 0);
}

void TestInputHold::waitWindowTakesNothing()
{
    Window window;
    QVERIFY(window.showActive());
    korvane::InputHold hold;
    QProgressDialog wait(QStringLiteral("Waiting"), QStringLiteral("Cancel"), 0, 0, &window);
    wait.setWindowModality(Qt::WindowModal);
    korvane::InputHold::markWaitWindow(&wait);
    wait.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wait));
    auto *cancel = wait.findChild<QPushButton *>();
    QVERIFY(cancel);
    const QPoint at = cancel->mapTo(&wait, cancel->rect().center());
    postMouse(&wait, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    postMouse(&wait, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    QVERIFY(!wait.wasCanceled());
}

void TestInputHold::otherThreadHoldsNothing()
{
    std::thread other([] { korvane::InputHold hold; });
    other.join();
    QVERIFY(!korvane::InputHold::active());
    Window window;
    QVERIFY(window.showActive());
    postInput(&window, QStringLiteral("click"));
    QCoreApplication::processEvents();
    QCOMPARE(window.clicks, 1);
}

QTEST_MAIN(TestInputHold)
#include "tst_inputhold.moc"
