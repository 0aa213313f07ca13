// Input given while a hold exists, posted to a window as the window system hands it over: clicks, double clicks, key
// presses and wheel turns reach no control, also when the hold lets events through or ends; the same input without
// a hold does; a release of a button held when the hold began still arrives, and so does the end or cancel of a touch
// begun then, while a touch begun during a hold arrives not at all; a box asked during a hold is answered,
// a wait window is not; a hold made on another thread does nothing.
#include "common/InputHold.h"
#include "touch_input.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>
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
    void dragBegunBeforeEnds_data();
    void dragBegunBeforeEnds();
    void touchBegunBeforeEnds_data();
    void touchBegunBeforeEnds();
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
    QTRY_COMPARE(window.clicks, 1);
    QVERIFY(!window.button->isDown());
}

void TestInputHold::dragBegunBeforeEnds_data()
{
    QTest::addColumn<int>("holds");      // made one after the other by the handler of the slider's press
    QTest::addColumn<int>("releasedIn"); // the hold during which the drag ends; 0: after the handler
    QTest::addColumn<int>("dragged");    // pixels to the right before the release
    QTest::addColumn<int>("waitIn");     // the hold that shows a wait window over the window, as a long wait does

    QTest::newRow("released during the press's hold") << 1 << 1 << 0 << 0;
    QTest::newRow("dragged and released during it") << 1 << 1 << 40 << 0;
    QTest::newRow("released during a later hold of the press") << 2 << 2 << 40 << 0;
    QTest::newRow("released during the first of two holds") << 2 << 1 << 40 << 0;
    QTest::newRow("released after the holds") << 1 << 0 << 40 << 0;
    // The window that the wait window blocks gets none of the input given meanwhile.
    QTest::newRow("dragged and released while a wait window shows") << 1 << 1 << 40 << 1;
    QTest::newRow("held through a wait window, released after") << 1 << 0 << 40 << 1;
    QTest::newRow("released in the first hold, a wait window in the second") << 2 << 1 << 40 << 2;
}

void TestInputHold::dragBegunBeforeEnds()
{
    QFETCH(int, holds);
    QFETCH(int, releasedIn);
    QFETCH(int, dragged);
    QFETCH(int, waitIn);

    QWidget window;
    auto *slider = new QSlider(Qt::Horizontal, &window);
    slider->setRange(0, 100);
    slider->setValue(50);
    slider->setGeometry(10, 10, 300, 30);
    window.resize(320, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow *handle = window.windowHandle();
    const QPoint from = slider->geometry().center();
    const QPoint to = from + QPoint(dragged, 0);
    ulong timestamp = 0;
    // As the window system hands the events over: now, or queued until the GUI thread takes them in.
    const auto mouse = [&](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons, bool queued) {
        timestamp += 1000;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        if (queued)
            QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                handle, timestamp, at, handle->mapToGlobal(at), buttons, button, type);
        else
            QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
                handle, timestamp, at, handle->mapToGlobal(at), buttons, button, type);
    };
    const auto letGo = [&](bool queued) {
        if (dragged)
            mouse(QEvent::MouseMove, to, Qt::LeftButton, queued);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, queued);
    };

    QStringList seen;
    connect(slider, &QSlider::sliderPressed, &window, [&] {
        seen << "press handled";
        for (int i = 1; i <= holds; ++i) {
            korvane::InputHold hold;
            std::unique_ptr<QProgressDialog> wait;
            if (i == waitIn) {
                wait = std::make_unique<QProgressDialog>(QStringLiteral("Waiting"), QString(), 0, 0, &window);
                wait->setWindowModality(Qt::WindowModal);
                korvane::InputHold::markWaitWindow(wait.get());
                wait->show();
                QVERIFY(QTest::qWaitForWindowExposed(wait.get()));
            }
            if (i == releasedIn) {
                letGo(true);
                QCursor::setPos(handle->mapToGlobal(to));
            }
            // As the wait's progress dialog lets events through.
            QCoreApplication::processEvents();
        }
        seen << "press handler returned";
    });
    connect(slider, &QSlider::sliderReleased, &window, [&] { seen << "released"; });

    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, false);
    if (releasedIn == 0)
        letGo(false);
    QTRY_VERIFY(!slider->isSliderDown());
    QCOMPARE(seen, (QStringList{"press handled", "press handler returned", "released"}));
    if (dragged)
        QVERIFY2(slider->value() > 55, qPrintable(QString::number(slider->value())));
    else
        QCOMPARE(slider->value(), 50);
}

void TestInputHold::touchBegunBeforeEnds_data()
{
    QTest::addColumn<bool>("accepted"); // the widget takes touches itself, or they come to it as the mouse's
    QTest::addColumn<QString>("end");   // "lifted", "cancelled": during the hold of the touch's handler

    for (bool accepted : {true, false}) {
        for (const char *end : {"lifted", "cancelled"})
            QTest::addRow("%s, %s during the hold", accepted ? "touch widget" : "mouse widget", end) << accepted << end;
    }
}

// A finger on a widget whose handler of the touch holds: the touch's end or cancel, given meanwhile, reaches the
// widget after the handler; a touch begun during a hold reaches it not at all, and the next one does again.
void TestInputHold::touchBegunBeforeEnds()
{
    QFETCH(bool, accepted);
    QFETCH(QString, end);

    struct Pad : QWidget {
        QStringList seen;
        bool holds = true;
        std::function<void()> duringHold;

        bool event(QEvent *event) override
        {
            const QEvent::Type type = event->type();
            const bool begins = type == QEvent::TouchBegin || type == QEvent::MouseButtonPress;
            // A widget that takes no touches is told of a cancel all the same: its mouse's release ends the press.
            const bool touches = testAttribute(Qt::WA_AcceptTouchEvents);
            if (touches && (type == QEvent::TouchBegin || type == QEvent::TouchEnd || type == QEvent::TouchCancel))
                seen << QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(type));
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
                seen << (type == QEvent::MouseButtonPress ? "press" : "release");
            if (begins && holds) {
                korvane::InputHold hold;
                if (duringHold)
                    duringHold();
                QCoreApplication::processEvents();
                seen << "handler returned";
            }
            if (type >= QEvent::TouchBegin && type <= QEvent::TouchEnd) {
                event->accept();
                return true;
            }
            return QWidget::event(event);
        }
    } pad;
    pad.setAttribute(Qt::WA_AcceptTouchEvents, accepted);
    pad.resize(200, 100);
    pad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pad));
    QWindow *handle = pad.windowHandle();
    ulong timestamp = 0;
    const auto touch = [&](Qt::TouchPointState state, bool queued) {
        timestamp += 1000;
        sendTouch(handle, timestamp, state, handle->mapToGlobal(QPoint(100, 50)), queued);
    };
    const auto cancel = [&](bool queued) {
        timestamp += 1000;
        sendTouchCancel(handle, timestamp, queued);
    };
    const QString begun = accepted ? "TouchBegin" : "press";
    const QString ended = accepted ? (end == "lifted" ? "TouchEnd" : "TouchCancel") : "release";

    pad.duringHold = [&] {
        if (end == "lifted")
            touch(Qt::TouchPointReleased, true);
        else
            cancel(true);
    };
    touch(Qt::TouchPointPressed, false);
    QTRY_COMPARE(pad.seen, (QStringList{begun, "handler returned", ended}));

    // Begun and ended while a hold exists: nothing of it arrives.
    pad.seen.clear();
    pad.holds = false;
    {
        korvane::InputHold hold;
        touch(Qt::TouchPointPressed, true);
        touch(Qt::TouchPointReleased, true);
    }
    QTest::qWait(50);
    QCOMPARE(pad.seen, QStringList());
    touch(Qt::TouchPointPressed, false);
    touch(Qt::TouchPointReleased, false);
    QTRY_COMPARE(pad.seen, (QStringList{begun, accepted ? "TouchEnd" : "release"}));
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
