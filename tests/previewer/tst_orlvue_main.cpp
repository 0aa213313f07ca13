// The program's start-up in-process, offscreen, with the catalogues of the build in the translations folder beside
// this test (as beside the program): the options reach the window and the device record, and the language follows
// the batch program's store, a damaged store giving the default. Cameras are addressed on loopback at a port where
// nothing listens, so a log-in fails at once; SIGTERM, as the batch program ends the previewer, closes the window,
// and a camera of camsim's that moves gets its stop first.
#include "MainWindow.h"
#include "OrlvueMain.h"
#include "SdlAudioInit.h"
#include "StreamPlayer.h"
#include "VisualizerUnit.h"
#include "camsim_process.h"
#include "settings_home.h"
#include "window_watcher.h"

#include <QAction>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QTranslator>
#include <qpa/qwindowsysteminterface.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <unistd.h>

// As in the program: before main, so that it outlives the SDK wrapper.
static SdlAudioInit sdlAudioInit;

namespace {

const int kHttpPort = 18294;
// Cameras of camsim's by the last byte of their address: one answers at once, one 300 ms late.
const int kAtOnce = 1;
const int kLate = 2;

QJsonObject camera(int address, int delayMs)
{
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("T%1").arg(address)},
                       {QStringLiteral("address"), CamsimProcess::loopbackAddress(address)},
                       {QStringLiteral("ports"), QJsonObject{{QStringLiteral("http"), kHttpPort}}},
                       {QStringLiteral("faults"),
                        QJsonObject{{QStringLiteral("http"), QJsonObject{{QStringLiteral("delayMs"), delayMs}}}}}};
}

// The panel's commands (the preset request at start left out) that camsim received from the event at index from on.
QList<int> panelCommandsSince(const CamsimProcess &camsim, int from)
{
    QList<int> commands;
    const QList<QJsonObject> events = camsim.eventList();
    for (int i = from; i < events.size(); ++i) {
        const int command = events.at(i).value("command").toInt();
        if (events.at(i).value("path") == "/NetSDK/System/ProductTest" && command != 83)
            commands.append(command);
    }
    return commands;
}

// What the window showed once the program's event loop ran.
struct Shown {
    bool seen = false;
    bool fullScreen = false;
    QString title;
    bool playing = false;
    DEVICE_INFO device;
    bool highDefinition = false;
};

} // namespace

class TestOrlvueMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void options_data();
    void options();
    void languageOfTheBatchProgram_data();
    void languageOfTheBatchProgram();
    void terminated_data();
    void terminated();

private:
    // Runs the program with arguments and closes its window once the event loop has run.
    Shown run(const QStringList &arguments, int *result);

    QTemporaryDir m_home;
    QString m_closedPort; // on 127.0.0.1, where nothing listens
    CamsimProcess m_camsim;
};

void TestOrlvueMain::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    QVERIFY2(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/translations/Orlvue_zh_CN.qm"),
             "the build links the translations folder beside this test");
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    m_closedPort = QString::number(probe.serverPort());
    QString error;
    QVERIFY2(
        m_camsim.start(QJsonObject{{QStringLiteral("identities"), QJsonArray{camera(kAtOnce, 0), camera(kLate, 300)}}},
                       &error),
        qPrintable(error));
}

void TestOrlvueMain::cleanup()
{
    // Each start installs its translators in the application, as the program's single start does.
    qDeleteAll(qApp->findChildren<QTranslator *>());
}

Shown TestOrlvueMain::run(const QStringList &arguments, int *result)
{
    Shown shown;
    WindowWatcher watcher;
    watcher.onShown<MainWindow>([&shown](MainWindow *window) {
        // Queued behind the title update that opening the camera queued.
        QMetaObject::invokeMethod(
            window,
            [&shown, window] {
                shown.seen = true;
                shown.fullScreen = window->isFullScreen();
                shown.title = window->windowTitle();
                const auto *unit = qobject_cast<VisualizerUnit *>(window->centralWidget());
                if (unit && unit->player()) {
                    shown.playing = true;
                    shown.device = unit->player()->device();
                }
                shown.highDefinition = unit && unit->actions().at(1)->isChecked();
                window->close();
            },
            Qt::QueuedConnection);
    });
    *result = runOrlvue(*qApp, QStringList{QStringLiteral("Orlvue")} + arguments);
    return shown;
}

void TestOrlvueMain::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("address"); // empty: nothing plays
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("httpPort"); // -1: the closed port
    QTest::addColumn<int>("stream");

    QTest::newRow("no options") << QStringList() << false << QString() << QString() << 0 << 0;
    QTest::newRow("-f") << QStringList{"-f"} << true << QString() << QString() << 0 << 0;
    QTest::newRow("no address") << QStringList{"-u", "viewer", "-t", "8080"} << false << QString() << QString() << 0
                                << 0;
    QTest::newRow("address that does not parse")
        << QStringList{"-i", "camera.local"} << false << QString() << QString() << 0 << 0;
    QTest::newRow("-s 1") << QStringList{"-i", "127.0.0.1", "-t", "", "-s", "1", "-u", "viewer", "-p", "secret"}
                          << false << "127.0.0.1"
                          << "viewer" << -1 << 1;
    QTest::newRow("port that is no number") << QStringList{"-i", "127.0.0.1", "-t", "8o"} << false << "127.0.0.1"
                                            << "admin" << 0 << 0;
    QTest::newRow("-f with an address") << QStringList{"--fullscreen", "--ip", "127.0.0.1", "--port", ""} << true
                                        << "127.0.0.1"
                                        << "admin" << -1 << 0;
}

void TestOrlvueMain::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fullScreen);
    QFETCH(QString, address);
    QFETCH(QString, user);
    QFETCH(int, httpPort);
    QFETCH(int, stream);
    // The closed port where the row leaves it empty.
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).isEmpty())
            arguments[i] = m_closedPort;
    }

    int result = -1;
    const Shown shown = run(arguments, &result);
    QVERIFY(shown.seen);
    QCOMPARE(result, 0);
    QCOMPARE(shown.fullScreen, fullScreen);
    QCOMPARE(shown.playing, !address.isEmpty());
    if (address.isEmpty()) {
        // Nothing opened: the title keeps the unit text "None" (in the default language, Chinese).
        QCOMPARE(shown.title, QStringLiteral("Orlvue - V2.0.0.3 (无)"));
        return;
    }
    QCOMPARE(shown.title, QStringLiteral("Orlvue - V2.0.0.3 (%1)").arg(address));
    QCOMPARE(shown.device.address, QHostAddress(address));
    QCOMPARE(shown.device.user, user);
    QCOMPARE(shown.device.httpPort, httpPort < 0 ? m_closedPort.toInt() : httpPort);
    QCOMPARE(shown.device.streamPort, 1680);
    QCOMPARE(shown.device.stream, stream);
    QCOMPARE(shown.highDefinition, stream == 0);
}

void TestOrlvueMain::languageOfTheBatchProgram_data()
{
    QTest::addColumn<QString>("stored"); // "English", "damaged" or nothing
    QTest::addColumn<QString>("none");
    QTest::newRow("nothing stored") << QString() << QStringLiteral("无");
    QTest::newRow("English") << "English"
                             << "None";
    // English inside, but Qt could not load the file.
    QTest::newRow("damaged") << "damaged" << QStringLiteral("无");
}

void TestOrlvueMain::languageOfTheBatchProgram()
{
    QFETCH(QString, stored);
    QFETCH(QString, none);
    const QString path = QSettings(QStringLiteral("Korvane"), QStringLiteral("Bastlane")).fileName();
    QFile::remove(path);
    QByteArray content;
    if (stored == QLatin1String("English")) {
        QSettings(QStringLiteral("Korvane"), QStringLiteral("Bastlane"))
            .setValue(QStringLiteral("Ui/Language"), QLocale(QLocale::English, QLocale::AnyCountry));
        content = batchSettingsContent();
    } else if (stored == QLatin1String("damaged")) {
        content = writeDamagedBatchSettings();
    }
    QCOMPARE(content.isEmpty(), stored.isEmpty());

    int result = -1;
    const Shown shown = run({}, &result);
    QVERIFY(shown.seen);
    QCOMPARE(shown.title, QStringLiteral("Orlvue - V2.0.0.3 (%1)").arg(none));
    // The store is the batch program's: read, never written or moved.
    QCOMPARE(batchSettingsContent(), content);
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
             stored.isEmpty() ? QStringList() : QStringList{QFileInfo(path).fileName()});
}

void TestOrlvueMain::terminated_data()
{
    QTest::addColumn<int>("camera");
    // "held": SIGTERM while the up button is held; "released": a quick press released while its move's command
    // waits for the camera, SIGTERM 0.25 s after the press, so its stop waits behind the move; "nothing": nothing held
    QTest::addColumn<QString>("press");
    QTest::addColumn<QList<int>>("sent");

    const QList<int> moveAndStop{80, 81};
    QTest::newRow("up held") << kAtOnce << "held" << moveAndStop;
    QTest::newRow("up held, late camera") << kLate << "held" << moveAndStop;
    QTest::newRow("quick press, late camera") << kLate << "released" << moveAndStop;
    QTest::newRow("nothing held") << kAtOnce << "nothing" << QList<int>();
}

// The batch program ends the previewer that it started with SIGTERM: the window closes as by its close button, a
// camera that a press set moving gets its one stop after the move first, and with nothing moving nothing is sent and
// the program ends at once.
void TestOrlvueMain::terminated()
{
    QFETCH(int, camera);
    QFETCH(QString, press);
    QFETCH(QList<int>, sent);

    const int before = m_camsim.eventList().size();
    QElapsedTimer sinceSignal;
    WindowWatcher watcher;
    watcher.onShown<MainWindow>([&](MainWindow *window) {
        auto *unit = qobject_cast<VisualizerUnit *>(window->centralWidget());
        unit->actions().at(0)->trigger();
        QTest::qWait(100); // laid out
        QQuickItem *up = unit->panel()->rootObject()->findChild<QQuickItem *>(QStringLiteral("up"));
        QWindow *handle = window->windowHandle();
        const QPoint at =
            unit->panel()->mapTo(window, up->mapToScene(QPointF(up->width() / 2, up->height() / 2)).toPoint());
        const auto mouse = [handle, at](QEvent::Type type, ulong timestamp, bool queued) {
            const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            if (queued)
                QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                    handle, timestamp, at, handle->mapToGlobal(at), buttons, Qt::LeftButton, type);
            else
                QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
                    handle, timestamp, at, handle->mapToGlobal(at), buttons, Qt::LeftButton, type);
        };
        std::thread user;
        if (press == "released") {
            // Given while the GUI thread waits on the move's command.
            user = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                mouse(QEvent::MouseButtonRelease, 2000, true);
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                sinceSignal.start();
                ::kill(::getpid(), SIGTERM);
            });
        }
        if (press != "nothing")
            mouse(QEvent::MouseButtonPress, 1000, false);
        if (user.joinable()) {
            user.join();
        } else {
            sinceSignal.start();
            ::kill(::getpid(), SIGTERM);
        }
    });
    const QStringList arguments{
        QStringLiteral("Orlvue"), QStringLiteral("-i"),       CamsimProcess::loopbackAddress(camera),
        QStringLiteral("-t"),     QString::number(kHttpPort), QStringLiteral("-p"),
        QStringLiteral("admin")};
    QCOMPARE(runOrlvue(*qApp, arguments), 0);
    QVERIFY(sinceSignal.isValid());
    // Generous: the stop's log-in, command and log-out on the late camera, and the window's teardown under the
    // sanitizers on a busy machine.
    QVERIFY2(sinceSignal.elapsed() < 10000, qPrintable(QString::number(sinceSignal.elapsed())));
    // Whatever the program sent has arrived before it ended.
    QTest::qWait(500);
    QCOMPARE(panelCommandsSince(m_camsim, before), sent);
}

QTEST_MAIN(TestOrlvueMain)
#include "tst_orlvue_main.moc"
