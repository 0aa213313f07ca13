// The cover and motion detection pages against camsim (in a network namespace of the test's own, so that the
// previews play from camsim's RTSP server): each record shown and written back word for word, values outside the
// controls' ranges and periods to the end of the day or outside it kept unless changed, the camera's defaults
// restored, arming periods, the 2 x 3 grid's bytes and bit order, grid sizes and region corners clamped, nothing
// stored while the picture size is unusable, a failed read that leaves nothing to save, the dialog's tree making the
// pages, a password with "@:/#" that still plays, and pages destroyed while they play.
#include "RemoteConfigDialog.h"
#include "combo_texts.h"
#include "modal_answerer.h"
#include "page_fixture.h"
#include "pages/AddTaskDialog.h"
#include "pages/CoverDetectionWidget.h"
#include "pages/MotionDetectionWidget.h"
#include "pages/VideoISPConfigWidget.h"
#include "session/ShieldTaskManager.h"
#include "session/WaitFor.h"
#include "settings_home.h"
#include "video/GridVideoWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

using namespace pagetest;

namespace {

// Command number passed as the first argument of every cover seed, item and period built in this
// file.
const int kCover = 44;
// Command number for every motion seed, item and period built in this file.
const int kMotion = 29;
const int kPlayBoundMs = 60000; // RTSP set-up and a key frame, under the sanitizers on 2 cores

// Cover record wire offsets (items; the current value 8 bytes further, the default 12).
enum CoverOffset {
    // Item offsets: an item's current value sits 8 bytes into it and its default 12. Sensitivity
    // at 16 and threshold at 172 are 156 bytes apart, and so is each following item up to
    // CoverPeriods.
    CoverEnabled = 0,
    CoverSensitivity = 16,
    CoverThreshold = 172,
    CoverLeft = 328,
    CoverTop = 484,
    CoverRight = 640,
    CoverBottom = 796,
    // Four periods of kPeriodStride bytes start here: 952 + 4 * 640 = 3512, which is where
    // CoverLight begins.
    CoverPeriods = 952,
    CoverLight = 3512,
    CoverTone = 3528,
};

// Motion record wire offsets.
enum MotionOffset {
    MotionEnabled = 0,
    DaySensitivity = 16,
    DayThreshold = 172,
    NightEnabled = 328,
    NightBegin = 360,
    NightEnd = 516,
    NightSensitivity = 984,
    NightThreshold = 1140,
    // Read as plain words with no current/default pair, so checks use valueAt(wire, GridColumns)
    // without the 8-byte step.
    GridColumns = 1296, // plain words
    GridRows = 1300,
    // One byte per cell, a row of 32 cells at a time: 1304 + 24 * 32 = 2072, which is where
    // MotionPeriods begins.
    GridCells = 1304, // 24 rows of 32 bytes
    // Four periods, as for cover: 2072 + 4 * 640 = 4632, which is where MotionLight begins.
    MotionPeriods = 2072,
    MotionLight = 4632,
    MotionTone = 4648,
};

// Distance between consecutive arming periods in both records.
const int kPeriodStride = 640;

// Offset of period k counted from a record's first period. Example: period(CoverPeriods, 2) = 952
// + 1280 = 2232.
int period(int base, int k)
{
    return base + kPeriodStride * k;
}

// A period's enabled item, begin, end and repeat type.
QJsonArray periodSeed(int command, int at, qint64 enabled, qint64 begin, qint64 end, qint64 repeat)
{
    // The four items sit at at, at + 16, at + 172 and at + 328, the same 156-byte steps the
    // top-level items use. Each is seeded with 0 as its default.
    return {item(command, at, enabled, 0), item(command, at + 16, begin, 0), item(command, at + 172, end, 0),
            item(command, at + 328, repeat, 0)};
}

// Flattens several seed arrays into one, in the order they are given. Callers build a whole
// record's seeds this way from periodSeed results and single items.
QJsonArray join(std::initializer_list<QJsonArray> parts)
{
    QJsonArray all;
    for (const QJsonArray &part : parts)
        for (const QJsonValue &value : part)
            all.append(value);
    return all;
}

// One arming period as the camera holds it, compared field by field with what a save wrote.
struct Period {
    int enabled, begin, end, repeat;
    bool operator==(const Period &o) const
    {
        return enabled == o.enabled && begin == o.begin && end == o.end && repeat == o.repeat;
    }
};

// Reads the current value of each of the period's four items, which sits 8 bytes past each item
// offset that periodSeed uses.
Period writtenPeriod(const QByteArray &wire, int at)
{
    return {valueAt(wire, at + 8), valueAt(wire, at + 24), valueAt(wire, at + 180), valueAt(wire, at + 336)};
}

// QCOMPARE prints a mismatched Period through this overload, which it finds by argument-dependent
// lookup because Period lives in this namespace. QTest frees the returned string.
char *toString(const Period &p)
{
    return QTest::toString(QStringLiteral("{%1, %2, %3, %4}").arg(p.enabled).arg(p.begin).arg(p.end).arg(p.repeat));
}

// Makes the row both current and selected, so the page's remove buttons see it as chosen.
void selectRow(QTableWidget *table, int row)
{
    table->setCurrentCell(row, 0);
    table->selectRow(row);
}

// The corner's current value holds a float's bits in an integer field. memcpy reads those bits
// back as a float without type punning through a cast.
float cornerOf(const ParamRange &range)
{
    float value;
    std::memcpy(&value, &range.item.current, sizeof value);
    return value;
}

// Reads the session's cached cover record, not the camera's. Tests use it to tell whether a page
// changed the session's copy before saving. The order is left, top, right, bottom, in percent.
QList<float> corners(XvSDKInstance &session)
{
    const CoverDetectionConfig *block = session.coverDetection();
    return {cornerOf(block->left), cornerOf(block->top), cornerOf(block->right), cornerOf(block->bottom)};
}

// Seeds with distinct current and default values, so coverDefaults can tell a restore from a load.
// Examples: sensitivity 3 with default 2, threshold 40 with default 70, light 0 with default 1. Of
// the four periods, only those with a positive enabled value (1 and 5) appear in the page's table.
// Period 3 runs to 86399, the last second of the day. The 640 x 360 sub stream gives the picture
// size that the region overlay is placed against.
QJsonArray coverSeeds()
{
    return join(
        {{item(kCover, CoverEnabled, 1, 0), item(kCover, CoverSensitivity, 3, 2), item(kCover, CoverThreshold, 40, 70),
          item(kCover, CoverLight, 0, 1), item(kCover, CoverTone, 1, 0), seed(kCover, CoverLeft, "float", 10),
          seed(kCover, CoverTop, "float", 20), seed(kCover, CoverRight, "float", 60),
          seed(kCover, CoverBottom, "float", 80), subStreamResolution(640, 360)},
         periodSeed(kCover, period(CoverPeriods, 0), 1, 3600, 7200, 62),
         periodSeed(kCover, period(CoverPeriods, 1), 0, 100, 200, 1),
         periodSeed(kCover, period(CoverPeriods, 2), -1, 100, 200, 1),
         periodSeed(kCover, period(CoverPeriods, 3), 5, 0, 86399, 127)});
}

// Current and default differ for each item here too, and motionDefaults checks the defaults.
// NightBegin 72000 shows as 20:00 and NightEnd 21600 as 06:00. Repeat 2 shows as 周一 and 127 as 每天.
// Periods 1 and 3 are not in use (enabled 0 and -1).
QJsonArray motionSeeds()
{
    // Cells (row, column): row 0 = 1 0 1, row 1 = 1 1 0; column-major that is 11 01 10.
    return join({{item(kMotion, MotionEnabled, 1, 0), item(kMotion, DaySensitivity, 30, 50),
                  item(kMotion, DayThreshold, 40, 60), item(kMotion, NightEnabled, 1, 0),
                  item(kMotion, NightBegin, 72000, 64800), item(kMotion, NightEnd, 21600, 25200),
                  item(kMotion, NightSensitivity, 70, 20), item(kMotion, NightThreshold, 80, 25),
                  seed(kMotion, GridColumns, "word", 3), seed(kMotion, GridRows, "word", 2),
                  seed(kMotion, GridCells, "hex", "010001"), seed(kMotion, GridCells + 32, "hex", "010100"),
                  item(kMotion, MotionLight, 0, 1), item(kMotion, MotionTone, 1, 0)},
                 periodSeed(kMotion, period(MotionPeriods, 0), 1, 3600, 7200, 2),
                 periodSeed(kMotion, period(MotionPeriods, 1), 0, 100, 200, 4),
                 periodSeed(kMotion, period(MotionPeriods, 2), 1, 0, 86399, 127),
                 periodSeed(kMotion, period(MotionPeriods, 3), -1, 100, 200, 8)});
}

// A record blank up to its end (the last item at lastItem), then the seeds.
QJsonArray blankThen(int command, int lastItem, std::initializer_list<QJsonArray> seeds)
{
    // Each byte takes two hex digits, so the blank is lastItem + 16 bytes long. For CoverTone 3528
    // that is 3544 bytes, which reaches the end of the last 16-byte item. The blank comes first,
    // ahead of every seed.
    QJsonArray all{seed(command, 0, "hex", QString(2 * (lastItem + 16), QLatin1Char('0')))};
    for (const QJsonArray &part : seeds)
        for (const QJsonValue &value : part)
            all.append(value);
    return all;
}

// Turns the grid's selection bits into a string of 0s and 1s in the order the bit array holds
// them. motionSeeds' 2 x 3 example gives the column-major "110110".
QString gridPattern(GridVideoWidget *grid)
{
    QString text;
    const QBitArray bits = grid->selection(nullptr, nullptr);
    for (int i = 0; i < bits.size(); ++i)
        text += bits.testBit(i) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// Message lines gathered while collect is installed as Qt's message handler.
// previewPlaysWithSpecialPassword clears it before use.
QStringList g_log;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log.append(message);
}

} // namespace

// Each test starts its own camsim camera through PageCamera and START_CAMERA and loads one page
// against it. Most tests then save and compare the record bytes the camera received.
class TestDetectionPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void treeMakesThePages_data();
    void treeMakesThePages();
    void coverRoundTrip();
    void coverOutOfRangeKept_data();
    void coverOutOfRangeKept();
    void coverDefaults();
    void coverFourPeriods();
    void coverCornersClamped_data();
    void coverCornersClamped();
    void coverRegionDragged();
    void coverUnusablePictureSize_data();
    void coverUnusablePictureSize();
    void motionRoundTrip();
    void motionOutOfRangeKept_data();
    void motionOutOfRangeKept();
    void motionDefaults();
    void motionGridSizes_data();
    void motionGridSizes();
    void motionGridOnThePicture_data();
    void motionGridOnThePicture();
    void failedLoadBlocksSave_data();
    void failedLoadBlocksSave();
    void refusedWriteIsTold_data();
    void refusedWriteIsTold();
    void previewPlaysWithSpecialPassword();
    void destroyedWhilePlaying_data();
    void destroyedWhilePlaying();

private:
    // Settings home for the whole run, kept apart from the user's own settings. It lives as long
    // as the test object.
    QTemporaryDir m_home;
};

void TestDetectionPages::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Done before any page or dialog is made, so that none of them reads or writes settings
    // outside the temporary directory.
    isolateSettings(m_home.path());
    // Set once for every test in this run, before any session is created.
    WaitFor::setTimeScale(0.01);
}

void TestDetectionPages::treeMakesThePages_data()
{
    QTest::addColumn<QString>("leaf");
    QTest::addColumn<QString>("className");
    QTest::newRow("image settings") << "视频采集设置"
                                    << "VideoISPConfigWidget";
    QTest::newRow("motion detection") << "移动侦测"
                                      << "MotionDetectionWidget";
    QTest::newRow("cover detection") << "遮挡侦测"
                                     << "CoverDetectionWidget";
}

// Clicking each leaf of the dialog's tree must put the matching page class into the stacked
// widget. The class name comes from the meta-object, so a page of any other class fails the
// comparison.
void TestDetectionPages::treeMakesThePages()
{
    QFETCH(QString, leaf);
    QFETCH(QString, className);
    // The dialog is given an address but never logged in, so its pages have no record to load.
    RemoteConfigDialog dialog(QStringLiteral("127.0.0.1"));
    auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");
    const QList<QTreeWidgetItem *> items = tree->findItems(leaf, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(items.size(), 1);
    // The click handler is called directly rather than through a mouse click on the tree.
    dialog.on_treeWidget_itemClicked(items.first(), 0);
    QWidget *page = dialog.findChild<QStackedWidget *>("stackedWidget")->currentWidget();
    QCOMPARE(QString::fromLatin1(page->metaObject()->className()), className);
    // Not logged in: the queued load finds no record, and nothing can be saved.
    QTest::qWait(50);
    QVERIFY(!child<QPushButton>(page, "savePushButton")->isEnabled());
}

// Loads the cover page from coverSeeds, checks every control, then edits each kind of control and
// one period. It then saves and checks the written record byte for byte.
void TestDetectionPages::coverRoundTrip()
{
    PageCamera camera;
    START_CAMERA(camera, coverSeeds());
    QScopedPointer<CoverDetectionWidget> page;
    QVERIFY(loadPage(camera, page, kCoverProperty));
    QVERIFY(child<QGroupBox>(page.data(), "coverDetectionGroupBox")->isChecked());
    QCOMPARE(child<QSlider>(page.data(), "sensLevelSlider")->value(), 3);
    QCOMPARE(child<QSpinBox>(page.data(), "sensLevelSpinBox")->value(), 3);
    QCOMPARE(child<QSlider>(page.data(), "thresholdSlider")->value(), 40);
    QCOMPARE(child<QSpinBox>(page.data(), "sensLevelSpinBox_3")->value(), 40);
    QVERIFY(!child<QCheckBox>(page.data(), "alarmLightsCheckBox")->isChecked());
    QVERIFY(child<QCheckBox>(page.data(), "toneBroadcastCheckBox")->isChecked());
    // Periods 0 and 3 are in use (enabled 1 and 5); 0 and -1 are not.
    auto *table = child<QTableWidget>(page.data(), "tableWidget");
    // Seed periods 0 and 3 become table rows 0 and 1.
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("01:00:00"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("23:59:59"));
    // The second row's task keeps seed period 3's repeat value 127 as its weekdays.
    QCOMPARE(page->taskManager()->tasks.at(1).weekdays, 127);
    // The region is placed from the stored corners once the preview has its size.
    QTRY_VERIFY(page->regionOverlay() && page->regionOverlay()->isVisible());
    QWidget *video = page->videoWidget();
    const QSize picture(640, 360);
    // The expected rectangle runs from the percent point (10, 20) to (60, 80), both mapped into
    // the video widget with the same 640 x 360 picture size that the page uses.
    QCOMPARE(page->regionOverlay()->geometry(), QRect(XvSDKInstance::percentToWidget(video, picture, QPointF(10, 20)),
                                                      XvSDKInstance::percentToWidget(video, picture, QPointF(60, 80))));
    QCOMPARE(page->regionOverlay()->color, QColor(Qt::blue));

    // New values differ from both the camera's current values and its defaults, so the written
    // bytes show each edit.
    child<QSlider>(page.data(), "sensLevelSlider")->setValue(5);
    child<QSlider>(page.data(), "thresholdSlider")->setValue(90);
    child<QCheckBox>(page.data(), "alarmLightsCheckBox")->setChecked(true);
    child<QCheckBox>(page.data(), "toneBroadcastCheckBox")->setChecked(false);
    // Removes seed period 0. The former period 3 becomes row 0, and the new task fills the slot
    // after it.
    selectRow(table, 0);
    QVERIFY(child<QToolButton>(page.data(), "removeToolButton")->isEnabled());
    child<QToolButton>(page.data(), "removeToolButton")->click();
    QCOMPARE(table->rowCount(), 1);
    // A task through the arming task dialog becomes the second period.
    ModalAnswerer answerer;
    answerer.answerNext<AddTaskDialog>([](AddTaskDialog *dialog) {
        dialog->findChild<QTimeEdit *>("beginTimeEdit")->setTime(QTime(8, 0));
        dialog->findChild<QTimeEdit *>("endTimeEdit")->setTime(QTime(9, 30));
        auto *weekdays = dialog->findChild<QComboBox *>("weekdayComboBox");
        weekdays->setCurrentIndex(weekdays->findData(65));
        dialog->accept();
    });
    child<QToolButton>(page.data(), "addToolButton")->click();
    QCOMPARE(table->rowCount(), 2);

    // The expected values trace the edits. Sensitivity 3 becomes 5, threshold 40 becomes 90, light
    // 0 becomes 1 and tone 1 becomes 0. The corners are untouched.
    const QByteArray wire = saveAndRead(camera, page.data(), kCoverProperty);
    QVERIFY(!wire.isEmpty());
    QCOMPARE(valueAt(wire, CoverEnabled + 8), 1);
    QCOMPARE(valueAt(wire, CoverSensitivity + 8), 5);
    QCOMPARE(valueAt(wire, CoverThreshold + 8), 90);
    QCOMPARE(valueAt(wire, CoverLight + 8), 1);
    QCOMPARE(valueAt(wire, CoverTone + 8), 0);
    QCOMPARE(floatAt(wire, CoverLeft + 8), 10.0f);
    QCOMPARE(floatAt(wire, CoverBottom + 8), 80.0f);
    // Written periods are packed from slot 0. The former period 3 is written with enabled 1, not
    // its seeded 5.
    QCOMPARE(writtenPeriod(wire, period(CoverPeriods, 0)), (Period{1, 0, 86399, 127}));
    // 8:00 is 28800 seconds and 9:30 is 34200 seconds, with the weekday value 65 that was chosen
    // in the dialog.
    QCOMPARE(writtenPeriod(wire, period(CoverPeriods, 1)), (Period{1, 8 * 3600, 9 * 3600 + 1800, 65}));
    // Seed periods 1 and 2, which never showed in the table, are written as zeros rather than
    // kept.
    QCOMPARE(writtenPeriod(wire, period(CoverPeriods, 2)), (Period{0, 0, 0, 0}));
    QCOMPARE(writtenPeriod(wire, period(CoverPeriods, 3)), (Period{0, 0, 0, 0}));
}

void TestDetectionPages::coverOutOfRangeKept_data()
{
    QTest::addColumn<bool>("moved");
    QTest::newRow("nothing changed") << false;
    QTest::newRow("threshold moved") << true;
}

// Checks that values the controls cannot show survive a save unchanged unless the user moves that
// control. When the threshold is moved, only its one word changes.
void TestDetectionPages::coverOutOfRangeKept()
{
    QFETCH(bool, moved);
    // Sensitivity and threshold past the sliders' 1..5 and 1..100; periods to the end of the day and outside it.
    PageCamera camera;
    // The blank record means every unseeded byte is zero. changedWords therefore compares against
    // a fully known record.
    START_CAMERA(camera, blankThen(kCover, CoverTone,
                                   {{item(kCover, CoverEnabled, 1), item(kCover, CoverSensitivity, 9, 2),
                                     item(kCover, CoverThreshold, 0, 70), item(kCover, CoverLight, 1),
                                     seed(kCover, CoverLeft, "float", 10), seed(kCover, CoverTop, "float", 20),
                                     seed(kCover, CoverRight, "float", 60), seed(kCover, CoverBottom, "float", 80),
                                     subStreamResolution(640, 360)},
                                    periodSeed(kCover, period(CoverPeriods, 0), 1, 0, 86400, 127),
                                    periodSeed(kCover, period(CoverPeriods, 1), 1, -3600, 100000, 62)}));
    QScopedPointer<CoverDetectionWidget> page;
    QVERIFY(loadPage(camera, page, kCoverProperty));
    QVERIFY(QTest::qWaitForWindowExposed(page.data()));
    // Sensitivity 9 shows as 5, the slider's top, but the record keeps 9.
    QCOMPARE(child<QSlider>(page.data(), "sensLevelSlider")->value(), 5);
    auto *table = child<QTableWidget>(page.data(), "tableWidget");
    // Period 0 ends at 86400, shown as 24:00:00. Period 1 begins at -3600, shown as raw seconds
    // with an out-of-range note.
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("24:00:00"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("-3600 秒（超出范围）"));
    // Taken before the save, so the only difference found afterwards is what the save wrote.
    const QByteArray before = heldRecord<CoverDetectionConfig>(camera.handle, PARAM_COVER_DETECTION);
    QVERIFY(!before.isEmpty());
    if (moved) {
        auto *threshold = child<QSlider>(page.data(), "thresholdSlider");
        // The click gives the slider focus, so the End key moves it to its maximum of 100.
        QTest::mouseClick(threshold, Qt::LeftButton, Qt::NoModifier, threshold->rect().center());
        QTest::keyClick(threshold, Qt::Key_End);
    }
    QVERIFY(!saveAndRead(camera, page.data(), kCoverProperty).isEmpty());
    const QByteArray after = heldRecord<CoverDetectionConfig>(camera.handle, PARAM_COVER_DETECTION);
    // The byte offset of the threshold's current value, taken from the record's own layout rather
    // than from the enum.
    const int threshold = int(offsetof(CoverDetectionConfig, threshold.item.current));
    // With no edit the save must write back every word as it was read, including sensitivity 9,
    // threshold 0 and both out-of-day periods.
    QCOMPARE(changedWords(before, after), moved ? QList<int>{threshold} : QList<int>());
    if (moved)
        QCOMPARE(valueAt(after, threshold), 100);
}

// The reset button restores each control to the camera's default from coverSeeds. The region
// corners and the periods are left alone.
void TestDetectionPages::coverDefaults()
{
    PageCamera camera;
    START_CAMERA(camera, coverSeeds());
    QScopedPointer<CoverDetectionWidget> page;
    QVERIFY(loadPage(camera, page, kCoverProperty));
    // Corners are taken from the session before the reset, to show the reset does not touch them.
    const QList<float> before = corners(camera.session);
    // Afterwards the group is unchecked (default 0), sensitivity is 2, threshold is 70, light is
    // checked (default 1) and tone is unchecked (default 0).
    child<QPushButton>(page.data(), "resetPushButton")->click();
    QVERIFY(!child<QGroupBox>(page.data(), "coverDetectionGroupBox")->isChecked());
    QCOMPARE(child<QSlider>(page.data(), "sensLevelSlider")->value(), 2);
    QCOMPARE(child<QSlider>(page.data(), "thresholdSlider")->value(), 70);
    QVERIFY(child<QCheckBox>(page.data(), "alarmLightsCheckBox")->isChecked());
    QVERIFY(!child<QCheckBox>(page.data(), "toneBroadcastCheckBox")->isChecked());
    // Region and periods stay.
    QCOMPARE(corners(camera.session), before);
    QCOMPARE(child<QTableWidget>(page.data(), "tableWidget")->rowCount(), 2);
}

// With all four period slots in use, no task can be added. Remove is disabled until a row is
// selected. A save writes all four periods back unchanged.
void TestDetectionPages::coverFourPeriods()
{
    PageCamera camera;
    START_CAMERA(camera, join({periodSeed(kCover, period(CoverPeriods, 0), 1, 0, 60, 1),
                               periodSeed(kCover, period(CoverPeriods, 1), 1, 60, 120, 62),
                               periodSeed(kCover, period(CoverPeriods, 2), 1, 120, 180, 65),
                               periodSeed(kCover, period(CoverPeriods, 3), 1, 180, 240, 127)}));
    QScopedPointer<CoverDetectionWidget> page;
    QVERIFY(loadPage(camera, page, kCoverProperty));
    auto *table = child<QTableWidget>(page.data(), "tableWidget");
    QCOMPARE(table->rowCount(), 4);
    // Four rows fill every slot from CoverPeriods up to CoverLight.
    QVERIFY(!child<QToolButton>(page.data(), "addToolButton")->isEnabled());
    QVERIFY(!child<QToolButton>(page.data(), "removeToolButton")->isEnabled());
    // Selecting any row enables remove. Row 2 is the period from 120 to 180 seconds.
    selectRow(table, 2);
    QVERIFY(child<QToolButton>(page.data(), "removeToolButton")->isEnabled());
    const QByteArray wire = saveAndRead(camera, page.data(), kCoverProperty);
    // Slot k runs from 60k to 60(k + 1) seconds, with the repeat value seeded for it.
    for (int k = 0; k < 4; ++k)
        QCOMPARE(writtenPeriod(wire, period(CoverPeriods, k)),
                 (Period{1, 60 * k, 60 * (k + 1), QList<int>{1, 62, 65, 127}.at(k)}));
}

// Each row gives the raw bits of a float corner and the value expected back after a save.
// Non-finite values and values outside 0..100 end up at 0 or 100.
void TestDetectionPages::coverCornersClamped_data()
{
    QTest::addColumn<quint32>("bits");
    QTest::addColumn<float>("stored");
    // Gives the integer holding the float's bit pattern, so the seed can store it as a plain word.
    const auto bitsOf = [](float value) {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    // NaN is written as 0, the low end of the range.
    QTest::newRow("NaN") << bitsOf(std::numeric_limits<float>::quiet_NaN()) << 0.0f;
    QTest::newRow("infinity") << bitsOf(std::numeric_limits<float>::infinity()) << 100.0f;
    QTest::newRow("minus infinity") << bitsOf(-std::numeric_limits<float>::infinity()) << 0.0f;
    QTest::newRow("above 100") << bitsOf(150.0f) << 100.0f;
    QTest::newRow("negative") << bitsOf(-5.0f) << 0.0f;
    QTest::newRow("inside") << bitsOf(42.5f) << 42.5f;
}

// All four corners get the same odd value at their current-value offset. A save must store the
// clamped value, and the overlay must still lie within the video widget.
void TestDetectionPages::coverCornersClamped()
{
    QFETCH(quint32, bits);
    QFETCH(float, stored);
    PageCamera camera;
    QJsonArray seeds{subStreamResolution(640, 360)};
    // Only the current value at corner + 8 is seeded. No item is built, so the bits go in
    // untouched.
    for (int corner : {CoverLeft, CoverTop, CoverRight, CoverBottom})
        seeds.append(seed(kCover, corner + 8, "word", qint64(bits)));
    START_CAMERA(camera, seeds);
    QScopedPointer<CoverDetectionWidget> page;
    QVERIFY(loadPage(camera, page, kCoverProperty));
    // Used clamped: the overlay lies inside the video widget.
    QTRY_VERIFY(page->regionOverlay()->isVisible());
    // The rect is widened by one pixel at the right and bottom, so an overlay edge on the widget's
    // far edge still counts as inside.
    QVERIFY(page->videoWidget()->rect().adjusted(0, 0, 1, 1).contains(page->regionOverlay()->geometry()));
    const QByteArray wire = saveAndRead(camera, page.data(), kCoverProperty);
    for (int corner : {CoverLeft, CoverTop, CoverRight, CoverBottom})
        QCOMPARE(floatAt(wire, corner + 8), stored);
}

// Moves the region past the picture's top-left corner, then checks that only a save changes the
// camera and the session. The stored corners are clamped to 0 at the top-left, and the
// bottom-right is about 50 percent.
void TestDetectionPages::coverRegionDragged()
{
    PageCamera camera;
    START_CAMERA(camera, coverSeeds());
    QScopedPointer<CoverDetectionWidget> page;
    QVERIFY(loadPage(camera, page, kCoverProperty));
    QTRY_VERIFY(page->regionOverlay()->isVisible());
    QWidget *video = page->videoWidget();
    const QSize picture(640, 360);
    // Dragged partly beyond the picture's top-left corner.
    Overlay *region = page->regionOverlay();
    // The picture's centre in widget coordinates, where the dragged region's bottom-right corner
    // is placed.
    const QPoint inside = XvSDKInstance::percentToWidget(video, picture, QPointF(50, 50));
    const QList<float> loaded = corners(camera.session);
    // The top-left point lies outside the video widget, so the left and top corners fall below 0
    // percent before clamping.
    region->setGeometry(QRect(QPoint(-40, -40), inside));
    // Called directly, as a drag's end would be.
    page->onRegionChanged(region, nullptr);
    // Nothing is sent until "保存", and the session's record keeps what the camera holds.
    QVERIFY(camera.requests("PUT", kCoverProperty).isEmpty());
    QCOMPARE(corners(camera.session), loaded);
    const QByteArray wire = saveAndRead(camera, page.data(), kCoverProperty);
    // The left and top corners, dragged to -40 pixels, are clamped to 0.
    QCOMPARE(floatAt(wire, CoverLeft + 8), 0.0f);
    QCOMPARE(floatAt(wire, CoverTop + 8), 0.0f);
    // Within one percent, since the centre point was rounded to whole pixels.
    QVERIFY(std::abs(floatAt(wire, CoverRight + 8) - 50) < 1);
    QVERIFY(std::abs(floatAt(wire, CoverBottom + 8) - 50) < 1);
    // After the save, the session's copy holds the written right corner.
    QCOMPARE(corners(camera.session).at(2), floatAt(wire, CoverRight + 8));

    // A click on the region (no movement) leaves it as it is.
    page->onRegionChanged(region, nullptr);
    QCOMPARE(floatAt(saveAndRead(camera, page.data(), kCoverProperty), CoverRight + 8), floatAt(wire, CoverRight + 8));
}

// Both rows leave the page without a usable picture size. In one the encoder read fails; in the
// other it returns 0 x 0.
void TestDetectionPages::coverUnusablePictureSize_data()
{
    QTest::addColumn<bool>("readFails");
    QTest::newRow("resolution read fails") << true;
    QTest::newRow("resolution 0 x 0") << false;
}

// Without a usable picture size, the overlay stays hidden and a drag changes no corner. Resizes do
// not ask the camera again. A save writes back the corners the camera held.
void TestDetectionPages::coverUnusablePictureSize()
{
    QFETCH(bool, readFails);
    PageCamera camera;
    QJsonArray seeds = coverSeeds();
    // In the read-fails row, the resolution is valid but the GET of kEncoderProperty is made to
    // fail, so only the failure makes the size unusable.
    seeds.append(readFails ? subStreamResolution(640, 360) : subStreamResolution(0, 0));
    START_CAMERA(camera, seeds, readFails ? QJsonArray{statusFault("GET", kEncoderProperty, 1)} : QJsonArray());
    QScopedPointer<CoverDetectionWidget> page;
    QVERIFY(loadPage(camera, page, kCoverProperty));
    // Waits for the page's one encoder read before anything else is tried.
    QTRY_COMPARE(camera.requests("GET", kEncoderProperty, 1).size(), 1);
    const QList<float> before = corners(camera.session);
    // Two resizes that would place the overlay again if a picture size were known.
    page->resize(700, 500);
    page->resize(760, 560);
    // A drag on the hidden overlay, reported as a drag's end would be.
    page->regionOverlay()->setGeometry(10, 10, 50, 50);
    page->onRegionChanged(page->regionOverlay(), nullptr);
    // Gives any queued placement or request time to happen before the checks below.
    QTest::qWait(600);
    // Placed nowhere, changed nothing, and the camera was asked once.
    QVERIFY(page->regionOverlay()->isHidden());
    QCOMPARE(corners(camera.session), before);
    // Still one request: the resizes and the drag did not retry the encoder read.
    QCOMPARE(camera.requests("GET", kEncoderProperty, 1).size(), 1);
    const QByteArray wire = saveAndRead(camera, page.data(), kCoverProperty);
    QCOMPARE(floatAt(wire, CoverLeft + 8), before.at(0));
    QCOMPARE(floatAt(wire, CoverBottom + 8), before.at(3));
}

// Loads the motion page from motionSeeds and checks every control, the 2 x 3 grid and the period
// table. It then edits each kind of control, a grid cell and the periods, saves, and checks the
// record byte for byte, including the cells outside the grid.
void TestDetectionPages::motionRoundTrip()
{
    PageCamera camera;
    START_CAMERA(camera, motionSeeds());
    QScopedPointer<MotionDetectionWidget> page;
    QVERIFY(loadPage(camera, page, kMotionProperty));
    QVERIFY(child<QGroupBox>(page.data(), "motionDetectionGroupBox")->isChecked());
    QCOMPARE(child<QSpinBox>(page.data(), "daySensitivitySpinBox")->value(), 30);
    QCOMPARE(child<QSpinBox>(page.data(), "dayThresholdSpinBox")->value(), 40);
    QVERIFY(!child<QCheckBox>(page.data(), "alarmLightsCheckBox")->isChecked());
    QVERIFY(child<QCheckBox>(page.data(), "toneBroadcastCheckBox")->isChecked());
    QVERIFY(child<QGroupBox>(page.data(), "nightGroupBox")->isChecked());
    QCOMPARE(child<QSpinBox>(page.data(), "nightSensitivitySpinBox")->value(), 70);
    QCOMPARE(child<QSpinBox>(page.data(), "nightThresholdSpinBox")->value(), 80);
    // NightBegin 72000 is 20:00, and NightEnd 21600 is 06:00.
    QCOMPARE(child<QTimeEdit>(page.data(), "nightStartTimeEdit")->time(), QTime(20, 0));
    QCOMPARE(child<QTimeEdit>(page.data(), "nightEndTimeEdit")->time(), QTime(6, 0));
    // 2 rows x 3 columns is not among the offered sizes: added at the top and chosen.
    auto *regions = child<QComboBox>(page.data(), "regionComboBox");
    QCOMPARE(regions->currentIndex(), 0);
    QCOMPARE(regions->currentText(), QStringLiteral("2 x 3"));
    // 79 entries: the offered sizes plus the inserted 2 x 3 at index 0.
    QCOMPARE(regions->count(), 79);
    GridVideoWidget *grid = page->gridWidget();
    QCOMPARE(grid->rows(), 2);
    QCOMPARE(grid->columns(), 3);
    // The selection bits read column by column: column 0 is 1 1, column 1 is 0 1 and column 2 is 1
    // 0.
    QCOMPARE(gridPattern(grid), QStringLiteral("110110"));
    auto *table = child<QTableWidget>(page.data(), "tableWidget");
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("周一"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("01:00:00"));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("每天"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("23:59:59"));
    auto *segments = child<QComboBox>(page.data(), "segmentComboBox");
    QCOMPARE(comboTexts(segments), (QStringList{"周二", "周三", "周四", "周五", "周六", "周日"}));

    // 30 becomes 55, and the night start becomes the last second of the day, 86399.
    child<QSpinBox>(page.data(), "daySensitivitySpinBox")->setValue(55);
    child<QTimeEdit>(page.data(), "nightStartTimeEdit")->setTime(QTime(23, 59, 59));
    // Showing a cell's overlay selects it. Row 0 becomes 1 1 1.
    grid->cell(0, 1)->show(); // column 1, row 0
    selectRow(table, 0);
    // Removing the 周一 period puts 周一 back in the segment combo, at its end.
    child<QPushButton>(page.data(), "removePushButton")->click();
    QCOMPARE(comboTexts(segments).last(), QStringLiteral("周一"));
    segments->setCurrentIndex(0); // 周二
    child<QTimeEdit>(page.data(), "fortificationStartTimeEdit")->setTime(QTime(8, 0));
    child<QTimeEdit>(page.data(), "fortificationEndTimeEdit")->setTime(QTime(9, 0));
    // The new period is 周二 from 08:00 to 09:00. It becomes table row 1, after the every-day row.
    child<QPushButton>(page.data(), "addPushButton")->click();
    QCOMPARE(table->rowCount(), 2);
    QVERIFY(!comboTexts(segments).contains(QStringLiteral("周二")));
    // A time cell takes only a time: what is no time is refused as it is typed.
    const auto editCell = [table](int row, int column, const std::function<void(QTimeEdit *)> &typing) {
        table->editItem(table->item(row, column));
        auto *editor = table->viewport()->findChild<QTimeEdit *>();
        QVERIFY(editor);
        typing(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits and closes the editor from the event loop.
        QTRY_VERIFY(table->viewport()->findChildren<QTimeEdit *>().isEmpty());
    };
    // Typing letters into the end cell leaves 09:00:00 as it was.
    editCell(1, 2, [](QTimeEdit *editor) { QTest::keyClicks(editor, QStringLiteral("soon")); });
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("09:00:00"));
    // A time typed there is kept.
    editCell(1, 1, [](QTimeEdit *editor) { editor->setTime(QTime(8, 30)); });
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("08:30:00"));

    // Each expected value is either a seeded one or one of the edits above. NightEnd keeps 21600,
    // and the light and tone items keep 0 and 1.
    const QByteArray wire = saveAndRead(camera, page.data(), kMotionProperty);
    QVERIFY(!wire.isEmpty());
    QCOMPARE(valueAt(wire, MotionEnabled + 8), 1);
    QCOMPARE(valueAt(wire, DaySensitivity + 8), 55);
    QCOMPARE(valueAt(wire, DayThreshold + 8), 40);
    QCOMPARE(valueAt(wire, NightEnabled + 8), 1);
    QCOMPARE(valueAt(wire, NightSensitivity + 8), 70);
    QCOMPARE(valueAt(wire, NightThreshold + 8), 80);
    // The night start set to 23:59:59 is written as 86399 seconds.
    QCOMPARE(valueAt(wire, NightBegin + 8), 86399);
    QCOMPARE(valueAt(wire, NightEnd + 8), 21600);
    QCOMPARE(valueAt(wire, MotionLight + 8), 0);
    QCOMPARE(valueAt(wire, MotionTone + 8), 1);
    QCOMPARE(valueAt(wire, GridColumns), 3);
    QCOMPARE(valueAt(wire, GridRows), 2);
    // Row 0 now holds 01 01 01 after cell (0, 1) was selected. Row 1 keeps 01 01 00.
    QCOMPARE(wire.mid(GridCells, 3).toHex(), QByteArray("010101"));
    QCOMPARE(wire.mid(GridCells + 32, 3).toHex(), QByteArray("010100"));
    // In the record every cell outside the grid is 1.
    const MotionDetectionConfig *block = camera.session.motionDetection();
    int ones = 0;
    for (const auto &row : block->grid)
        for (quint8 cell : row)
            ones += cell == 1;
    // Of the 768 cells, only cell (1, 2) is unselected. That is 5 of the grid's 6 cells plus the
    // 762 cells outside it.
    QCOMPARE(ones, 768 - 1);
    // The former every-day period is packed into slot 0, running from 0 to 86399 with repeat 127.
    QCOMPARE(writtenPeriod(wire, period(MotionPeriods, 0)), (Period{1, 0, 86399, 127}));
    // 08:30 is 30600 seconds and 09:00 is 32400. Repeat 4 is the value written for 周二.
    QCOMPARE(writtenPeriod(wire, period(MotionPeriods, 1)), (Period{1, 8 * 3600 + 1800, 9 * 3600, 4}));
    // Seed periods 1 and 3, which were not in use, are written as zeros.
    QCOMPARE(writtenPeriod(wire, period(MotionPeriods, 2)), (Period{0, 0, 0, 0}));
    QCOMPARE(writtenPeriod(wire, period(MotionPeriods, 3)), (Period{0, 0, 0, 0}));
}

void TestDetectionPages::motionOutOfRangeKept_data()
{
    // The first two rows must change nothing or one word. The third restores the defaults and must
    // change exactly the restored words.
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing changed") << QString();
    QTest::newRow("day threshold typed") << "typed";
    // Each default equals what its control shows of the camera's value: the restore is the user's change all the same.
    QTest::newRow("defaults restored") << "restored";
}

// Out-of-range values on the motion page survive a save unless the user changes them. A restore
// writes each default, even where it equals what the control already shows.
void TestDetectionPages::motionOutOfRangeKept()
{
    QFETCH(QString, change);
    // Sensitivities and thresholds past the boxes' 1..100, night times and periods at the end of the day and outside
    // it (the defaults at what the controls show of them); the grid as the page writes it (cells outside 2 x 3
    // selected).
    PageCamera camera;
    // Each item's default equals what its control shows of the current value. Sensitivity 150
    // shows as 100 (default 100). NightBegin 86400 shows as 00:00 (default 0). NightEnd 100000,
    // less a day, is 13600 (default 13600). The grid seed first sets every cell to 01, then rows 0
    // and 1 are overwritten with the 2 x 3 pattern.
    START_CAMERA(
        camera, blankThen(kMotion, MotionTone,
                          {{item(kMotion, MotionEnabled, 1, 1), item(kMotion, DaySensitivity, 150, 100),
                            item(kMotion, DayThreshold, 0, 1), item(kMotion, NightEnabled, 1, 1),
                            item(kMotion, NightBegin, 86400, 0), item(kMotion, NightEnd, 100000, 13600),
                            item(kMotion, NightSensitivity, 300, 100), item(kMotion, NightThreshold, -5, 1),
                            seed(kMotion, GridColumns, "word", 3), seed(kMotion, GridRows, "word", 2),
                            seed(kMotion, GridCells, "hex", QString(2 * 24 * 32, QLatin1Char('1')).replace("11", "01")),
                            seed(kMotion, GridCells, "hex", "010001"), seed(kMotion, GridCells + 32, "hex", "010100"),
                            item(kMotion, MotionTone, 1, 1)},
                           periodSeed(kMotion, period(MotionPeriods, 0), 1, 0, 86400, 127),
                           periodSeed(kMotion, period(MotionPeriods, 1), 1, -3600, 100000, 2)}));
    QScopedPointer<MotionDetectionWidget> page;
    QVERIFY(loadPage(camera, page, kMotionProperty));
    QVERIFY(QTest::qWaitForWindowExposed(page.data()));
    // 150 shows as 100, the box's maximum.
    QCOMPARE(child<QSpinBox>(page.data(), "daySensitivitySpinBox")->value(), 100);
    // A night start of 86400 shows as 00:00.
    QCOMPARE(child<QTimeEdit>(page.data(), "nightStartTimeEdit")->time(), QTime(0, 0));
    auto *table = child<QTableWidget>(page.data(), "tableWidget");
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("24:00:00"));
    // A period end of 100000 seconds lies outside the day and shows as raw seconds.
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("100000 秒（超出范围）"));
    // Taken from the camera before any change, so changedWords reports only what the save wrote.
    const QByteArray before = heldRecord<MotionDetectionConfig>(camera.handle, PARAM_MOTION_DETECTION);
    QVERIFY(!before.isEmpty());
    // Typed keystrokes rather than setValue, so the box handles the input as the user would enter
    // it.
    if (change == "typed")
        typeInto(child<QSpinBox>(page.data(), "dayThresholdSpinBox"), QStringLiteral("70"));
    if (change == "restored")
        child<QPushButton>(page.data(), "resetPushButton")->click();
    QVERIFY(!saveAndRead(camera, page.data(), kMotionProperty).isEmpty());
    const QByteArray after = heldRecord<MotionDetectionConfig>(camera.handle, PARAM_MOTION_DETECTION);
    // Offset of the day threshold's current value in the camera's record layout.
    const int threshold = int(offsetof(MotionDetectionConfig, dayThreshold.item.current));
    // Without a restore, only the typed threshold may differ.
    if (change != "restored") {
        QCOMPARE(changedWords(before, after), change == "typed" ? QList<int>{threshold} : QList<int>());
        if (change == "typed")
            QCOMPARE(valueAt(after, threshold), 70);
        return;
    }
    // The defaults, as the controls show them, where the camera's own values were.
    const QList<QPair<int, int>> restored{{int(offsetof(MotionDetectionConfig, daySensitivity.item.current)), 100},
                                          {threshold, 1},
                                          {int(offsetof(MotionDetectionConfig, night.begin.item.current)), 0},
                                          {int(offsetof(MotionDetectionConfig, night.end.item.current)), 13600},
                                          {int(offsetof(MotionDetectionConfig, nightSensitivity.item.current)), 100},
                                          {int(offsetof(MotionDetectionConfig, nightThreshold.item.current)), 1}};
    // Each restored word must hold its default, and the changed words must be exactly these six.
    // The enabled and tone items are seeded with current equal to default, so their words do not
    // change.
    QList<int> offsets;
    for (const auto &[offset, value] : restored) {
        QCOMPARE(valueAt(after, offset), value);
        offsets.append(offset);
    }
    // changedWords is compared as a sorted list, so the offsets are sorted to match.
    std::sort(offsets.begin(), offsets.end());
    QCOMPARE(changedWords(before, after), offsets);
}

// The reset button sets every control to motionSeeds' default. The grid, its size and the period
// table are kept.
void TestDetectionPages::motionDefaults()
{
    PageCamera camera;
    START_CAMERA(camera, motionSeeds());
    QScopedPointer<MotionDetectionWidget> page;
    QVERIFY(loadPage(camera, page, kMotionProperty));
    // Afterwards the main group is unchecked (default 0), day sensitivity is 50 and threshold 60,
    // light is checked and tone unchecked. The night group is off, with 20 and 25, and it runs
    // from 18:00 (64800) to 07:00 (25200).
    child<QPushButton>(page.data(), "resetPushButton")->click();
    QVERIFY(!child<QGroupBox>(page.data(), "motionDetectionGroupBox")->isChecked());
    QCOMPARE(child<QSpinBox>(page.data(), "daySensitivitySpinBox")->value(), 50);
    QCOMPARE(child<QSpinBox>(page.data(), "dayThresholdSpinBox")->value(), 60);
    QVERIFY(child<QCheckBox>(page.data(), "alarmLightsCheckBox")->isChecked());
    QVERIFY(!child<QCheckBox>(page.data(), "toneBroadcastCheckBox")->isChecked());
    QVERIFY(!child<QGroupBox>(page.data(), "nightGroupBox")->isChecked());
    QCOMPARE(child<QSpinBox>(page.data(), "nightSensitivitySpinBox")->value(), 20);
    QCOMPARE(child<QSpinBox>(page.data(), "nightThresholdSpinBox")->value(), 25);
    QCOMPARE(child<QTimeEdit>(page.data(), "nightStartTimeEdit")->time(), QTime(18, 0));
    QCOMPARE(child<QTimeEdit>(page.data(), "nightEndTimeEdit")->time(), QTime(7, 0));
    // Grid, size and periods stay.
    QCOMPARE(gridPattern(page->gridWidget()), QStringLiteral("110110"));
    QCOMPARE(child<QTableWidget>(page.data(), "tableWidget")->rowCount(), 2);
}

// Each row gives the seeded size, the combo text and index expected, and the grid size that is
// shown and written back.
void TestDetectionPages::motionGridSizes_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("shownIndex");
    QTest::addColumn<int>("writtenRows");
    QTest::addColumn<int>("writtenColumns");
    // 18 rows by 22 columns is not in the list, so it is inserted at index 0. Combo texts read
    // rows x columns.
    QTest::newRow("not offered") << 22 << 18 << "18 x 22" << 0 << 18 << 22;
    QTest::newRow("offered 1 x 1") << 1 << 1 << "1 x 1" << 77 << 1 << 1;
    // 30 rows by 40 columns is clamped to the cell array's 24 rows by 32 columns.
    QTest::newRow("over the cell array") << 40 << 30 << "24 x 32" << 0 << 24 << 32;
    // -3 columns is written as 0, which leaves a grid with no cells.
    QTest::newRow("negative columns") << -3 << 2 << "2 x 0" << 0 << 2 << 0;
}

// The camera's grid size is shown, clamped where needed, as the combo text, the grid's size and
// its count of cell overlays. After switching to another size and back, a save writes the shown
// size and cell (0, 0)'s loaded state.
void TestDetectionPages::motionGridSizes()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, shown);
    QFETCH(int, shownIndex);
    QFETCH(int, writtenRows);
    QFETCH(int, writtenColumns);
    PageCamera camera;
    // The hex seed is 64 digits, 32 zero bytes, so row 0's cells are all unselected.
    START_CAMERA(camera, QJsonArray{seed(kMotion, GridColumns, "word", columns), seed(kMotion, GridRows, "word", rows),
                                    seed(kMotion, GridCells, "hex", QString(64, QLatin1Char('0')))});
    QScopedPointer<MotionDetectionWidget> page;
    QVERIFY(loadPage(camera, page, kMotionProperty));
    auto *regions = child<QComboBox>(page.data(), "regionComboBox");
    QCOMPARE(regions->currentText(), shown);
    QCOMPARE(regions->currentIndex(), shownIndex);
    QCOMPARE(page->gridWidget()->rows(), writtenRows);
    QCOMPARE(page->gridWidget()->columns(), writtenColumns);
    // One overlay per cell, so rows times columns. That is 0 when the columns are 0.
    QCOMPARE(page->gridWidget()->findChildren<Overlay *>().size(), writtenRows * writtenColumns);
    // Another size starts with every cell selected; the camera's size brings its selection back.
    regions->setCurrentIndex(regions->findText(QStringLiteral("3 x 2")));
    QCOMPARE(gridPattern(page->gridWidget()), QStringLiteral("111111"));
    // Going back to the camera's size must restore its loaded selection, not the all-selected one.
    regions->setCurrentIndex(shownIndex);
    const QByteArray wire = saveAndRead(camera, page.data(), kMotionProperty);
    QCOMPARE(valueAt(wire, GridRows), writtenRows);
    QCOMPARE(valueAt(wire, GridColumns), writtenColumns);
    // Only when there is a column, since a grid of 0 columns has no cell (0, 0).
    if (writtenColumns > 0)
        QCOMPARE(wire.at(GridCells), '\0'); // cell (0, 0) was loaded unselected
}

void TestDetectionPages::motionGridOnThePicture_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("1366x768") << QSize(1366, 768);
}

// For two common window sizes, the 18 x 22 grid is placed on the sub stream's letter box. The
// first and last cells lie within a few pixels of its corners. A grab of each is saved.
void TestDetectionPages::motionGridOnThePicture()
{
    // Before any picture, the grid covers the letter-box of the sub stream's resolution, not the bars beside it.
    QFETCH(QSize, window);
    PageCamera camera;
    // The resolution is not seeded, so camsim's own sub-stream resolution is used.
    START_CAMERA(camera, QJsonArray{seed(kMotion, GridColumns, "word", 22), seed(kMotion, GridRows, "word", 18),
                                    seed(kMotion, GridCells, "hex", QString(64, QLatin1Char('0')))});
    QScopedPointer<MotionDetectionWidget> page;
    QVERIFY(loadPage(camera, page, kMotionProperty));
    // The window sizes differ in aspect, so bars appear beside or above the picture.
    page->resize(window);
    GridVideoWidget *grid = page->gridWidget();
    // The stream's resolution as the session holds it. The grid is expected to use the same size.
    const QSize stream = camera.session.streamResolution(1);
    QVERIFY(stream.isValid());
    QTRY_VERIFY(grid->size().width() > 0);
    // The letter-boxed picture in the grid's coordinates, recomputed at each call because the grid
    // may still be resizing.
    const auto picture = [&] { return VlcWidgetVideo::letterBox(grid->size(), stream).toAlignedRect(); };
    // Without bars, the grid would cover the whole widget either way, and the check would prove
    // nothing.
    QVERIFY2(picture().width() < grid->width() || picture().height() < grid->height(), "bars beside the picture");
    // Within 3 pixels for the first cell's top-left. The message gives both positions and the
    // grid's size if the check fails.
    QTRY_VERIFY2((grid->cell(0, 0)->geometry().topLeft() - picture().topLeft()).manhattanLength() <= 3,
                 qPrintable(QStringLiteral("cell at %1,%2, picture at %3,%4 of %5 x %6")
                                .arg(grid->cell(0, 0)->x())
                                .arg(grid->cell(0, 0)->y())
                                .arg(picture().x())
                                .arg(picture().y())
                                .arg(grid->width())
                                .arg(grid->height())));
    // Cell (17, 21) is the last one, and 6 pixels are allowed at its bottom-right, where rounding
    // across 22 columns and 18 rows adds up.
    QTRY_VERIFY((grid->cell(17, 21)->geometry().bottomRight() - picture().bottomRight()).manhattanLength() <= 6);
    QVERIFY(picture().contains(grid->cell(0, 0)->geometry()));
    QVERIFY(picture().contains(grid->cell(17, 21)->geometry()));
    // Grabs go to the folder named by the environment variable, or the current directory if it is
    // not set.
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
    QVERIFY(
        page->grab().save(folder + QStringLiteral("/remoteconfig-motion-grid-%1.png").arg(QTest::currentDataTag())));
}

void TestDetectionPages::failedLoadBlocksSave_data()
{
    QTest::addColumn<int>("property");
    QTest::newRow("cover detection") << kCoverProperty;
    QTest::newRow("motion detection") << kMotionProperty;
}

// A failed read leaves the page with nothing to save. The save button stays off, and even a direct
// call to save writes nothing and does not read again.
void TestDetectionPages::failedLoadBlocksSave()
{
    QFETCH(int, property);
    PageCamera camera;
    // Nothing is seeded, and the one GET of the property fails.
    START_CAMERA(camera, QJsonArray(), QJsonArray{statusFault("GET", property)});
    // The page is built directly on the session rather than through loadPage.
    QScopedPointer<QWidget> page(property == kCoverProperty
                                     ? static_cast<QWidget *>(new CoverDetectionWidget(&camera.session))
                                     : new MotionDetectionWidget(&camera.session));
    page->show();
    // Waits up to 20 seconds for the page's own read.
    QTRY_COMPARE_WITH_TIMEOUT(camera.requests("GET", property).size(), 1, 20000);
    QTest::qWait(50);
    QVERIFY(!child<QPushButton>(page.data(), "savePushButton")->isEnabled());
    // Even called directly, the form's settings never reach the camera.
    QMetaObject::invokeMethod(page.data(), "save");
    // No PUT is made and no second GET follows, so save neither writes the form nor reloads.
    QCOMPARE(camera.requests("PUT", property).size(), 0);
    QCOMPARE(camera.requests("GET", property).size(), 1);
}

void TestDetectionPages::refusedWriteIsTold_data()
{
    QTest::addColumn<int>("property");
    QTest::newRow("cover detection") << kCoverProperty;
    QTest::newRow("motion detection") << kMotionProperty;
}

// When the camera refuses a write, the page tells the user with its own message. It keeps the
// edit, while the session keeps the camera's values, and a reload shows those.
void TestDetectionPages::refusedWriteIsTold()
{
    QFETCH(int, property);
    const bool cover = property == kCoverProperty;
    PageCamera camera;
    // Only the PUT of the property fails, so loading works as usual.
    START_CAMERA(camera, cover ? coverSeeds() : motionSeeds(), QJsonArray{statusFault("PUT", property)});
    QScopedPointer<CoverDetectionWidget> coverPage;
    QScopedPointer<MotionDetectionWidget> motionPage;
    QWidget *page = nullptr;
    if (cover) {
        QVERIFY(loadPage(camera, coverPage, property));
        child<QSlider>(coverPage.data(), "sensLevelSlider")->setValue(5);
        page = coverPage.data();
    } else {
        QVERIFY(loadPage(camera, motionPage, property));
        child<QSpinBox>(motionPage.data(), "daySensitivitySpinBox")->setValue(55);
        page = motionPage.data();
    }
    // saveRefused returns the text of the message the page showed.
    QCOMPARE(saveRefused(camera, page, property),
             cover ? QStringLiteral("设置遮挡侦测参数失败！") : QStringLiteral("设置移动侦测参数失败！"));
    // The refused record still carries the edit, 5 for cover or 55 for motion, at its
    // sensitivity's current-value offset.
    const QByteArray refused = camera.lastWrite(property);
    QCOMPARE(valueAt(refused, (cover ? int(CoverSensitivity) : int(DaySensitivity)) + 8), cover ? 5 : 55);
    // The page keeps the edit; read again, the camera's values show.
    if (cover) {
        QCOMPARE(child<QSlider>(page, "sensLevelSlider")->value(), 5);
        QCOMPARE(camera.session.coverDetection()->sensitivity.item.current, 3);
        QVERIFY(loadPage(camera, coverPage, property));
        QCOMPARE(child<QSlider>(coverPage.data(), "sensLevelSlider")->value(), 3);
    } else {
        QCOMPARE(child<QSpinBox>(page, "daySensitivitySpinBox")->value(), 55);
        QCOMPARE(camera.session.motionDetection()->daySensitivity.item.current, 30);
        QVERIFY(loadPage(camera, motionPage, property));
        QCOMPARE(child<QSpinBox>(motionPage.data(), "daySensitivitySpinBox")->value(), 30);
    }
}

// A password containing @, :, / and # must still let the preview play. No log line may show it in
// plain text or with @ written as %40.
void TestDetectionPages::previewPlaysWithSpecialPassword()
{
    // camsim's RTSP server listens on port 554, which needs the test's own network namespace.
    if (!qEnvironmentVariableIsSet("KORVANE_NET_ISOLATED"))
        QSKIP("needs a network namespace of its own (root) for camsim's RTSP port 554");
    const QString password = QStringLiteral("p@ss:/#w");
    PageCamera camera;
    // The user name also contains @. The last argument turns on the camera's RTSP stream.
    START_CAMERA(camera, coverSeeds(), QJsonArray(), QStringLiteral("op@cam"), password, true);
    g_log.clear();
    // Collects every message from the load until playback starts.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    QScopedPointer<CoverDetectionWidget> page;
    const bool loaded = loadPage(camera, page, kCoverProperty);
    // The result is kept rather than checked here, so the handler below is restored even when the
    // wait fails.
    const bool playing =
        QTest::qWaitFor([&] { return page->mediaPlayer()->state() == VlcMediaPlayer::Playing; }, kPlayBoundMs);
    // Restored before any QVERIFY, since a failing check returns from the test and would leave
    // collect installed.
    qInstallMessageHandler(previous);
    QVERIFY(loaded);
    QVERIFY(playing);
    QTRY_VERIFY_WITH_TIMEOUT(page->videoWidget()->frameCount() > 0, kPlayBoundMs);
    // Both the raw password and its percent-encoded start are searched for.
    for (const QString &line : qAsConst(g_log))
        QVERIFY2(!line.contains(password) && !line.contains(QStringLiteral("p%40ss")), qPrintable(line));
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
    QVERIFY(page->grab().save(folder + "/remoteconfig-cover-password.png"));
}

// The three pages that show a preview, chosen by kind.
void TestDetectionPages::destroyedWhilePlaying_data()
{
    QTest::addColumn<int>("kind");
    // Each also left and shown again.
    QTest::newRow("cover-page") << 0;
    QTest::newRow("motion-page") << 1;
    QTest::newRow("image-page") << 2;
}

// Each preview page stops its stream when hidden and plays again when shown. Destroying it while
// it plays also destroys its player, and frames still arriving afterwards find nothing.
void TestDetectionPages::destroyedWhilePlaying()
{
    QFETCH(int, kind);
    if (!qEnvironmentVariableIsSet("KORVANE_NET_ISOLATED"))
        QSKIP("needs a network namespace of its own (root) for camsim's RTSP port 554");
    PageCamera camera;
    // Plain credentials, with the RTSP stream on.
    START_CAMERA(camera, coverSeeds(), QJsonArray(), QStringLiteral("admin"), QStringLiteral("admin"), true);
    QScopedPointer<QWidget> page;
    // The pages share no base class that exposes the player, so each kind gives a lambda that
    // fetches it from its own page.
    std::function<VlcMediaPlayer *()> player;
    if (kind == 0) {
        auto *cover = new CoverDetectionWidget(&camera.session);
        player = [cover] { return cover->mediaPlayer(); };
        page.reset(cover);
    } else if (kind == 1) {
        auto *motion = new MotionDetectionWidget(&camera.session);
        player = [motion] { return motion->mediaPlayer(); };
        page.reset(motion);
    } else {
        auto *image = new VideoISPConfigWidget(&camera.session);
        player = [image] { return image->mediaPlayer(); };
        page.reset(image);
    }
    page->resize(800, 600);
    page->show();
    // The player may not exist until the page is shown, so it is checked for null first.
    QTRY_VERIFY_WITH_TIMEOUT(player() && player()->state() == VlcMediaPlayer::Playing, kPlayBoundMs);
    // The first video widget under the page, which counts decoded frames.
    auto *video = page->findChild<VlcWidgetVideo *>();
    QVERIFY(video);
    QTRY_VERIFY_WITH_TIMEOUT(video->frameCount() > 0, kPlayBoundMs);
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
    QVERIFY(page->grab().save(folder + QStringLiteral("/remoteconfig-%1.png").arg(QTest::currentDataTag())));
    // A page that is left stops its stream; shown again, it plays again.
    const auto plays = [&camera] {
        int count = 0;
        for (const QJsonObject &event : camera.camsim.events().find({"rtsp", "request", "P1"}))
            count += event.value("method").toString() == "PLAY";
        return count;
    };
    // PLAY requests camsim has seen so far. A higher count after showing the page again proves a
    // new RTSP session, not a resumed one.
    const int sessions = plays();
    page->hide();
    // Hiding the page stops the player at once, with no wait.
    QCOMPARE(player()->state(), VlcMediaPlayer::Idle);
    page->show();
    QTRY_VERIFY_WITH_TIMEOUT(player()->state() == VlcMediaPlayer::Playing, kPlayBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(plays() > sessions, kPlayBoundMs);
    // A guarded pointer becomes null when the player is deleted.
    const QPointer<VlcMediaPlayer> playing = player();
    // Destroys the page while it is playing.
    page.reset();
    // The player went with the page.
    QVERIFY(!playing);
    // Frames still on their way reach nothing.
    QTest::qWait(200);
}

// QTEST_MAIN makes a QApplication, which the widgets under test need.
QTEST_MAIN(TestDetectionPages)
#include "tst_detectionpages.moc"
