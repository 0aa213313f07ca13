// The program's start-up in-process (this test's application holds the single-instance identifier) and the
// dialog's login against camsim on loopback.
#include "FenwarpMain.h"
#include "LoginDialog.h"
#include "RemoteConfigDialog.h"
#include "camsim_process.h"
#include "common/Language.h"
#include "modal_answerer.h"
#include "session/XvSDKInstance.h"
#include "settings_home.h"
#include "single_instance_test.h"
#include "stdout_capture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTranslator>

#include <qtsingleapplication.h>

#include <csignal>

#include <unistd.h>

namespace {

// Every camsim identity in this file listens on this port, each at its own loopback address;
// address 3 is left without one.
const int kHttpPort = 18292;
const QString kPassword = QStringLiteral("Sesame-4711");

// Filled by collect while its handler is installed and cleared before each use, so the checks see
// only the messages of one program run.
QStringList g_log;

// Keeps every message whatever its type. While installed it replaces the previous handler, so the
// run's messages are collected here.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log.append(message);
}

} // namespace

// Each test either runs the whole start-up through runFenwarp on the single-instance application
// or builds a RemoteConfigDialog directly. Modals are answered by ModalAnswerer callbacks while
// the call under test blocks.
class TestFenwarpMain : public QObject
{
    Q_OBJECT
public:
    explicit TestFenwarpMain(QtSingleApplication *app) : m_app(app) {}

private slots:
    void initTestCase();
    void noAddressShowsTheHint();
    void sessionPortKept_data();
    void sessionPortKept();
    void damagedSettingsMovedAside();
    void failedLoginEndsWith13_data();
    void failedLoginEndsWith13();
    void commandLineLoginRunsTheDialog();
    void secondRoundLogsIn();
    void formTextThatCannotBeSentIsTold();
    void loginFailureIsTold_data();
    void loginFailureIsTold();
    void secondStartRaisesTheFirst();
    void terminateClosesTheDialog_data();
    void terminateClosesTheDialog();

private:
    QStringList arguments(const QString &user, const QString &password) const;

    QtSingleApplication *m_app;
    CamsimProcess m_camsim;
};

// The stream and audio records give current values that differ from their defaults, so
// secondRoundLogsIn can tell that the pages show the camera's current values. Address 3 gets no
// identity, which yields a refused connection.
void TestFenwarpMain::initTestCase()
{
    QVERIFY(!m_app->isRunning());
    // Encoder records of both streams (wire offsets of command 32) and the audio capture record (command 34),
    // whose sample rate has no entry in the form.
    const QJsonArray binary{
        QJsonObject{{"command", 32}, {"stream", 0}, {"offset", 0}, {"current", 2}, {"default", 1}},
        QJsonObject{{"command", 32}, {"stream", 0}, {"offset", 296}, {"current", 12800720}, {"default", 19201080}},
        QJsonObject{{"command", 32}, {"stream", 0}, {"offset", 444}, {"current", 1}, {"default", 0}},
        QJsonObject{{"command", 32}, {"stream", 0}, {"offset", 592}, {"current", 4096}, {"default", 2048}},
        QJsonObject{{"command", 32}, {"stream", 0}, {"offset", 748}, {"current", 25}, {"default", 20}},
        QJsonObject{{"command", 32}, {"stream", 0}, {"offset", 904}, {"current", 50}, {"default", 40}},
        QJsonObject{{"command", 32}, {"stream", 1}, {"offset", 0}, {"current", 1}, {"default", 2}},
        QJsonObject{{"command", 32}, {"stream", 1}, {"offset", 296}, {"current", 7040576}, {"default", 7040576}},
        QJsonObject{{"command", 32}, {"stream", 1}, {"offset", 592}, {"current", 512}, {"default", 256}},
        QJsonObject{{"command", 34}, {"offset", 0}, {"current", 44100}},
        QJsonObject{{"command", 34}, {"offset", 156}, {"current", 16}},
        QJsonObject{{"command", 34}, {"offset", 312}, {"current", 30}},
        QJsonObject{{"command", 34}, {"offset", 468}, {"current", 40}},
        QJsonObject{{"command", 34}, {"offset", 624}, {"current", 2}},
    };
    const QJsonObject identity{{"id", "R3"},
                               {"address", CamsimProcess::loopbackAddress(1)},
                               {"ports", QJsonObject{{"http", kHttpPort}}},
                               {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", kPassword}}}},
                               {"params", QJsonObject{{"binary", binary}}}};
    // Camera 2 takes the connection and never answers; nothing listens at address 3; camera 4 answers everything
    // with 503.
    const QJsonObject silent{{"id", "R4"},
                             {"address", CamsimProcess::loopbackAddress(2)},
                             {"ports", QJsonObject{{"http", kHttpPort}}},
                             {"faults", QJsonObject{{"http", QJsonObject{{"silent", true}}}}}};
    const QJsonObject unavailable{{"id", "R5"},
                                  {"address", CamsimProcess::loopbackAddress(4)},
                                  {"ports", QJsonObject{{"http", kHttpPort}}},
                                  {"faults", QJsonObject{{"http", QJsonObject{{"status", 503}}}}}};
    // One camsim process serves all three cameras for the whole test case.
    QString error;
    QVERIFY2(m_camsim.start(QJsonObject{{"identities", QJsonArray{identity, silent, unavailable}}}, &error),
             qPrintable(error));
}

// Full command line for camera 1 on kHttpPort, so tests vary only the credentials.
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

// commandLine(original, left) must give back the session port that Qt's application object
// consumed. For "-session 8080 -e 1700", Qt leaves "-e 1700" and the result appends "--session
// 8080" after it. The -s, "--session=" and bare "--session" forms survive in left and come back
// unchanged.
void TestFenwarpMain::sessionPortKept_data()
{
    QTest::addColumn<QStringList>("original"); // as main receives it
    QTest::addColumn<QStringList>("left");     // as the application object leaves it
    QTest::addColumn<QStringList>("read");

    const QStringList ip{"Fenwarp", "-i", "10.0.0.2"};
    // Qt takes "-session <id>" as its own, in either spelling.
    QTest::newRow("--session") << ip + QStringList{"--session", "8080"} << ip << ip + QStringList{"--session", "8080"};
    QTest::newRow("-session") << ip + QStringList{"-session", "8080", "-e", "1700"} << ip + QStringList{"-e", "1700"}
                              << ip + QStringList{"-e", "1700", "--session", "8080"};
    QTest::newRow("-s") << ip + QStringList{"-s", "8080"} << ip + QStringList{"-s", "8080"}
                        << ip + QStringList{"-s", "8080"};
    QTest::newRow("--session=") << ip + QStringList{"--session=8080"} << ip + QStringList{"--session=8080"}
                                << ip + QStringList{"--session=8080"};
    QTest::newRow("--session without a value")
        << ip + QStringList{"--session"} << ip + QStringList{"--session"} << ip + QStringList{"--session"};
}

void TestFenwarpMain::sessionPortKept()
{
    QFETCH(QStringList, original);
    QFETCH(QStringList, left);
    QFETCH(QStringList, read);
    QCOMPARE(commandLine(original, left), read);
}

// With only the program name, the hint box is shown and the run ends with 0.
void TestFenwarpMain::noAddressShowsTheHint()
{
    ModalAnswerer answerer;
    QString hint;
    answerer.pressNext(QMessageBox::Ok, &hint);
    QCOMPARE(runFenwarp(*m_app, {QStringLiteral("Fenwarp")}), 0);
    QVERIFY2(hint.contains("Fenwarp -i 192.168.1.1"), qPrintable(hint));
}

// Writes bytes the settings loader cannot read into the program's own user-scope store. Start-up
// must then rename the file to .damaged byte for byte and leave the batch program's store empty.
void TestFenwarpMain::damagedSettingsMovedAside()
{
    // The log-in form's user name as a list that announces more entries than it holds.
    const QByteArray damaged = R"([LoginDialog]
userName=@Variant(\0\0\0\x31\x30\x30S)
)";
    // mkpath follows because the store's folder may not exist yet in the isolated home.
    const QString path =
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Korvane"), QStringLiteral("Fenwarp"))
            .fileName();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(damaged), qint64(damaged.size()));
    file.close();

    ModalAnswerer answerer;
    answerer.pressNext(QMessageBox::Ok);
    QCOMPARE(runFenwarp(*m_app, {QStringLiteral("Fenwarp")}), 0);
    QVERIFY(!QFileInfo::exists(path));
    QFile moved(path + QStringLiteral(".damaged"));
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QCOMPARE(moved.readAll(), damaged);
    // The batch program's store is not this program's to touch.
    QCOMPARE(batchSettingsContent(), QByteArray());
}

// Cancelling the first login form ends after one round. Accepting wrong credentials each time
// shows the form three times before giving up.
void TestFenwarpMain::failedLoginEndsWith13_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("rounds");
    QTest::newRow("cancelled") << true << 1;
    QTest::newRow("three wrong rounds") << false << 3;
}

// The command line's password is wrong, so each round's form appears. Accepted forms carry user
// "operator" and another wrong password, and any message box is recorded and closed with OK.
void TestFenwarpMain::failedLoginEndsWith13()
{
    QFETCH(bool, cancel);
    QFETCH(int, rounds);
    // Removes any stored form state, so the final userName check reflects only this run.
    QSettings().remove(QStringLiteral("LoginDialog"));
    int shown = 0;
    QList<int> ports;
    QStringList boxes;
    QString boxTitle;
    ModalAnswerer answerer;
    answerer.answerEach<QDialog>([&](QDialog *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes.append(box->text());
            boxTitle = box->windowTitle();
            const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
            if (!folder.isEmpty())
                box->grab().save(folder + QStringLiteral("/fenwarp-login-failed.png"));
            // Logged only once the box is closed.
            QVERIFY(!g_log.contains(QStringLiteral("Login %1 failed!").arg(CamsimProcess::loopbackAddress(1))));
            box->button(QMessageBox::Ok)->click();
            return;
        }
        auto *dialog = qobject_cast<LoginDialog *>(modal);
        if (!dialog)
            return;
        ++shown;
        // Each form's session port is recorded; the ports comparison below checks it.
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
    // The handler and the stdout capture span only the program run, so the password checks cover
    // exactly what that run logged and printed.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    StdoutCapture sdkOutput;
    const int code = runFenwarp(*m_app, arguments("admin", kPassword + "-wrong"));
    const QByteArray sdkText = sdkOutput.text();
    qInstallMessageHandler(previous);
    // Stops answering before the checks, so no later modal is handled by this callback.
    answerer.stop();

    QCOMPARE(code, 13);
    QCOMPARE(shown, rounds);
    // The retries use the command line's session port.
    QCOMPARE(ports, QVector<int>(rounds, kHttpPort).toList());
    QVERIFY(!sdkText.contains(kPassword.toUtf8()));
    for (const QString &line : qAsConst(g_log))
        QVERIFY2(!line.contains(kPassword), qPrintable(line));
    QVERIFY(g_log.contains(QStringLiteral("Try Opening %1 ...").arg(CamsimProcess::loopbackAddress(1))));
    // The error line is logged only when the forms were accepted and failed, not when the user
    // cancelled.
    QCOMPARE(g_log.contains(QStringLiteral("登录IPC出现错误!")), !cancel);
    // Told on screen, then logged, before the exit code.
    QCOMPARE(boxes, QStringList{QStringLiteral("登录IPC %1 失败，请检查设备是否连接正常，用户名和密码是否正确")
                                    .arg(CamsimProcess::loopbackAddress(1))});
    QVERIFY2(boxTitle.startsWith(QStringLiteral("远程配置 @%1").arg(CamsimProcess::loopbackAddress(1))),
             qPrintable(boxTitle));
    QVERIFY(g_log.contains(QStringLiteral("Login %1 failed!").arg(CamsimProcess::loopbackAddress(1))));
    QSettings settings;
    settings.beginGroup(QStringLiteral("LoginDialog"));
    // The last user name typed, "operator", is stored after accepted rounds; after a cancel,
    // nothing is stored.
    QCOMPARE(settings.value("userName").toString(), cancel ? QString() : QStringLiteral("operator"));
    // A typed password is never stored.
    QVERIFY(!settings.contains("passWord"));
}

// Correct credentials on the command line: no login form appears. The dialog is the activation
// window while open and no longer once runFenwarp has returned.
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

// Empty credentials send the dialog straight to the form. The first round's password "no" fails
// and the second succeeds, so exactly two forms appear.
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
    // The RTSP credentials take the form user:password@address, built from the round that
    // succeeded.
    QCOMPARE(dialog.rtspCredentials(), QStringLiteral("admin:%1@%2").arg(kPassword, CamsimProcess::loopbackAddress(1)));

    // The encoder and audio capture pages read the camera when they become current.
    auto *stack = dialog.findChild<QStackedWidget *>("stackedWidget");
    // Making the page current is what triggers its read from camsim.
    stack->setCurrentIndex(6);
    QCOMPARE(dialog.findChild<QComboBox *>("cbxMainStreamEncoder")->currentIndex(), 1);
    auto *resolution = dialog.findChild<QComboBox *>("cbxMainStreamResolution");
    // camsim's list of resolutions, in the camera's order.
    QCOMPARE(resolution->count(), 3);
    QCOMPARE(resolution->itemText(0), QStringLiteral("1920 x 1080"));
    QCOMPARE(resolution->itemText(2), QStringLiteral("704 x 576"));
    QCOMPARE(resolution->currentText(), QStringLiteral("1280 x 720"));
    // The current value 12800720 is carried as the entry's data and shown as "1280 x 720"; the
    // spin boxes below show 4096, 25 and 50 rather than the defaults 2048, 20 and 40.
    QCOMPARE(resolution->currentData().toUInt(), 12800720u);
    QCOMPARE(dialog.findChild<QComboBox *>("cbxMainStreamBitRateCtrlMode")->currentIndex(), 1);
    QCOMPARE(dialog.findChild<QSpinBox *>("spbMainStreamBitRate")->value(), 4096);
    QCOMPARE(dialog.findChild<QSpinBox *>("spbMainStreamFrameRate")->value(), 25);
    QCOMPARE(dialog.findChild<QSpinBox *>("spbMainStreamKeyFrameInterval")->value(), 50);
    QCOMPARE(dialog.findChild<QComboBox *>("cbxSubStreamEncoder")->currentIndex(), 0);
    QCOMPARE(dialog.findChild<QComboBox *>("cbxSubStreamResolution")->currentText(), QStringLiteral("704 x 576"));
    QCOMPARE(dialog.findChild<QSpinBox *>("spbSubStreamBitRate")->value(), 512);
    stack->setCurrentIndex(7);
    // A rate without an entry is shown as it is, so that a save writes it back unchanged.
    QCOMPARE(dialog.findChild<QComboBox *>("cbxAudioSampleRate")->currentText(), QStringLiteral("44100"));
    QCOMPARE(dialog.findChild<QComboBox *>("cbxAudioSampleBitWidth")->currentIndex(), 1);
    QCOMPARE(dialog.findChild<QSpinBox *>("spbAudioInputVolume")->value(), 30);
    QCOMPARE(dialog.findChild<QSpinBox *>("spbAudioOutputVolume")->value(), 40);
    QCOMPARE(dialog.findChild<QComboBox *>("cbxAudioInputMode")->currentIndex(), 2);

    // A second logout, after the handle and session are already cleared, is exercised as well.
    dialog.logout();
    QVERIFY(!dialog.loginHandle());
    QVERIFY(!dialog.session()->session());
    dialog.logout();
}

// Three rounds. A Chinese user name is refused, as is a 64-character password (above 63 bytes);
// only the third, admin with the right password, is sent, so two boxes are told.
void TestFenwarpMain::formTextThatCannotBeSentIsTold()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Fenwarp"));
    // The form's texts go as Latin-1: a Chinese user name cannot, and a password of 64 bytes would be cut.
    const QStringList users{QString::fromUtf8("管理员"), QStringLiteral("admin"), QStringLiteral("admin")};
    const QStringList passwords{kPassword, QString(64, QLatin1Char('p')), kPassword};
    int rounds = 0;
    QStringList told;
    ModalAnswerer answerer;
    answerer.answerEach<QDialog>([&](QDialog *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            told.append(box->text());
            if (told.size() == 1)
                box->grab().save(QStringLiteral("fenwarp_login_refused.png"));
            box->accept();
            return;
        }
        auto *form = qobject_cast<LoginDialog *>(modal);
        if (!form)
            return;
        form->findChild<QLineEdit *>("userLineEdit")->setText(users.value(rounds));
        form->findChild<QLineEdit *>("passwordLineEdit")->setText(passwords.value(rounds));
        ++rounds;
        form->accept();
    });
    // Only camsim events recorded after this point belong to this login.
    const int before = m_camsim.eventList().size();
    RemoteConfigDialog dialog(CamsimProcess::loopbackAddress(1));
    QVERIFY(dialog.login(QString(), QString(), kHttpPort, 1680));
    answerer.stop();
    QCOMPARE(rounds, 3);
    QCOMPARE(told.size(), 2);
    QCOMPARE(told.first(), QStringLiteral("用户名和密码最多63个字节，且只能包含西文字符，请重新输入！"));
    // Only the third round reached the camera: nothing was sent with another user or a cut password.
    const QList<QJsonObject> events = m_camsim.eventList().mid(before);
    QVERIFY(!events.isEmpty());
    // Every request camsim saw came from admin and succeeded, so neither refused round reached the
    // camera.
    for (const QJsonObject &event : events) {
        QCOMPARE(event.value("user").toString(), QStringLiteral("admin"));
        QCOMPARE(event.value("status").toInt(), 200);
    }
    dialog.logout();
}

// camera picks the loopback address: 1 has a wrong password given, 2 never answers, 3 has no
// listener, 4 answers 503.
void TestFenwarpMain::loginFailureIsTold_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<QString>("told");
    QTest::newRow("wrong password") << 1 << "%1 拒绝了用户名或密码";
    QTest::newRow("no answer") << 2 << "%1 没有应答";
    QTest::newRow("connection refused") << 3 << "%1 拒绝了连接：端口 " + QString::number(kHttpPort) + " 上没有登录服务";
    // Not a refusal: the camera's own error.
    QTest::newRow("camera answers 503") << 4 << "%1 对登录的应答是错误（HTTP 503 Service Unavailable）";
}

void TestFenwarpMain::loginFailureIsTold()
{
    // While the log-in blocks, the wait cursor and a line naming the address; when the form comes back, why.
    QFETCH(int, camera);
    QFETCH(QString, told);
    const QString address = CamsimProcess::loopbackAddress(camera);
    // In the program's default language, whatever earlier cases installed.
    const QList<QTranslator *> chinese = korvane::installTranslators(
        QLocale(QLocale::Chinese, QLocale::AnyCountry), {"Fenwarp"}, qEnvironmentVariable("KORVANE_BIN_DIR"));
    // Removes and deletes the Chinese translator at scope end, even when a check fails early.
    const auto uninstall = qScopeGuard([&] {
        for (QTranslator *translator : chinese) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    });
    // Exactly one catalogue, the program's own, must load.
    QCOMPARE(chinese.size(), 1);
    // Watches the whole application for the show of the object named waitNote. It records that
    // note's label and the override cursor shape at that moment, or ArrowCursor when none is set.
    struct Watch : QObject {
        QStringList lines;
        QList<Qt::CursorShape> cursors;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("waitNote")) {
                auto *wait = static_cast<QProgressDialog *>(watched);
                lines.append(wait->labelText());
                const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
                wait->grab().save(QDir(folder).filePath(QStringLiteral("fenwarp-login-wait.png")));
                cursors.append(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                              : Qt::ArrowCursor);
            }
            // Returning false lets the show event go on to the note.
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    QStringList reasons;
    ModalAnswerer answerer;
    answerer.answerEach<LoginDialog>([&](LoginDialog *form) {
        auto *reason = form->findChild<QLabel *>("reasonLabel");
        reasons.append(reason->isVisibleTo(form) ? reason->text() : QString());
        if (reasons.size() == 1) {
            const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
            form->grab().save(QDir(folder).filePath(QStringLiteral("fenwarp-login-%1.png").arg(camera)));
        }
        form->reject();
    });
    RemoteConfigDialog dialog(address);
    QElapsedTimer clock;
    clock.start();
    // The form is rejected after the failure, so login returns false.
    QVERIFY(!dialog.login(QStringLiteral("admin"), kPassword + "-wrong", kHttpPort, 1680));
    answerer.stop();
    qApp->removeEventFilter(&watch);
    // Exactly one wait note is shown, naming the address.
    QCOMPARE(watch.lines, QStringList{QStringLiteral("正在登录 %1，请稍候...").arg(address)});
    QCOMPARE(watch.cursors, QList<Qt::CursorShape>{Qt::WaitCursor});
    QCOMPARE(reasons.size(), 1);
    QVERIFY2(reasons.first().startsWith(told.arg(address)), qPrintable(reasons.first()));
    // The override cursor is gone once login returns.
    QVERIFY(!QApplication::overrideCursor());
    // Within the SDK's bound and the probe's.
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
}

// Starts the built program as a second process while this one holds the identifier. The second
// must pass kInstanceMessage to this process and exit normally with 0.
void TestFenwarpMain::secondStartRaisesTheFirst()
{
    QSignalSpy received(m_app, &QtSingleApplication::messageReceived);
    QProcess second;
    // The second process's output goes straight to the test's own output.
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(qEnvironmentVariable("KORVANE_BIN_DIR") + "/Fenwarp", arguments("admin", kPassword));
    QVERIFY(second.waitForStarted(10000));
    // QTRY_ keeps this process's event loop running, so the incoming message can be delivered.
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 30000);
    QCOMPARE(received.first().first().toString(), kInstanceMessage);
    // This process answers the message from its event loop, which a blocking wait would stall.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 30000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
}

void TestFenwarpMain::terminateClosesTheDialog_data()
{
    QTest::addColumn<bool>("boxOpen");
    QTest::newRow("the dialog alone: closes") << false;
    QTest::newRow("a box open over it: closes once the box has gone") << true;
}

// The batch program ends the program with SIGTERM: the dialog closes as by its close button and the program ends
// normally, after logging out.
void TestFenwarpMain::terminateClosesTheDialog()
{
    // In both rows the signal is raised while the dialog is modal. Only with a box open over it
    // must the dialog still be visible 600 ms later.
    QFETCH(bool, boxOpen);
    bool openWhileBoxed = false;
    ModalAnswerer answerer;
    answerer.answerNext<RemoteConfigDialog>([&](RemoteConfigDialog *dialog) {
        // Parented to the dialog, the box is shown application-modal only in the boxOpen row;
        // otherwise it is never shown.
        QMessageBox box(QMessageBox::Warning, dialog->windowTitle(), QStringLiteral("a refusal"), QMessageBox::Ok,
                        dialog);
        if (boxOpen) {
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
        }
        ::kill(::getpid(), SIGTERM);
        if (boxOpen) {
            QTest::qWait(600);
            openWhileBoxed = dialog->isVisible();
            box.close();
        }
    });
    // Closing as by the close button makes the dialog's result Rejected, and that result is the
    // program's exit code.
    QCOMPARE(runFenwarp(*m_app, arguments("admin", kPassword)), int(QDialog::Rejected));
    QCOMPARE(openWhileBoxed, boxOpen);
    // The activation window is cleared once the program has ended.
    QVERIFY(!m_app->activationWindow());
}

// The test class runs inside the single-instance application, holding kInstanceId for
// secondStartRaisesTheFirst.
int main(int argc, char *argv[])
{
    return runSingleInstanceTest<TestFenwarpMain>(kInstanceId, argc, argv);
}

#include "tst_fenwarp_main.moc"
