// The program's start-up in-process (this test's application holds the single-instance identifier), from a folder
// of its own beside a link to the build's translations folder, as the program runs. The window searches as soon as
// it runs: inside the namespace pair of tests/netns/run.sh only.
#include "AppSettings.h"
#include "BastlaneMain.h"
#include "MainWindow.h"
#include "camsim_process.h"
#include "settings_home.h"
#include "single_instance_test.h"
#include "window_watcher.h"

#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <qtsingleapplication.h>

class TestBastlaneRun : public QObject
{
    Q_OBJECT
public:
    explicit TestBastlaneRun(QtSingleApplication *app) : m_app(app) {}

private slots:
    void initTestCase();
    void damagedSettingsMovedAside();

private:
    QtSingleApplication *m_app;
};

void TestBastlaneRun::initTestCase()
{
    if (!CamsimProcess::inHarness())
        QSKIP("builds the main window, which searches the network: runs only inside tests/netns/run.sh");
    QVERIFY(!m_app->isRunning());
    QVERIFY2(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/translations/Bastlane_zh_CN.qm"),
             "the build links the translations folder beside this test");
}

void TestBastlaneRun::damagedSettingsMovedAside()
{
    // English stored, in a file that Qt cannot load: the program itself moves it aside and starts in Chinese.
    const QByteArray damaged = writeDamagedBatchSettings();
    QVERIFY(!damaged.isEmpty());
    const QString path = QSettings(QStringLiteral("Korvane"), QStringLiteral("Bastlane")).fileName();

    QString refresh;
    QWidget *activation = nullptr;
    MainWindow *shown = nullptr;
    WindowWatcher watcher;
    watcher.onShown<MainWindow>([&](MainWindow *window) {
        shown = window;
        activation = m_app->activationWindow();
        refresh = window->findChild<QPushButton *>(QStringLiteral("searchPushButton"))->text();
        // Closes once the search that it started has ended.
        window->close();
    });
    QCOMPARE(runBastlane(*m_app, {QStringLiteral("Bastlane")}), 0);
    QVERIFY(shown);
    QCOMPARE(activation, shown);
    QVERIFY(!m_app->activationWindow());
    QCOMPARE(refresh, QStringLiteral("刷新"));
    QCOMPARE(AppSettings::instance()->language(), QLocale(QLocale::Chinese, QLocale::AnyCountry));
    QFile moved(path + QStringLiteral(".damaged"));
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QCOMPARE(moved.readAll(), damaged);
    // The new store holds what the window wrote on closing, and Qt reads it.
    QVERIFY(
        QSettings(QStringLiteral("Korvane"), QStringLiteral("Bastlane")).contains(QStringLiteral("MainStreamPlay")));
}

int main(int argc, char *argv[])
{
    return runSingleInstanceTest<TestBastlaneRun>(kInstanceId, argc, argv);
}

#include "tst_bastlane_run.moc"
