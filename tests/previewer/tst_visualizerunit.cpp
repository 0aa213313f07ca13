// The main window and its visualizer unit against camsim on loopback, on a virtual display: the test pattern plays,
// the preset list loads, a press and release on the panel each cost a log-in and one command, "High Definition"
// off switches to the sub stream, unmuting plays the camera's tone (SDL's disk driver writes it to a file), and the
// window closes while playing; a panel button held while the window closes or the panel hides gets its stop first.
// With a camera that stalls or trickles, stream switch and close still end at once; a picture that stops moving is
// told and the stream asked for anew; a refused stream is asked for again only after growing pauses; a refused
// log-in, a camera answering the log-in with an error, nothing at the address, a silent camera, a refused stream and
// a stream beyond the decoder's picture budget are told on the video in each language, a log-in as the other
// programs tell it, a stream beyond the budget for as long as the camera sends it, without asking for it again;
// preset lists keep only the numbers a preset can have.
#include "MainWindow.h"
#include "StreamPlayer.h"
#include "VideoRenderer.h"
#include "VisualizerUnit.h"
#include "camsim_process.h"
#include "common/Language.h"
#include "preset_values.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QTranslator>
#include <QVector>

#include <SDL.h>

#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

const int kHttpPort = 18291;
const int kBoundMs = 30000;

// Generous bound for a stream switch or a close, whatever the camera does: the window's teardown alone takes most of
// a second under the sanitizers on a busy machine, and a close that waited on the camera's read would reach the SDK's
// 5 s read time-out (a trickling camera's frame never completes).
const int kQuickMs = 4000;

// kBeyond's key frames come this far apart (the fixture's), further than the stall wait beyondBudgetStays sets.
const int kBeyondKeyFrameMs = 4000;
const int kShortStallMs = 3000;

// Cameras by the last byte of their address; nothing answers at kNobody, kSilent takes the log-in's connection and
// never answers; kBeyond's main stream is beyond the decoder's picture budget (key frames 4 s apart), and so is
// kBeyondReordered's, by the pictures it holds for output order; kUnavailable answers every request with 503; kLate
// answers every request 300 ms late.
enum {
    kPlays = 1,
    kRefuses = 2,
    kStalls = 3,
    kTrickles = 4,
    kNobody = 5,
    kSilent = 6,
    kBeyond = 7,
    kUnavailable = 8,
    kBeyondReordered = 9,
    kLate = 10
};

QJsonObject identity(int address, const QJsonObject &streamFaults = QJsonObject(),
                     const QJsonObject &httpFaults = QJsonObject(),
                     const QString &fixtures = QStringLiteral("camsim-fixtures"))
{
    const QJsonObject stream{{QStringLiteral("codec"), QStringLiteral("h264")},
                             {QStringLiteral("fixtures"), qEnvironmentVariable("KORVANE_BIN_DIR") + '/' + fixtures}};
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("V%1").arg(address)},
                       {QStringLiteral("address"), CamsimProcess::loopbackAddress(address)},
                       {QStringLiteral("ports"), QJsonObject{{QStringLiteral("http"), kHttpPort}}},
                       {QStringLiteral("params"), QJsonObject{{QStringLiteral("stream"), stream},
                                                              {QStringLiteral("presets"), QJsonArray{1, 5, 9}}}},
                       {QStringLiteral("faults"),
                        QJsonObject{{QStringLiteral("stream"), streamFaults}, {QStringLiteral("http"), httpFaults}}}};
}

QJsonObject scenario()
{
    const QJsonArray identities{
        identity(kPlays),
        identity(kRefuses, {{QStringLiteral("refuse"), true}}),
        identity(kStalls, {{QStringLiteral("stall"), true}, {QStringLiteral("stallAfterFrames"), 5}}),
        identity(kTrickles, {{QStringLiteral("trickleMs"), 2000}, {QStringLiteral("trickleAfterFrames"), 5}}),
        identity(kSilent, {}, {{QStringLiteral("silent"), true}}),
        identity(kBeyond, QJsonObject(), QJsonObject(), QStringLiteral("beyond-fixtures")),
        identity(kUnavailable, {}, {{QStringLiteral("status"), 503}}),
        identity(kBeyondReordered, QJsonObject(), QJsonObject(), QStringLiteral("beyond-reordered-fixtures")),
        identity(kLate, {}, {{QStringLiteral("delayMs"), 300}})};
    return QJsonObject{{QStringLiteral("identities"), identities}};
}

DEVICE_INFO device(int stream, int address = kPlays, const QString &password = QStringLiteral("admin"))
{
    DEVICE_INFO d;
    d.address = QHostAddress(CamsimProcess::loopbackAddress(address));
    d.user = QStringLiteral("admin");
    d.password = password;
    d.httpPort = kHttpPort;
    d.stream = stream;
    return d;
}

QList<QJsonObject> streamRequests(CamsimProcess &camsim, int address)
{
    return camsim.events().find(
        {QStringLiteral("stream"), QStringLiteral("request"), QStringLiteral("V%1").arg(address)});
}

QVariantList presetsOf(QQuickWidget *panel)
{
    return presetValues(panel->rootObject()->findChild<QObject *>(QStringLiteral("presetModel")));
}

QPoint centreOf(QQuickWidget *panel, const QString &name)
{
    auto *button = panel->rootObject()->findChild<QQuickItem *>(name);
    return button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
}

bool isLogin(const QJsonObject &e)
{
    return e.value("method") == "GET" && e.value("path") == "/NetSDK/Device/Property";
}

// What the video tells of kBeyond's main stream.
QString beyondTold(QLocale::Language language)
{
    const QString address = CamsimProcess::loopbackAddress(kBeyond);
    return language == QLocale::Chinese
               ? QStringLiteral(
                     "摄像机 %1 发送的画面为 4096 \u00d7 4096、4:2:0、8 位：需同时保留 8 幅，超出本程序的解码范围。")
                     .arg(address)
               : QStringLiteral(
                     "The camera at %1 sends pictures of 4096 \u00d7 4096 in 4:2:0 8-bit: holding 8 of them is "
                     "beyond what this viewer decodes.")
                     .arg(address);
}

bool isCommand(const QJsonObject &e, int command)
{
    return e.value("path") == "/NetSDK/System/ProductTest" && e.value("command").toInt() == command;
}

// The numbers of the panel's commands that camsim received from the event at index from on.
QList<int> commandsSince(const CamsimProcess &camsim, int from)
{
    QList<int> commands;
    const QList<QJsonObject> events = camsim.eventList();
    for (int i = from; i < events.size(); ++i) {
        if (events.at(i).value("path") == "/NetSDK/System/ProductTest")
            commands.append(events.at(i).value("command").toInt());
    }
    return commands;
}

// The frequency of a tone in 16-bit mono samples at 8000 Hz, from the time between its rising zero crossings. A
// loaded machine leaves stretches of silence in the output where the player fell behind: each makes one long period,
// which the median passes over and the mean leaves out.
double frequencyOf(const QByteArray &pcm)
{
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    QVector<int> periods;
    for (int i = 1, last = -1; i < pcm.size() / 2; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (last >= 0)
                periods.append(i - last);
            last = i;
        }
    }
    if (periods.isEmpty())
        return 0;
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    const int median = periods.at(periods.size() / 2);
    int samplesInPeriods = 0;
    int whole = 0;
    for (int period : periods) {
        if (2 * period < 3 * median) {
            samplesInPeriods += period;
            ++whole;
        }
    }
    return whole * 8000.0 / samplesInPeriods;
}

} // namespace

class TestVisualizerUnit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void noDevice();
    void playsAndDrivesCamera();
    void closedWhileHeld_data();
    void closedWhileHeld();
    void cameraKeepsPresets();
    void quietCamera_data();
    void quietCamera();
    void frozenPictureTold();
    void refusedStreamBacksOff();
    void beyondBudgetStays();
    void failureTold_data();
    void failureTold();
    void presetReplies_data();
    void presetReplies();

private:
    CamsimProcess m_camsim;
    QTemporaryDir m_dir;
};

void TestVisualizerUnit::initTestCase()
{
    QApplication::setApplicationVersion(QStringLiteral("2.0.0.3"));
    QVERIFY(m_dir.isValid());
    QCOMPARE(qgetenv("SDL_AUDIODRIVER"), QByteArray("disk"));
    // The panel's and the player's chatter (and SDL's word that it writes to a file) would bury a failure in the
    // test's output; QT_LOGGING_RULES brings the first back.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\nqml.debug=false"));
    SDL_LogSetOutputFunction([](void *, int, SDL_LogPriority, const char *) {}, nullptr);
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_dir.filePath(QStringLiteral("audio.raw"))));
    QVERIFY2(SDL_Init(SDL_INIT_AUDIO) == 0, SDL_GetError());
    QString error;
    QVERIFY2(m_camsim.start(scenario(), &error), qPrintable(error));
}

void TestVisualizerUnit::cleanupTestCase()
{
    m_camsim.stop();
    SDL_Quit();
}

void TestVisualizerUnit::noDevice()
{
    MainWindow window;
    VisualizerUnit *unit = window.addUnit();
    QCOMPARE(window.centralWidget(), unit);
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    unit->open(DEVICE_INFO());
    window.show();
    QCoreApplication::processEvents();
    QCOMPARE(window.windowTitle(), QStringLiteral("Orlvue - V2.0.0.3 (None)"));
    QCOMPARE(window.size(), QSize(1280, 768));
    QCOMPARE(unit->actions().size(), 4);
    for (QAction *action : unit->actions())
        QVERIFY(!action->isEnabled());
    QVERIFY(!unit->player());
    QVERIFY(unit->panel()->isHidden());
}

void TestVisualizerUnit::playsAndDrivesCamera()
{
    auto window = std::make_unique<MainWindow>();
    VisualizerUnit *unit = window->addUnit();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    unit->open(device(0));
    const QList<QAction *> actions = unit->actions();
    QAction *ptz = actions.at(0), *hd = actions.at(1), *mute = actions.at(2);
    QVERIFY(hd->isChecked());
    QVERIFY(mute->isChecked());

    // The preset list arrived before open returned; the title follows once the loop runs.
    QCOMPARE(presetsOf(unit->panel()), (QVariantList{1, 5, 9}));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(),
                              QStringLiteral("Orlvue - V2.0.0.3 (%1)").arg(CamsimProcess::loopbackAddress(1)),
                              kBoundMs);
    QTRY_COMPARE_WITH_TIMEOUT(unit->renderer()->pictureSize(), QSize(1280, 720), kBoundMs);

    // The panel opens from the action; a press and a release on "up" each log in and send one command.
    ptz->trigger();
    QVERIFY(unit->panel()->isVisible());
    QVERIFY(!unit->findChild<QToolButton *>()->isVisible());
    // On screen the panel covers the picture at its right edge: its dark background where the stream has colour.
    const QPoint panelAt = unit->panel()->mapTo(window.get(), QPoint(180, 40));
    const QPoint redBar = unit->mapTo(window.get(), QPoint(40, 300));
    const auto darkest = [](const QColor &c) { return qMax(qMax(c.red(), c.green()), c.blue()); };
    // The picture moves: the first grab that shows both is kept.
    QImage screen;
    bool seen = false;
    const auto panelShown = [&] {
        screen = QGuiApplication::primaryScreen()
                     ->grabWindow(0, window->x(), window->y(), window->width(), window->height())
                     .toImage();
        return darkest(screen.pixelColor(panelAt)) < 80 && screen.pixelColor(redBar).red() > 150 &&
               screen.pixelColor(redBar).green() < 80;
    };
    QTRY_VERIFY_WITH_TIMEOUT(seen = seen || panelShown(), kBoundMs);
    screen.save(QStringLiteral("tst_visualizerunit.png")); // for a look at the window
    const int before = m_camsim.eventList().size();
    const QPoint up = centreOf(unit->panel(), QStringLiteral("up"));
    QTest::mousePress(unit->panel(), Qt::LeftButton, Qt::NoModifier, up);
    const int login1 = m_camsim.waitForEvent(isLogin, before, kBoundMs);
    QVERIFY(login1 >= 0);
    const int move = m_camsim.waitForEvent([](const QJsonObject &e) { return isCommand(e, 80); }, login1, kBoundMs);
    QVERIFY(move > login1);
    QCOMPARE(m_camsim.eventList().at(move).value("json").toString(),
             QStringLiteral("{\"direction\":\"up\",\"speed\":128}"));
    QTest::mouseRelease(unit->panel(), Qt::LeftButton, Qt::NoModifier, up);
    const int login2 = m_camsim.waitForEvent(isLogin, move + 1, kBoundMs);
    QVERIFY(login2 > move);
    const int stop = m_camsim.waitForEvent([](const QJsonObject &e) { return isCommand(e, 81); }, login2, kBoundMs);
    QVERIFY(stop > login2);
    QCOMPARE(m_camsim.eventList().at(stop).value("json").toString(), QString());
    QVERIFY(unit->isEnabled());

    // The panel's own hide area closes it again.
    QTest::mouseClick(unit->panel(), Qt::LeftButton, Qt::NoModifier,
                      centreOf(unit->panel(), QStringLiteral("hideArea")));
    QVERIFY(!ptz->isChecked());
    QVERIFY(unit->panel()->isHidden());

    // "High Definition" off: the sub stream from a new player.
    const int beforeSub = m_camsim.eventList().size();
    hd->setChecked(false);
    QVERIFY(m_camsim.waitForEvent(
                [](const QJsonObject &e) {
                    return e.value("channel") == "stream" && e.value("what") == "request" &&
                           e.value("stream").toInt() == 1;
                },
                beforeSub, kBoundMs) >= 0);
    QCOMPARE(unit->player()->device().stream, 1);
    QTRY_COMPARE_WITH_TIMEOUT(unit->renderer()->pictureSize(), QSize(640, 360), kBoundMs);

    // Unmuted, the camera's tone reaches SDL's output.
    QVERIFY(mute->isChecked());
    mute->setChecked(false);
    QFile out(m_dir.filePath(QStringLiteral("audio.raw")));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QByteArray pcm;
    int start = -1;
    // Muted stretches are silence: the sound begins at the first sample that is not 0.
    const auto soundArrived = [&] {
        pcm += out.readAll();
        const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
        for (int i = 0; start < 0 && i < pcm.size() / 2; ++i)
            if (samples[i] != 0)
                start = i;
        return start >= 0 && pcm.size() - 2 * start >= 2 * 4000;
    };
    QTRY_VERIFY_WITH_TIMEOUT(soundArrived(), kBoundMs);
    const double hz = frequencyOf(pcm.mid(2 * start, 2 * 4000));
    QVERIFY2(hz > 400 && hz < 480, qPrintable(QString::number(hz)));

    // Closing while playing ends the player's task.
    window->close();
    window.reset();
}

void TestVisualizerUnit::closedWhileHeld_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<QString>("held"); // the panel button held when the window goes; empty: none
    // "window closed", "closed during the command", "unit replaced", "panel hidden" (then the window closed)
    QTest::addColumn<QString>("how");
    QTest::addColumn<QList<int>>("sent");

    const QList<int> move{80, 81};
    const QList<int> lens{85, 81};
    const QString closed = QStringLiteral("window closed");
    QTest::newRow("up held, window closed") << int(kPlays) << "up" << closed << move;
    QTest::newRow("zoom + held, window closed") << int(kPlays) << "zoom/button2" << closed << lens;
    QTest::newRow("up held, late camera, window closed") << int(kLate) << "up" << closed << move;
    QTest::newRow("late camera, closed during the move's command")
        << int(kLate) << "up" << QStringLiteral("closed during the command") << move;
    QTest::newRow("focus - held, unit replaced")
        << int(kPlays) << "focus/button1" << QStringLiteral("unit replaced") << lens;
    // From the context menu, by the keyboard: the window closes after, with nothing held any more.
    QTest::newRow("left held, panel hidden") << int(kPlays) << "left" << QStringLiteral("panel hidden") << move;
    QTest::newRow("nothing held, window closed") << int(kPlays) << QString() << closed << QList<int>();
    QTest::newRow("nothing held, unit replaced")
        << int(kPlays) << QString() << QStringLiteral("unit replaced") << QList<int>();
}

// A panel button held while the window goes (the window manager's close, Alt+F4 with the other hand on the mouse):
// the camera gets the stop before the window is gone, after the move, also when the close comes while the move's
// command still waits for a late camera. With nothing held, closing sends nothing.
void TestVisualizerUnit::closedWhileHeld()
{
    QFETCH(int, camera);
    QFETCH(QString, held);
    QFETCH(QString, how);
    QFETCH(QList<int>, sent);

    auto window = std::make_unique<MainWindow>();
    VisualizerUnit *unit = window->addUnit();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    unit->open(device(1, camera));
    unit->actions().at(0)->trigger();
    QVERIFY(unit->panel()->isVisible());
    QWindow *handle = window->windowHandle();
    const int before = m_camsim.eventList().size();

    std::thread closer;
    if (!held.isEmpty()) {
        if (how == "closed during the command") {
            // The window manager's close, queued while the move's command blocks the GUI thread.
            closer = std::thread([handle] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(handle);
            });
        }
        QObject *at = unit->panel()->rootObject();
        for (const QString &name : held.split(QLatin1Char('/')))
            at = at->findChild<QObject *>(name);
        auto *button = qobject_cast<QQuickItem *>(at);
        QVERIFY(button);
        const QPoint centre = unit->panel()->mapTo(
            window.get(), button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            handle, 1000, centre, handle->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
            QEvent::MouseButtonPress);
        if (closer.joinable())
            closer.join();
    }
    if (how == "window closed")
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(handle);
    else if (how == "unit replaced")
        window->addUnit();
    if (how == "panel hidden") {
        unit->actions().at(0)->trigger();
        QVERIFY(unit->panel()->isHidden());
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(handle);
    }
    window.reset();

    // The window is gone: what it sent has arrived already, and nothing more comes.
    if (!sent.isEmpty())
        QVERIFY(m_camsim.waitForEvent([](const QJsonObject &e) { return isCommand(e, 81); }, before, kBoundMs) >= 0);
    QTest::qWait(500);
    QCOMPARE(commandsSince(m_camsim, before), sent);
}

// Each preset message changes what the camera lists next; one it cannot use changes nothing.
void TestVisualizerUnit::cameraKeepsPresets()
{
    const struct {
        int id;
        const char *value;
        QVariantList listed;
    } steps[] = {
        {84, "{\"operate\":\"set\",\"preset\":3}", {1, 5, 9, 3}},
        {84, "{\"operate\":\"set\",\"preset\":5}", {1, 5, 9, 3}},
        {84, "{\"operate\":\"call\",\"preset\":9}", {1, 5, 9, 3}},
        {84, "{\"operate\":\"clear\",\"preset\":5}", {1, 9, 3}},
        {84, "{\"operate\":\"clear\",\"preset\":256}", {1, 9, 3}},
        {84, "{\"operate\":\"jump\",\"preset\":1}", {1, 9, 3}},
        {84, "{\"operate\":\"clear\"", {1, 9, 3}},
        {82, "", {1, 9, 3}},
    };
    MainWindow window;
    VisualizerUnit *unit = window.addUnit();
    unit->open(device(1));
    QCOMPARE(presetsOf(unit->panel()), (QVariantList{1, 5, 9}));
    for (const auto &step : steps) {
        unit->onSendMessage(step.id, QString::fromUtf8(step.value));
        unit->onSendMessage(83, QString());
        QCOMPARE(presetsOf(unit->panel()), step.listed);
    }
}

void TestVisualizerUnit::quietCamera_data()
{
    QTest::addColumn<int>("camera");
    QTest::newRow("camera stalls") << int(kStalls);
    QTest::newRow("camera trickles") << int(kTrickles);
}

// After a few pictures the camera goes quiet, the receive loop waiting in a read: switching the stream and closing
// the window each end at once, and no play task is left behind.
void TestVisualizerUnit::quietCamera()
{
    QFETCH(int, camera);
    auto window = std::make_unique<MainWindow>();
    VisualizerUnit *unit = window->addUnit();
    window->show();
    unit->open(device(0, camera));
    QTRY_VERIFY_WITH_TIMEOUT(!unit->renderer()->pictureSize().isEmpty(), kBoundMs);
    QTest::qWait(500);

    QElapsedTimer timer;
    timer.start();
    unit->actions().at(1)->setChecked(false);
    QVERIFY2(timer.elapsed() < kQuickMs, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(unit->player()->device().stream, 1);
    QTRY_COMPARE_WITH_TIMEOUT(unit->renderer()->pictureSize(), QSize(640, 360), kBoundMs);
    QTest::qWait(500);

    timer.start();
    window->close();
    window.reset();
    QVERIFY2(timer.elapsed() < kQuickMs, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
}

// The trickling camera's picture stands still after a few frames while its connection lives: within about twice
// the stall time the video says the stream was interrupted and the camera is asked for the stream again (a
// picture of the window is saved to look at).
void TestVisualizerUnit::frozenPictureTold()
{
    MainWindow window;
    VisualizerUnit *unit = window.addUnit();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int before = streamRequests(m_camsim, kTrickles).size();
    unit->open(device(1, kTrickles));
    QTRY_VERIFY_WITH_TIMEOUT(!unit->renderer()->pictureSize().isEmpty(), kBoundMs);
    QElapsedTimer timer;
    timer.start();
    const QString interrupted = QStringLiteral("The stream from %1 was interrupted; reconnecting.")
                                    .arg(CamsimProcess::loopbackAddress(kTrickles));
    QTRY_COMPARE_WITH_TIMEOUT(unit->notice()->text(), interrupted, 2 * StreamPlayer::kStallMs + 2000);
    QVERIFY(unit->notice()->isVisible());
    QGuiApplication::primaryScreen()
        ->grabWindow(0, window.x(), window.y(), window.width(), window.height())
        .save(QStringLiteral("tst_visualizerunit-frozen picture.png"));
    QTRY_VERIFY_WITH_TIMEOUT(streamRequests(m_camsim, kTrickles).size() >= before + 2,
                             2 * StreamPlayer::kStallMs + 2000 - int(timer.elapsed()));
    QVERIFY2(timer.elapsed() < 2 * StreamPlayer::kStallMs + 2000, qPrintable(QString::number(timer.elapsed())));
}

// The camera refuses every stream request: it is asked again after pauses of 1, 2 and 4 s (without them, the
// four requests would come within a second), and the video says so.
void TestVisualizerUnit::refusedStreamBacksOff()
{
    MainWindow window;
    VisualizerUnit *unit = window.addUnit();
    window.show();
    unit->open(device(0, kRefuses));
    QTRY_COMPARE_WITH_TIMEOUT(unit->notice()->text(),
                              QStringLiteral("The camera at %1 refused the stream; asking again.")
                                  .arg(CamsimProcess::loopbackAddress(kRefuses)),
                              kBoundMs);
    QVERIFY(unit->notice()->isVisible());
    QList<QJsonObject> requests;
    QTRY_VERIFY_WITH_TIMEOUT((requests = streamRequests(m_camsim, kRefuses)).size() >= 4, kBoundMs);
    const double span =
        requests.at(3).value(QStringLiteral("t")).toDouble() - requests.at(0).value(QStringLiteral("t")).toDouble();
    QVERIFY2(span >= 6000, qPrintable(QString::number(span)));
    QCOMPARE(unit->player()->status(), StreamPlayer::StreamRefused);
    QVERIFY(unit->renderer()->pictureSize().isEmpty());
}

// A stream beyond the picture budget whose key frames come further apart than the player waits for a new picture:
// while the camera sends it the notice stays over the last picture decoded, and the stream is neither asked for again
// nor the camera logged in to again. The wait is shortened to 3 s for the fixture's key frames 4 s apart (as 5 s to
// 8 s), and the stream is watched over seven of them.
void TestVisualizerUnit::beyondBudgetStays()
{
    StreamPlayer::setStallMs(kShortStallMs);
    const auto restore = qScopeGuard([] { StreamPlayer::setStallMs(0); });
    MainWindow window;
    VisualizerUnit *unit = window.addUnit();
    window.show();
    const CamsimEventFilter requests{QStringLiteral("stream"), QStringLiteral("request"),
                                     QStringLiteral("V%1").arg(kBeyond)};
    const CamsimEventFilter logins{QStringLiteral("http"), QStringLiteral("request"),
                                   QStringLiteral("V%1").arg(kBeyond)};
    const auto loginCount = [&] {
        const QList<QJsonObject> events = m_camsim.events().find(logins);
        return int(std::count_if(events.begin(), events.end(), isLogin));
    };
    const int requestsBefore = m_camsim.events().count(requests);
    unit->open(device(0, kBeyond));
    const QString told = beyondTold(QLocale::English);
    QTRY_COMPARE_WITH_TIMEOUT(unit->notice()->text(), told, kBoundMs);
    const int loginsBefore = loginCount();
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 7.5 * kBeyondKeyFrameMs) {
        QTest::qWait(250);
        QCOMPARE(unit->notice()->text(), told);
        QVERIFY(unit->notice()->isVisible());
    }
    QCOMPARE(m_camsim.events().count(requests), requestsBefore + 1);
    QCOMPARE(loginCount(), loginsBefore);
    // The picture that fitted in the budget, before the one that did not.
    QCOMPARE(unit->renderer()->pictureSize(), QSize(4096, 4096));
}

void TestVisualizerUnit::failureTold_data()
{
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<int>("camera");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("command");
    const QString wrong = QStringLiteral("not the password");
    const QString nobody = CamsimProcess::loopbackAddress(kNobody);
    const QString refuses = CamsimProcess::loopbackAddress(kRefuses);
    const QString plays = CamsimProcess::loopbackAddress(kPlays);
    const QString port = QString::number(kHttpPort);
    // The notice and a panel command's failure tell the log-in's reason as the other programs do.
    const auto loginRows = [&](const char *name, int camera, const QString &password, const QString &english,
                               const QString &chinese) {
        QTest::addRow("%s, English", name)
            << QLocale::English << camera << password << english << QStringLiteral("PTZ command not sent: ") + english;
        QTest::addRow("%s, Chinese", name)
            << QLocale::Chinese << camera << password << chinese << QStringLiteral("云台命令未发送：") + chinese;
    };
    loginRows("wrong password", kPlays, wrong,
              QStringLiteral("%1 refused the user name or password: check them and enter them again.").arg(plays),
              QStringLiteral("%1 拒绝了用户名或密码，请检查后重新输入。").arg(plays));
    const QString unavailable = CamsimProcess::loopbackAddress(kUnavailable);
    loginRows("camera answers 503", kUnavailable, QStringLiteral("admin"),
              QStringLiteral("%1 answered the log-in with an error (HTTP 503 Service Unavailable): try again later, "
                             "or check the camera.")
                  .arg(unavailable),
              QStringLiteral("%1 对登录的应答是错误（HTTP 503 Service Unavailable），请稍后重试或检查设备。")
                  .arg(unavailable));
    // Nothing listens at the address: the connection is refused at once.
    loginRows("nothing at the address", kNobody, QStringLiteral("admin"),
              QStringLiteral("%1 refused the connection: nothing takes log-ins at port %2. Check the address and the "
                             "camera.")
                  .arg(nobody, port),
              QStringLiteral("%1 拒绝了连接：端口 %2 上没有登录服务，请检查地址和设备。").arg(nobody, port));
    const QString silent = CamsimProcess::loopbackAddress(kSilent);
    loginRows("camera silent", kSilent, QStringLiteral("admin"),
              QStringLiteral("No answer from %1 at port %2: check that the camera is on and the address is right.")
                  .arg(silent, port),
              QStringLiteral("%1 没有应答（端口 %2），请检查设备是否已连接、地址是否正确。").arg(silent, port));
    QTest::newRow("refused stream, Chinese")
        << QLocale::Chinese << int(kRefuses) << QStringLiteral("admin")
        << QStringLiteral("摄像机 %1 拒绝了码流请求，正在重新请求。").arg(refuses) << QString();
    QTest::newRow("pictures beyond the budget, English")
        << QLocale::English << int(kBeyond) << QStringLiteral("admin") << beyondTold(QLocale::English) << QString();
    QTest::newRow("pictures beyond the budget, Chinese")
        << QLocale::Chinese << int(kBeyond) << QStringLiteral("admin") << beyondTold(QLocale::Chinese) << QString();
    const QString reordered = CamsimProcess::loopbackAddress(kBeyondReordered);
    QTest::newRow("pictures held for output order beyond the budget, English")
        << QLocale::English << int(kBeyondReordered) << QStringLiteral("admin")
        << QStringLiteral(
               "The camera at %1 sends pictures of 4096 \u00d7 2160 in 4:2:0 10-bit: holding 9 of them (4 for "
               "output order) is beyond what this viewer decodes.")
               .arg(reordered)
        << QString();
    QTest::newRow("pictures held for output order beyond the budget, Chinese")
        << QLocale::Chinese << int(kBeyondReordered) << QStringLiteral("admin")
        << QStringLiteral(
               "摄像机 %1 发送的画面为 4096 \u00d7 2160、4:2:0、10 位：需同时保留 9 幅（其中 4 幅等待按序输出），"
               "超出本程序的解码范围。")
               .arg(reordered)
        << QString();
}

// What the video shows when there is no picture (or no new one), and when a panel command cannot log in (pictures of
// the window are saved to look at).
void TestVisualizerUnit::failureTold()
{
    QFETCH(QLocale::Language, language);
    QFETCH(int, camera);
    QFETCH(QString, password);
    QFETCH(QString, told);
    QFETCH(QString, command);
    const QList<QTranslator *> installed = korvane::installTranslators(
        QLocale(language, QLocale::AnyCountry), {QStringLiteral("Orlvue")}, qEnvironmentVariable("KORVANE_BIN_DIR"));
    const auto cleanup = qScopeGuard([&] { qDeleteAll(installed); });
    QCOMPARE(installed.size(), language == QLocale::Chinese ? 1 : 0);

    MainWindow window;
    VisualizerUnit *unit = window.addUnit();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    unit->open(device(0, camera, password));
    QTRY_COMPARE_WITH_TIMEOUT(unit->notice()->text(), told, kBoundMs);
    QVERIFY(unit->notice()->isVisible());
    // A stream beyond the budget is refused at the picture that passes it: those before it were shown.
    if (camera != kBeyond && camera != kBeyondReordered)
        QVERIFY(unit->renderer()->pictureSize().isEmpty());
    if (!command.isEmpty()) {
        QVERIFY(!unit->player()->isRunning());
        unit->onSendMessage(82, QString());
        QCOMPARE(unit->notice()->text(), told + QLatin1Char('\n') + command);
    }
    // The notice lies over the video, clear of the panel.
    unit->actions().at(0)->setChecked(true);
    QCoreApplication::processEvents();
    QVERIFY(!unit->notice()->geometry().intersects(unit->panel()->geometry()));
    QVERIFY(unit->renderer()->rect().contains(unit->notice()->geometry()));
    QGuiApplication::primaryScreen()
        ->grabWindow(0, window.x(), window.y(), window.width(), window.height())
        .save(QStringLiteral("tst_visualizerunit-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
}

void TestVisualizerUnit::presetReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QVariantList>("listed");
    QTest::addColumn<int>("added"); // 0: Add sends nothing
    QTest::addColumn<bool>("skips");
    QByteArray full = "{\"list\":[";
    for (int i = 254; i >= 1; --i)
        full += QByteArray::number(i) + ",\"" + QByteArray::number(i) + "\",";
    full += "1]}";
    QVariantList all;
    for (int i = 254; i >= 1; --i)
        all.append(i);
    QByteArray many = "{\"list\":[1";
    QVariantList first253{1};
    for (int i = 2; i <= 253; ++i) {
        many += "," + QByteArray::number(i);
        first253.append(i);
    }
    many += "]}";
    QByteArray huge = "{\"list\":[";
    while (huge.size() < 1024 * 1024)
        huge += "7,8,-1,\"x\",";
    huge += "9]}";
    const QVariantList before{1, 5, 9};
    QTest::newRow("numbers") << QByteArray("{\"list\":[4,1,2]}") << QVariantList{4, 1, 2} << 3 << false;
    QTest::newRow("not numbers") << QByteArray("{\"list\":[null,true,\"x\",{},[],2.5,3,\"\"]}") << QVariantList{3} << 1
                                 << true;
    QTest::newRow("decimal texts") << QByteArray("{\"list\":[\"1\",\"2\",\"4\"]}") << QVariantList{1, 2, 4} << 3
                                   << false;
    QTest::newRow("texts and numbers repeating each other")
        << QByteArray("{\"list\":[1,\"1\",2,2,\"3\",3.0]}") << QVariantList{1, 2, 3} << 4 << true;
    QTest::newRow("outside 1 to 254") << QByteArray("{\"list\":[0,-1,255,1000,\"300\",1e300,254]}") << QVariantList{254}
                                      << 1 << true;
    QTest::newRow("253 presets") << many << first253 << 254 << false;
    QTest::newRow("every preset, twice") << full << all << 0 << true;
    QTest::newRow("1 MiB") << huge << QVariantList{7, 8, 9} << 1 << true;
    QTest::newRow("no list") << QByteArray("{\"presets\":[1]}") << QVariantList() << 1 << false;
    QTest::newRow("list not an array") << QByteArray("{\"list\":\"1,2\"}") << QVariantList() << 1 << false;
    QTest::newRow("list given twice: the first")
        << QByteArray("{\"list\":[1,2],\"list\":[3]}") << QVariantList{1, 2} << 3 << false;
    QTest::newRow("text after the object: ignored") << QByteArray("{\"list\":[1]} x") << before << 2 << false;
    QTest::newRow("empty object: ignored") << QByteArray("{}") << before << 2 << false;
    QTest::newRow("array: ignored") << QByteArray("[1,2]") << before << 2 << false;
    QTest::newRow("not JSON: ignored") << QByteArray("{\"list\":[1,") << before << 2 << false;
}

// The list the panel shows after a reply, and the number its Add button sends next.
void TestVisualizerUnit::presetReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QVariantList, listed);
    QFETCH(int, added);
    QFETCH(bool, skips);
    VisualizerUnit unit;
    QQuickItem *root = unit.panel()->rootObject();
    QVERIFY(root);
    unit.onTest(83, 0, QStringLiteral("{\"list\":[1,5,9]}"));
    if (skips)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Preset list: skipped \\d+ entries")));
    unit.onTest(83, 0, QString::fromUtf8(reply));
    QCOMPARE(presetsOf(unit.panel()), listed);

    QSignalSpy sent(root, SIGNAL(sendMessage(int, QVariant)));
    QVERIFY(QMetaObject::invokeMethod(root->findChild<QQuickItem *>(QStringLiteral("add")), "clicked"));
    if (added == 0) {
        QCOMPARE(sent.count(), 0);
        return;
    }
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().at(0).toInt(), 84);
    QCOMPARE(sent.first().at(1).toString(), QStringLiteral("{\"operate\":\"set\",\"preset\":%1}").arg(added));
    QCOMPARE(presetsOf(unit.panel()), listed + QVariantList{added});
}

QTEST_MAIN(TestVisualizerUnit)
#include "tst_visualizerunit.moc"
