// The pages' one way to read, write and tell, against camsim on loopback: a read the camera refuses gives no record
// and is logged, a refused write is told once with the page as parent (on every fixed page of the dialog and on a
// widget page alike), and the wait cursor is up while the camera is asked and down when the refusal is told.
#include "RemoteConfigDialog.h"
#include "camsim_process.h"
#include "modal_answerer.h"
#include "page_fixture.h"
#include "pages/VideoISPConfigWidget.h"
#include "session/PageRecord.h"
#include "session/WaitFor.h"
#include "settings_home.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace pagetest;

namespace {

const int kPort = 18341; // the dialog's and the slow camera's; PageCamera has its own
const QString kPassword = QStringLiteral("Rec-0815");
// camsim's property of the alarm linkage record (command 41), a small record every camera serves.
const int kLinkageProperty = 17;
// The first write of each fixed page's save, which the refusing camera answers with 500.
const int kRefusedProperties[] = {7, 22, 5, 3, 1, 2, 20, 4, kLinkageProperty, 12, 15};

QStringList g_log;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log.append(message);
}

// A box that was told: its text and parent.
struct Told {
    QString title;
    QString text;
    QWidget *parent = nullptr;
};

// Answers every message box until destroyed, keeping what each said, to whom, and whether the wait cursor was
// still up then.
class BoxWatch
{
public:
    BoxWatch()
    {
        m_answerer.answerEach<QMessageBox>([this](QMessageBox *box) {
            told.append({box->windowTitle(), box->text(), box->parentWidget()});
            cursorUp = cursorUp || QGuiApplication::overrideCursor();
            box->button(QMessageBox::Ok)->click();
        });
    }
    ~BoxWatch() { m_answerer.stop(); }

    QList<Told> told;
    bool cursorUp = false;

private:
    ModalAnswerer m_answerer;
};

} // namespace

class TestPageRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readFailureGivesNoRecord_data();
    void readFailureGivesNoRecord();
    void pageRecordGuardsTheSave();
    void refusedWriteToldOnce_data();
    void refusedWriteToldOnce();
    void widgetPageRefusalToldOnce();
    void cursorUpDuringTheWrite_data();
    void cursorUpDuringTheWrite();

private:
    QTemporaryDir m_home;
};

void TestPageRecord::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Fenwarp"));
    WaitFor::setTimeScale(0.01);
}

void TestPageRecord::readFailureGivesNoRecord_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("read") << false << true;
    QTest::newRow("refused") << true << true;
    QTest::newRow("no login") << false << false;
}

void TestPageRecord::readFailureGivesNoRecord()
{
    QFETCH(bool, refused);
    QFETCH(bool, loggedIn);
    PageCamera camera;
    START_CAMERA(camera, QJsonArray{item(41, 16, 1)},
                 refused ? QJsonArray{statusFault("GET", kLinkageProperty)} : QJsonArray());
    const remoteconfig::RecordPath path{loggedIn ? camera.handle : nullptr, &camera.selector};

    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const auto record = remoteconfig::readRecord<AlarmLinkageConfig>(path, PARAM_ALARM_LINKAGE, "获取告警联动配置失败");
    qInstallMessageHandler(previous);

    QCOMPARE(bool(record), !refused && loggedIn);
    if (record)
        QCOMPARE(record->promptTone.current, 1);
    QCOMPARE(g_log.count(QStringLiteral("获取告警联动配置失败")), refused ? 1 : 0);
    QCOMPARE(camera.requests("GET", kLinkageProperty).size(), loggedIn ? 1 : 0);
}

void TestPageRecord::pageRecordGuardsTheSave()
{
    QPushButton save;
    remoteconfig::PageRecord<AlarmLinkageConfig> record(&save);
    record.drop();
    QVERIFY(!record);
    QVERIFY(!save.isEnabled());
    auto loaded = std::make_unique<AlarmLinkageConfig>();
    loaded->promptTone.current = 1;
    record.keep(std::move(loaded));
    QVERIFY(save.isEnabled());
    AlarmLinkageConfig draft = record.draft();
    draft.promptTone.current = 0;
    // A draft the camera has not taken is not the page's record.
    QCOMPARE(record->promptTone.current, 1);
    record.commit(draft);
    QCOMPARE(record->promptTone.current, 0);
    record.drop();
    QVERIFY(!save.isEnabled());
}

void TestPageRecord::refusedWriteToldOnce_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("told");
    QTest::newRow("Ethernet") << 1 << "btnSaveNetworkConfig"
                              << "设置DNS失败";
    QTest::newRow("GB28181") << 4 << "btnSaveGB28181Config"
                             << "设置GB28181信息失败";
    QTest::newRow("OSD") << 5 << "btnSaveVideoOSDConfig"
                         << "设置OSD参数失败";
    QTest::newRow("encoder") << 6 << "btnSaveVideoEncoder"
                             << "设置主码流视频编码信息失败";
    QTest::newRow("audio capture") << 7 << "btnSaveAudioAiaoConfig"
                                   << "设置音频采集参数失败";
    QTest::newRow("audio codec") << 8 << "btnSaveAudioEncoderConfig"
                                 << "设置音频编码器配置失败";
    QTest::newRow("light") << 9 << "btnSaveLightDeviceConfig"
                           << "设置灯源配置失败";
    QTest::newRow("masks") << 10 << "btnSaveVideoMaskConfig"
                           << "清理视频遮盖配置失败";
    QTest::newRow("humanoid") << 12 << "btnSaveHumanoidRecognitionConfig"
                              << "设置告警联动配置失败";
    QTest::newRow("time") << 13 << "btnSaveSystemTimeConfig"
                          << "设置设备时间失败";
    QTest::newRow("maintenance") << 14 << "btnSaveSystemMaintainConfig"
                                 << "设置定时维护配置失败";
}

void TestPageRecord::refusedWriteToldOnce()
{
    QFETCH(int, page);
    QFETCH(QString, save);
    QFETCH(QString, told);
    DialogCameras cameras(kPort, kPassword, "frameHumanoidRecognition");
    QJsonArray faults;
    for (const int property : kRefusedProperties)
        faults.append(statusFault("PUT", property));
    QString error;
    QVERIFY2(cameras.start({cameras.camera(1, "REFUSE", QJsonArray(), faults)}, &error), qPrintable(error));
    auto dialog = cameras.open(1, page);
    QVERIFY(dialog);
    auto *button = child<QPushButton>(*dialog, qPrintable(save));
    QVERIFY(button->isEnabled());
    {
        BoxWatch watch;
        button->click();
        QTRY_COMPARE(watch.told.size(), 1);
        QCOMPARE(watch.told.first().text, told);
        QCOMPARE(watch.told.first().title, QStringLiteral("设置失败"));
        QCOMPARE(watch.told.first().parent, dialog.get());
        QVERIFY(!watch.cursorUp);
    }
    // The refused write was the page's last: nothing went out after it.
    const QList<QJsonObject> writes = cameras.requests(1, "PUT");
    QVERIFY(!writes.isEmpty());
    QCOMPARE(writes.last().value("status").toInt(), 500);
    QCOMPARE(std::count_if(writes.begin(), writes.end(), [](const QJsonObject &w) { return w.value("status") != 200; }),
             1);
    QVERIFY(!QGuiApplication::overrideCursor());
    dialog->logout();
}

void TestPageRecord::widgetPageRefusalToldOnce()
{
    PageCamera camera;
    START_CAMERA(camera, QJsonArray(), QJsonArray{statusFault("PUT", kCaptureProperty)});
    QScopedPointer<VideoISPConfigWidget> page;
    QVERIFY(loadPage(camera, page, kCaptureProperty));
    child<QSpinBox>(page.data(), "spbBrightness")->setValue(7);
    BoxWatch watch;
    child<QPushButton>(page.data(), "savePushButton")->click();
    QTRY_COMPARE(watch.told.size(), 1);
    QCOMPARE(watch.told.first().text, QStringLiteral("设置视频采集参数失败！"));
    QCOMPARE(watch.told.first().title, QStringLiteral("设置失败"));
    QCOMPARE(watch.told.first().parent, page.data());
    QVERIFY(!watch.cursorUp);
    QCOMPARE(camera.requests("PUT", kCaptureProperty).size(), 1);
}

void TestPageRecord::cursorUpDuringTheWrite_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("taken") << false;
    QTest::newRow("refused") << true;
}

void TestPageRecord::cursorUpDuringTheWrite()
{
    QFETCH(bool, refused);
    // Every answer comes late, so that the write blocks long enough to be seen from another thread.
    QJsonObject http{{"delayMs", 400}};
    if (refused)
        http.insert("statusFaults", QJsonArray{statusFault("PUT", kLinkageProperty)});
    const QJsonObject camera{{"id", "SLOW"},
                             {"address", CamsimProcess::loopbackAddress(1)},
                             {"ports", QJsonObject{{"http", kPort}}},
                             {"accounts", account("admin", kPassword)},
                             {"faults", QJsonObject{{"http", http}}}};
    CamsimProcess camsim;
    QString error;
    QVERIFY2(camsim.start(QJsonObject{{"identities", QJsonArray{camera}}}, &error), qPrintable(error));
    LoginHandle *handle = logIn(kPort, "admin", kPassword, &error);
    QVERIFY2(handle, qPrintable(error));
    StreamSelector selector{0, 1};

    // While the GUI thread is blocked in the write, the cursor is looked at once the camera has the request.
    std::atomic<int> shapeDuringWrite{-1};
    std::atomic<bool> seen{false};
    const QString logPath = camsim.logPath();
    std::thread observer([&] {
        CamsimEventLog log(logPath);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            const QList<QJsonObject> events = log.find({"http", "request", "SLOW"});
            for (const QJsonObject &e : events) {
                if (e.value("method").toString() == "PUT") {
                    const QCursor *cursor = QGuiApplication::overrideCursor();
                    shapeDuringWrite = cursor ? int(cursor->shape()) : -2;
                    seen = true;
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    QWidget page;
    AlarmLinkageConfig linkage{};
    bool written = false;
    {
        BoxWatch watch;
        written = remoteconfig::writeRecord(&page, {handle, &selector}, PARAM_ALARM_LINKAGE, linkage,
                                            "设置告警联动配置失败", QStringLiteral("refused"));
        QTRY_COMPARE(watch.told.size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(watch.told.first().parent, &page);
            QVERIFY(!watch.cursorUp);
        }
    }
    observer.join();
    NETSDK_Logout(handle);

    QCOMPARE(written, !refused);
    QVERIFY(seen);
    QCOMPARE(shapeDuringWrite.load(), int(Qt::WaitCursor));
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestPageRecord)
#include "tst_pagerecord.moc"
