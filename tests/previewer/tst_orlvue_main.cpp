// The program's start-up in-process, offscreen, with the catalogues of the build in the translations folder beside
// this test (as beside the program): the options reach the window and the device record, and the language follows
// the batch program's store, a damaged store giving the default. Cameras are addressed on loopback at a port where
// nothing listens, so a log-in fails at once.
#include "MainWindow.h"
#include "OrlvueMain.h"
#include "SdlAudioInit.h"
#include "StreamPlayer.h"
#include "VisualizerUnit.h"
#include "settings_home.h"
#include "window_watcher.h"

#include <QAction>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QTranslator>

// As in the program: before main, so that it outlives the SDK wrapper.
static SdlAudioInit sdlAudioInit;

namespace {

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

private:
    // Runs the program with arguments and closes its window once the event loop has run.
    Shown run(const QStringList &arguments, int *result);

    QTemporaryDir m_home;
    QString m_closedPort; // on 127.0.0.1, where nothing listens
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

QTEST_MAIN(TestOrlvueMain)
#include "tst_orlvue_main.moc"
