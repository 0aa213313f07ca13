// The program Orlvue as the batch program starts it, on a virtual display against camsim on loopback: the window
// shows the test pattern (saved as tst_orlvue.png to look at) and SIGTERM closes it, with nothing sent to a camera
// at rest; the executable exports the SDK's functions but not the OSD-refresh ones.
#include "camsim_process.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QProcess>
#include <QScreen>
#include <QTest>

namespace {

const int kHttpPort = 18292;
const int kBoundMs = 30000;

QString program()
{
    return qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/Orlvue");
}

} // namespace

class TestOrlvue : public QObject
{
    Q_OBJECT

private slots:
    void showsPatternAndEndsOnSigterm();
    void exportedFunctions();
};

void TestOrlvue::showsPatternAndEndsOnSigterm()
{
    const QJsonObject stream{
        {QStringLiteral("codec"), QStringLiteral("h264")},
        {QStringLiteral("fixtures"), qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/camsim-fixtures")}};
    const QJsonObject identity{{QStringLiteral("id"), QStringLiteral("O1")},
                               {QStringLiteral("address"), CamsimProcess::loopbackAddress(1)},
                               {QStringLiteral("ports"), QJsonObject{{QStringLiteral("http"), kHttpPort}}},
                               {QStringLiteral("params"), QJsonObject{{QStringLiteral("stream"), stream}}}};
    CamsimProcess camsim;
    QString error;
    QVERIFY2(camsim.start(QJsonObject{{QStringLiteral("identities"), QJsonArray{identity}}}, &error),
             qPrintable(error));

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess orlvue;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), home.filePath(QStringLiteral("audio.raw")));
    orlvue.setProcessEnvironment(env);
    orlvue.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    orlvue.setStandardOutputFile(QProcess::nullDevice());
    orlvue.start(program(),
                 {QStringLiteral("-i"), CamsimProcess::loopbackAddress(1), QStringLiteral("-u"),
                  QStringLiteral("admin"), QStringLiteral("-p"), QStringLiteral("admin"), QStringLiteral("-s"),
                  QStringLiteral("0"), QStringLiteral("-t"), QString::number(kHttpPort)});
    QVERIFY2(orlvue.waitForStarted(kBoundMs), qPrintable(orlvue.errorString()));

    // The stream's red bar at the left of the window, which opens at the screen's corner without a window manager.
    // The picture moves: the first grab that shows the bars is kept.
    QImage screen;
    bool seen = false;
    const auto patternShown = [&] {
        screen = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1280, 768).toImage();
        return screen.pixelColor(40, 300).red() > 150 && screen.pixelColor(40, 300).green() < 80 &&
               screen.pixelColor(300, 300).green() > 150 && screen.pixelColor(300, 300).red() < 80;
    };
    QTRY_VERIFY_WITH_TIMEOUT(seen = seen || patternShown(), kBoundMs);
    screen.save(QStringLiteral("tst_orlvue.png"));
    QCOMPARE(orlvue.state(), QProcess::Running);

    const int before = camsim.eventList().size();
    QElapsedTimer ending;
    ending.start();
    orlvue.terminate();
    QVERIFY(orlvue.waitForFinished(kBoundMs));
    // Taken as a close (SDL leaves the signal to the program), promptly: generous for a sanitizer run on a busy
    // machine.
    QCOMPARE(orlvue.exitStatus(), QProcess::NormalExit);
    QCOMPARE(orlvue.exitCode(), 0);
    QVERIFY2(ending.elapsed() < 10000, qPrintable(QString::number(ending.elapsed())));
    const QList<QJsonObject> events = camsim.eventList();
    for (int i = before; i < events.size(); ++i)
        QVERIFY(events.at(i).value("path") != "/NetSDK/System/ProductTest");
}

void TestOrlvue::exportedFunctions()
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), program()});
    QVERIFY(nm.waitForFinished(kBoundMs));
    QCOMPARE(nm.exitCode(), 0);
    int netsdk = 0;
    for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
        const QByteArray name = line.split(' ').last();
        if (name.startsWith("NETSDK_")) {
            ++netsdk;
            QVERIFY2(!name.startsWith("NETSDK_OsdRefresh"), name.constData());
        }
    }
    QCOMPARE(netsdk, 38);
}

QTEST_MAIN(TestOrlvue)
#include "tst_orlvue.moc"
