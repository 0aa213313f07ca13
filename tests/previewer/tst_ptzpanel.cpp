// The PTZ panel as the user drives it, on a virtual display on Qt Quick's software backend: each button sends its
// message with the exact JSON text, the preset box follows Add, Remove and the list the program hands in, and the
// visualizer unit passes only a usable preset-list reply on to the panel. In the unit, behind commands that block as
// a slow camera's do, every press ends with one stop after its move, whenever and however it ends: released, left for
// another program's window, its grab taken, touched and lifted, its touch cancelled, the window minimised, hidden or
// closed, the panel hidden, the unit gone; then the panel is at rest, and the next click lands where it is made. A
// preset button held while its window goes is given up: nothing is sent, and the next click sends once; the speed
// slider dragged across it keeps what it shows.
#include "VisualizerUnit.h"
#include "common/LostRelease.h"
#include "preset_values.h"
#include "touch_input.h"
#include "window_manager.h"

#include <QQuickItem>
#include <QQuickView>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

static void initPanelResources()
{
    Q_INIT_RESOURCE(panel);
}

namespace {

QVariantList numbers(std::initializer_list<int> values)
{
    QVariantList list;
    for (int v : values)
        list.append(v);
    return list;
}

void setPresets(QObject *model, const QVariantList &list)
{
    QVERIFY(QMetaObject::invokeMethod(model, "setPresetList", Q_ARG(QVariant, QVariant(list))));
}

// The visualizer unit with its panel, each message sent as a command to a stand-in for a camera that blocks the GUI
// thread under the unit's WaitFor for as long as a slow camera takes to answer. Input given meanwhile is queued in the
// window system, where the GUI thread finds it once the command has returned.
class SlowCamera
{
public:
    static constexpr int kCommandMs = 300;

    QStringList sent; // "id value"
    // Runs once, inside the next command, before the camera takes it.
    std::function<void()> duringCommand;
    // Last: it sends the stop that it owes when it goes.
    std::unique_ptr<VisualizerUnit> unit = std::make_unique<VisualizerUnit>();
    QQuickWidget *panel = unit->panel();

    SlowCamera()
    {
        unit->setCommandStandIn([this](int id, const QString &json) {
            if (const std::function<void()> during = std::exchange(duringCommand, nullptr))
                during();
            sent << QStringLiteral("%1 %2").arg(id).arg(json).trimmed();
            QThread::msleep(kCommandMs);
        });
        unit->showOrHideExtra(true);
        unit->resize(640, 800);
    }

    QWindow *window() const { return unit->windowHandle(); }

    // The centre of a panel button ("zoom/button2": a child of a named child), in the window.
    QPoint centre(const QString &path) const
    {
        QObject *at = panel->rootObject();
        for (const QString &name : path.split(QLatin1Char('/')))
            at = at ? at->findChild<QObject *>(name) : nullptr;
        auto *button = qobject_cast<QQuickItem *>(at);
        if (!button)
            return QPoint(-1, -1);
        const QPointF scene = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        return panel->mapTo(unit.get(), scene.toPoint());
    }

    // A spot of the panel where no control lies: right of the direction pad.
    QPoint emptySpot() const { return panel->mapTo(unit.get(), QPoint(345, 200)); }

    // A button pressed or released now, as the window system delivers it.
    void mouse(QEvent::Type type, const QString &path)
    {
        deliver<QWindowSystemInterface::SynchronousDelivery>(type, centre(path));
    }
    // Given while the GUI thread blocks: it waits in the window system's queue.
    void queue(QEvent::Type type, const QString &path)
    {
        deliver<QWindowSystemInterface::AsynchronousDelivery>(type, centre(path));
    }
    // A press or a move at a point of the window, now.
    void mouseAt(QEvent::Type type, const QPoint &at, Qt::MouseButtons held)
    {
        m_timestamp += 1000;
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window(), m_timestamp, at, window()->mapToGlobal(at), held,
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, type);
    }
    // A click at a point of the window, now.
    void click(const QPoint &at)
    {
        deliver<QWindowSystemInterface::SynchronousDelivery>(QEvent::MouseButtonPress, at);
        deliver<QWindowSystemInterface::SynchronousDelivery>(QEvent::MouseButtonRelease, at);
    }

    // A finger put on a button or lifted from it, now or queued.
    void touch(Qt::TouchPointState state, const QString &path, bool queued)
    {
        m_timestamp += 1000;
        sendTouch(window(), m_timestamp, state, window()->mapToGlobal(centre(path)), queued);
    }

    // The touch cancelled, now or queued.
    void cancelTouch(bool queued)
    {
        m_timestamp += 1000;
        sendTouchCancel(window(), m_timestamp, queued);
    }

    // The panel's window becomes the active window, or another program's does (Alt+Tab, a box that takes the
    // focus): then none of ours is.
    void activate(bool ours, bool queued)
    {
        QWindow *window = ours ? this->window() : nullptr;
        if (queued)
            QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::AsynchronousDelivery>(window);
        else
            QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(window);
    }

    // The window shown and made the active one, as the user gets it back.
    bool showActive()
    {
        // Taken off the screen by the window system, it is put back there.
        if (unit->isVisible() && !window()->isExposed() && !restore(window()))
            return false;
        unit->showNormal();
        if (!QTest::qWaitForWindowExposed(unit.get()))
            return false;
        // A window hidden while active stays the window system's focus window: it is activated anew.
        activate(false, false);
        activate(true, false);
        return QTest::qWaitFor([this] { return unit->isActiveWindow(); });
    }

private:
    template <typename Delivery> void deliver(QEvent::Type type, const QPoint &at)
    {
        const bool press = type == QEvent::MouseButtonPress;
        // Timestamps far apart: no two clicks make a double click.
        m_timestamp += 1000;
        QWindowSystemInterface::handleMouseEvent<Delivery>(window(), m_timestamp, at, window()->mapToGlobal(at),
                                                           press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type);
    }

    ulong m_timestamp = 0;
};

} // namespace

class TestPtzPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buttons_data();
    void buttons();
    void sliderSendsNothing();
    void addTakesFirstFreeNumber_data();
    void addTakesFirstFreeNumber();
    void removeAndInvoke();
    void unitTakesPresetReply_data();
    void unitTakesPresetReply();
    void pressEndsWithItsStop_data();
    void pressEndsWithItsStop();
    void panelAtRestAfterPress_data();
    void panelAtRestAfterPress();
    void stopFollowsMoveAskedInside();
    void presetPressGivenUp_data();
    void presetPressGivenUp();
    void speedKeptAcrossMinimise();

private:
    QQuickItem *item(const QString &path);
    void press(QQuickItem *button);
    void release(QQuickItem *button);

    QScopedPointer<QQuickView> m_view;
    QScopedPointer<QSignalSpy> m_messages;
    QObject *m_model = nullptr;
    QObject *m_box = nullptr;
};

void TestPtzPanel::initTestCase()
{
    QCOMPARE(qgetenv("QT_QUICK_BACKEND"), QByteArray("software"));
    initPanelResources();
    // As the program does: a press whose window goes is given up.
    korvane::endPressesOfHiddenWindows();
}

void TestPtzPanel::init()
{
    m_view.reset(new QQuickView);
    m_view->setSource(QUrl(QStringLiteral("qrc:/main.qml")));
    QString errors;
    QDebug(&errors) << m_view->errors();
    QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(errors));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.data()));
    QQuickItem *root = m_view->rootObject();
    QCOMPARE(QSize(root->width(), root->height()), QSize(360, 765));
    m_messages.reset(new QSignalSpy(root, SIGNAL(sendMessage(int, QVariant))));
    m_model = root->findChild<QObject *>(QStringLiteral("presetModel"));
    m_box = root->findChild<QObject *>(QStringLiteral("presetBox"));
    QVERIFY(m_model && m_box);
}

void TestPtzPanel::cleanup()
{
    m_messages.reset();
    m_view.reset();
}

// "zoom/button1": a child of a named child.
QQuickItem *TestPtzPanel::item(const QString &path)
{
    QObject *at = m_view->rootObject();
    for (const QString &name : path.split(QLatin1Char('/')))
        at = at ? at->findChild<QObject *>(name) : nullptr;
    return qobject_cast<QQuickItem *>(at);
}

void TestPtzPanel::press(QQuickItem *button)
{
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mousePress(m_view.data(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void TestPtzPanel::release(QQuickItem *button)
{
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseRelease(m_view.data(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void TestPtzPanel::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pressId");
    QTest::addColumn<QString>("pressValue");
    QTest::addColumn<int>("releaseId");

    const QString direction = QStringLiteral("{\"direction\":\"%1\",\"speed\":%2}");
    const QString lens = QStringLiteral("{\"operate\":\"%1\"}");
    QTest::newRow("up") << "up" << 128 << 80 << direction.arg("up").arg(128) << 81;
    QTest::newRow("down at speed 1") << "down" << 1 << 80 << direction.arg("down").arg(1) << 81;
    QTest::newRow("left at speed 255") << "left" << 255 << 80 << direction.arg("left").arg(255) << 81;
    QTest::newRow("right at speed 37") << "right" << 37 << 80 << direction.arg("right").arg(37) << 81;
    QTest::newRow("zoom wide") << "zoom/button1" << 128 << 85 << lens.arg("zoom_wide") << 81;
    QTest::newRow("zoom tele") << "zoom/button2" << 128 << 85 << lens.arg("zoom_tele") << 81;
    QTest::newRow("focus near") << "focus/button1" << 128 << 85 << lens.arg("focus_near") << 81;
    QTest::newRow("focus far") << "focus/button2" << 128 << 85 << lens.arg("focus_far") << 81;
    QTest::newRow("iris close") << "iris/button1" << 128 << 85 << lens.arg("iris_close") << 81;
    QTest::newRow("iris open") << "iris/button2" << 128 << 85 << lens.arg("iris_open") << 81;
    // The reset button acts on the click: nothing on press, 82 on release.
    QTest::newRow("reset") << "reset" << 128 << -1 << QString() << 82;
}

void TestPtzPanel::buttons()
{
    QFETCH(QString, button);
    QFETCH(int, speed);
    QFETCH(int, pressId);
    QFETCH(QString, pressValue);
    QFETCH(int, releaseId);

    QQuickItem *target = item(button);
    QVERIFY2(target, qPrintable(button));
    item(QStringLiteral("speed"))->setProperty("value", speed);
    QQuickItem *picture = target->childItems().value(0);
    QVERIFY(picture);
    QVERIFY(picture->property("source").toString().endsWith(QLatin1String("images/ptz_normal.png")));
    press(target);
    // Pressed, the button shows its piece of the pressed picture.
    QVERIFY(picture->property("source").toString().endsWith(QLatin1String("images/ptz_down.png")));
    if (pressId < 0) {
        QCOMPARE(m_messages->count(), 0);
    } else {
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->at(0).at(0).toInt(), pressId);
        QCOMPARE(m_messages->at(0).at(1).toString(), pressValue);
        m_messages->clear();
    }
    release(target);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->at(0).at(0).toInt(), releaseId);
    QCOMPARE(m_messages->at(0).at(1).toString(), QString());
}

void TestPtzPanel::sliderSendsNothing()
{
    QQuickItem *slider = item(QStringLiteral("speed"));
    QCOMPARE(slider->property("value").toInt(), 128);
    const QPointF from = slider->mapToScene(QPointF(slider->width() / 2, slider->height() / 2));
    QTest::mousePress(m_view.data(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
    QTest::mouseMove(m_view.data(), (from + QPointF(60, 0)).toPoint());
    QTest::mouseRelease(m_view.data(), Qt::LeftButton, Qt::NoModifier, (from + QPointF(60, 0)).toPoint());
    QVERIFY(slider->property("value").toInt() > 128);
    QCOMPARE(m_messages->count(), 0);
}

void TestPtzPanel::addTakesFirstFreeNumber_data()
{
    QTest::addColumn<QVariantList>("before");
    QTest::addColumn<int>("added"); // 0: nothing added, nothing sent

    QVariantList all;
    for (int n = 1; n <= 254; ++n)
        all.append(n);
    QTest::newRow("empty") << QVariantList() << 1;
    QTest::newRow("gap after 2") << numbers({1, 2, 4}) << 3;
    QTest::newRow("unordered") << numbers({5, 1, 3, 2}) << 4;
    QTest::newRow("only 255 left") << all << 0;
}

void TestPtzPanel::addTakesFirstFreeNumber()
{
    QFETCH(QVariantList, before);
    QFETCH(int, added);

    setPresets(m_model, before);
    QCOMPARE(presetValues(m_model), before);
    QQuickItem *add = item(QStringLiteral("add"));
    press(add);
    release(add);
    if (added == 0) {
        QCOMPARE(m_messages->count(), 0);
        QCOMPARE(presetValues(m_model), before);
        return;
    }
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->at(0).at(0).toInt(), 84);
    QCOMPARE(m_messages->at(0).at(1).toString(), QStringLiteral("{\"operate\":\"set\",\"preset\":%1}").arg(added));
    QCOMPARE(presetValues(m_model), QVariantList(before) << added);
    QCOMPARE(m_box->property("currentText").toString(), QString::number(added));
}

void TestPtzPanel::removeAndInvoke()
{
    QQuickItem *remove = item(QStringLiteral("remove"));
    QQuickItem *invoke = item(QStringLiteral("invoke"));
    // An empty box: neither sends.
    press(invoke);
    release(invoke);
    press(remove);
    release(remove);
    QCOMPARE(m_messages->count(), 0);

    setPresets(m_model, numbers({1, 5, 9}));
    m_box->setProperty("currentIndex", 1);
    press(invoke);
    release(invoke);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->takeFirst(), (QVariantList{84, QStringLiteral("{\"operate\":\"call\",\"preset\":5}")}));

    press(remove);
    release(remove);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->takeFirst(), (QVariantList{84, QStringLiteral("{\"operate\":\"clear\",\"preset\":5}")}));
    QCOMPARE(presetValues(m_model), numbers({1, 9}));
    QCOMPARE(m_box->property("currentIndex").toInt(), -1);

    // Nothing selected after the removal: neither sends.
    press(remove);
    release(remove);
    press(invoke);
    release(invoke);
    QCOMPARE(m_messages->count(), 0);

    setPresets(m_model, QVariantList());
    QCOMPARE(m_model->property("count").toInt(), 0);
}

void TestPtzPanel::unitTakesPresetReply_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QVariantList>("after");

    const QVariantList before = numbers({2, 3});
    QTest::newRow("list") << 83 << 0 << "{\"list\":[1,5,9]}" << numbers({1, 5, 9});
    QTest::newRow("failed command") << 83 << -1 << "{\"list\":[1,5,9]}" << before;
    QTest::newRow("another command") << 84 << 0 << "{\"list\":[1,5,9]}" << before;
    QTest::newRow("bad JSON") << 83 << 0 << "{\"list\":[1,5" << before;
    QTest::newRow("empty object") << 83 << 0 << "{}" << before;
    QTest::newRow("no list") << 83 << 0 << "{\"x\":1}" << QVariantList();
    QTest::newRow("empty list") << 83 << 0 << "{\"list\":[]}" << QVariantList();
}

void TestPtzPanel::unitTakesPresetReply()
{
    QFETCH(int, id);
    QFETCH(int, code);
    QFETCH(QString, json);
    QFETCH(QVariantList, after);

    VisualizerUnit unit;
    QQuickItem *root = unit.panel()->rootObject();
    QVERIFY(root);
    QObject *model = root->findChild<QObject *>(QStringLiteral("presetModel"));
    setPresets(model, numbers({2, 3}));
    unit.onTest(id, code, json);
    QCOMPARE(presetValues(model), after);
}

// How a press on the panel ends.
enum Ending {
    Released,
    OtherProgramActive, // the window loses the focus to another program's, then the button is let go
    GrabTaken,          // another item takes the mouse, then the button is let go
    Lifted,             // pressed by touch
    TouchCancelled,
};

void TestPtzPanel::pressEndsWithItsStop_data()
{
    QTest::addColumn<QStringList>("pressed");   // one after the other
    QTest::addColumn<int>("ending");            // Ending
    QTest::addColumn<bool>("during");           // each ending given while its press's command blocks, or after it
    QTest::addColumn<QString>("clickedDuring"); // a button clicked while the first command blocks
    QTest::addColumn<QStringList>("sent");

    const QString up = QStringLiteral("80 {\"direction\":\"up\",\"speed\":128}");
    const QString tele = QStringLiteral("85 {\"operate\":\"zoom_tele\"}");
    const QString wide = QStringLiteral("85 {\"operate\":\"zoom_wide\"}");
    const QString left = QStringLiteral("80 {\"direction\":\"left\",\"speed\":128}");
    const QString stop = QStringLiteral("81");
    const QStringList upOnly{"up"};
    const QStringList teleOnly{"zoom/button2"};
    QTest::newRow("up, released during its command")
        << upOnly << int(Released) << true << QString() << QStringList{up, stop};
    QTest::newRow("up, released after its command")
        << upOnly << int(Released) << false << QString() << QStringList{up, stop};
    QTest::newRow("zoom +, released during its command")
        << teleOnly << int(Released) << true << QString() << QStringList{tele, stop};
    QTest::newRow("up then zoom +") << QStringList{"up", "zoom/button2"} << int(Released) << true << QString()
                                    << QStringList{up, stop, tele, stop};
    // The click belongs to the blocked time: it starts nothing, and the press it follows still stops.
    QTest::newRow("up, zoom + clicked during its command")
        << upOnly << int(Released) << true << "zoom/button2" << QStringList{up, stop};
    QTest::newRow("reset clicked during a move")
        << QStringList{"left"} << int(Released) << true << "reset" << QStringList{left, stop};

    // Ended without its release: the stop all the same, once; the release that follows sends nothing.
    QTest::newRow("up, another program active during its command")
        << upOnly << int(OtherProgramActive) << true << QString() << QStringList{up, stop};
    QTest::newRow("up, another program active after its command")
        << upOnly << int(OtherProgramActive) << false << QString() << QStringList{up, stop};
    QTest::newRow("zoom +, another program active during its command")
        << teleOnly << int(OtherProgramActive) << true << QString() << QStringList{tele, stop};
    QTest::newRow("zoom -, another program active after its command")
        << QStringList{"zoom/button1"} << int(OtherProgramActive) << false << QString() << QStringList{wide, stop};
    // The window comes back: the next press works as before.
    QTest::newRow("up then zoom +, each left for another program")
        << QStringList{"up", "zoom/button2"} << int(OtherProgramActive) << true << QString()
        << QStringList{up, stop, tele, stop};
    QTest::newRow("up, its grab taken") << upOnly << int(GrabTaken) << false << QString() << QStringList{up, stop};
    QTest::newRow("zoom +, its grab taken")
        << teleOnly << int(GrabTaken) << false << QString() << QStringList{tele, stop};
    QTest::newRow("up, touched, lifted during its command")
        << upOnly << int(Lifted) << true << QString() << QStringList{up, stop};
    QTest::newRow("up, touched, lifted after its command")
        << upOnly << int(Lifted) << false << QString() << QStringList{up, stop};
    QTest::newRow("up, touch cancelled during its command")
        << upOnly << int(TouchCancelled) << true << QString() << QStringList{up, stop};
    QTest::newRow("zoom +, touch cancelled after its command")
        << teleOnly << int(TouchCancelled) << false << QString() << QStringList{tele, stop};
}

void TestPtzPanel::pressEndsWithItsStop()
{
    QFETCH(QStringList, pressed);
    QFETCH(int, ending);
    QFETCH(bool, during);
    QFETCH(QString, clickedDuring);
    QFETCH(QStringList, sent);

    SlowCamera camera;
    QVERIFY(camera.panel->rootObject());
    camera.unit->show();
    QVERIFY(QTest::qWaitForWindowExposed(camera.unit.get()));
    const bool touch = ending == Lifted || ending == TouchCancelled;
    for (const QString &button : pressed) {
        QVERIFY2(camera.centre(button).x() >= 0, qPrintable(button));
        camera.activate(true, false);
        QTRY_VERIFY(camera.unit->isActiveWindow());
        const auto end = [&camera, button, ending](bool queued) {
            const auto release = [&] {
                if (queued)
                    camera.queue(QEvent::MouseButtonRelease, button);
                else
                    camera.mouse(QEvent::MouseButtonRelease, button);
            };
            switch (ending) {
            case Released:
                release();
                break;
            case OtherProgramActive:
                camera.activate(false, queued);
                release();
                break;
            case GrabTaken:
                camera.panel->rootObject()->grabMouse();
                release();
                break;
            case Lifted:
                camera.touch(Qt::TouchPointReleased, button, queued);
                break;
            case TouchCancelled:
                camera.cancelTouch(queued);
                break;
            }
        };
        if (during) {
            camera.duringCommand = [&camera, end, clickedDuring] {
                end(true);
                if (!clickedDuring.isEmpty()) {
                    camera.queue(QEvent::MouseButtonPress, clickedDuring);
                    camera.queue(QEvent::MouseButtonRelease, clickedDuring);
                }
            };
        }
        if (touch)
            camera.touch(Qt::TouchPointPressed, button, false);
        else
            camera.mouse(QEvent::MouseButtonPress, button);
        if (!during) {
            QTest::qWait(1000 - SlowCamera::kCommandMs);
            end(false);
        }
        QTRY_VERIFY2(camera.sent.size() % 2 == 0, qPrintable(camera.sent.join(" | ")));
        // The gesture is over once the release given after the stop has come too.
        QTRY_VERIFY(!camera.panel->quickWindow()->mouseGrabberItem());
        clickedDuring.clear();
    }
    // Nothing comes late.
    QTest::qWait(2 * SlowCamera::kCommandMs);
    QCOMPARE(camera.sent, sent);
}

// How a press ends where the panel cannot see its release.
enum Away {
    ReleasedOnButton,
    OtherActive,  // another program's window takes the focus (Alt+Tab, or another desktop switched to), then given back
    Unmapped,     // another desktop switched to: the window is taken off the screen and is no longer active
    Minimised,    // the window is minimised (taken off the screen, then no longer active), then given back
    WindowHidden, // the window is hidden, then shown again
    PanelHidden,  // the panel is hidden from the context menu, then shown again
    WindowClosed, // the window manager closes the window, later shown again
    UnitDestroyed,
};

void TestPtzPanel::panelAtRestAfterPress_data()
{
    QTest::addColumn<int>("away");         // Away
    QTest::addColumn<bool>("during");      // given while the move's command blocks, or after it
    QTest::addColumn<bool>("releaseSeen"); // the button's release reaches the window; else an unmapped window's is lost

    QTest::newRow("released") << int(ReleasedOnButton) << false << true;
    QTest::newRow("another program active during the move") << int(OtherActive) << true << true;
    QTest::newRow("another program active after the move") << int(OtherActive) << false << true;
    QTest::newRow("another program active, release lost") << int(OtherActive) << false << false;
    QTest::newRow("another desktop during the move, release lost") << int(Unmapped) << true << false;
    QTest::newRow("another desktop, release lost") << int(Unmapped) << false << false;
    QTest::newRow("another desktop, released while away") << int(Unmapped) << false << true;
    QTest::newRow("minimised during the move, release lost") << int(Minimised) << true << false;
    QTest::newRow("minimised, release lost") << int(Minimised) << false << false;
    QTest::newRow("minimised, released while hidden") << int(Minimised) << false << true;
    QTest::newRow("window hidden, release lost") << int(WindowHidden) << false << false;
    QTest::newRow("window hidden, released while hidden") << int(WindowHidden) << false << true;
    QTest::newRow("panel hidden") << int(PanelHidden) << false << true;
    QTest::newRow("window closed during the move, release lost") << int(WindowClosed) << true << false;
    QTest::newRow("window closed, released while closed") << int(WindowClosed) << false << true;
    QTest::newRow("unit destroyed") << int(UnitDestroyed) << false << false;
}

// However a press ends, the camera gets one stop after its move, and the panel is left at rest: no item keeps the
// mouse and no button shows pressed, a click on an empty spot of the panel sends nothing, and the next press on a
// button moves and stops the camera once.
void TestPtzPanel::panelAtRestAfterPress()
{
    QFETCH(int, away);
    QFETCH(bool, during);
    QFETCH(bool, releaseSeen);

    const QString up = QStringLiteral("80 {\"direction\":\"up\",\"speed\":128}");
    const QString stop = QStringLiteral("81");
    SlowCamera camera;
    camera.unit->show();
    QVERIFY(camera.showActive());
    const auto end = [&camera, away, releaseSeen](bool queued) {
        QWindow *window = camera.window();
        switch (away) {
        case ReleasedOnButton:
            break;
        case OtherActive:
            camera.activate(false, queued);
            break;
        case Unmapped:
        case Minimised:
            // Told while the move's command blocks, the window system's news waits in its queue.
            if (queued)
                requestMapped(window, false);
            else
                QVERIFY(setMapped(window, false));
            if (away == Minimised) {
                if (queued)
                    QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::AsynchronousDelivery>(
                        window, Qt::WindowMinimized);
                else
                    QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
                        window, Qt::WindowMinimized);
            }
            camera.activate(false, queued);
            break;
        case WindowHidden:
            camera.unit->hide();
            break;
        case PanelHidden:
            camera.unit->showOrHideExtra(false);
            break;
        case WindowClosed:
            if (queued)
                QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(window);
            else
                QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window);
            break;
        case UnitDestroyed:
            camera.unit.reset();
            break;
        }
        if (!releaseSeen)
            return;
        if (queued)
            camera.queue(QEvent::MouseButtonRelease, QStringLiteral("up"));
        else
            camera.mouse(QEvent::MouseButtonRelease, QStringLiteral("up"));
    };
    if (during)
        camera.duringCommand = [end] { end(true); };
    camera.mouse(QEvent::MouseButtonPress, QStringLiteral("up"));
    if (!during)
        end(false);
    QTRY_COMPARE(camera.sent, (QStringList{up, stop}));
    if (away == UnitDestroyed) {
        QTest::qWait(2 * SlowCamera::kCommandMs);
        QCOMPARE(camera.sent, (QStringList{up, stop}));
        return;
    }
    // Given back to the user.
    if (away == PanelHidden)
        camera.unit->showOrHideExtra(true);
    else
        QVERIFY(camera.showActive());

    QQuickItem *button = camera.panel->rootObject()->findChild<QQuickItem *>(QStringLiteral("up"));
    QQuickItem *picture = button->childItems().value(0);
    QTRY_VERIFY(!camera.panel->quickWindow()->mouseGrabberItem());
    QVERIFY(!picture->property("source").toString().endsWith(QLatin1String("images/ptz_down.png")));
    QVERIFY(!camera.unit->cameraMoving());

    camera.click(camera.emptySpot());
    QTest::qWait(2 * SlowCamera::kCommandMs);
    QCOMPARE(camera.sent, (QStringList{up, stop}));

    camera.mouse(QEvent::MouseButtonPress, QStringLiteral("up"));
    camera.mouse(QEvent::MouseButtonRelease, QStringLiteral("up"));
    QTRY_COMPARE(camera.sent, (QStringList{up, stop, up, stop}));
    QTest::qWait(2 * SlowCamera::kCommandMs);
    QCOMPARE(camera.sent, (QStringList{up, stop, up, stop}));
}

// A stop asked from inside its move's command, before the camera took the move (a handler run from the command's
// wait cancels the press: here the window's deactivation, taken at once), reaches the camera after the move.
void TestPtzPanel::stopFollowsMoveAskedInside()
{
    SlowCamera camera;
    camera.unit->show();
    QVERIFY(camera.showActive());
    camera.duringCommand = [&camera] { camera.activate(false, false); };
    const QStringList sent{"85 {\"operate\":\"zoom_tele\"}", "81"};
    camera.mouse(QEvent::MouseButtonPress, QStringLiteral("zoom/button2"));
    QTRY_COMPARE(camera.sent, sent);
    QVERIFY(!camera.unit->cameraMoving());
    // The button's release reaches the item that took the mouse: nothing more is sent.
    camera.mouse(QEvent::MouseButtonRelease, QStringLiteral("zoom/button2"));
    QTest::qWait(2 * SlowCamera::kCommandMs);
    QCOMPARE(camera.sent, sent);
}

void TestPtzPanel::presetPressGivenUp_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("away");         // Away
    QTest::addColumn<bool>("releaseSeen"); // a release reaches the window while it is away
    QTest::addColumn<QString>("clicked");  // what the next click sends

    const QList<QPair<QString, QString>> buttons{{"add", "84 {\"operate\":\"set\",\"preset\":2}"},
                                                 {"remove", "84 {\"operate\":\"clear\",\"preset\":5}"},
                                                 {"invoke", "84 {\"operate\":\"call\",\"preset\":5}"}};
    const QList<QPair<int, const char *>> aways{
        {Minimised, "minimised"}, {Unmapped, "another desktop"}, {WindowHidden, "window hidden"}};
    for (const auto &button : buttons) {
        for (const auto &away : aways) {
            for (const bool seen : {false, true})
                QTest::addRow("%s, %s, release %s", qPrintable(button.first), away.second, seen ? "seen" : "lost")
                    << button.first << away.first << seen << button.second;
        }
    }
}

// A preset button held while its window goes acts on nothing: the camera's presets and the box stay as they were,
// and the button is not drawn pressed. Given back, the window takes the next click on it as one command.
void TestPtzPanel::presetPressGivenUp()
{
    QFETCH(QString, button);
    QFETCH(int, away);
    QFETCH(bool, releaseSeen);
    QFETCH(QString, clicked);

    SlowCamera camera;
    QObject *root = camera.panel->rootObject();
    QObject *model = root->findChild<QObject *>(QStringLiteral("presetModel"));
    QObject *box = root->findChild<QObject *>(QStringLiteral("presetBox"));
    setPresets(model, numbers({1, 5, 9}));
    box->setProperty("currentIndex", 1);
    camera.unit->show();
    QVERIFY(camera.showActive());
    QWindow *window = camera.window();

    camera.mouse(QEvent::MouseButtonPress, button);
    QQuickItem *picture = qobject_cast<QQuickItem *>(root->findChild<QObject *>(button))->childItems().value(0);
    QVERIFY(picture->property("source").toString().endsWith(QLatin1String("images/ptz_down.png")));
    switch (away) {
    case Minimised:
        QVERIFY(minimise(window));
        camera.activate(false, false);
        break;
    case Unmapped:
        QVERIFY(setMapped(window, false));
        camera.activate(false, false);
        break;
    case WindowHidden:
        camera.unit->hide();
        break;
    }
    if (releaseSeen)
        camera.queue(QEvent::MouseButtonRelease, button);
    QTest::qWait(SlowCamera::kCommandMs);
    QCOMPARE(camera.sent, QStringList());
    QCOMPARE(presetValues(model), numbers({1, 5, 9}));
    QCOMPARE(box->property("currentIndex").toInt(), 1);
    QVERIFY(!camera.panel->quickWindow()->mouseGrabberItem());
    QVERIFY(!picture->property("source").toString().endsWith(QLatin1String("images/ptz_down.png")));

    QVERIFY(camera.showActive());
    camera.mouse(QEvent::MouseButtonPress, button);
    camera.mouse(QEvent::MouseButtonRelease, button);
    QTRY_COMPARE(camera.sent, QStringList{clicked});
    QTest::qWait(SlowCamera::kCommandMs);
    QCOMPARE(camera.sent, QStringList{clicked});
}

// The speed slider dragged while the window is minimised keeps the speed it shows, follows the pointer no longer,
// and sends nothing.
void TestPtzPanel::speedKeptAcrossMinimise()
{
    SlowCamera camera;
    camera.unit->show();
    QVERIFY(camera.showActive());
    QWindow *window = camera.window();
    auto *slider = qobject_cast<QQuickItem *>(camera.panel->rootObject()->findChild<QObject *>("speed"));
    QVERIFY(slider);
    QQuickItem *handle = slider->property("handle").value<QQuickItem *>();
    QVERIFY(handle);
    const QPoint from = camera.panel->mapTo(
        camera.unit.get(), handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint());
    camera.mouseAt(QEvent::MouseButtonPress, from, Qt::LeftButton);
    camera.mouseAt(QEvent::MouseMove, from + QPoint(30, 0), Qt::LeftButton);
    camera.mouseAt(QEvent::MouseMove, from + QPoint(60, 0), Qt::LeftButton);
    const int shown = slider->property("value").toInt();
    QVERIFY(shown > 128);

    QVERIFY(minimise(window));
    camera.activate(false, false);
    QTest::qWait(2 * SlowCamera::kCommandMs);
    QCOMPARE(slider->property("value").toInt(), shown);
    QVERIFY(!slider->property("pressed").toBool());

    QVERIFY(camera.showActive());
    camera.mouseAt(QEvent::MouseMove, from - QPoint(80, 0), Qt::NoButton);
    QCOMPARE(slider->property("value").toInt(), shown);
    QCOMPARE(camera.sent, QStringList());
}

QTEST_MAIN(TestPtzPanel)
#include "tst_ptzpanel.moc"
