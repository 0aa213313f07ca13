// The image settings page against camsim on loopback: the capture record (command 33) shown and written back word
// for word, values outside the controls' ranges kept unless changed, the camera's defaults restored, the video
// standard (an unknown one kept), the wide dynamic range and 3D noise reduction modes, a failed read that leaves
// nothing to save and a refused write that loses nothing.
#include "page_fixture.h"
#include "pages/VideoISPConfigWidget.h"
#include "session/WaitFor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <cstddef>

using namespace pagetest;

namespace {

// Each test starts a PageCamera seeded with item rows for command 33, loads a VideoISPConfigWidget
// through loadPage, and finds its controls by object name with child. saveAndRead runs a save and
// yields a byte record; valueAt reads it at each item's current word, which current() places 8
// bytes past the item's offset. onlyTheChangedWordWritten instead compares the camera's held
// record before and after a save, word by word. The last two tests start the camera with a fault
// on the read or the write of kCaptureProperty.
const int kCommand = 33;

// Wire offsets of the items (their current value 8 bytes further, the default 12).
enum Offset {
    Brightness = 0,
    Saturation = 156,
    Sharpness = 312,
    Contrast = 468,
    Backlight = 780,
    VideoStandard = 936,
    HFlip = 1084,
    VFlip = 1100,
    PreventExposure = 1116,
    AeStep = 1132,
    AeTolerance = 1288,
    WdrEnabled = 1936,
    WdrAutomatic = 1952,
    WdrLevel = 1968,
    DenoiseEnabled = 2312,
    DenoiseAutomatic = 2328,
    DenoiseLevel = 2344,
};

// Byte offset of an item's current value: Brightness 0 gives 8, VideoStandard 936 gives 944.
int current(Offset offset)
{
    return int(offset) + 8;
}

} // namespace

class TestVideoISPConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valuesRoundTrip();
    void onlyTheChangedWordWritten_data();
    void onlyTheChangedWordWritten();
    void defaultsRestored();
    void videoStandard_data();
    void videoStandard();
    void levelModes_data();
    void levelModes();
    void failedLoadBlocksSave();
    void refusedWriteKeepsTheValues();
};

void TestVideoISPConfig::initTestCase()
{
    // Set once before any camera starts, so every WaitFor in the run uses the 0.01 scale.
    WaitFor::setTimeScale(0.01);
}

namespace {

// Each item gives an offset its current value, then its default: valuesRoundTrip reads brightness
// as 11 and defaultsRestored reads it as 50. HFlip's -1 is a nonzero current value, which the page
// shows checked.
QJsonArray valueSeeds()
{
    return {
        item(kCommand, Brightness, 11, 50),   item(kCommand, Contrast, 22, 51),      item(kCommand, Saturation, 33, 52),
        item(kCommand, Sharpness, 44, 53),    item(kCommand, Backlight, 55, 54),     item(kCommand, HFlip, -1, 0),
        item(kCommand, VFlip, 0, 1),          item(kCommand, PreventExposure, 1, 0), item(kCommand, AeStep, 200, 128),
        item(kCommand, AeTolerance, 3, 9),    item(kCommand, WdrEnabled, 1, 0),      item(kCommand, WdrAutomatic, 0, 0),
        item(kCommand, WdrLevel, 77, 30),     item(kCommand, DenoiseEnabled, 0, 1),  item(kCommand, DenoiseLevel, 5, 6),
        item(kCommand, VideoStandard, 60, 50)};
}

} // namespace

void TestVideoISPConfig::valuesRoundTrip()
{
    PageCamera camera;
    START_CAMERA(camera, valueSeeds());
    QScopedPointer<VideoISPConfigWidget> page;
    QVERIFY(loadPage(camera, page, kCaptureProperty));
    // Each value must appear in both its spin box and its slider.
    const struct {
        const char *spinBox;
        const char *slider;
        int value;
    } shown[] = {{"spbBrightness", "horizontalSlider_4", 11},  {"spbContrast", "horizontalSlider_5", 22},
                 {"spbSaturation", "horizontalSlider_12", 33}, {"spbSharpness", "horizontalSlider_6", 44},
                 {"spbBacklight", "horizontalSlider_7", 55},   {"spbAEStep", "horizontalSlider_2", 200},
                 {"spbAETolerance", "horizontalSlider_3", 3}};
    for (const auto &row : shown) {
        QCOMPARE(child<QSpinBox>(page.data(), row.spinBox)->value(), row.value);
        QCOMPARE(child<QSlider>(page.data(), row.slider)->value(), row.value);
    }
    // HFlip's seeded -1 shows as checked.
    QVERIFY(child<QCheckBox>(page.data(), "ckbHFlip")->isChecked());
    QVERIFY(!child<QCheckBox>(page.data(), "ckbVFlip")->isChecked());
    QVERIFY(child<QCheckBox>(page.data(), "ckbPreventExposure")->isChecked());

    // Brightness is changed through its slider, so the written 90 also shows that the slider
    // drives the saved value.
    child<QSlider>(page.data(), "horizontalSlider_4")->setValue(90);
    child<QSpinBox>(page.data(), "spbAETolerance")->setValue(250);
    child<QCheckBox>(page.data(), "ckbVFlip")->setChecked(true);
    child<QCheckBox>(page.data(), "ckbPreventExposure")->setChecked(false);
    const QByteArray wire = saveAndRead(camera, page.data(), kCaptureProperty);
    QVERIFY(!wire.isEmpty());
    // Unchanged fields write back what was read, except HFlip, whose -1 goes out as 1.
    const struct {
        Offset offset;
        int value;
    } written[] = {{Brightness, 90}, {Contrast, 22},    {Saturation, 33},     {Sharpness, 44},    {Backlight, 55},
                   {HFlip, 1},       {VFlip, 1},        {PreventExposure, 0}, {AeStep, 200},      {AeTolerance, 250},
                   {WdrEnabled, 1},  {WdrAutomatic, 0}, {WdrLevel, 77},       {DenoiseEnabled, 0}};
    for (const auto &row : written)
        QCOMPARE(valueAt(wire, current(row.offset)), row.value);
}

void TestVideoISPConfig::onlyTheChangedWordWritten_data()
{
    QTest::addColumn<QString>("spinBox"); // empty: nothing changed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("written");
    // A word of -1 marks the row where nothing is typed and no word may change.
    QTest::newRow("nothing changed") << QString() << QString() << -1 << 0;
    // Each word is the field's offset in VideoCaptureConfig; the check adds the place of the
    // current value within ParamRange.
    QTest::newRow("saturation 55 to 60") << "spbSaturation"
                                         << "60" << int(offsetof(VideoCaptureConfig, saturation)) << 60;
    QTest::newRow("brightness 150 set to 80") << "spbBrightness"
                                              << "80" << int(offsetof(VideoCaptureConfig, brightness)) << 80;
    QTest::newRow("AE step 300 set to 254") << "spbAEStep"
                                            << "254" << int(offsetof(VideoCaptureConfig, aeStep)) << 254;
    QTest::newRow("manual WDR strength 400 set to 10")
        << "imageWdrSpinBox"
        << "10" << int(offsetof(VideoCaptureConfig, imageWdr.level)) << 10;
}

void TestVideoISPConfig::onlyTheChangedWordWritten()
{
    QFETCH(QString, spinBox);
    QFETCH(QString, typed);
    QFETCH(int, word);
    QFETCH(int, written);
    // Every control's value outside its range (the page shows them bounded), modes and flags as the page writes them.
    PageCamera camera;
    START_CAMERA(camera, (QJsonArray{item(kCommand, Brightness, 150, 50), item(kCommand, Contrast, 120, 50),
                                     item(kCommand, Saturation, 55, 50), item(kCommand, Sharpness, 200, 50),
                                     item(kCommand, Backlight, -5, 50), item(kCommand, AeStep, 300, 128),
                                     item(kCommand, AeTolerance, 400, 9), item(kCommand, VideoStandard, 60, 50),
                                     item(kCommand, HFlip, 1, 0), item(kCommand, VFlip, 0, 0),
                                     item(kCommand, PreventExposure, 1, 0), item(kCommand, WdrEnabled, 1, 1),
                                     item(kCommand, WdrAutomatic, 0, 1), item(kCommand, WdrLevel, 400, 30),
                                     item(kCommand, DenoiseEnabled, 1, 1), item(kCommand, DenoiseAutomatic, 0, 1),
                                     item(kCommand, DenoiseLevel, 300, 6)}));
    QScopedPointer<VideoISPConfigWidget> page;
    QVERIFY(loadPage(camera, page, kCaptureProperty));
    QVERIFY(QTest::qWaitForWindowExposed(page.data()));
    // 150 shows as 100 and 400 as 255, bounded by the spin boxes, while the record keeps 150 and
    // 400 unless typed over.
    QCOMPARE(child<QSpinBox>(page.data(), "spbBrightness")->value(), 100);
    QCOMPARE(child<QSpinBox>(page.data(), "imageWdrSpinBox")->value(), 255);
    // The camera's stored record is read directly before and after, so changedWords can compare
    // the two word for word.
    const QByteArray before = heldRecord<VideoCaptureConfig>(camera.handle, PARAM_VIDEO_CAPTURE);
    QVERIFY(!before.isEmpty());

    if (!spinBox.isEmpty()) {
        auto *box = child<QSpinBox>(page.data(), qPrintable(spinBox));
        typeInto(box, typed);
        QCOMPARE(box->value(), written);
    }
    QVERIFY(!saveAndRead(camera, page.data(), kCaptureProperty).isEmpty());
    const QByteArray after = heldRecord<VideoCaptureConfig>(camera.handle, PARAM_VIDEO_CAPTURE);
    const int current = word + int(offsetof(ParamRange, item.current));
    // For the saturation row, for instance, only the word at saturation's offset plus the current
    // offset may differ.
    QCOMPARE(changedWords(before, after), word < 0 ? QList<int>() : QList<int>{current});
    if (word >= 0)
        QCOMPARE(valueAt(after, current), written);
}

void TestVideoISPConfig::defaultsRestored()
{
    PageCamera camera;
    START_CAMERA(camera, valueSeeds());
    QScopedPointer<VideoISPConfigWidget> page;
    QVERIFY(loadPage(camera, page, kCaptureProperty));
    // Reset fills the form from the defaults that came with the read, the fourth item argument.
    child<QPushButton>(page.data(), "resetPushButton")->click();
    const struct {
        const char *name;
        int value;
    } spinBoxes[] = {{"spbBrightness", 50}, {"spbContrast", 51},     {"spbSaturation", 52},
                     {"spbSharpness", 53},  {"spbBacklight", 54},    {"spbAEStep", 128},
                     {"spbAETolerance", 9}, {"imageWdrSpinBox", 30}, {"threeDimDenoiseSpinBox", 6}};
    for (const auto &row : spinBoxes)
        QCOMPARE(child<QSpinBox>(page.data(), row.name)->value(), row.value);
    QVERIFY(!child<QCheckBox>(page.data(), "ckbHFlip")->isChecked());
    QVERIFY(child<QCheckBox>(page.data(), "ckbVFlip")->isChecked());
    QVERIFY(!child<QCheckBox>(page.data(), "ckbPreventExposure")->isChecked());
    // The default of 50 shows as PAL.
    QCOMPARE(child<QComboBox>(page.data(), "cbxVideoStandard")->currentText(), QStringLiteral("PAL"));
    // Both modes go back to "自动", whatever the camera's defaults say.
    QCOMPARE(child<QComboBox>(page.data(), "cbxAdvancedAttrImageWdr")->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(page.data(), "threeDimDenoiseComboBox")->currentIndex(), 1);
    // Reset only changes the form; no write is sent.
    QVERIFY(camera.requests("PUT", kCaptureProperty).isEmpty());
}

void TestVideoISPConfig::videoStandard_data()
{
    QTest::addColumn<int>("seeded");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("chosen"); // -1: left as shown
    QTest::addColumn<int>("written");
    // Index 0 is PAL (50) and index 1 NTSC (60); a value that is neither shows as its number.
    QTest::newRow("NTSC shown, PAL written") << 60 << "NTSC" << 0 << 50;
    QTest::newRow("PAL shown, NTSC written") << 50 << "PAL" << 1 << 60;
    QTest::newRow("unknown standard kept") << 25 << "25" << -1 << 25;
    QTest::newRow("unknown standard replaced") << 70 << "70" << 1 << 60;
}

void TestVideoISPConfig::videoStandard()
{
    QFETCH(int, seeded);
    QFETCH(QString, shown);
    QFETCH(int, chosen);
    QFETCH(int, written);
    PageCamera camera;
    START_CAMERA(camera, QJsonArray{item(kCommand, VideoStandard, seeded, 50)});
    QScopedPointer<VideoISPConfigWidget> page;
    QVERIFY(loadPage(camera, page, kCaptureProperty));
    auto *combo = child<QComboBox>(page.data(), "cbxVideoStandard");
    QCOMPARE(combo->currentText(), shown);
    if (chosen >= 0)
        combo->setCurrentIndex(chosen);
    QCOMPARE(valueAt(saveAndRead(camera, page.data(), kCaptureProperty), current(VideoStandard)), written);
}

void TestVideoISPConfig::levelModes_data()
{
    QTest::addColumn<int>("enabled");
    QTest::addColumn<int>("automatic");
    QTest::addColumn<int>("shownMode");
    QTest::addColumn<int>("chosenMode");
    QTest::addColumn<int>("chosenLevel");
    QTest::addColumn<QList<int>>("written"); // enabled, automatic, level
    // Mode indices are 0 disabled, 1 automatic, 2 manual. Choosing disabled writes only enabled 0
    // and keeps automatic 0 and level 77, though 200 was typed into the hidden spin box.
    QTest::newRow("manual shown, disabled keeps the rest") << 1 << 0 << 2 << 0 << 200 << QList<int>{0, 0, 77};
    // Automatic 5 shows as automatic; choosing manual writes automatic 0 and the typed 200.
    QTest::newRow("any automatic value is automatic") << 1 << 5 << 1 << 2 << 200 << QList<int>{1, 0, 200};
    // Enabled 0 shows as disabled whatever automatic holds; choosing automatic writes 1 and 1,
    // replacing the 3, and keeps 77.
    QTest::newRow("disabled shown, automatic keeps the level") << 0 << 3 << 0 << 1 << 200 << QList<int>{1, 1, 77};
}

void TestVideoISPConfig::levelModes()
{
    QFETCH(int, enabled);
    QFETCH(int, automatic);
    QFETCH(int, shownMode);
    QFETCH(int, chosenMode);
    QFETCH(int, chosenLevel);
    QFETCH(QList<int>, written);
    PageCamera camera;
    START_CAMERA(camera,
                 QJsonArray{item(kCommand, WdrEnabled, enabled, 0), item(kCommand, WdrAutomatic, automatic, 0),
                            item(kCommand, WdrLevel, 77, 0), item(kCommand, DenoiseEnabled, enabled, 0),
                            item(kCommand, DenoiseAutomatic, automatic, 0), item(kCommand, DenoiseLevel, 77, 0)});
    QScopedPointer<VideoISPConfigWidget> page;
    QVERIFY(loadPage(camera, page, kCaptureProperty));
    const struct {
        const char *combo;
        const char *label;
        const char *spinBox;
        Offset enabled, automatic, level;
    } settings[] = {{"cbxAdvancedAttrImageWdr", "imageWdrLabel", "imageWdrSpinBox", WdrEnabled, WdrAutomatic, WdrLevel},
                    {"threeDimDenoiseComboBox", "threeDimDenoiseLabel", "threeDimDenoiseSpinBox", DenoiseEnabled,
                     DenoiseAutomatic, DenoiseLevel}};
    // WDR and 3D noise reduction go through the same steps and must write the same words.
    for (const auto &s : settings) {
        auto *combo = child<QComboBox>(page.data(), s.combo);
        QCOMPARE(combo->currentIndex(), shownMode);
        // The strength row shows exactly while the mode is "手动".
        QCOMPARE(!child<QLabel>(page.data(), s.label)->isHidden(), shownMode == 2);
        QCOMPARE(!child<QSpinBox>(page.data(), s.spinBox)->isHidden(), shownMode == 2);
        combo->setCurrentIndex(chosenMode);
        QCOMPARE(!child<QSpinBox>(page.data(), s.spinBox)->isHidden(), chosenMode == 2);
        child<QSpinBox>(page.data(), s.spinBox)->setValue(chosenLevel);
    }
    const QByteArray wire = saveAndRead(camera, page.data(), kCaptureProperty);
    for (const auto &s : settings) {
        QCOMPARE(valueAt(wire, current(s.enabled)), written.at(0));
        QCOMPARE(valueAt(wire, current(s.automatic)), written.at(1));
        QCOMPARE(valueAt(wire, current(s.level)), written.at(2));
    }
}

void TestVideoISPConfig::failedLoadBlocksSave()
{
    PageCamera camera;
    // The GET of kCaptureProperty is answered with a fault status.
    START_CAMERA(camera, valueSeeds(), QJsonArray{statusFault("GET", kCaptureProperty)});
    VideoISPConfigWidget page(&camera.session);
    page.show();
    // The wait allows up to 20 s for the single read, and the short pause lets its failure reach
    // the page.
    QTRY_COMPARE_WITH_TIMEOUT(camera.requests("GET", kCaptureProperty).size(), 1, 20000);
    QTest::qWait(50);
    QVERIFY(!page.isLoaded());
    QVERIFY(!page.videoWidget()); // no preview either
    QVERIFY(!child<QPushButton>(&page, "savePushButton")->isEnabled());
    // Even called directly, the form's settings never reach the camera.
    page.save();
    QCOMPARE(camera.requests("PUT", kCaptureProperty).size(), 0);
    // The read is not repeated either: save does not load again.
    QCOMPARE(camera.requests("GET", kCaptureProperty).size(), 1);
}

void TestVideoISPConfig::refusedWriteKeepsTheValues()
{
    PageCamera camera;
    // Here the PUT of kCaptureProperty is answered with a fault status.
    START_CAMERA(camera, valueSeeds(), QJsonArray{statusFault("PUT", kCaptureProperty)});
    QScopedPointer<VideoISPConfigWidget> page;
    QVERIFY(loadPage(camera, page, kCaptureProperty));
    child<QSpinBox>(page.data(), "spbBrightness")->setValue(77);
    // The refusal is told, where a success would only wait.
    QCOMPARE(saveRefused(camera, page.data(), kCaptureProperty), QStringLiteral("设置视频采集参数失败！"));
    // lastWrite holds the refused attempt, which carries 77 at brightness's current word.
    QCOMPARE(valueAt(camera.lastWrite(kCaptureProperty), current(Brightness)), 77);
    // The edit stays on the page, and "保存" tries again.
    QCOMPARE(child<QSpinBox>(page.data(), "spbBrightness")->value(), 77);
    QVERIFY(child<QPushButton>(page.data(), "savePushButton")->isEnabled());
    // The second save is refused too, making two PUTs in all.
    QVERIFY(!saveRefused(camera, page.data(), kCaptureProperty).isEmpty());
    QCOMPARE(camera.requests("PUT", kCaptureProperty).size(), 2);
    // Read again, the page shows what the camera holds, not what it refused.
    QCOMPARE(camera.session.videoCapture()->brightness.item.current, 11);
    // Loading again replaces the form's 77 with the 11 the camera holds.
    QVERIFY(loadPage(camera, page, kCaptureProperty));
    QCOMPARE(child<QSpinBox>(page.data(), "spbBrightness")->value(), 11);
}

QTEST_MAIN(TestVideoISPConfig)
#include "tst_videoispconfig.moc"
