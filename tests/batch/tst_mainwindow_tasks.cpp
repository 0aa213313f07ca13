// The main window's wait state and operation guards while batch operations run, and its counters over many rows:
// windows over FakeSdk, whose device operations answer at once, and one over camsim with a camera that refuses the
// log-in. Runs inside the namespace pair of tests/netns/run.sh (client 192.0.2.1/24): the window searches as soon
// as it runs.
#include "AppSettings.h"
#include "DecodeMp3.h"
#include "DeviceItem.h"
#include "DeviceTableModel.h"
#include "MainWindow.h"
#include "ModifyIPDialog.h"
#include "camsim_process.h"
#include "fake_sdk.h"
#include "firmware_image.h"
#include "modal_answerer.h"
#include "mp3_fixtures.h"
#include "settings_home.h"
#include "status_tip.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QThreadPool>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

const int kDevices = 20;

DEVICE_INFO fakeDevice(int k)
{
    DEVICE_INFO d;
    d.deviceId = QStringLiteral("T%1").arg(k, 2, 10, QLatin1Char('0')).toLatin1();
    // From 192.0.2.101 up; past 192.0.2.255 on other segments.
    d.ipAddress = QHostAddress(QHostAddress(QStringLiteral("192.0.2.100")).toIPv4Address() + quint32(k));
    d.hardwareVersion = QStringLiteral("HW-A");
    d.version = QStringLiteral("1.0.0");
    d.user = QStringLiteral("admin");
    d.password = QStringLiteral("admin");
    return d;
}

QWidget *panel(MainWindow *w, const char *name)
{
    return w->findChild<QWidget *>(name);
}

bool panelsEnabled(MainWindow *w)
{
    return panel(w, "OperationForm")->isEnabled() && panel(w, "FirmwareUpgradeForm")->isEnabled();
}

// Counts the times the operation panel comes back, and whether every row already showed a final status then.
class PanelWatch : public QObject
{
public:
    PanelWatch(MainWindow *window, std::function<bool()> allFinal)
        : m_panel(panel(window, "OperationForm")), m_allFinal(std::move(allFinal))
    {
        m_panel->installEventFilter(this);
    }
    ~PanelWatch() override
    {
        if (m_panel)
            m_panel->removeEventFilter(this);
    }

    int returns = 0;
    bool early = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_panel && event->type() == QEvent::EnabledChange && m_panel->isEnabled()) {
            ++returns;
            early = early || !m_allFinal();
        }
        return false;
    }

private:
    QPointer<QWidget> m_panel;
    std::function<bool()> m_allFinal;
};

enum class PoolOperation { OSD, Upload, Upgrade };

} // namespace
Q_DECLARE_METATYPE(PoolOperation)

class TestMainWindowTasks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void poolOperationEndsTheWaitOnce_data();
    void poolOperationEndsTheWaitOnce();
    void uploadQuestionWhileReportsArrive_data();
    void uploadQuestionWhileReportsArrive();
    void guiThreadOperationGuards_data();
    void guiThreadOperationGuards();
    void refusedCameraFirstUploadReachesTheOthers();
    void signInTestWaitsForABatch();
    void audioUploadedOnlyWhole_data();
    void audioUploadedOnlyWhole();
    void countersHoldEveryRow();
    void lostAnswersTold();
    void searchLossNote_data();
    void searchLossNote();

private:
    // A shown window over a FakeSdk that finds `devices` cameras (and reports `lost` datagrams dropped), after its
    // first search and accessibility test.
    std::unique_ptr<MainWindow> openFakeWindow(int devices, FakeSdk **sdk, int lost = 0);
    bool settle(MainWindow *w, int timeoutMs = 30000);
    void checkAll(MainWindow *w);
    QString status(MainWindow *w, int row) const;
    // While an operation starts its tasks row by row: before each row after the first, let the tasks started so
    // far end, so that their reports arrive in the middle of the loop.
    QMetaObject::Connection drainBeforeEachRow(MainWindow *w, const QString &working, std::function<void(int)> also);

    QTemporaryDir home;
    QString shortMp3;
    QString longMp3;
    QString image;
};

void TestMainWindowTasks::initTestCase()
{
    if (!CamsimProcess::inHarness())
        QSKIP("builds the main window, which searches the network: runs only inside tests/netns/run.sh");
    QVERIFY(home.isValid());
    isolateSettings(home.path());
    AppSettings::instance()->setSearchTimeout(1);
    QApplication::setQuitOnLastWindowClosed(false);

    // The window converts with <program folder>/ffmpeg/ffmpeg (linked beside the tests by the build).
    QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + "/ffmpeg/ffmpeg").isExecutable());
    // The real converter beside many other tests: its 3 s limit is not what these check.
    DecodeMp3::setDefaultWaitMs(60000);
    shortMp3 = home.filePath("short.mp3");
    longMp3 = home.filePath("long.mp3");
    for (const auto &[path, seconds] : {std::make_pair(shortMp3, 2), std::make_pair(longMp3, 20)}) {
        QCOMPARE(QProcess::execute("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                              QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), "-ac", "1",
                                              "-b:a", "32k", path}),
                 0);
    }
    QVERIFY(QFileInfo(shortMp3).size() <= 61440); // no question
    QVERIFY(QFileInfo(longMp3).size() > 61440);   // the question
    image = home.filePath("firmware.rom");
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(makeFirmwareImage(1, 2, 3, "B0412", "HW-A"));
}

void TestMainWindowTasks::cleanup()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        modal->close();
}

std::unique_ptr<MainWindow> TestMainWindowTasks::openFakeWindow(int devices, FakeSdk **sdk, int lost)
{
    auto w = std::make_unique<MainWindow>();
    // Before the queued first search runs.
    auto *fake = new FakeSdk(w->deviceModel());
    for (int k = 1; k <= devices; ++k)
        fake->found.append(fakeDevice(k));
    fake->lost = lost;
    w->deviceModel()->setSdk(fake);
    w->show();
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && (w->deviceModel()->rowCount() < devices || fake->searches.isEmpty()))
        QTest::qWait(10);
    if (!settle(w.get()))
        return nullptr;
    *sdk = fake;
    return w;
}

bool TestMainWindowTasks::settle(MainWindow *w, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (!w->isBusy() && panelsEnabled(w))
            return true;
        QTest::qWait(10);
    }
    return false;
}

void TestMainWindowTasks::checkAll(MainWindow *w)
{
    w->findChild<QPushButton *>("checkAllPushButton")->click();
    QTRY_VERIFY(w->findChild<QPushButton *>("rebootPushButton")->isEnabled());
}

QString TestMainWindowTasks::status(MainWindow *w, int row) const
{
    return w->deviceModel()->item(row, DeviceTableModel::StatusColumn)->text();
}

QMetaObject::Connection TestMainWindowTasks::drainBeforeEachRow(MainWindow *w, const QString &working,
                                                                std::function<void(int)> also)
{
    return connect(w->deviceModel(), &QStandardItemModel::itemChanged, this, [working, also](QStandardItem *item) {
        if (item->column() != DeviceTableModel::StatusColumn || item->text() != working || item->row() == 0)
            return;
        QThreadPool::globalInstance()->waitForDone(30000);
        if (also)
            also(item->row());
    });
}

void TestMainWindowTasks::poolOperationEndsTheWaitOnce_data()
{
    QTest::addColumn<PoolOperation>("operation");
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("final");

    QTest::newRow("OSD") << PoolOperation::OSD << "Setting the title"
                         << "Successfully set";
    QTest::newRow("audio upload") << PoolOperation::Upload << "Uploading audio file"
                                  << "Upload successfully";
    QTest::newRow("firmware upgrade") << PoolOperation::Upgrade << "Upgrade to 1.2.3_B0412"
                                      << "Upgrade successfully, waiting to restart";
}

void TestMainWindowTasks::poolOperationEndsTheWaitOnce()
{
    QFETCH(PoolOperation, operation);
    QFETCH(QString, working);
    QFETCH(QString, final);

    FakeSdk *sdk = nullptr;
    std::unique_ptr<MainWindow> w = openFakeWindow(kDevices, &sdk);
    QVERIFY(w);
    DeviceTableModel *model = w->deviceModel();
    w->findChild<QLineEdit *>("uploadFileLineEdit")->setText(shortMp3);
    w->findChild<QLineEdit *>("upgradeFileLineEdit")->setText(image);
    checkAll(w.get());

    PanelWatch watch(w.get(), [&] {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (status(w.get(), row) != final)
                return false;
        }
        return true;
    });
    bool closeRefused = false;
    const QMetaObject::Connection hook = drainBeforeEachRow(w.get(), working, [&](int row) {
        if (row == kDevices / 2)
            closeRefused = !w->close();
    });
    const char *button = operation == PoolOperation::OSD      ? "setOSDPushButton"
                         : operation == PoolOperation::Upload ? "uploadPushButton"
                                                              : "upgradePushButton";
    QTRY_VERIFY(w->findChild<QPushButton *>(button)->isEnabled());
    w->findChild<QPushButton *>(button)->click();
    disconnect(hook);

    // The close asked for in the middle is carried out once everything is over.
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 30000);
    QVERIFY(closeRefused);
    QVERIFY(!w->isBusy());
    QVERIFY(panelsEnabled(w.get()));
    QCOMPARE(watch.returns, 1);
    QVERIFY(!watch.early);
    for (int row = 0; row < kDevices; ++row)
        QCOMPARE(status(w.get(), row), final);
    if (operation == PoolOperation::Upload) {
        const QMap<QByteArray, QByteArray> uploads = sdk->uploads();
        QCOMPARE(uploads.size(), kDevices);
        const QByteArray pcm = uploads.first();
        QVERIFY(pcm.size() > 16000); // two seconds of 8 kHz 16-bit samples, give or take the coder's delay
        for (const QByteArray &bytes : uploads)
            QCOMPARE(bytes, pcm);
    }
}

void TestMainWindowTasks::uploadQuestionWhileReportsArrive_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("continue") << true;
    QTest::newRow("do not continue") << false;
}

void TestMainWindowTasks::uploadQuestionWhileReportsArrive()
{
    QFETCH(bool, yes);

    FakeSdk *sdk = nullptr;
    std::unique_ptr<MainWindow> w = openFakeWindow(4, &sdk);
    QVERIFY(w);
    DeviceTableModel *model = w->deviceModel();
    w->findChild<QLineEdit *>("uploadFileLineEdit")->setText(longMp3);
    checkAll(w.get());
    QTRY_VERIFY(w->findChild<QPushButton *>("uploadPushButton")->isEnabled());
    const int logins = sdk->asked("login").size();
    model->deviceItem(1)->setAccessibility(-1);
    model->deviceItem(2)->setAccessibility(-1);

    QString question;
    int loginsWhileAsked = 0;
    ModalAnswerer answerer;
    answerer.answerNext<QMessageBox>([&](QMessageBox *box) {
        question = box->text();
        // A task report, the window's own idle check and the retest, all while the question is open.
        model->testSignIn();
        QMetaObject::invokeMethod(w.get(), "testDevicesAccessible");
        QMetaObject::invokeMethod(w.get(), "modelThreadFinished");
        QDeadlineTimer deadline(10000);
        while (sdk->asked("login").size() < logins + 2 && !deadline.hasExpired())
            QTest::qWait(10);
        QTest::qWait(300); // the reports and the 100 ms checks come due
        loginsWhileAsked = sdk->asked("login").size() - logins;
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    w->findChild<QPushButton *>("uploadPushButton")->click();
    answerer.stop();

    QVERIFY(question.startsWith(QStringLiteral("Your file is relatively large")));
    QCOMPARE(loginsWhileAsked, 2);
    QVERIFY(settle(w.get()));
    const QMap<QByteArray, QByteArray> uploads = sdk->uploads();
    if (!yes) {
        QVERIFY(uploads.isEmpty());
        return;
    }
    QCOMPARE(uploads.size(), 4);
    for (const QByteArray &bytes : uploads) {
        QCOMPARE(bytes.size(), 204800); // the long source fills the camera's limit
        QCOMPARE(bytes, uploads.first());
    }
    for (int row = 0; row < 4; ++row)
        QCOMPARE(status(w.get(), row), QStringLiteral("Upload successfully"));
}

void TestMainWindowTasks::guiThreadOperationGuards_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("asked");     // the FakeSdk record of the operation; empty: its SETNET calls
    QTest::addColumn<int>("allNetConnect"); // what the netcom SETNET records carry (1 on, 2 off); 0: not netcom

    QTest::newRow("set IP") << "setIPPushButton" << QByteArray("setIP") << "" << 0;
    QTest::newRow("sync IP") << "syncIPPushButton" << QByteArray("syncIP") << "" << 0;
    QTest::newRow("open full netcom") << "netcomOpenPushButton" << QByteArray("setFullNetcomState") << "" << 1;
    QTest::newRow("close full netcom") << "netcomClosePushButton" << QByteArray("setFullNetcomState") << "" << 2;
    QTest::newRow("sync time") << "syncTimepushButton" << QByteArray("syncTime") << "time" << 0;
    QTest::newRow("reboot") << "rebootPushButton" << QByteArray("rebootDevice") << "reboot" << 0;
    QTest::newRow("recovery") << "recoveryPushButton" << QByteArray("recoveryDevice") << "restore" << 0;
}

void TestMainWindowTasks::guiThreadOperationGuards()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, slot);
    QFETCH(QString, asked);
    QFETCH(int, allNetConnect);

    FakeSdk *sdk = nullptr;
    std::unique_ptr<MainWindow> w = openFakeWindow(2, &sdk);
    QVERIFY(w);
    checkAll(w.get());
    // The set-IP dialog is accepted with the values it proposes, every time it shows.
    ModalAnswerer accepter;
    accepter.answerEach<ModifyIPDialog>([](ModifyIPDialog *dialog) { dialog->accept(); });
    // Recovery asks first: yes (no other operation here asks anything).
    ModalAnswerer confirmer;
    confirmer.pressNext(QMessageBox::Yes);

    bool ran = false;
    bool panelsDuring = true;
    bool closeRefused = false;
    bool visibleDuring = false;
    sdk->during = [&] {
        ran = true;
        panelsDuring = panelsEnabled(w.get());
        // A second start through the slot itself, past the disabled buttons, then a close.
        QVERIFY(QMetaObject::invokeMethod(w.get(), slot.constData()));
        closeRefused = !w->close();
        visibleDuring = w->isVisible();
    };
    w->findChild<QPushButton *>(button)->click();
    accepter.stop();
    confirmer.stop();

    QVERIFY(ran);
    QVERIFY(!panelsDuring);
    QVERIFY(closeRefused);
    QVERIFY(visibleDuring);
    if (asked.isEmpty())
        QCOMPARE(sdk->calls.size(), 1);
    else
        QCOMPARE(sdk->asked(asked).size(), 2); // each checked device once
    // The button decides: open turns full netcom on, close off.
    if (allNetConnect != 0) {
        QCOMPARE(sdk->calls.first().records.size(), 2);
        for (const DeviceRecord &record : sdk->calls.first().records)
            QCOMPARE(record.NIC[0].AllNetConnect, allNetConnect);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 30000);
}

void TestMainWindowTasks::refusedCameraFirstUploadReachesTheOthers()
{
    // R0 answers every request with 401 and comes first; the others answer the search a little later.
    QJsonArray identities{QJsonObject{
        {"id", "R0"}, {"address", "192.0.2.20"}, {"faults", QJsonObject{{"http", QJsonObject{{"status", 401}}}}}}};
    QStringList healthy;
    for (int k = 1; k <= 8; ++k) {
        healthy << QStringLiteral("H%1").arg(k);
        identities.append(QJsonObject{{"id", healthy.last()},
                                      {"address", QStringLiteral("192.0.2.%1").arg(20 + k)},
                                      {"faults", QJsonObject{{"search", QJsonObject{{"delayMs", 100}}}}}});
    }
    CamsimProcess camsim;
    QString error;
    QVERIFY2(camsim.startInCameraNamespace(QJsonObject{{"identities", identities}}, &error), qPrintable(error));

    // Nine answers, also from a camera simulator on a loaded machine.
    AppSettings::instance()->setSearchTimeout(3);
    const auto restore = qScopeGuard([] { AppSettings::instance()->setSearchTimeout(1); });
    auto w = std::make_unique<MainWindow>();
    w->show();
    DeviceTableModel *model = w->deviceModel();
    // The search, then the accessibility test that follows it. A search lists the answers that came within its
    // time; when one came later, the window searches again, as a technician would.
    const auto listed = [&] {
        if (model->rowCount() != 9 && !w->isBusy())
            w->findChild<QPushButton *>(QStringLiteral("searchPushButton"))->click();
        return model->rowCount() == 9 && model->deviceItem(8)->accessibility() == 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(listed(), 60000);
    QVERIFY(settle(w.get()));
    QCOMPARE(model->deviceItem(0)->deviceInfo().deviceId, QByteArray("R0"));
    QCOMPARE(status(w.get(), 0), QStringLiteral("Not Accessible"));
    w->findChild<QLineEdit *>("uploadFileLineEdit")->setText(shortMp3);
    checkAll(w.get());

    const QStringList done{QStringLiteral("Upload successfully"), QStringLiteral("Upload failed")};
    PanelWatch watch(w.get(), [&] {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (!done.contains(status(w.get(), row)))
                return false;
        }
        return true;
    });
    const QMetaObject::Connection hook = drainBeforeEachRow(w.get(), QStringLiteral("Uploading audio file"), {});
    QTRY_VERIFY(w->findChild<QPushButton *>("uploadPushButton")->isEnabled());
    // A box would leave the click waiting for an answer: closed and told instead.
    QString unexpected;
    ModalAnswerer answerer;
    answerer.pressOkOnEach(&unexpected);
    w->findChild<QPushButton *>("uploadPushButton")->click();
    answerer.stop();
    disconnect(hook);
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    QVERIFY(settle(w.get(), 60000));

    QCOMPARE(watch.returns, 1);
    QVERIFY(!watch.early);
    QCOMPARE(status(w.get(), 0), QStringLiteral("Upload failed"));
    QString md5;
    for (const QString &id : healthy) {
        QCOMPARE(status(w.get(), model->rowOfDevice(id.toLatin1())), QStringLiteral("Upload successfully"));
        QList<QJsonObject> uploads;
        for (const QJsonObject &e : camsim.events().find({"http", "request", id})) {
            if (e.contains("upload"))
                uploads.append(e);
        }
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.first().value("upload").toString(), QStringLiteral("ok"));
        QVERIFY(uploads.first().value("length").toInt() > 16000);
        if (md5.isEmpty())
            md5 = uploads.first().value("fileMd5").toString();
        QCOMPARE(uploads.first().value("fileMd5").toString(), md5);
    }
    w.reset();
    camsim.stop();
}

void TestMainWindowTasks::signInTestWaitsForABatch()
{
    // Every answer comes late: the OSD batch (log-in, read, write) still runs when the sign-in tests that two
    // address changes just before it asked for come due.
    const QStringList ids{"L1", "L2"};
    QJsonArray identities;
    for (int k = 0; k < ids.size(); ++k)
        identities.append(QJsonObject{{"id", ids.at(k)},
                                      {"address", QStringLiteral("192.0.2.%1").arg(41 + k)},
                                      {"faults", QJsonObject{{"http", QJsonObject{{"delayMs", 700}}}}}});
    CamsimProcess camsim;
    QString error;
    QVERIFY2(camsim.startInCameraNamespace(QJsonObject{{"identities", identities}}, &error), qPrintable(error));

    auto w = std::make_unique<MainWindow>();
    w->show();
    DeviceTableModel *model = w->deviceModel();
    const auto accessible = [&] {
        if (model->rowCount() != ids.size() && !w->isBusy())
            w->findChild<QPushButton *>(QStringLiteral("searchPushButton"))->click();
        bool all = model->rowCount() == ids.size();
        for (int row = 0; all && row < model->rowCount(); ++row)
            all = model->deviceItem(row)->accessibility() == 1;
        return all && !w->isBusy();
    };
    QTRY_VERIFY_WITH_TIMEOUT(accessible(), 60000);
    QVERIFY(settle(w.get()));
    checkAll(w.get());

    // Set IP twice, each time to the addresses the dialog proposes (the cameras' own).
    QString unexpected;
    ModalAnswerer boxes;
    boxes.pressOkOnEach(&unexpected);
    ModalAnswerer accepter;
    accepter.answerEach<ModifyIPDialog>([](ModifyIPDialog *dialog) { dialog->accept(); });
    auto *setIP = w->findChild<QPushButton *>("setIPPushButton");
    for (int k = 0; k < 2; ++k) {
        QVERIFY(setIP->isEnabled());
        setIP->click();
    }
    accepter.stop();
    boxes.stop();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(model->deviceItem(row)->accessibility(), -1);

    const int before = camsim.events().count({"http", "request", QString()});
    QMap<QByteArray, QStringList> shown;
    const QMetaObject::Connection note =
        connect(model, &QStandardItemModel::itemChanged, this, [&](QStandardItem *item) {
            if (item->column() != DeviceTableModel::StatusColumn)
                return;
            QStringList &texts = shown[model->deviceItem(item->row())->deviceInfo().deviceId];
            if (texts.isEmpty() || texts.last() != item->text())
                texts << item->text();
        });
    PanelWatch watch(w.get(), [] { return true; });
    auto *osd = w->findChild<QPushButton *>("setOSDPushButton");
    QVERIFY(osd->isEnabled());
    osd->click();
    QTRY_VERIFY_WITH_TIMEOUT(accessible(), 60000);
    QTest::qWait(500); // a second test would start within 100 ms
    disconnect(note);

    // The batch, then the sign-in test of its cameras, once.
    for (const QString &id : ids)
        QCOMPARE(shown.value(id.toLatin1()),
                 (QStringList{"Setting the title", "Successfully set", "Try to sign in", "Accessible"}));
    // No log-in of the test reached a camera before the batch's last OSD write (property 5; a log-in reads
    // property 0).
    const QList<QJsonObject> requests = camsim.events().find({"http", "request", QString()}).mid(before);
    int lastWrite = -1;
    for (int i = 0; i < requests.size(); ++i) {
        if (requests.at(i).value("method").toString() == "PUT" && requests.at(i).value("property").toInt(-1) == 5)
            lastWrite = i;
    }
    QVERIFY(lastWrite >= 0);
    int loginsBefore = 0;
    int loginsAfter = 0;
    for (int i = 0; i < requests.size(); ++i) {
        if (requests.at(i).value("method").toString() == "GET" && requests.at(i).value("property").toInt(-1) == 0)
            ++(i < lastWrite ? loginsBefore : loginsAfter);
    }
    QCOMPARE(loginsBefore, ids.size()); // the batch's own
    QCOMPARE(loginsAfter, ids.size());
    QCOMPARE(watch.returns, 2);
    w.reset();
    camsim.stop();
}

void TestMainWindowTasks::audioUploadedOnlyWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told"); // how the message begins; empty: uploaded

    // First frames good, body garbage: before, the converter's exit 0 and a clip of a fraction of a second went to
    // every camera as "Upload successfully".
    // The file says it holds 2 s.
    QTest::newRow("a good start, then garbage") << "garbage"
                                                << "The audio file could not be converted. Only 0.";
    QTest::newRow("a text file") << "text"
                                 << "The audio file could not be converted. text.mp3 is not MP3 audio; the converter "
                                    "says: ";
    // ffmpeg estimates their durations from the bit rate, far too long, and decodes them whole without an error.
    QTest::newRow("a variable bit rate without a frame count") << "vbr"
                                                               << "";
    QTest::newRow("a large APE tag behind the audio") << "ape"
                                                      << "";
}

void TestMainWindowTasks::audioUploadedOnlyWhole()
{
    QFETCH(QString, kind);
    QFETCH(QString, told);

    const QString path = home.filePath(kind + ".mp3");
    QByteArray bytes;
    if (kind == "vbr") {
        QVERIFY(makeVbrMp3WithoutHeader(path));
    } else {
        QFile file(shortMp3);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
        if (kind == "garbage") {
            bytes = bytes.left(2000);
            quint32 seed = 62;
            for (int i = 0; i < 20000; ++i) {
                seed = seed * 1103515245u + 12345u;
                bytes.append(char(seed >> 24));
            }
        } else if (kind == "ape") {
            bytes += apeTag(30000);
        } else {
            bytes = "A text file, not audio.\n";
        }
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QVERIFY(QFileInfo(path).size() <= 61440); // no question

    FakeSdk *sdk = nullptr;
    std::unique_ptr<MainWindow> w = openFakeWindow(3, &sdk);
    QVERIFY(w);
    w->findChild<QLineEdit *>("uploadFileLineEdit")->setText(path);
    checkAll(w.get());
    QStringList before;
    for (int row = 0; row < 3; ++row)
        before << status(w.get(), row);
    QString message;
    ModalAnswerer answerer;
    answerer.answerNext<QMessageBox>([&message, &kind](QMessageBox *box) {
        message = box->text();
        const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
        if (!folder.isEmpty())
            box->grab().save(QDir(folder).filePath(QStringLiteral("upload-%1-mp3.png").arg(kind)));
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    auto *upload = w->findChild<QPushButton *>("uploadPushButton");
    QTRY_VERIFY(upload->isEnabled());
    QTest::mouseClick(upload, Qt::LeftButton);
    QVERIFY(settle(w.get(), 60000));
    answerer.stop();

    if (!told.isEmpty()) {
        QVERIFY2(message.startsWith(told), qPrintable(message));
        QVERIFY2(message.size() > told.size() + 2 && !message.contains(path), qPrintable(message));
        QVERIFY(sdk->uploads().isEmpty());
        for (int row = 0; row < 3; ++row)
            QCOMPARE(status(w.get(), row), before.at(row));
        return;
    }
    // Every camera gets all of the audio: what the plain conversion of the whole file gives. The converter stops in a
    // binary tag item at the first frame header it cannot take; what it decoded of the item before (a few
    // milliseconds) follows the audio, and the resampler's last samples meet it.
    QCOMPARE(message, QString());
    const QByteArray whole = plainConversion(kind == "ape" ? shortMp3 : path);
    QVERIFY(whole.size() > 16000); // over a second
    const int tail = kind == "ape" ? 1600 : 0;
    QCOMPARE(sdk->uploads().size(), 3);
    for (const QByteArray &received : sdk->uploads()) {
        QVERIFY2(qAbs(received.size() - whole.size()) <= tail, qPrintable(QString::number(received.size())));
        QVERIFY(received.left(whole.size() - tail) == whole.left(whole.size() - tail));
    }
    for (int row = 0; row < 3; ++row)
        QCOMPARE(status(w.get(), row), QStringLiteral("Upload successfully"));
}

void TestMainWindowTasks::countersHoldEveryRow()
{
    FakeSdk *sdk = nullptr;
    std::unique_ptr<MainWindow> w = openFakeWindow(1500, &sdk);
    QVERIFY(w);
    const QSpinBox *total = w->findChild<QSpinBox *>("totalDeviceSpinBox");
    const QSpinBox *selected = w->findChild<QSpinBox *>("checkedDeviceSpinBox");
    QCOMPARE(total->text(), QStringLiteral("1500"));
    QCOMPARE(selected->text(), QStringLiteral("0"));
    checkAll(w.get());
    QTRY_COMPARE(selected->text(), QStringLiteral("1500"));
    QCOMPARE(total->text(), QStringLiteral("1500"));
}

void TestMainWindowTasks::lostAnswersTold()
{
    FakeSdk *sdk = nullptr;
    std::unique_ptr<MainWindow> w = openFakeWindow(3, &sdk, 37);
    QVERIFY(w);
    // Two bind addresses would add up; the window has one here.
    QCOMPARE(sdk->searches.size(), 1);
    // As this user is told: root is advised only to an ordinary user.
    const QString told = MainWindow::searchLossNote(37, ::geteuid() == 0);
    QVERIFY(told.startsWith(QStringLiteral("Datagrams dropped in this search: 37 ")));
    QCOMPARE(w->statusBar()->currentMessage(), told);
    // It stays while the technician looks at the table, moves the mouse over a control with a status tip and
    // away, or another message comes and times out.
    QTest::qWait(500);
    QCOMPARE(w->statusBar()->currentMessage(), told);
    auto *syncIP = w->findChild<QPushButton *>(QStringLiteral("syncIPPushButton"));
    QVERIFY(!syncIP->statusTip().isEmpty());
    QCOMPARE(passPointerOver(syncIP), syncIP->statusTip());
    QCOMPARE(w->statusBar()->currentMessage(), told);
    w->statusBar()->showMessage(QStringLiteral("a passing message"), 100);
    QTest::qWait(500);
    QCOMPARE(w->statusBar()->currentMessage(), told);
    const QString picture = QStringLiteral("bastlane_lost_answers.png");
    QVERIFY(w->grab().save(picture));
    qInfo("window saved to %s", qPrintable(QFileInfo(picture).absoluteFilePath()));

    // A search that loses nothing takes the note away; another message is left alone.
    sdk->lost = 0;
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("searchPushButton")), Qt::LeftButton);
    QTRY_COMPARE(sdk->searches.size(), 2);
    QVERIFY(settle(w.get()));
    QCOMPARE(w->statusBar()->currentMessage(), QString());
    w->statusBar()->showMessage(QStringLiteral("another note"));
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("searchPushButton")), Qt::LeftButton);
    QTRY_COMPARE(sdk->searches.size(), 3);
    QVERIFY(settle(w.get()));
    QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("another note"));
}

void TestMainWindowTasks::searchLossNote_data()
{
    QTest::addColumn<int>("dropped");
    QTest::addColumn<bool>("privileged");
    QTest::addColumn<QString>("note");
    QTest::newRow("none") << 0 << false << "";
    QTest::newRow("an ordinary user") << 37 << false
                                      << "Datagrams dropped in this search: 37 (they came faster than this PC took "
                                         "them in). Refresh, or run Bastlane as root to keep them.";
    QTest::newRow("root") << 5984 << true
                          << "Datagrams dropped in this search: 5984 (they came faster than this PC took them in). "
                             "Refresh to search again.";
}

void TestMainWindowTasks::searchLossNote()
{
    QFETCH(int, dropped);
    QFETCH(bool, privileged);
    QFETCH(QString, note);
    QCOMPARE(MainWindow::searchLossNote(dropped, privileged), note);
}

QTEST_MAIN(TestMainWindowTasks)
#include "tst_mainwindow_tasks.moc"
