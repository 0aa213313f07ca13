// The light page and the humanoid detection, region and arming page of the configuration dialog against camsim on
// loopback: what each load shows (modes, lamps, regions compacted with their tasks, task times at the end of the day
// and outside it), what each save writes and keeps (camsim's records compared word by word), regions cut to the
// picture as drawn, and that a page whose load failed cannot be saved.
#include "RemoteConfigDialog.h"
#include "combo_texts.h"
#include "modal_answerer.h"
#include "overlay_events.h"
#include "page_fixture.h"
#include "pages/AddTaskDialog.h"
#include "session/ShieldTaskManager.h"
#include "session/WaitFor.h"
#include "session/XvSDKInstance.h"
#include "settings_home.h"
#include "video/Overlay.h"
#include "video/TrackerWidgetVideo.h"
#include "video/VideoShow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

using overlay_events::clickCheckBox;
using pagetest::child;
using pagetest::item;
using pagetest::Record;
using pagetest::reload;
using pagetest::statusFault;

namespace {

const int kHttpPort = 18297;
const int kPictureBoundMs = 60000; // RTSP set-up and a key frame, under the sanitizers on 2 cores
const QString kPassword = QStringLiteral("Alarm-6160");

// camsim's property ids of the records.
const int kLight = 20, kHumanoid = 9, kRoi = 10, kSchedule = 11, kLinkage = 17, kIrcut = 24;
const int kLightPage = 9, kHumanoidPage = 12;

// Cameras (identity n at loopback address n).
enum Camera {
    Light = 1,         // modes {0, 1, 2, 7}, current 1
    LightOdd,          // current mode 23 not listed, odd image mode, IR-cut unreadable
    LightUnreadable,   // command 25 fails
    Arming,            // regions in slots 1 and 3, four tasks
    HumanoidFails,     // command 26 read fails
    LinkageFails,      // command 41 read fails
    RegionsFail,       // command 27 read fails
    TasksFail,         // command 28 read fails
    LinkageWriteFails, // command 41 write fails
    WholeDay,          // tasks to 24:00 and outside the day, sensitivity above the page's range (three alike; the
                       // first one's page is pictured)
    WholeDayLinkage,
    WholeDayAdded,
    LightOutOfRange, // duty ratio above the slider's range, night times at and past the end of the day
    Slow             // the arming camera's records, every answer kSlowMs late
};
const char *const kIds[] = {"", "L1", "L2", "L3", "H1", "H2", "H3", "H4", "H5", "H6", "H7", "H8", "H9", "L4", "S1"};
const int kSlowMs = 1500;

QJsonObject list(int command, int offset, const QJsonArray &values)
{
    return QJsonObject{{"command", command}, {"offset", offset}, {"list", values}};
}

QJsonObject point(int offset, double value)
{
    return QJsonObject{{"command", 27}, {"offset", offset}, {"float", value}};
}

// Wire offsets of the region and task slots.
int regionAt(int slot, int range = -1)
{
    return 2980 * slot + (range < 0 ? 0 : 16 + 156 * range);
}
enum TaskField {
    Enabled = 0,
    Repeat = 16,
    Area = 172,
    Tone = 328,
    Marker1 = 476,
    Begin = 492,
    End = 648,
    Weekdays = 804,
    Marker2 = 960
};
int taskAt(int slot, TaskField field)
{
    return 1116 * slot + field;
}

// A region slot: enabled flag, colours and corners.
QJsonArray region(int slot, bool enabled, quint32 colour, const QList<QPointF> &corners)
{
    QJsonArray entries{item(27, regionAt(slot), enabled ? 1 : 0), item(27, regionAt(slot, 0), colour),
                       item(27, regionAt(slot, 1), 0xFFFF0000u), item(27, regionAt(slot, 2), corners.size())};
    for (int i = 0; i < corners.size(); ++i) {
        entries.append(point(regionAt(slot, 3 + 2 * i), corners.at(i).x()));
        entries.append(point(regionAt(slot, 4 + 2 * i), corners.at(i).y()));
    }
    return entries;
}

QJsonArray task(int slot, bool enabled, int area, int begin, int end, int weekdays)
{
    return QJsonArray{item(28, taskAt(slot, Enabled), enabled ? 1 : 0),
                      item(28, taskAt(slot, Repeat), 2),
                      item(28, taskAt(slot, Area), area),
                      item(28, taskAt(slot, Tone), 11),
                      item(28, taskAt(slot, Begin), begin),
                      item(28, taskAt(slot, End), end),
                      item(28, taskAt(slot, Weekdays), weekdays)};
}

// A task slot as the page writes it, markers included, so that a save that changes nothing leaves it word for word.
QJsonArray savedTask(int slot, int area, int begin, int end, int weekdays)
{
    QJsonArray entries = task(slot, true, area, begin, end, weekdays);
    entries.append(item(28, taskAt(slot, Marker1), 1));
    entries.append(item(28, taskAt(slot, Marker2), 1));
    return entries;
}

// The camera answers every HTTP request kSlowMs late.
QJsonObject slowly(QJsonObject identity)
{
    QJsonObject faults = identity.value("faults").toObject();
    QJsonObject http = faults.value("http").toObject();
    http.insert("delayMs", kSlowMs);
    faults.insert("http", http);
    identity.insert("faults", faults);
    return identity;
}

// A left click at a point of the dialog's window, posted to it as the window system hands a click over: it reaches
// whatever widget is there when the GUI thread takes it in. Thread-safe.
void postClick(QWidget *dialog, const QPoint &at)
{
    QWindow *window = dialog->windowHandle();
    const QPointF global = dialog->mapToGlobal(at);
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void append(QJsonArray *to, const QJsonArray &entries)
{
    for (const QJsonValue &entry : entries)
        to->append(entry);
}

QStringList row(const QTableWidget *table, int r)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts.append(table->item(r, c) ? table->item(r, c)->text() : QString());
    return texts;
}

} // namespace

class TestRemoteConfigAlarm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lightLoad_data();
    void lightLoad();
    void lightLampsAndModes();
    void lightSave_data();
    void lightSave();
    void lightOddValuesKept();
    void lightRestoreDefaults_data();
    void lightRestoreDefaults();
    void armingLoadCompactsRegions();
    void armingSaveRoundTrip();
    void armingAddAndClear();
    void armingTaskTimes();
    void armingSaveWritesOnlyWhatChanged_data();
    void armingSaveWritesOnlyWhatChanged();
    void armingTaskToTheEndOfTheDay();
    void armingRegionDrawn_data();
    void armingRegionDrawn();
    void lightOutOfRangeKept_data();
    void lightOutOfRangeKept();
    void failedReadBlocksSave_data();
    void failedReadBlocksSave();
    void firstWriteFailureStopsTheRest();
    void clickDuringAReadSavesNothing();
    void grabPages();

private:
    QTemporaryDir m_home;
    pagetest::DialogCameras m_cameras{kHttpPort, kPassword, "frameHumanoidRecognition"};
};

void TestRemoteConfigAlarm::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    WaitFor::setTimeScale(0.001);

    // Light: every shown field, and one it does not show (the further setting at 2924) that a save keeps.
    const QJsonArray light{
        item(25, 0, 1),        item(25, 148, 8, 2),
        item(25, 296, 1, 18),  list(25, 296, {0, 1, 2, 7}),
        item(25, 444, 4, 2),   item(25, 592, 8, 4),
        item(25, 1692, 1),     item(25, 1840, 35),
        item(25, 2308, 0),     item(25, 2456, 100),
        item(25, 2924, 5),     item(25, 2940, 66600),
        item(25, 3096, 21600), QJsonObject{{"command", 43}, {"offset", 8}, {"word", 1}},
    };
    QJsonArray lightOdd = light;
    append(&lightOdd, {item(25, 148, 3, 0), item(25, 296, 23, 23), item(25, 444, 1, 0), item(25, 592, 64, 0),
                       item(25, 0, 5), item(25, 1692, 7)});

    // Regions: slot 0 disabled, 1 enabled (triangle), 2 disabled, 3 enabled (square); tasks name regions 1 and 3,
    // the disabled region 0 and the region 9 that cannot exist. Humanoid detection at 100, the linkage's first item
    // (not on the page) at 5.
    QJsonArray arming{item(26, 0, 1),  item(26, 16, 100), item(41, 0, 5),
                      item(41, 16, 1), item(41, 32, 6),   item(41, 48, 0)};
    append(&arming, region(0, false, 0xFF0000FFu, {{1, 1}, {2, 2}, {3, 3}}));
    append(&arming, region(1, true, 0xFFFF00FFu, {{10, 20}, {30.5, 20}, {20, 40}}));
    append(&arming, region(2, false, 0xFFFFFF00u, {}));
    append(&arming, region(3, true, 0xFF00FF00u, {{50, 50}, {90, 50}, {90, 90}, {50, 90}}));
    append(&arming, task(0, true, 1, 8 * 3600, 18 * 3600 + 30 * 60, 62));
    append(&arming, task(1, true, 3, 0, 28799, 127));
    append(&arming, task(2, true, 0, 3600, 7200, 65));
    append(&arming, task(3, true, 9, 60, 120, 1));

    // Tasks to the end of the day and outside the day (as seen: -3600 and 100000), the sensitivity past the page's
    // 0..100; the region and task records blank but for what the page writes, as the page writes it.
    QJsonArray wholeDay{item(26, 0, 1),
                        item(26, 16, 150),
                        item(41, 16, 1),
                        item(41, 48, 0),
                        pagetest::seed(27, 0, "hex", QString(2 * regionAt(4), QLatin1Char('0'))),
                        pagetest::seed(28, 0, "hex", QString(2 * taskAt(4, Enabled), QLatin1Char('0')))};
    append(&wholeDay, region(0, true, 0xFF0000FFu, {{10, 10}, {60, 10}, {60, 70}, {10, 70}}));
    append(&wholeDay, savedTask(0, 0, 0, 86400, 127));
    append(&wholeDay, savedTask(1, 0, -3600, 100000, 62));
    append(&wholeDay, savedTask(2, 0, 3600, 7200, 65));

    // A lamp's duty ratio past the slider's 0..100, night times at and past the end of the day.
    QJsonArray lightOutOfRange = light;
    append(&lightOutOfRange, {item(25, 2308, 1), item(25, 2456, 150), item(25, 2940, 86400), item(25, 3096, 90000)});

    // In a network namespace of the test's own (root), the two cameras whose pages are pictured serve RTSP on 554.
    const bool rtsp = qEnvironmentVariableIsSet("KORVANE_NET_ISOLATED");
    auto camera = [&](Camera n, const QJsonArray &binary, const QJsonArray &faults = {}) {
        return m_cameras.camera(n, kIds[n], binary, faults, rtsp && (n == Light || n == WholeDay));
    };
    const QJsonArray cameras{
        camera(Light, light),
        camera(LightOdd, lightOdd, {statusFault("GET", kIrcut)}),
        camera(LightUnreadable, light, {statusFault("GET", kLight)}),
        camera(Arming, arming),
        camera(HumanoidFails, arming, {statusFault("GET", kHumanoid)}),
        camera(LinkageFails, arming, {statusFault("GET", kLinkage)}),
        camera(RegionsFail, arming, {statusFault("GET", kRoi)}),
        camera(TasksFail, arming, {statusFault("GET", kSchedule)}),
        camera(LinkageWriteFails, arming, {statusFault("PUT", kLinkage)}),
        camera(WholeDay, wholeDay),
        camera(WholeDayLinkage, wholeDay),
        camera(WholeDayAdded, wholeDay),
        camera(LightOutOfRange, lightOutOfRange),
        slowly(camera(Slow, arming)),
    };
    QString error;
    QVERIFY2(m_cameras.start(cameras, &error), qPrintable(error));
}

void TestRemoteConfigAlarm::lightLoad_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("imageMode");
    QTest::addColumn<int>("turnOn");
    QTest::addColumn<int>("autoAdjust");
    QTest::addColumn<int>("ircut");
    QTest::newRow("modes {0, 1, 2, 7}, night, IR-cut reverse")
        << int(Light) << QStringList{"红外普通模式", "白光（暖光）普通模式", "双光源（红外、白光/暖光）普通模式", "7"}
        << 1 << 2 << 1 << 2 << 1;
    QTest::newRow("current mode 23 unlisted, image mode 3, IR-cut unreadable")
        << int(LightOdd)
        << QStringList{"红外普通模式", "白光（暖光）普通模式", "双光源（红外、白光/暖光）普通模式", "7", "23"} << 4 << 0
        << 0 << 2 << -1;
}

void TestRemoteConfigAlarm::lightLoad()
{
    QFETCH(int, camera);
    QFETCH(QStringList, modes);
    QFETCH(int, mode);
    QFETCH(int, imageMode);
    QFETCH(int, turnOn);
    QFETCH(int, autoAdjust);
    QFETCH(int, ircut);
    auto dialog = m_cameras.open(Camera(camera), kLightPage);
    QVERIFY(dialog);
    QCOMPARE(comboTexts(child<QComboBox>(*dialog, "cbxLightDeviceLightMode")), modes);
    QCOMPARE(child<QComboBox>(*dialog, "cbxLightDeviceLightMode")->currentIndex(), mode);
    QCOMPARE(child<QComboBox>(*dialog, "cbxLightDeviceImageMode")->currentIndex(), imageMode);
    // The odd camera's sensor type 5 has an entry of its own after the form's two.
    QCOMPARE(child<QComboBox>(*dialog, "cbxLightDeviceType")->currentIndex(), camera == Light ? 1 : 2);
    QCOMPARE(child<QSlider>(*dialog, "sldLightDeviceLightTurnOnSens")->value(), turnOn);
    QCOMPARE(child<QSlider>(*dialog, "sldLightDeviceLightAutoAdjSens")->value(), autoAdjust);
    QCOMPARE(child<QComboBox>(*dialog, "iRCUTComboBox")->currentIndex(), ircut);
    QCOMPARE(child<QTimeEdit>(*dialog, "tmLightDeviceNightStartTime")->time(), QTime(18, 30, 0));
    QCOMPARE(child<QTimeEdit>(*dialog, "tmLightDeviceNightStopTime")->time(), QTime(6, 0, 0));
    // The night times show only for "定时".
    QCOMPARE(child<QTimeEdit>(*dialog, "tmLightDeviceNightStartTime")->isVisible(), imageMode == 3);
    QVERIFY(child<QPushButton>(*dialog, "btnSaveLightDeviceConfig")->isEnabled());
}

void TestRemoteConfigAlarm::lightLampsAndModes()
{
    auto dialog = m_cameras.open(Light, kLightPage);
    QVERIFY(dialog);
    auto *mode = child<QComboBox>(*dialog, "cbxLightDeviceLightMode");
    auto *lamp = child<QComboBox>(*dialog, "cbxLightDeviceLightType");
    auto *operation = child<QComboBox>(*dialog, "cbxLightDeviceOptType");
    auto *duty = child<QSlider>(*dialog, "sldLightDeviceDutyRatio");
    auto *dutyLabel = child<QLabel>(*dialog, "lblLightDeviceDutyRatio");
    // Mode 1: the warm lamp, fixed; it is automatic, so the duty ratio is hidden.
    QCOMPARE(lamp->currentIndex(), 1);
    QVERIFY(!lamp->isEnabled());
    QCOMPARE(operation->currentIndex(), 0);
    QVERIFY(!duty->isVisible());
    QVERIFY(!dutyLabel->isVisible());
    QCOMPARE(duty->value(), 100); // the warm lamp's 100 stays 100

    mode->setCurrentIndex(2); // both lamps
    QVERIFY(lamp->isEnabled());
    lamp->setCurrentIndex(0);
    QCOMPARE(operation->currentIndex(), 1);
    QVERIFY(duty->isVisible());
    QCOMPARE(duty->value(), 35);
    QCOMPARE(dutyLabel->text(), QString("光照亮度(35%)"));
    duty->setValue(60);
    QCOMPARE(dutyLabel->text(), QString("光照亮度(60%)"));
    lamp->setCurrentIndex(1);
    QCOMPARE(duty->value(), 100); // each lamp keeps its own values
    operation->setCurrentIndex(1);
    duty->setValue(20);
    mode->setCurrentIndex(3); // the unnamed mode 7 touches no lamp
    QVERIFY(!lamp->isEnabled());
    QCOMPARE(lamp->currentIndex(), 1);

    child<QPushButton>(*dialog, "btnSaveLightDeviceConfig")->click();
    const Record body = m_cameras.written(Light, kLight);
    QCOMPARE(body.current(296), 7);
    QCOMPARE(body.current(1692), 1);
    QCOMPARE(body.current(1840), 60);
    QCOMPARE(body.current(2308), 1);
    QCOMPARE(body.current(2456), 20);
    QCOMPARE(body.current(2924), 5); // not on the page: kept
}

void TestRemoteConfigAlarm::lightSave_data()
{
    QTest::addColumn<int>("imageMode");
    QTest::addColumn<int>("turnOn");
    QTest::addColumn<int>("autoAdjust");
    QTest::addColumn<QTime>("nightStart");
    QTest::addColumn<int>("ircut");
    QTest::addColumn<int>("imageWord");
    QTest::addColumn<int>("turnOnWord");
    QTest::addColumn<int>("autoAdjustWord");
    QTest::addColumn<int>("startWord");
    QTest::newRow("timed, 18:30, forward") << 3 << 0 << 2 << QTime(18, 30, 0) << 0 << 16 << 2 << 8 << 66600;
    QTest::newRow("automatic, 00:00:01, reverse") << 0 << 1 << 0 << QTime(0, 0, 1) << 1 << 2 << 4 << 2 << 1;
    QTest::newRow("day, 23:59:59") << 1 << 2 << 1 << QTime(23, 59, 59) << 0 << 4 << 8 << 4 << 86399;
    QTest::newRow("night") << 2 << 0 << 0 << QTime(12, 0, 0) << 1 << 8 << 2 << 2 << 43200;
}

void TestRemoteConfigAlarm::lightSave()
{
    QFETCH(int, imageMode);
    QFETCH(int, turnOn);
    QFETCH(int, autoAdjust);
    QFETCH(QTime, nightStart);
    QFETCH(int, ircut);
    QFETCH(int, imageWord);
    QFETCH(int, turnOnWord);
    QFETCH(int, autoAdjustWord);
    QFETCH(int, startWord);
    auto dialog = m_cameras.open(Light, kLightPage);
    QVERIFY(dialog);
    child<QComboBox>(*dialog, "cbxLightDeviceImageMode")->setCurrentIndex(imageMode);
    child<QSlider>(*dialog, "sldLightDeviceLightTurnOnSens")->setValue(turnOn);
    child<QSlider>(*dialog, "sldLightDeviceLightAutoAdjSens")->setValue(autoAdjust);
    child<QTimeEdit>(*dialog, "tmLightDeviceNightStartTime")->setTime(nightStart);
    child<QComboBox>(*dialog, "iRCUTComboBox")->setCurrentIndex(ircut);
    child<QPushButton>(*dialog, "btnSaveLightDeviceConfig")->click();

    const Record body = m_cameras.written(Light, kLight);
    QCOMPARE(body.current(148), imageWord);
    QCOMPARE(body.current(444), turnOnWord);
    QCOMPARE(body.current(592), autoAdjustWord);
    QCOMPARE(body.current(2940), startWord);
    QCOMPARE(body.current(0), 1);
    QCOMPARE(m_cameras.written(Light, kIrcut).current(0), ircut);

    // Read back, the page shows what it wrote.
    reload(*dialog, kLightPage);
    QCOMPARE(child<QComboBox>(*dialog, "cbxLightDeviceImageMode")->currentIndex(), imageMode);
    QCOMPARE(child<QSlider>(*dialog, "sldLightDeviceLightTurnOnSens")->value(), turnOn);
    QCOMPARE(child<QSlider>(*dialog, "sldLightDeviceLightAutoAdjSens")->value(), autoAdjust);
    QCOMPARE(child<QTimeEdit>(*dialog, "tmLightDeviceNightStartTime")->time(), nightStart);
    QCOMPARE(child<QComboBox>(*dialog, "iRCUTComboBox")->currentIndex(), ircut);
}

void TestRemoteConfigAlarm::lightOddValuesKept()
{
    // Values without an entry of their own go back as the camera gave them; the unread IR-cut is not written.
    auto dialog = m_cameras.open(LightOdd, kLightPage);
    QVERIFY(dialog);
    // Shown as their numbers: the sensor type and the infrared lamp's control mode.
    QCOMPARE(child<QComboBox>(*dialog, "cbxLightDeviceType")->currentText(), QStringLiteral("5"));
    QCOMPARE(child<QComboBox>(*dialog, "cbxLightDeviceOptType")->currentText(), QStringLiteral("7"));
    child<QPushButton>(*dialog, "btnSaveLightDeviceConfig")->click();
    const Record body = m_cameras.written(LightOdd, kLight);
    QCOMPARE(body.current(0), 5);
    QCOMPARE(body.current(1692), 7);
    QCOMPARE(body.current(148), 3);
    QCOMPARE(body.current(296), 23);
    QCOMPARE(body.current(444), 1);
    QCOMPARE(body.current(592), 64);
    QCOMPARE(m_cameras.requests(LightOdd, "PUT", kIrcut).size(), 0);
}

void TestRemoteConfigAlarm::lightRestoreDefaults_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<int>("imageMode");
    QTest::addColumn<int>("turnOn");
    QTest::addColumn<int>("autoAdjust");
    QTest::addColumn<int>("ircut");
    QTest::addColumn<int>("turnOnWritten");
    QTest::newRow("camera defaults, default mode unlisted") << int(Light) << 0 << 0 << 1 << 0 << 2;
    // An image mode default without an entry shows as an entry of its own, after the four of the form. The turn-on
    // sensitivity's default (0) shows at the slider's first step, as the camera's 1 did: restored, it is the user's
    // step and goes out as its value, 2.
    QTest::newRow("defaults below 2, IR-cut unread") << int(LightOdd) << 4 << 0 << 0 << -1 << 2;
}

void TestRemoteConfigAlarm::lightRestoreDefaults()
{
    QFETCH(int, camera);
    QFETCH(int, imageMode);
    QFETCH(int, turnOn);
    QFETCH(int, autoAdjust);
    QFETCH(int, ircut);
    QFETCH(int, turnOnWritten);
    auto dialog = m_cameras.open(Camera(camera), kLightPage);
    QVERIFY(dialog);
    auto *mode = child<QComboBox>(*dialog, "cbxLightDeviceLightMode");
    const int loadedMode = mode->currentIndex();
    const int writes = m_cameras.requests(Camera(camera), "PUT").size();
    child<QComboBox>(*dialog, "cbxLightDeviceImageMode")->setCurrentIndex(2);
    child<QSlider>(*dialog, "sldLightDeviceLightAutoAdjSens")->setValue(2);
    child<QPushButton>(*dialog, "btnRestoreDefaultLightDeviceConfig")->click();
    QCOMPARE(child<QComboBox>(*dialog, "cbxLightDeviceImageMode")->currentIndex(), imageMode);
    if (imageMode == 4)
        QCOMPARE(child<QComboBox>(*dialog, "cbxLightDeviceImageMode")->currentText(), QStringLiteral("0"));
    QCOMPARE(child<QSlider>(*dialog, "sldLightDeviceLightTurnOnSens")->value(), turnOn);
    QCOMPARE(child<QSlider>(*dialog, "sldLightDeviceLightAutoAdjSens")->value(), autoAdjust);
    QCOMPARE(child<QComboBox>(*dialog, "iRCUTComboBox")->currentIndex(), ircut);
    QCOMPARE(child<QComboBox>(*dialog, "cbxLightDeviceLightType")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>(*dialog, "cbxLightDeviceOptType")->currentIndex(), 0);
    QCOMPARE(mode->currentIndex(), loadedMode);
    QCOMPARE(m_cameras.requests(Camera(camera), "PUT").size(), writes); // restoring sends nothing
    click(child<QPushButton>(*dialog, "btnSaveLightDeviceConfig"));
    QCOMPARE(m_cameras.written(Camera(camera), kLight).current(444), turnOnWritten);
}

void TestRemoteConfigAlarm::armingLoadCompactsRegions()
{
    auto dialog = m_cameras.open(Arming, kHumanoidPage);
    QVERIFY(dialog);
    QVERIFY(child<QGroupBox>(*dialog, "gbxHumanoidRecognition")->isChecked());
    QCOMPARE(child<QSpinBox>(*dialog, "spbHRSensitivity")->value(), 100);
    QCOMPARE(child<QSlider>(*dialog, "sldHRSensitivity")->value(), 100);
    QVERIFY(!child<QCheckBox>(*dialog, "ckbHRAlarmLights")->isChecked());
    QVERIFY(child<QCheckBox>(*dialog, "ckbHRToneBroadcast")->isChecked());

    const QList<Overlay *> overlays =
        dialog->view(dialog->findChild<QWidget *>("frameHumanoidRecognition"))->roiRegions();
    QCOMPARE(overlays.size(), 2);
    auto *table = child<QTableWidget>(*dialog, "tbwHumanoidRecognition");
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(row(table, 0), (QStringList{"蓝色区域", "08:00:00", "18:30:00", "周一到周五", "2", "预留"}));
    QCOMPARE(row(table, 1), (QStringList{"粉色区域", "00:00:00", "07:59:59", "每天", "2", "预留"}));
    // The disabled region 0 follows the enabled ones; 9 names no region and shows as its number.
    QCOMPARE(row(table, 2).mid(0, 4), (QStringList{"黄色区域", "01:00:00", "02:00:00", "周六、周日"}));
    QCOMPARE(row(table, 3).mid(0, 4), (QStringList{"9", "00:01:00", "00:02:00", "周日"}));
    // Four tasks: no fifth.
    QVERIFY(!child<QToolButton>(*dialog, "btnAddShield")->isEnabled());
    QVERIFY(child<QPushButton>(*dialog, "btnSaveHumanoidRecognitionConfig")->isEnabled());
}

void TestRemoteConfigAlarm::armingSaveRoundTrip()
{
    auto dialog = m_cameras.open(Arming, kHumanoidPage);
    QVERIFY(dialog);
    child<QSpinBox>(*dialog, "spbHRSensitivity")->setValue(100);
    child<QCheckBox>(*dialog, "ckbHRAlarmLights")->setChecked(true);
    for (int pass = 0; pass < 2; ++pass) { // the second save writes what the first left
        const int writesBefore = m_cameras.requests(Arming, "PUT").size();
        child<QPushButton>(*dialog, "btnSaveHumanoidRecognitionConfig")->click();
        QCOMPARE(m_cameras.requests(Arming, "PUT").size(), writesBefore + 4);

        const Record linkage = m_cameras.written(Arming, kLinkage);
        QCOMPARE(linkage.current(48), 1);
        QCOMPARE(linkage.current(16), 1);
        QCOMPARE(linkage.current(0), 5); // not on the page: kept
        const Record regions = m_cameras.written(Arming, kRoi);
        QCOMPARE(regions.current(regionAt(0)), 1);
        QCOMPARE(quint32(regions.current(regionAt(0, 0))), 0xFFFF00FFu);
        QCOMPARE(regions.current(regionAt(0, 2)), 3);
        QCOMPARE(regions.number(regionAt(0, 5) + 8), 30.5f);
        QCOMPARE(regions.current(regionAt(1)), 1);
        QCOMPARE(quint32(regions.current(regionAt(1, 0))), 0xFF00FF00u);
        QCOMPARE(regions.current(regionAt(1, 2)), 4);
        QCOMPARE(regions.number(regionAt(1, 10) + 8), 90.0f);
        QCOMPARE(regions.current(regionAt(2)), 0);
        QCOMPARE(regions.current(regionAt(3)), 0);
        const Record tasks = m_cameras.written(Arming, kSchedule);
        const QList<int> areas{0, 1, 2, 9};
        for (int slot = 0; slot < 4; ++slot) {
            QCOMPARE(tasks.current(taskAt(slot, Enabled)), 1);
            QCOMPARE(tasks.current(taskAt(slot, Area)), areas.at(slot));
            QCOMPARE(tasks.current(taskAt(slot, Marker1)), 1);
            QCOMPARE(tasks.current(taskAt(slot, Marker2)), 1);
            QCOMPARE(tasks.current(taskAt(slot, Tone)), 11);
            QCOMPARE(tasks.current(taskAt(slot, Repeat)), 2);
        }
        QCOMPARE(tasks.current(taskAt(0, Begin)), 28800);
        QCOMPARE(tasks.current(taskAt(0, End)), 66600);
        QCOMPARE(tasks.current(taskAt(0, Weekdays)), 62);
        const Record humanoid = m_cameras.written(Arming, kHumanoid);
        QCOMPARE(humanoid.current(0), 1);
        QCOMPARE(humanoid.current(16), 100);
        reload(*dialog, kHumanoidPage);
        QCOMPARE(child<QTableWidget>(*dialog, "tbwHumanoidRecognition")->rowCount(), 4);
    }
}

void TestRemoteConfigAlarm::armingAddAndClear()
{
    auto dialog = m_cameras.open(Arming, kHumanoidPage);
    QVERIFY(dialog);
    auto *table = child<QTableWidget>(*dialog, "tbwHumanoidRecognition");
    auto *add = child<QToolButton>(*dialog, "btnAddShield");
    table->setCurrentCell(3, 0);
    child<QToolButton>(*dialog, "btnRemoveShield")->click();
    QCOMPARE(table->rowCount(), 3);
    QVERIFY(add->isEnabled());

    const int writesBefore = m_cameras.requests(Arming, "PUT").size();
    ModalAnswerer answerer;
    answerer.answerNext<AddTaskDialog>([](AddTaskDialog *taskDialog) {
        QTest::mouseClick(taskDialog->findChild<QPushButton *>("alarmPushButton"), Qt::LeftButton);
        taskDialog->findChild<QComboBox *>("weekdayComboBox")->setCurrentIndex(4);
        taskDialog->accept();
    });
    add->click();
    QCOMPARE(table->rowCount(), 4);
    // The newest task of the preselected (last) area, 1, ended at 07:59:59.
    QCOMPARE(row(table, 3), (QStringList{"粉色区域", "08:00:00", "15:59:59", "每天", "1", "预留"}));
    QVERIFY(!add->isEnabled());
    const QList<QJsonObject> tones = m_cameras.requests(Arming, "PUT");
    QCOMPARE(tones.size(), writesBefore + 1);
    QCOMPARE(tones.last().value("type").toString(), QString("Type12"));

    child<QPushButton>(*dialog, "resetROIPushButton")->click();
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(add->isEnabled());
    QCOMPARE(dialog->view(dialog->findChild<QWidget *>("frameHumanoidRecognition"))->roiRegions().size(), 0);
    child<QPushButton>(*dialog, "btnSaveHumanoidRecognitionConfig")->click();
    const Record regions = m_cameras.written(Arming, kRoi);
    const Record tasks = m_cameras.written(Arming, kSchedule);
    for (int slot = 0; slot < 4; ++slot) {
        QCOMPARE(regions.current(regionAt(slot)), 0);
        QCOMPARE(tasks.current(taskAt(slot, Enabled)), 0);
    }
}

void TestRemoteConfigAlarm::armingTaskTimes()
{
    auto dialog = m_cameras.open(WholeDay, kHumanoidPage);
    QVERIFY(dialog);
    auto *table = child<QTableWidget>(*dialog, "tbwHumanoidRecognition");
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(row(table, 0).mid(1, 2), (QStringList{"00:00:00", "24:00:00"}));
    QCOMPARE(row(table, 1).mid(1, 2), (QStringList{"-3600 秒（超出范围）", "100000 秒（超出范围）"}));
    QCOMPARE(row(table, 2).mid(1, 2), (QStringList{"01:00:00", "02:00:00"}));
    // The sensitivity shows bounded.
    QCOMPARE(child<QSpinBox>(*dialog, "spbHRSensitivity")->value(), 100);
}

void TestRemoteConfigAlarm::armingSaveWritesOnlyWhatChanged_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<int>("changedRecord"); // camsim's property id
    QTest::addColumn<int>("changedWord");   // offset in the SDK's record
    QTest::addColumn<int>("written");
    QTest::newRow("sensitivity lowered") << int(WholeDay) << kHumanoid
                                         << int(offsetof(HumanoidRecognitionConfig, sensitivity.item.current)) << 99;
    QTest::newRow("warning light switched on, sensitivity past the range kept")
        << int(WholeDayLinkage) << kLinkage << int(offsetof(AlarmLinkageConfig, warningLight.current)) << 1;
}

void TestRemoteConfigAlarm::armingSaveWritesOnlyWhatChanged()
{
    QFETCH(int, camera);
    QFETCH(int, changedRecord);
    QFETCH(int, changedWord);
    QFETCH(int, written);
    auto dialog = m_cameras.open(Camera(camera), kHumanoidPage);
    QVERIFY(dialog);
    const auto records = [&] {
        return QList<QByteArray>{m_cameras.held<HumanoidRecognitionConfig>(camera, PARAM_HUMANOID),
                                 m_cameras.held<AlarmLinkageConfig>(camera, PARAM_ALARM_LINKAGE),
                                 m_cameras.held<RoiConfig>(camera, PARAM_ROI),
                                 m_cameras.held<ArmingScheduleConfig>(camera, PARAM_ARMING_SCHEDULE)};
    };
    const QList<int> properties{kHumanoid, kLinkage, kRoi, kSchedule};
    const QList<QByteArray> before = records();
    for (const QByteArray &record : before)
        QVERIFY(!record.isEmpty());

    if (changedRecord == kHumanoid) {
        auto *sensitivity = child<QSpinBox>(*dialog, "spbHRSensitivity");
        click(sensitivity);
        QTest::keyClick(sensitivity, Qt::Key_Down);
    } else {
        clickCheckBox(child<QCheckBox>(*dialog, "ckbHRAlarmLights"));
    }
    click(child<QPushButton>(*dialog, "btnSaveHumanoidRecognitionConfig"));
    QCOMPARE(m_cameras.written(Camera(camera), kHumanoid).current(16), changedRecord == kHumanoid ? written : 150);

    // Word by word: only the changed control's word differs, the tasks' seconds among the unchanged.
    const QList<QByteArray> after = records();
    for (int i = 0; i < properties.size(); ++i) {
        const bool changed = properties.at(i) == changedRecord;
        QCOMPARE(pagetest::changedWords(before.at(i), after.at(i)), changed ? QList<int>{changedWord} : QList<int>());
        if (changed)
            QCOMPARE(pagetest::valueAt(after.at(i), changedWord), written);
    }
}

void TestRemoteConfigAlarm::armingTaskToTheEndOfTheDay()
{
    auto dialog = m_cameras.open(WholeDayAdded, kHumanoidPage);
    QVERIFY(dialog);
    const QByteArray before = m_cameras.held<ArmingScheduleConfig>(WholeDayAdded, PARAM_ARMING_SCHEDULE);
    auto *table = child<QTableWidget>(*dialog, "tbwHumanoidRecognition");
    ModalAnswerer answerer;
    answerer.answerNext<AddTaskDialog>([](AddTaskDialog *taskDialog) {
        auto *endOfDay = taskDialog->findChild<QCheckBox *>("endOfDayCheckBox");
        clickCheckBox(endOfDay);
        QVERIFY(endOfDay->isChecked());
        QVERIFY(!taskDialog->findChild<QTimeEdit *>("endTimeEdit")->isEnabled());
        click(taskDialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok));
    });
    click(child<QToolButton>(*dialog, "btnAddShield"));
    QCOMPARE(table->rowCount(), 4);
    // After the newest task of the area, which ended at 02:00:00; to the end of the day.
    QCOMPARE(row(table, 3).mid(1, 2), (QStringList{"02:00:01", "24:00:00"}));

    for (int pass = 0; pass < 2; ++pass) { // saved, read back and saved again: the same seconds
        click(child<QPushButton>(*dialog, "btnSaveHumanoidRecognitionConfig"));
        const QByteArray after = m_cameras.held<ArmingScheduleConfig>(WholeDayAdded, PARAM_ARMING_SCHEDULE);
        const int slot = int(offsetof(ArmingScheduleConfig, entries[3]));
        QCOMPARE(pagetest::valueAt(after, slot + int(offsetof(ArmingEntry, period.begin.item.current))), 7201);
        QCOMPARE(pagetest::valueAt(after, slot + int(offsetof(ArmingEntry, period.end.item.current))), 86400);
        // The camera's three tasks stay word for word.
        for (int offset : pagetest::changedWords(before, after))
            QVERIFY2(offset >= slot, qPrintable(QString::number(offset)));
        reload(*dialog, kHumanoidPage);
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(row(table, 3).mid(1, 2), (QStringList{"02:00:01", "24:00:00"}));
    }
}

void TestRemoteConfigAlarm::armingRegionDrawn_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("from the bar into the picture") << "partly";
    QTest::newRow("in the bar alone") << "bar";
    // A slot taken by a region that never shows would leave a later drag without a region.
    QTest::newRow("a click without a drag") << "click";
}

void TestRemoteConfigAlarm::armingRegionDrawn()
{
    QFETCH(QString, gesture);
    const bool partly = gesture == "partly";
    using namespace overlay_events;
    auto dialog = m_cameras.open(Arming, kHumanoidPage);
    QVERIFY(dialog);
    child<QPushButton>(*dialog, "resetROIPushButton")->click();
    VideoShow *view = dialog->view(child<QWidget>(*dialog, "frameHumanoidRecognition"));
    QWidget *video = view->videoWidget();
    // The picture fills the height: bars left and right.
    const QPoint inside = XvSDKInstance::percentToWidget(video, view->videoSize, QPointF(30, 40));
    const QPoint barCorner = XvSDKInstance::percentToWidget(video, view->videoSize, QPointF(-2, 40));
    QVERIFY(barCorner.x() > 4);
    if (gesture == "click")
        windowDrag(video, inside, inside);
    else
        windowDrag(video, QPoint(2, inside.y() - 40), partly ? inside : barCorner);
    QCOMPARE(view->roiRegions().size(), partly ? 1 : 0);
    QCOMPARE(dialog->findChild<ShieldTaskManager *>()->areas.size(), partly ? 1 : 0);
    child<QPushButton>(*dialog, "btnSaveHumanoidRecognitionConfig")->click();
    const Record regions = m_cameras.written(Arming, kRoi);
    QCOMPARE(regions.current(regionAt(0)), partly ? 1 : 0);
    if (!partly)
        return;
    // Cut at the picture's edge as drawn: saved as shown.
    const QRectF shown = view->roiRegions().at(0)->polygon.boundingRect();
    QVERIFY2(shown.left() >= 0 && shown.left() < 0.2, qPrintable(QString::number(shown.left())));
    QCOMPARE(view->roiRegions().at(0)->geometry().left(), view->pictureRect().left());
    QCOMPARE(regions.number(regionAt(0, 3) + 8), float(shown.left()));
    QCOMPARE(regions.number(regionAt(0, 4) + 8), float(shown.top()));
    QCOMPARE(regions.number(regionAt(0, 5) + 8), float(shown.right()));
    QCOMPARE(regions.number(regionAt(0, 8) + 8), float(shown.bottom()));
}

void TestRemoteConfigAlarm::lightOutOfRangeKept_data()
{
    QTest::addColumn<QString>("changed"); // empty: nothing
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("written");
    QTest::newRow("nothing changed") << QString() << -1 << 0;
    QTest::newRow("auto-adjust sensitivity moved")
        << "sldLightDeviceLightAutoAdjSens" << int(offsetof(LightDeviceConfig, lightAdjustSensitivity.item.current))
        << 2;
}

void TestRemoteConfigAlarm::lightOutOfRangeKept()
{
    QFETCH(QString, changed);
    QFETCH(int, word);
    QFETCH(int, written);
    auto dialog = m_cameras.open(LightOutOfRange, kLightPage);
    QVERIFY(dialog);
    // Shown bounded and wrapped.
    QCOMPARE(child<QSlider>(*dialog, "sldLightDeviceDutyRatio")->value(), 100);
    QCOMPARE(child<QTimeEdit>(*dialog, "tmLightDeviceNightStartTime")->time(), QTime(0, 0));
    const QByteArray before = m_cameras.held<LightDeviceConfig>(LightOutOfRange, PARAM_LIGHT);
    QVERIFY(!before.isEmpty());
    if (!changed.isEmpty()) {
        auto *slider = child<QSlider>(*dialog, qPrintable(changed));
        click(slider);
        QTest::keyClick(slider, Qt::Key_Home);
    }
    click(child<QPushButton>(*dialog, "btnSaveLightDeviceConfig"));
    const QByteArray after = m_cameras.held<LightDeviceConfig>(LightOutOfRange, PARAM_LIGHT);
    QCOMPARE(pagetest::changedWords(before, after), word < 0 ? QList<int>() : QList<int>{word});
    if (word >= 0)
        QCOMPARE(pagetest::valueAt(after, word), written);
}

void TestRemoteConfigAlarm::failedReadBlocksSave_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<int>("page");
    QTest::newRow("light record") << int(LightUnreadable) << kLightPage;
    QTest::newRow("humanoid record") << int(HumanoidFails) << kHumanoidPage;
    QTest::newRow("alarm linkage") << int(LinkageFails) << kHumanoidPage;
    QTest::newRow("regions") << int(RegionsFail) << kHumanoidPage;
    QTest::newRow("tasks") << int(TasksFail) << kHumanoidPage;
}

void TestRemoteConfigAlarm::failedReadBlocksSave()
{
    QFETCH(int, camera);
    QFETCH(int, page);
    auto dialog = m_cameras.open(Camera(camera), page);
    QVERIFY(dialog);
    const char *save = page == kLightPage ? "btnSaveLightDeviceConfig" : "btnSaveHumanoidRecognitionConfig";
    QVERIFY(!child<QPushButton>(*dialog, save)->isEnabled());
    // Not even a direct call writes: the camera's regions and tasks stay, no zeroed light block goes out.
    QVERIFY(QMetaObject::invokeMethod(dialog.get(), (QByteArray("on_") + save + "_clicked").constData()));
    QCOMPARE(m_cameras.requests(Camera(camera), "PUT").size(), 0);
    if (camera == TasksFail) {
        // The regions did load; the four-task rule holds for the empty list the failed read left.
        QCOMPARE(dialog->view(dialog->findChild<QWidget *>("frameHumanoidRecognition"))->roiRegions().size(), 2);
        QVERIFY(child<QToolButton>(*dialog, "btnAddShield")->isEnabled());
    }
}

void TestRemoteConfigAlarm::firstWriteFailureStopsTheRest()
{
    auto dialog = m_cameras.open(LinkageWriteFails, kHumanoidPage);
    QVERIFY(dialog);
    ModalAnswerer answerer;
    QString message;
    answerer.pressNext(QMessageBox::Ok, &message);
    child<QPushButton>(*dialog, "btnSaveHumanoidRecognitionConfig")->click();
    // The refusal is shown, not only logged.
    QCOMPARE(message, QStringLiteral("设置告警联动配置失败"));
    const QList<QJsonObject> writes = m_cameras.requests(LinkageWriteFails, "PUT");
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().value("property").toInt(), kLinkage);
}

void TestRemoteConfigAlarm::clickDuringAReadSavesNothing()
{
    // The humanoid page's reads block the window for several seconds. A click given meanwhile on the page still shown,
    // where the humanoid page's save button then is, belongs to neither page: nothing is written. The same click
    // given once the page answers saves it.
    RemoteConfigDialog dialog(CamsimProcess::loopbackAddress(Slow));
    QVERIFY(dialog.login(QStringLiteral("admin"), kPassword, kHttpPort, 1680));
    dialog.resize(pagetest::kFormSize);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.view(child<QWidget>(&dialog, "frameHumanoidRecognition")), 10 * kSlowMs);
    auto *stack = child<QStackedWidget>(&dialog, "stackedWidget");
    stack->setCurrentIndex(kHumanoidPage);
    auto *save = child<QPushButton>(&dialog, "btnSaveHumanoidRecognitionConfig");
    QVERIFY(save->isEnabled());
    QCOMPARE(m_cameras.requests(Slow, "PUT").size(), 0);
    const QPoint at = save->mapTo(&dialog, save->rect().center());
    postClick(&dialog, at);
    QTRY_COMPARE_WITH_TIMEOUT(m_cameras.requests(Slow, "PUT").size(), 4, 10 * kSlowMs);

    // Shown again from the tree, after a page that reads nothing; the click comes while the reads block.
    stack->setCurrentIndex(2);
    auto *tree = child<QTreeWidget>(&dialog, "treeWidget");
    QTreeWidgetItem *item = tree->findItems(QStringLiteral("人形识别"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(item);
    tree->expandAll();
    tree->scrollToItem(item);
    struct NoteWatch : QObject {
        QStringList notes;
        std::atomic<bool> shown{false};
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("waitNote")) {
                notes.append(static_cast<QProgressDialog *>(watched)->labelText());
                shown = true;
            }
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    // Once the window has painted the note that tells why it waits (and takes in nothing more until the reads end),
    // during the next read.
    std::thread user([&dialog, &watch, at] {
        QDeadlineTimer deadline(20 * kSlowMs);
        while (!watch.shown && !deadline.hasExpired())
            QThread::msleep(10);
        QThread::msleep(kSlowMs / 2);
        postClick(&dialog, at);
    });
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
    user.join();
    qApp->removeEventFilter(&watch);
    QCOMPARE(stack->currentIndex(), kHumanoidPage);
    QVERIFY(save->isEnabled());
    QTest::qWait(kSlowMs);
    QCOMPARE(m_cameras.requests(Slow, "PUT").size(), 4);
    // The window said why it did not answer.
    QCOMPARE(watch.notes, QStringList{QStringLiteral("正在读取IPC参数，请稍候...")});
}

void TestRemoteConfigAlarm::grabPages()
{
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
    for (const auto &[camera, page] : {std::pair{Light, kLightPage}, std::pair{WholeDay, kHumanoidPage}}) {
        auto dialog = m_cameras.open(camera, page);
        QVERIFY(dialog);
        VideoShow *preview = dialog->view(
            dialog->findChild<QWidget *>(page == kLightPage ? "frameLightDevice" : "frameHumanoidRecognition"));
        if (qEnvironmentVariableIsSet("KORVANE_NET_ISOLATED")) {
            // The picture arrives: some pixels of the preview, outside the coloured region overlays, are no longer
            // the empty background.
            QWidget *video = preview->videoWidget();
            QRegion overlays;
            for (QWidget *overlay : video->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (overlay->isVisible())
                    overlays += overlay->geometry();
            QDeadlineTimer deadline(kPictureBoundMs);
            bool coloured = false;
            while (!coloured && !deadline.hasExpired()) {
                QTest::qWait(50);
                const QImage picture = video->grab().toImage();
                for (int y = 0; y < picture.height() && !coloured; y += 7)
                    for (int x = 0; x < picture.width() && !coloured; x += 7)
                        coloured = !overlays.contains(QPoint(x, y)) && QColor(picture.pixel(x, y)).saturation() > 150;
            }
            QVERIFY2(coloured, "the preview shows no picture");
        }
        // The page's layouts follow what the load showed and hid, from the inside out.
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage image = dialog->grab().toImage();
        if (!folder.isEmpty())
            QVERIFY(image.save(QStringLiteral("%1/remoteconfig-alarm-page%2.png").arg(folder).arg(page)));
        // Every named control of the page has room for itself.
        QWidget *pageWidget = child<QStackedWidget>(*dialog, "stackedWidget")->currentWidget();
        for (QWidget *control : pageWidget->findChildren<QWidget *>()) {
            if (control->objectName().isEmpty() || control->objectName().startsWith("qt_") || !control->isVisible() ||
                control->inherits("QFrame"))
                continue;
            QVERIFY2(control->height() >= control->minimumSizeHint().height(), qPrintable(control->objectName()));
        }
    }
}

QTEST_MAIN(TestRemoteConfigAlarm)
#include "tst_remoteconfig_alarm.moc"
