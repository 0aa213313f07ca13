// The program's start-up in-process (this test's application holds the single-instance identifier) and the
// dialog's login against camsim on loopback.
#include "FenwarpMain.h"
#include "LoginDialog.h"
#include "RemoteConfigDialog.h"
#include "XvSDKInstance.h"
#include "camsim_process.h"
#include "modal_answerer.h"
#include "settings_home.h"
#include "stdout_capture.h"

#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <qtsingleapplication.h>

namespace {

const int kHttpPort = 18292;
const QString kPassword = QStringLiteral("Sesame-4711");

QStringList g_log;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log.append(message);
}

} // namespace

class TestFenwarpMain : public QObject
{
    Q_OBJECT
public:
    explicit TestFenwarpMain(QtSingleApplication *app) : m_app(app) {}

private slots:
    void initTestCase();
    void noAddressShowsTheHint();
    void failedLoginEndsWith13_data();
    void failedLoginEndsWith13();
    void commandLineLoginRunsTheDialog();
    void secondRoundLogsIn();
    void secondStartRaisesTheFirst();

private:
    QStringList arguments(const QString &user, const QString &password) const;

    QtSingleApplication *m_app;
    CamsimProcess m_camsim;
};

void TestFenwarpMain::initTestCase()
{
    QVERIFY(!m_app->isRunning());
    const QJsonObject identity{{"id", "R3"},
                               {"address", CamsimProcess::loopbackAddress(1)},
                               {"ports", QJsonObject{{"http", kHttpPort}}},
                               {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", kPassword}}}}};
    QString error;
    QVERIFY2(m_camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, &error), qPrintable(error));
}

QStringList TestFenwarpMain::arguments(const QString &user, const QString &password) const
{
    return {QStringLiteral("Fenwarp"),
            "-i",
            CamsimProcess::loopbackAddress(1),
            "-u",
            user,
            "-p",
            password,
            "-s",
            QString::number(kHttpPort),
            "-e",
            "1680"};
}

void TestFenwarpMain::noAddressShowsTheHint()
{
    ModalAnswerer answerer;
    QString hint;
    answerer.pressNext(QMessageBox::Ok, &hint);
    QCOMPARE(runFenwarp(*m_app, {QStringLiteral("Fenwarp")}), 0);
    QVERIFY2(hint.contains("Fenwarp -i 192.168.1.1"), qPrintable(hint));
}

void TestFenwarpMain::failedLoginEndsWith13_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("rounds");
    QTest::newRow("cancelled") << true << 1;
    QTest::newRow("three wrong rounds") << false << 3;
}

void TestFenwarpMain::failedLoginEndsWith13()
{
    QFETCH(bool, cancel);
    QFETCH(int, rounds);
    QSettings().remove(QStringLiteral("LoginDialog"));
    int shown = 0;
    QList<int> ports;
    ModalAnswerer answerer;
    answerer.answerEach<LoginDialog>([&](LoginDialog *dialog) {
        ++shown;
        ports.append(dialog->sessionPort());
        if (cancel) {
            dialog->reject();
            return;
        }
        dialog->findChild<QLineEdit *>("userLineEdit")->setText("operator");
        dialog->findChild<QLineEdit *>("passwordLineEdit")->setText(kPassword + "x");
        dialog->accept();
    });
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    StdoutCapture sdkOutput;
    const int code = runFenwarp(*m_app, arguments("admin", kPassword + "-wrong"));
    const QByteArray sdkText = sdkOutput.text();
    qInstallMessageHandler(previous);
    answerer.stop();

    QCOMPARE(code, 13);
    QCOMPARE(shown, rounds);
    // The retries use the command line's session port.
    QCOMPARE(ports, QVector<int>(rounds, kHttpPort).toList());
    QVERIFY(!sdkText.contains(kPassword.toUtf8()));
    for (const QString &line : qAsConst(g_log))
        QVERIFY2(!line.contains(kPassword), qPrintable(line));
    QVERIFY(g_log.contains(QStringLiteral("Try Opening %1 ...").arg(CamsimProcess::loopbackAddress(1))));
    QCOMPARE(g_log.contains(QStringLiteral("登录IPC出现错误!")), !cancel);
    QSettings settings;
    settings.beginGroup(QStringLiteral("LoginDialog"));
    QCOMPARE(settings.value("userName").toString(), cancel ? QString() : QStringLiteral("operator"));
    // A typed password is never stored.
    QVERIFY(!settings.contains("passWord"));
}

void TestFenwarpMain::commandLineLoginRunsTheDialog()
{
    int shownLogin = 0;
    ModalAnswerer loginAnswerer;
    loginAnswerer.answerEach<LoginDialog>([&](LoginDialog *dialog) {
        ++shownLogin;
        dialog->reject();
    });
    QPointer<RemoteConfigDialog> shown;
    ModalAnswerer answerer;
    answerer.answerNext<RemoteConfigDialog>([&](RemoteConfigDialog *dialog) {
        shown = dialog;
        QVERIFY(dialog->loginHandle());
        QCOMPARE(m_app->activationWindow(), dialog);
        QVERIFY(dialog->windowTitle().contains(CamsimProcess::loopbackAddress(1)));
        QVERIFY(dialog->windowTitle().endsWith("V2.0.1.26"));
        dialog->done(7);
    });
    QCOMPARE(runFenwarp(*m_app, arguments("admin", kPassword)), 7);
    QCOMPARE(shownLogin, 0);
    QVERIFY(!m_app->activationWindow());
}

void TestFenwarpMain::secondRoundLogsIn()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Fenwarp"));
    int shown = 0;
    ModalAnswerer answerer;
    answerer.answerEach<LoginDialog>([&](LoginDialog *dialog) {
        ++shown;
        dialog->findChild<QLineEdit *>("userLineEdit")->setText("admin");
        dialog->findChild<QLineEdit *>("passwordLineEdit")->setText(shown == 2 ? kPassword : QStringLiteral("no"));
        dialog->accept();
    });
    RemoteConfigDialog dialog(CamsimProcess::loopbackAddress(1));
    // No credentials on the command line: straight to the dialog.
    QVERIFY(dialog.login(QString(), QString(), kHttpPort, 1680));
    answerer.stop();
    QCOMPARE(shown, 2);
    QVERIFY(dialog.loginHandle());
    QCOMPARE(dialog.session()->session(), dialog.loginHandle());
    dialog.logout();
    QVERIFY(!dialog.loginHandle());
    QVERIFY(!dialog.session()->session());
    dialog.logout();
}

void TestFenwarpMain::secondStartRaisesTheFirst()
{
    QSignalSpy received(m_app, &QtSingleApplication::messageReceived);
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(qEnvironmentVariable("KORVANE_BIN_DIR") + "/Fenwarp", arguments("admin", kPassword));
    QVERIFY(second.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 30000);
    QCOMPARE(received.first().first().toString(), InstanceMessage);
    // This process answers the message from its event loop, which a blocking wait would stall.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 30000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
}

int main(int argc, char *argv[])
{
    // The instance lock and the settings are the test's own.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    QDir().mkpath(home.filePath("runtime"));
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", home.filePath("runtime").toLocal8Bit());
    isolateSettings(home.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QtSingleApplication app(InstanceId, argc, argv);
    TestFenwarpMain test(&app);
    // QTest's own arguments are not the program's.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fenwarp_main.moc"
