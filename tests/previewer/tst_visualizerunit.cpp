// The main window and its visualizer unit against camsim on loopback, on a virtual display: the test pattern plays,
// the preset list loads, a press and release on the panel each cost a log-in and one command, "High Definition"
// off switches to the sub stream, unmuting plays the camera's tone (SDL's disk driver writes it to a file), and the
// window closes while playing.
#include "MainWindow.h"
#include "StreamPlayer.h"
#include "VideoRenderer.h"
#include "VisualizerUnit.h"
#include "camsim_process.h"
#include "preset_values.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <SDL.h>

namespace {

const int kHttpPort = 18291;
const int kBoundMs = 30000;

QJsonObject scenario()
{
    const QJsonObject stream{
        {QStringLiteral("codec"), QStringLiteral("h264")},
        {QStringLiteral("fixtures"), qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/camsim-fixtures")}};
    const QJsonObject identity{
        {QStringLiteral("id"), QStringLiteral("V1")},
        {QStringLiteral("address"), CamsimProcess::loopbackAddress(1)},
        {QStringLiteral("ports"), QJsonObject{{QStringLiteral("http"), kHttpPort}}},
        {QStringLiteral("params"),
         QJsonObject{{QStringLiteral("stream"), stream}, {QStringLiteral("presets"), QJsonArray{1, 5, 9}}}}};
    return QJsonObject{{QStringLiteral("identities"), QJsonArray{identity}}};
}

DEVICE_INFO device(int stream)
{
    DEVICE_INFO d;
    d.address = QHostAddress(CamsimProcess::loopbackAddress(1));
    d.user = QStringLiteral("admin");
    d.password = QStringLiteral("admin");
    d.httpPort = kHttpPort;
    d.stream = stream;
    return d;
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

bool isCommand(const QJsonObject &e, int command)
{
    return e.value("path") == "/NetSDK/System/ProductTest" && e.value("command").toInt() == command;
}

// The dominant frequency of 16-bit mono samples at 8000 Hz, from their zero crossings.
double frequencyOf(const QByteArray &pcm)
{
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const int count = pcm.size() / 2;
    int crossings = 0;
    for (int i = 1; i < count; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    return count > 1 ? crossings * 8000.0 / 2 / (count - 1) : 0;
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
    void cameraKeepsPresets();

private:
    CamsimProcess m_camsim;
    QTemporaryDir m_dir;
};

void TestVisualizerUnit::initTestCase()
{
    QApplication::setApplicationVersion(QStringLiteral("2.0.0.3"));
    QVERIFY(m_dir.isValid());
    QCOMPARE(qgetenv("SDL_AUDIODRIVER"), QByteArray("disk"));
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

QTEST_MAIN(TestVisualizerUnit)
#include "tst_visualizerunit.moc"
