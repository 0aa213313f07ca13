// The OSD, encoder, audio capture, audio codec and privacy mask pages of the configuration dialog against camsim on
// loopback (no RTSP: the overlays need only the stream's size): what each save writes, what it keeps, the failures.
#include "RemoteConfigDialog.h"
#include "modal_answerer.h"
#include "overlay_events.h"
#include "page_fixture.h"
#include "session/OsdPreviewFormat.h"
#include "session/WaitFor.h"
#include "session/XvSDKInstance.h"
#include "settings_home.h"
#include "video/TrackerWidgetVideo.h"
#include "video/VideoMaskWidget.h"
#include "video/VideoShow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <cstring>
#include <memory>

using pagetest::child;
using pagetest::item;
using pagetest::Record;
using pagetest::reload;
using pagetest::statusFault;

namespace {

// Every simulated camera answers HTTP on this port, each at its own loopback address, as the other
// client's login in maskRestoreKeepsAnotherClientsMasks shows for camera 9.
const int kHttpPort = 18295;
// Given to the dialog's cameras and used again by the second client that logs in directly, so both
// sides authenticate with the same account.
const QString kPassword = QStringLiteral("Media-2231");

// camsim's property ids of the records.
const int kOsd = 5, kEncoder = 3, kAudioCapture = 1, kAudioEncoder = 2, kAudioDecoder = 23, kMasks = 4;
// Pages of the stack.
const int kOsdPage = 5, kEncoderPage = 6, kCapturePage = 7, kCodecPage = 8, kMaskPage = 10;
// The masks of camera 5, in slots 1 and 3.
const QRectF kCameraMasks[] = {QRectF(10, 20, 30, 15), QRectF(60.5, 50, 20, 25)};

// Cameras: 1 healthy, 2 fails chosen writes, 3 fails chosen reads, 4 lists resolutions without the current ones,
// 5 holds two privacy masks, 6 changes its sub stream's size, 7 holds values the pages have no entry for, 8 holds
// two privacy masks and refuses only the second mask write, 9 holds two privacy masks and refuses only the third mask
// write (the first being another client's).
const char *const kIds[] = {"", "M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9"};
// The mask another client adds in slot 2 while the page shows the camera's two.
const QRectF kOtherClientMask(40, 60, 25, 20);

// Turns a float into its 32-bit pattern so a seed can hold the exact bits of the value. It returns
// a double because a double holds every 32-bit unsigned integer exactly, so the JSON number loses
// nothing. For example, 2.0f becomes 1073741824.
double floatWord(float value)
{
    // memcpy copies the bytes without breaking aliasing rules; sizeof word and sizeof value are
    // both 4.
    quint32 word;
    std::memcpy(&word, &value, sizeof word);
    return double(word);
}

// A text seed for a 129-byte field. The size given here must match field(), which the written
// record is compared against.
QJsonObject text(int command, int offset, const QString &value)
{
    // "size" tells camsim how many bytes the text field spans. The default title at 941 sits right
    // after the current title at 812, 129 bytes later.
    return QJsonObject{{"command", command}, {"offset", offset}, {"text", value}, {"size", 129}};
}

// Pads UTF-8 text to the full 129-byte field with NUL bytes, so a comparison with body.text() also
// checks that the bytes after the text are zero. Callers pass at most 128 bytes, as the title
// limit keeps.
QByteArray field(const QByteArray &utf8)
{
    return utf8 + QByteArray(129 - utf8.size(), '\0');
}

// The tolerance is 0.006 because a spin box with two decimals can round away up to 0.005. For
// example, 80.257 is shown as 80.26, a difference of 0.003, which still counts as equal.
bool near(double a, double b)
{
    return qAbs(a - b) < 0.006;
}

// Mask slot 0 to 3 as the camera holds it: enabled, colour and the rectangle in percent.
QJsonArray maskSeed(int slot, bool enabled, int color, const QRectF &rect)
{
    // Each of the four slots spans 796 bytes, so slot 2 begins at 1592. Four slots make 3184
    // bytes, the size of the all-zero clearing write checked in maskDrawnAndSaved.
    const int at = 796 * slot;
    // The enable flag sits at the slot's start and the colour 16 bytes further on.
    QJsonArray seeds{item(30, at, enabled ? 1 : 0), item(30, at + 16, color)};
    // x, y, width and height, in this order, each a float field 156 bytes after the previous one,
    // starting at 172 into the slot.
    const double values[] = {rect.x(), rect.y(), rect.width(), rect.height()};
    for (int k = 0; k < 4; ++k)
        seeds.append(QJsonObject{{"command", 30}, {"offset", at + 172 + 156 * k}, {"float", values[k]}});
    return seeds;
}

// The values of one slot as read back from a record the page wrote. Words and floats are kept
// apart, so colour and enable compare as integers and the rectangle compares as QRectF.
struct WrittenMask {
    quint32 enabled;
    quint32 color;
    QRectF rect;
};

// Reads a slot back from a written record. The value of each field lies 8 bytes past the offset
// its seed names: 0, 16, 172, 328, 484 and 640 become 8, 24, 180, 336, 492 and 648. OSD seeds work
// the same way, with 4388 seeded and 4388 + 8 checked.
WrittenMask writtenMask(const Record &body, int slot)
{
    const int at = 796 * slot;
    return {body.word(at + 8), body.word(at + 24),
            QRectF(body.number(at + 180), body.number(at + 336), body.number(at + 492), body.number(at + 648))};
}

// A mask's percent rectangle as the view converts its pixel rectangle, narrowed to what the record holds.
QRectF floats(const QRectF &rect)
{
    // Rounding each coordinate to float precision makes a double rectangle from the view compare
    // equal to the floats the record gives back.
    return QRectF(float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height()));
}

// The dialog's picture, to be looked at (KORVANE_GRAB_DIR, or the working folder).
void keepPicture(QWidget *dialog, const QString &name)
{
    // When KORVANE_GRAB_DIR is unset, the pictures land in the process's current directory.
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
    // A failing QVERIFY here returns only from this helper. The test is marked failed, but its
    // caller goes on.
    QVERIFY(dialog->grab().save(QDir(folder).filePath(name)));
}

} // namespace

// QtTest runs these slots in declaration order, and all of them share the cameras started once in
// initTestCase. A later test therefore sees what an earlier one saved. For example, camera 1's
// title is whatever osdTitleCut's last row left, and osdDragChangesOnlyTheBoxes relies on that
// long title.
class TestRemoteConfigMedia : public QObject
{
    Q_OBJECT

private slots:
    // Seeds and starts the nine cameras once. Every later test opens a fresh dialog against them.
    void initTestCase();
    void previewFormat_data();
    void previewFormat();
    void osdSavesFromTheRecord();
    void osdTitleCut_data();
    void osdTitleCut();
    void osdTitleTypedPastTheLimit_data();
    void osdTitleTypedPastTheLimit();
    void osdDragChangesOnlyTheBoxes();
    void osdLabelsKeepTheirValues();
    void osdDragOutlastsASave();
    void unnamedValuesShownAndKept();
    void encoderSavesBothStreams();
    void encoderKeepsUnlistedResolutions();
    void encoderMainFailureSkipsSub();
    void audioCaptureKeepsTheRate();
    void audioCodecRoundTrip();
    void maskDrawnAndSaved();
    void maskGesturesDrawOnlyWhatIsDrawn();
    void maskPageShowsTheCameraMasks();
    void maskAfterASubStreamSizeChange();
    void overlaysStopAtThePicture();
    void maskSecondWriteFailureIsShown_data();
    void maskSecondWriteFailureIsShown();
    void maskRestoreKeepsAnotherClientsMasks();
    void saveNeedsALoad_data();
    void saveNeedsALoad();

private:
    // Holds the isolated settings for the whole run. QTemporaryDir removes it when the test object
    // is destroyed.
    QTemporaryDir m_home;
    // The port and password are shared by every camera. The third argument is passed as it stands.
    pagetest::DialogCameras m_cameras{kHttpPort, kPassword, "frameOSDSetting"};
};

void TestRemoteConfigMedia::initTestCase()
{
    // Without a usable temporary folder the settings could not be isolated, so the run stops here.
    QVERIFY(m_home.isValid());
    // Redirected before any dialog is created, so nothing reads or writes the user's real
    // settings.
    isolateSettings(m_home.path());
    // Set once, before any dialog opens, so every wait in every test runs under the same scale.
    WaitFor::setTimeScale(0.001);
    // Seeds shared by all cameras. An item(command, offset, current, default) sets both values, as
    // the tests show: 5060 is seeded 0, 1 and shows index 0, then index 1 after the defaults are
    // restored. A float default is given as its bit pattern 12 bytes past the field's offset, and
    // restoring defaults brings that value back (2.0 for 4404).
    const QJsonArray binary{
        // OSD: date/time overlay, the settings the page does not show, titles 0 and 1.
        item(31, 4388, 1, 0),
        QJsonObject{{"command", 31}, {"offset", 4404}, {"float", 12.5}},
        QJsonObject{{"command", 31}, {"offset", 4404 + 12}, {"word", floatWord(2.0f)}},
        // Shown rounded to two decimals.
        QJsonObject{{"command", 31}, {"offset", 4560}, {"float", 80.257}},
        QJsonObject{{"command", 31}, {"offset", 4560 + 12}, {"word", floatWord(80.257f)}},
        item(31, 4716, 7),
        item(31, 4872, 9),
        item(31, 5028, 1, 0),
        item(31, 5044, 1, 0),
        item(31, 5060, 0, 1),
        item(31, 5076, 2, 0),
        item(31, 5224, 3),
        item(31, 148, 1, 0),
        QJsonObject{{"command", 31}, {"offset", 164}, {"float", 5.5}},
        QJsonObject{{"command", 31}, {"offset", 164 + 12}, {"word", floatWord(1.0f)}},
        QJsonObject{{"command", 31}, {"offset", 320}, {"float", 6.25}},
        // Restored and saved by one test, then dragged down by another.
        QJsonObject{{"command", 31}, {"offset", 320 + 12}, {"word", floatWord(8.0f)}},
        item(31, 476, 4),
        text(31, 812, QStringLiteral("前门 Camera")),
        text(31, 941, QStringLiteral("默认标题")),
        item(31, 1208, 1),
        QJsonObject{{"command", 31}, {"offset", 1224}, {"float", 33.5}},
        text(31, 1872, QStringLiteral("second")),
        // Encoder: the second setting is not on the page.
        QJsonObject{{"command", 32}, {"stream", 0}, {"offset", 148}, {"current", 7}},
        // Audio capture: a rate without an entry of its own.
        item(34, 0, 44100),
        item(34, 156, 16),
        item(34, 312, 30),
        item(34, 468, 40),
        item(34, 624, 2),
        // Audio codecs.
        item(35, 0, 1, 0),
        item(35, 16, 1, 0),
        item(36, 0, 1, 1),
        item(36, 16, 2, 1),
    };
    // Builds one camera's description: the shared seeds, four empty mask slots, then the camera's
    // own seeds and faults.
    auto camera = [&](int n, const QJsonArray &faults, const QJsonArray &own = {}) {
        // A copy, so one camera's own seeds never leak into another's.
        QJsonArray params = binary;
        // No privacy masks unless the camera's own seeds give some.
        for (int slot = 0; slot < 4; ++slot)
            for (const QJsonValue &entry : maskSeed(slot, false, 0, QRectF()))
                params.append(entry);
        // The camera's own seeds come after the empty slots and the shared values, so they win
        // where both name an offset. Camera 5 shows masks in slots 0 and 2, and camera 7 shows its
        // title at 18.5 rather than 5.5.
        for (const QJsonValue &entry : own)
            params.append(entry);
        // kIds has an unused entry at index 0, so kIds[n] lines up with camera number n.
        return m_cameras.camera(n, kIds[n], params, faults);
    };
    // Camera 2's faults. Every PUT of the main stream's encoder record fails. Mask PUTs fail from
    // the second one on, with no end, so the first (clearing) write passes and every later write
    // gets 500.
    const QJsonArray writeFaults{
        statusFault("PUT", kEncoder, 0),
        QJsonObject{{"method", "PUT"}, {"property", kMasks}, {"status", 500}, {"from", 2}},
    };
    // Camera 3's faults. Each failing GET leaves one page unread: OSD, the encoder's sub stream,
    // audio capture, and the audio decoder behind the codec page. saveNeedsALoad has one row for
    // each.
    const QJsonArray readFaults{
        statusFault("GET", kOsd),
        statusFault("GET", kEncoder, 1),
        statusFault("GET", kAudioCapture),
        statusFault("GET", kAudioDecoder),
    };
    // The main stream lists no resolution, the sub stream's list lacks its current 640 x 360.
    const QJsonArray unlisted{
        QJsonObject{{"command", 32}, {"stream", 0}, {"offset", 296}, {"list", QJsonArray()}},
        QJsonObject{{"command", 32}, {"stream", 1}, {"offset", 296}, {"list", QJsonArray{7040576, 3520288}}},
    };
    // Slot 0 gets colour 2 and slot 2 gets colour 5. Slots 1 and 3 keep the disabled empty seeds
    // from the lambda. Cameras 5, 8 and 9 share this set.
    QJsonArray masks = maskSeed(0, true, 2, kCameraMasks[0]);
    for (const QJsonValue &entry : maskSeed(2, true, 5, kCameraMasks[1]))
        masks.append(entry);
    // Resolutions travel as width × 10000 + height, so 6400360 is shown as "640 x 360". This list
    // lets camera 6's sub stream switch to 704 x 576.
    const QJsonArray resized{
        QJsonObject{{"command", 32}, {"stream", 1}, {"offset", 296}, {"list", QJsonArray{6400360, 7040576}}}};
    // Language, hour format, date format, audio input mode and payloads without an entry; the title at 18.5 %.
    const QJsonArray unnamed{item(31, 5044, 5, 7),
                             item(31, 5060, 6, 0),
                             item(31, 5076, 9, 0),
                             item(34, 624, 5),
                             item(35, 16, 4, 0),
                             item(36, 16, 7, 1),
                             QJsonObject{{"command", 31}, {"offset", 164}, {"float", 18.5}}};
    // Listed in camera order. Camera 8's fault covers only the second mask PUT and camera 9's only
    // the third, since "until" closes the range that "from" opens.
    const QJsonArray cameras{
        camera(1, {}),
        camera(2, writeFaults),
        camera(3, readFaults),
        camera(4, {}, unlisted),
        camera(5, {}, masks),
        camera(6, {}, resized),
        camera(7, {}, unnamed),
        camera(8, {QJsonObject{{"method", "PUT"}, {"property", kMasks}, {"status", 500}, {"from", 2}, {"until", 2}}},
               masks),
        camera(9, {QJsonObject{{"method", "PUT"}, {"property", kMasks}, {"status", 500}, {"from", 3}, {"until", 3}}},
               masks)};
    // Filled by start() with the reason when the cameras fail to come up, and printed by QVERIFY2.
    QString error;
    // If the cameras fail to start, no test can run, so initTestCase fails and QtTest skips the
    // rest.
    QVERIFY2(m_cameras.start(cameras, &error), qPrintable(error));
}

// The date index picks the pattern, hour format 1 appends " AP" and the weekday appends " dddd".
// Both the -1 row and the 6 row fall back to "yyyy-MM-dd hh:mm:ss", which is the pattern for index
// 0.
void TestRemoteConfigMedia::previewFormat_data()
{
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<int>("hourFormat");
    QTest::addColumn<bool>("weekday");
    QTest::addColumn<QString>("format");
    QTest::newRow("DD-MM-YYYY, 12 hours, weekday") << 2 << 1 << true << "dd-MM-yyyy hh:mm:ss AP dddd";
    QTest::newRow("YYYY-MM-DD, 24 hours") << 0 << 0 << false << "yyyy-MM-dd hh:mm:ss";
    QTest::newRow("MM-DD-YYYY") << 1 << 0 << false << "MM-dd-yyyy hh:mm:ss";
    QTest::newRow("YYYY/MM/DD") << 3 << 0 << false << "yyyy/MM/dd hh:mm:ss";
    QTest::newRow("MM/DD/YYYY") << 4 << 0 << true << "MM/dd/yyyy hh:mm:ss dddd";
    QTest::newRow("DD/MM/YYYY") << 5 << 1 << false << "dd/MM/yyyy hh:mm:ss AP";
    QTest::newRow("no date format") << -1 << -1 << false << "yyyy-MM-dd hh:mm:ss";
    QTest::newRow("unknown date format") << 6 << 0 << false << "yyyy-MM-dd hh:mm:ss";
}

void TestRemoteConfigMedia::previewFormat()
{
    QFETCH(int, dateFormat);
    QFETCH(int, hourFormat);
    QFETCH(bool, weekday);
    QFETCH(QString, format);
    // A free function, tested without any dialog or camera.
    QCOMPARE(osdPreviewFormat(dateFormat, hourFormat, weekday), format);
}

// The first test to save camera 1's OSD. It leaves the defaults and the title "后门" there, which
// later tests read back.
void TestRemoteConfigMedia::osdSavesFromTheRecord()
{
    auto dialog = m_cameras.open(1, kOsdPage);
    QVERIFY(dialog);
    auto *dateTime = child<QGroupBox>(*dialog, "gbxOSDDateTime");
    auto *weekday = child<QCheckBox>(*dialog, "ckbDisplayWeekday");
    auto *hours = child<QComboBox>(*dialog, "cbxTimeFormt12HRs");
    auto *title = child<QLineEdit>(*dialog, "edtTitleText");
    auto *titleX = child<QDoubleSpinBox>(*dialog, "dspbOSDTitlePosX");
    // Each check below matches a seed: date/time on, X at 12.5, Y at 80.257 shown as 80.26,
    // weekday on, language index 1, hours index 0, date format index 2, title on at 5.5.
    QVERIFY(dateTime->isChecked());
    QCOMPARE(child<QDoubleSpinBox>(*dialog, "dspbOSDDateTimePosX")->value(), 12.5);
    QCOMPARE(child<QDoubleSpinBox>(*dialog, "dspbOSDDateTimePosY")->value(), 80.26);
    QCOMPARE(weekday->checkState(), Qt::Checked);
    QCOMPARE(child<QComboBox>(*dialog, "cbxDisplayChinese")->currentIndex(), 1);
    QCOMPARE(hours->currentIndex(), 0);
    QCOMPARE(child<QComboBox>(*dialog, "cbxOSDDateFormat")->currentIndex(), 2);
    QVERIFY(child<QCheckBox>(*dialog, "ckbTitleEnabled")->isChecked());
    QCOMPARE(titleX->value(), 5.5);
    QCOMPARE(title->text(), QStringLiteral("前门 Camera"));
    QVERIFY(!child<QComboBox>(*dialog, "cbxTitleChannel")->isEnabled());
    keepPicture(dialog.get(), "remoteconfig-osd.png");

    // Restoring defaults fills the controls and sends nothing.
    const int before = m_cameras.requests(1).size();
    // The restored values come from the record's default fields: date/time off, X at 2.0 from its
    // float default, hours index 1, date format 0, and the default title from offset 941.
    child<QPushButton>(*dialog, "btnRestoreDefaultVideoOSDConfig")->click();
    QVERIFY(!dateTime->isChecked());
    QCOMPARE(child<QDoubleSpinBox>(*dialog, "dspbOSDDateTimePosX")->value(), 2.0);
    QCOMPARE(weekday->checkState(), Qt::Unchecked);
    QCOMPARE(hours->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(*dialog, "cbxOSDDateFormat")->currentIndex(), 0);
    QVERIFY(!child<QCheckBox>(*dialog, "ckbTitleEnabled")->isChecked());
    QCOMPARE(title->text(), QStringLiteral("默认标题"));
    QCOMPARE(m_cameras.requests(1).size(), before);

    // Both switches are turned back on, so the save writes 1 for them even though the defaults
    // said 0.
    dateTime->setChecked(true);
    child<QCheckBox>(*dialog, "ckbTitleEnabled")->setChecked(true);
    title->setText(QStringLiteral("后门"));
    child<QPushButton>(*dialog, "btnSaveVideoOSDConfig")->click();
    // The last record written to camera 1 for the OSD property.
    const Record body = m_cameras.written(1, kOsd);
    // The whole record goes back, not only the fields the page shows. That is why seeds the page
    // has no control for can be checked in it.
    QCOMPARE(body.bytes.size(), 5372);
    QCOMPARE(body.word(4388 + 8), 1u);
    QCOMPARE(body.number(4404 + 8), 2.0f);
    QCOMPARE(body.number(4560 + 8), 80.257f); // a position left as loaded keeps its exact value
    // 4716 and 4872 have no control on the page and return as seeded, 7 and 9. So does 5224 with
    // 3.
    QCOMPARE(body.word(4716 + 8), 7u);
    QCOMPARE(body.word(4872 + 8), 9u);
    // Weekday and language are 0 because the restore set them. Hours stays at its default of 1.
    QCOMPARE(body.word(5028 + 8), 0u);
    QCOMPARE(body.word(5044 + 8), 0u);
    QCOMPARE(body.word(5060 + 8), 1u);
    QCOMPARE(body.word(5076 + 8), 0u);
    QCOMPARE(body.word(5224 + 8), 3u);
    QCOMPARE(body.word(148 + 8), 1u);
    // The title X restored from its default bit pattern, 1.0f.
    QCOMPARE(body.number(164 + 8), 1.0f);
    QCOMPARE(body.word(476 + 8), 4u);
    QCOMPARE(body.text(812), field(QStringLiteral("后门").toUtf8()));
    // The second title travels as read.
    QCOMPARE(body.word(1208 + 8), 1u);
    QCOMPARE(body.number(1224 + 8), 33.5f);
    QCOMPARE(body.text(1872), field("second"));

    // The preview shows the 12-hour clock as the camera will.
    VideoShow *view = dialog->view(child<QWidget>(*dialog, "frameOSDSetting"));
    // Date format 0 and hour format 1, the values the restore chose, give "yyyy-MM-dd hh:mm:ss
    // AP".
    const QString format = osdPreviewFormat(0, 1, false);
    QVERIFY(view->dateTimeOverlay());
    const QString shown = view->dateTimeOverlay()->text();
    // One second earlier is also accepted, because the clock can tick between drawing the overlay
    // and taking the time here.
    QVERIFY2(shown == QDateTime::currentDateTime().toString(format) ||
                 shown == QDateTime::currentDateTime().addSecs(-1).toString(format),
             qPrintable(shown));
    QCOMPARE(view->titleOverlay()->text(), QStringLiteral("后门"));

    // Read back after coming to the page again.
    reload(*dialog, kOsdPage);
    QCOMPARE(title->text(), QStringLiteral("后门"));
    QCOMPARE(hours->currentIndex(), 1);
    // The title X written from the default, 1.0, read back.
    QCOMPARE(titleX->value(), 1.0);
    dialog->logout();
}

// Each row gives what is entered and the longest prefix whose UTF-8 fits in 128 bytes.
void TestRemoteConfigMedia::osdTitleCut_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    const QString ascii(128, QLatin1Char('a'));
    // Exactly 128 one-byte characters fit, so nothing is cut.
    QTest::newRow("128 bytes of ASCII") << ascii << ascii;
    // 43 three-byte characters are 129 bytes; the last one does not fit whole.
    QTest::newRow("43 Chinese characters") << QString(43, QChar(0x6C49)) << QString(42, QChar(0x6C49));
    // 125 one-byte characters plus four UTF-8 bytes make 129, so the whole four-byte character is
    // dropped, leaving 125 bytes.
    QTest::newRow("a four-byte character across the limit")
        << QString(125, QLatin1Char('b')) + QString::fromUtf8("\xF0\x9F\x93\xB7") << QString(125, QLatin1Char('b'));
}

void TestRemoteConfigMedia::osdTitleCut()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // A fresh dialog for each row, on camera 1, which keeps the title the previous row saved.
    auto dialog = m_cameras.open(1, kOsdPage);
    QVERIFY(dialog);
    auto *title = child<QLineEdit>(*dialog, "edtTitleText");
    // Typed, pasted or set, the field holds only what the camera's record can: nothing is cut at the save.
    title->clear();
    // insert() goes through the same editing path as a paste.
    title->insert(typed);
    QCOMPARE(title->text(), kept);
    // A cut is told beside the field, until an edit leaves room again.
    auto *note = child<QLabel>(*dialog, "titleCutLabel");
    // The note shows only for the rows that were cut.
    QCOMPARE(note->isVisible(), typed != kept);
    if (typed != kept) {
        keepPicture(dialog.get(), "remoteconfig-osd-title-cut.png");
        // The note states the limit in bytes.
        QVERIFY(note->text().contains("128"));
        // Replacing the whole text with five bytes brings it under the limit, and the note must
        // disappear.
        title->selectAll();
        QTest::keyClicks(title, "short");
        QVERIFY(!note->isVisible());
    }
    // setText() is also cut, so no path leaves an over-long title for the save.
    title->setText(typed);
    QCOMPARE(title->text(), kept);
    child<QPushButton>(*dialog, "btnSaveVideoOSDConfig")->click();
    // The written field holds the kept text padded with NUL bytes to 129.
    QCOMPARE(m_cameras.written(1, kOsd).text(812), field(kept.toUtf8()));
    QCOMPARE(title->text(), kept);
    // What the camera holds shows whole on the next load.
    reload(*dialog, kOsdPage);
    QCOMPARE(title->text(), kept);
    dialog->logout();
}

// Each row starts just under the limit: 127 ASCII bytes, or 42 three-byte characters making 126
// bytes.
void TestRemoteConfigMedia::osdTitleTypedPastTheLimit_data()
{
    QTest::addColumn<QString>("full");  // what the field holds before
    QTest::addColumn<QString>("typed"); // keys typed at its end
    QTest::newRow("ASCII") << QString(127, QLatin1Char('a')) << "bcd";
    QTest::newRow("Chinese") << QString(42, QChar(0x6C49)) << QString(2, QChar(0x5B57));
}

void TestRemoteConfigMedia::osdTitleTypedPastTheLimit()
{
    QFETCH(QString, full);
    QFETCH(QString, typed);
    auto dialog = m_cameras.open(1, kOsdPage);
    QVERIFY(dialog);
    auto *title = child<QLineEdit>(*dialog, "edtTitleText");
    auto *note = child<QLabel>(*dialog, "titleCutLabel");
    // Set text that fits shows no note.
    title->setText(full);
    QVERIFY(!note->isVisible());
    // Typed key by key, as a paste is told: the keys past the 128 bytes stop, with the note.
    title->setFocus();
    // The cursor moves to the end without selecting, so the keys append.
    title->end(false);
    for (QChar key : typed) {
        // One-byte characters go as key clicks. Others go as a QInputMethodEvent commit string,
        // which is how an input method inserts text.
        if (key.unicode() < 0x80) {
            QTest::keyClick(title, key.toLatin1());
        } else {
            // Chinese comes from an input method.
            QInputMethodEvent commit;
            commit.setCommitString(key);
            QApplication::sendEvent(title, &commit);
        }
    }
    // In the ASCII row only "b" fits (127 + 1 = 128), while "c" and "d" stop. In the Chinese row
    // neither character fits (126 + 3 = 129).
    QVERIFY(title->text().toUtf8().size() <= 128);
    QVERIFY(title->text().startsWith(full));
    QVERIFY(note->isVisible());
    keepPicture(dialog.get(), QStringLiteral("remoteconfig-osd-title-typed-%1.png").arg(QTest::currentDataTag()));
    // Room for any character again: the note goes.
    for (int k = 0; k < 4; ++k)
        QTest::keyClick(title, Qt::Key_Backspace);
    // Four backspaces bring the ASCII row from 128 to 124 bytes, room for a character of up to
    // four bytes, so the note goes. The Chinese row drops to 114 bytes.
    QVERIFY(!note->isVisible());
    dialog->logout();
}

// Dragging an OSD label must only change the page's boxes and send nothing to the camera.
void TestRemoteConfigMedia::osdDragChangesOnlyTheBoxes()
{
    using namespace overlay_events;
    auto dialog = m_cameras.open(1, kOsdPage);
    QVERIFY(dialog);
    VideoShow *view = dialog->view(child<QWidget>(*dialog, "frameOSDSetting"));
    // The overlays are placed on the sub stream's 640 x 360, even without a picture.
    QCOMPARE(view->videoSize, QSize(640, 360)); // the sub stream's
    // Requests are counted before the drags, to prove afterwards that none were sent.
    const int before = m_cameras.requests(1).size();
    // Pairs each overlay with the names of the spin boxes that hold its position.
    struct Label {
        QPushButton *button;
        const char *x;
        const char *y;
    };
    for (const Label &label : {Label{view->dateTimeOverlay(), "dspbOSDDateTimePosX", "dspbOSDDateTimePosY"},
                               Label{view->titleOverlay(), "dspbOSDTitlePosX", "dspbOSDTitlePosY"}}) {
        QVERIFY(label.button && label.button->isVisible());
        const QPoint start = label.button->pos();
        // Grabbed at (4, 4) and let go at (44, 34): a move of (40, 30).
        drag(label.button, QPoint(4, 4), QPoint(44, 34));
        // A title wider than the picture (an earlier test's long one) stays at its left edge.
        const QPoint end = label.button->width() < view->pictureRect().width()
                               ? start + QPoint(40, 30)
                               : QPoint(view->pictureRect().left(), start.y() + 30);
        QCOMPARE(label.button->pos(), end);
        // The boxes must hold the percent position of the label's new top-left corner, within
        // near()'s tolerance.
        const QPointF percent = XvSDKInstance::widgetToPercent(view->videoWidget(), view->videoSize, end);
        QVERIFY(near(child<QDoubleSpinBox>(*dialog, label.x)->value(), percent.x()));
        QVERIFY(near(child<QDoubleSpinBox>(*dialog, label.y)->value(), percent.y()));
    }
    QCOMPARE(m_cameras.requests(1).size(), before);
    dialog->logout();
}

void TestRemoteConfigMedia::osdLabelsKeepTheirValues()
{
    using namespace overlay_events;
    // Camera 7, whose title X is seeded at 18.5.
    auto dialog = m_cameras.open(7, kOsdPage);
    QVERIFY(dialog);
    VideoShow *view = dialog->view(child<QWidget>(*dialog, "frameOSDSetting"));
    QPushButton *title = view->titleOverlay();
    auto *titleX = child<QDoubleSpinBox>(*dialog, "dspbOSDTitlePosX");
    QCOMPARE(titleX->value(), 18.5);
    // Converts a percent position to widget pixels, the reverse of widgetToPercent.
    const auto pixel = [view](const QPointF &percent) {
        return XvSDKInstance::percentToWidget(view->videoWidget(), view->videoSize, percent);
    };
    // A click changes nothing, and the save writes the camera's value back.
    const QPoint start = title->pos();
    // A press and release on the same point is a click, which must neither move the label nor
    // touch the boxes.
    windowDrag(title, QPoint(5, 5), QPoint(5, 5));
    QCOMPARE(title->pos(), start);
    QCOMPARE(titleX->value(), 18.5);
    child<QPushButton>(*dialog, "btnSaveVideoOSDConfig")->click();
    // The save writes 18.5 exactly, so a click does not round the value through pixels.
    QCOMPARE(m_cameras.written(7, kOsd).number(164 + 8), 18.5f);

    // Dragged, the label keeps its place on the picture when the window is resized: its value now.
    windowDrag(title, QPoint(5, 5), QPoint(45, 35));
    const QPointF dragged(titleX->value(), child<QDoubleSpinBox>(*dialog, "dspbOSDTitlePosY")->value());
    QVERIFY(!near(dragged.x(), 18.5));
    // Making the dialog 120 pixels shorter changes the video widget, so the label must be placed
    // again from its percent values. QTRY waits for the layout, and the 2-pixel tolerance allows
    // for rounding between percent and pixels.
    dialog->resize(pagetest::kFormSize - QSize(0, 120));
    QTRY_VERIFY((title->pos() - pixel(dragged)).manhattanLength() <= 2);
    // The defaults move it too.
    child<QPushButton>(*dialog, "btnRestoreDefaultVideoOSDConfig")->click();
    QCOMPARE(title->pos(),
             pixel(QPointF(titleX->value(), child<QDoubleSpinBox>(*dialog, "dspbOSDTitlePosY")->value())));
    dialog->logout();
}

void TestRemoteConfigMedia::osdDragOutlastsASave()
{
    // Camera 6, whose title has not been moved by earlier tests.
    auto dialog = m_cameras.open(6, kOsdPage);
    QVERIFY(dialog);
    VideoShow *view = dialog->view(child<QWidget>(*dialog, "frameOSDSetting"));
    QPushButton *title = view->titleOverlay();
    QVERIFY(title && title->isVisible());
    auto *titleX = child<QDoubleSpinBox>(*dialog, "dspbOSDTitlePosX");
    auto *titleY = child<QDoubleSpinBox>(*dialog, "dspbOSDTitlePosY");
    // The box value before the press, which the save during the drag must write.
    const double shownX = titleX->value();
    // The title held and moved, the page saved with the keyboard meanwhile, the title let go after the save.
    QWindow *window = dialog->windowHandle();
    const QPoint start = title->pos();
    // Events are sent to the window, so the point is mapped from the label into window
    // coordinates.
    const QPoint from = title->mapTo(title->window(), QPoint(5, 5));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(window, from + QPoint(20, 15));
    // Clicked while the mouse button is still held on the label.
    child<QPushButton>(*dialog, "btnSaveVideoOSDConfig")->click();
    // What the boxes showed when the save began.
    QCOMPARE(m_cameras.written(6, kOsd).number(164 + 8), float(shownX));
    QTest::mouseMove(window, from + QPoint(40, 30));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 30));
    // Letting go after the save still finishes the move, by (40, 30) in all.
    QCOMPARE(title->pos(), start + QPoint(40, 30));
    const QPointF percent = XvSDKInstance::widgetToPercent(view->videoWidget(), view->videoSize, title->pos());
    QVERIFY(near(titleX->value(), percent.x()));
    QVERIFY(near(titleY->value(), percent.y()));
    child<QPushButton>(*dialog, "btnSaveVideoOSDConfig")->click();
    // The second save writes the dropped position.
    QVERIFY(near(m_cameras.written(6, kOsd).number(164 + 8), titleX->value()));
    dialog->logout();
}

void TestRemoteConfigMedia::unnamedValuesShownAndKept()
{
    // Camera 7 holds language 5, hours 6 and date format 9, none of which has an entry on the
    // page.
    auto dialog = m_cameras.open(7, kOsdPage);
    QVERIFY(dialog);
    auto *language = child<QComboBox>(*dialog, "cbxDisplayChinese");
    auto *hours = child<QComboBox>(*dialog, "cbxTimeFormt12HRs");
    auto *dates = child<QComboBox>(*dialog, "cbxOSDDateFormat");
    // A value without an entry is shown as an entry of its own, whose text is the number.
    QCOMPARE(language->currentText(), QStringLiteral("5"));
    QCOMPARE(hours->currentText(), QStringLiteral("6"));
    QCOMPARE(dates->currentText(), QStringLiteral("9"));
    child<QPushButton>(*dialog, "btnSaveVideoOSDConfig")->click();
    Record osd = m_cameras.written(7, kOsd);
    // Saved untouched, the three raw values go back unchanged.
    QCOMPARE(osd.word(5044 + 8), 5u);
    QCOMPARE(osd.word(5060 + 8), 6u);
    QCOMPARE(osd.word(5076 + 8), 9u);
    // The default has an entry of its own too; a listed entry chosen is written as its index.
    child<QPushButton>(*dialog, "btnRestoreDefaultVideoOSDConfig")->click();
    QCOMPARE(language->currentText(), QStringLiteral("7"));
    // A listed entry: index 1 is written as 1.
    hours->setCurrentIndex(1);
    child<QPushButton>(*dialog, "btnSaveVideoOSDConfig")->click();
    osd = m_cameras.written(7, kOsd);
    QCOMPARE(osd.word(5044 + 8), 7u);
    QCOMPARE(osd.word(5060 + 8), 1u);
    // Read again, the entries added for the earlier values are gone.
    reload(*dialog, kOsdPage);
    // On a reload, entries made for values the camera no longer holds are not kept.
    QCOMPARE(language->count(), 3);
    QCOMPARE(hours->count(), 2);

    // The codec page has camera 7's payloads 4 and 7, with no entries.
    reload(*dialog, kCodecPage);
    QCOMPARE(child<QComboBox>(*dialog, "cbxAudioEncoderPayload")->currentText(), QStringLiteral("4"));
    QCOMPARE(child<QComboBox>(*dialog, "cbxAudioDecoderPayload")->currentText(), QStringLiteral("7"));
    child<QPushButton>(*dialog, "btnSaveAudioEncoderConfig")->click();
    // The payload field at 16 is read 8 bytes further on, at 24.
    QCOMPARE(m_cameras.written(7, kAudioEncoder).word(24), 4u);
    QCOMPARE(m_cameras.written(7, kAudioDecoder).word(24), 7u);
    reload(*dialog, kCapturePage);
    QCOMPARE(child<QComboBox>(*dialog, "cbxAudioInputMode")->currentText(), QStringLiteral("5"));
    child<QPushButton>(*dialog, "btnSaveAudioAiaoConfig")->click();
    // Input mode is seeded at 624 and read at 632.
    QCOMPARE(m_cameras.written(7, kAudioCapture).word(632), 5u);
    dialog->logout();
}

void TestRemoteConfigMedia::encoderSavesBothStreams()
{
    // Camera 1 with the seeded encoder records: stream 0's field at 148 holds 7.
    auto dialog = m_cameras.open(1, kEncoderPage);
    QVERIFY(dialog);
    auto *resolution = child<QComboBox>(*dialog, "cbxMainStreamResolution");
    keepPicture(dialog.get(), "remoteconfig-encoder.png");
    child<QComboBox>(*dialog, "cbxMainStreamEncoder")->setCurrentIndex(0);
    // Resolutions carry width × 10000 + height as their data, so 12800720 is 1280 x 720.
    resolution->setCurrentIndex(resolution->findData(12800720u));
    child<QComboBox>(*dialog, "cbxMainStreamBitRateCtrlMode")->setCurrentIndex(1);
    child<QSpinBox>(*dialog, "spbMainStreamBitRate")->setValue(3000);
    child<QSpinBox>(*dialog, "spbSubStreamFrameRate")->setValue(15);
    child<QComboBox>(*dialog, "cbxSubStreamEncoder")->setCurrentIndex(1);
    // A single click writes both streams, main first.
    child<QPushButton>(*dialog, "btnSaveVideoEncoder")->click();

    // The record written for stream 0. The third argument picks the stream.
    const Record main = m_cameras.written(1, kEncoder, 0);
    QCOMPARE(main.word(8), 1u);
    QCOMPARE(main.word(156), 7u); // not on the page: as read
    QCOMPARE(main.word(304), 12800720u);
    QCOMPARE(main.word(452), 1u);
    QCOMPARE(main.word(600), 3000u);
    QCOMPARE(main.word(756), 25u);
    QCOMPARE(main.word(912), 50u);
    const Record sub = m_cameras.written(1, kEncoder, 1);
    QCOMPARE(sub.word(8), 2u);
    QCOMPARE(sub.word(304), 6400360u);
    QCOMPARE(sub.word(600), 512u);
    QCOMPARE(sub.word(756), 15u);
    // Main stream first.
    const QList<QJsonObject> writes = m_cameras.requests(1, "PUT", kEncoder);
    QCOMPARE(writes.size(), 2);
    // The main stream's write comes first.
    QCOMPARE(writes.at(0).value("stream").toInt(), 0);

    // The defaults of both streams come back with one click.
    child<QPushButton>(*dialog, "btnRestoreDefaultVideoEncoder")->click();
    QCOMPARE(child<QComboBox>(*dialog, "cbxMainStreamEncoder")->currentIndex(), 0);
    QCOMPARE(resolution->currentData().toUInt(), 19201080u);
    QCOMPARE(child<QSpinBox>(*dialog, "spbMainStreamBitRate")->value(), 2048);
    QCOMPARE(child<QSpinBox>(*dialog, "spbSubStreamBitRate")->value(), 1024);
    QCOMPARE(child<QSpinBox>(*dialog, "spbSubStreamKeyFrameInterval")->value(), 25);
    QCOMPARE(m_cameras.requests(1, "PUT", kEncoder).size(), 2);
    dialog->logout();
}

void TestRemoteConfigMedia::encoderKeepsUnlistedResolutions()
{
    // Camera 4: the main stream lists no resolution, and the sub stream's list lacks its current
    // 640 x 360.
    auto dialog = m_cameras.open(4, kEncoderPage);
    QVERIFY(dialog);
    // A resolution missing from the camera's own list is shown as an entry of its own after the listed ones.
    auto *main = child<QComboBox>(*dialog, "cbxMainStreamResolution");
    auto *sub = child<QComboBox>(*dialog, "cbxSubStreamResolution");
    // The main combo holds only the added entry for the current 1920 x 1080.
    QCOMPARE(main->count(), 1);
    QCOMPARE(main->currentText(), QStringLiteral("1920 x 1080"));
    // Two listed entries plus the added one for 640 x 360.
    QCOMPARE(sub->count(), 3);
    QCOMPARE(sub->currentText(), QStringLiteral("640 x 360"));
    child<QPushButton>(*dialog, "btnSaveVideoEncoder")->click();
    // Saved untouched, the unlisted resolutions go back unchanged.
    QCOMPARE(m_cameras.written(4, kEncoder, 0).word(304), 19201080u);
    QCOMPARE(m_cameras.written(4, kEncoder, 1).word(304), 6400360u);
    // The first listed resolution can be chosen and is written.
    sub->setCurrentIndex(0);
    child<QPushButton>(*dialog, "btnSaveVideoEncoder")->click();
    QCOMPARE(m_cameras.written(4, kEncoder, 1).word(304), 7040576u);
    dialog->logout();
}

void TestRemoteConfigMedia::encoderMainFailureSkipsSub()
{
    // Camera 2 refuses every write of the main stream's encoder record.
    auto dialog = m_cameras.open(2, kEncoderPage);
    QVERIFY(dialog);
    // The sub stream is changed, so a sub write would be worth making if it were attempted.
    child<QSpinBox>(*dialog, "spbSubStreamBitRate")->setValue(300);
    ModalAnswerer answerer;
    QString message;
    // Set before the click, because the click blocks in the message box until it is answered. The
    // box's text is captured into message.
    answerer.pressNext(QMessageBox::Ok, &message);
    child<QPushButton>(*dialog, "btnSaveVideoEncoder")->click();
    // The refusal is shown, not only logged: the user must not take the page for saved.
    QCOMPARE(message, QStringLiteral("设置主码流视频编码信息失败"));
    const QList<QJsonObject> writes = m_cameras.requests(2, "PUT", kEncoder);
    // Only one encoder PUT reached the camera, for stream 0 with status 500: the sub stream is not
    // tried after the main stream is refused.
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().value("stream").toInt(), 0);
    QCOMPARE(writes.first().value("status").toInt(), 500);
    dialog->logout();
}

void TestRemoteConfigMedia::audioCaptureKeepsTheRate()
{
    // Camera 1's capture record holds 44100, a rate with no entry of its own.
    auto dialog = m_cameras.open(1, kCapturePage);
    QVERIFY(dialog);
    auto *rate = child<QComboBox>(*dialog, "cbxAudioSampleRate");
    QCOMPARE(rate->currentText(), QStringLiteral("44100"));
    // While the rate is an unlisted one, the combo cannot be changed.
    QVERIFY(!rate->isEnabled());
    keepPicture(dialog.get(), "remoteconfig-audio-capture.png");
    // The only change before the save.
    child<QSpinBox>(*dialog, "spbAudioOutputVolume")->setValue(55);
    child<QPushButton>(*dialog, "btnSaveAudioAiaoConfig")->click();
    const Record body = m_cameras.written(1, kAudioCapture);
    // The fields lie 156 bytes apart from 0, each read 8 bytes past its seed offset. Rate, 16, 30
    // and input mode 2 are as read; only the volume at 476 is 55.
    QCOMPARE(body.word(8), 44100u);
    QCOMPARE(body.word(164), 16u);
    QCOMPARE(body.word(320), 30u);
    QCOMPARE(body.word(476), 55u);
    QCOMPARE(body.word(632), 2u);
    reload(*dialog, kCapturePage);
    // Three listed rates plus the entry added for 44100.
    QCOMPARE(rate->count(), 4);
    QCOMPARE(child<QSpinBox>(*dialog, "spbAudioOutputVolume")->value(), 55);

    // A rate of the list is written as its number; the next load drops the entry added for 44100.
    rate->setCurrentIndex(rate->findText("16000"));
    child<QPushButton>(*dialog, "btnSaveAudioAiaoConfig")->click();
    QCOMPARE(m_cameras.written(1, kAudioCapture).word(8), 16000u);
    reload(*dialog, kCapturePage);
    // 16000 is listed, so no entry is added and the count falls to 3.
    QCOMPARE(rate->count(), 3);
    QCOMPARE(rate->currentText(), QStringLiteral("16000"));
    dialog->logout();
}

void TestRemoteConfigMedia::audioCodecRoundTrip()
{
    // Seeds: the encoder is on with payload index 1, default off and 0. The decoder is on with
    // payload index 2, default on and 1.
    auto dialog = m_cameras.open(1, kCodecPage);
    QVERIFY(dialog);
    auto *decoderEnabled = child<QCheckBox>(*dialog, "ckbAudioDecoderEnabled");
    auto *decoderPayload = child<QComboBox>(*dialog, "cbxAudioDecoderPayload");
    QVERIFY(child<QCheckBox>(*dialog, "ckbAudioEncoderEnabled")->isChecked());
    QCOMPARE(child<QComboBox>(*dialog, "cbxAudioEncoderPayload")->currentIndex(), 1);
    // The decoder payload is hidden here, yet still holds the seeded index.
    QVERIFY(decoderPayload->isHidden());
    QCOMPARE(decoderPayload->currentIndex(), 2);
    keepPicture(dialog.get(), "remoteconfig-audio-codec.png");

    // Turning the decoder off disables its payload.
    decoderEnabled->setChecked(false);
    QVERIFY(!decoderPayload->isEnabled());
    // One button writes both records, the encoder's and the decoder's.
    child<QPushButton>(*dialog, "btnSaveAudioEncoderConfig")->click();
    const Record encoder = m_cameras.written(1, kAudioEncoder);
    QCOMPARE(encoder.word(8), 1u);
    QCOMPARE(encoder.word(24), 1u);
    const Record decoder = m_cameras.written(1, kAudioDecoder);
    // The decoder is off, but its payload still holds 2.
    QCOMPARE(decoder.word(8), 0u);
    QCOMPARE(decoder.word(24), 2u);

    // The restore applies each seed's default. Nothing is checked against the camera here.
    child<QPushButton>(*dialog, "btnRestoreDefaultAudioEncoderConfig")->click();
    QVERIFY(!child<QCheckBox>(*dialog, "ckbAudioEncoderEnabled")->isChecked());
    QVERIFY(!child<QComboBox>(*dialog, "cbxAudioEncoderPayload")->isEnabled());
    QCOMPARE(child<QComboBox>(*dialog, "cbxAudioEncoderPayload")->currentIndex(), 0);
    QVERIFY(decoderEnabled->isChecked());
    QCOMPARE(decoderPayload->currentIndex(), 1);
    dialog->logout();
}

void TestRemoteConfigMedia::maskDrawnAndSaved()
{
    using namespace overlay_events;
    // Camera 1 holds no masks yet, so drawing starts at slot 0.
    auto dialog = m_cameras.open(1, kMaskPage);
    QVERIFY(dialog);
    VideoShow *view = dialog->view(child<QWidget>(*dialog, "frameVideoMask"));
    auto *slot = child<QComboBox>(*dialog, "cbxVideoMaskChannel");
    QCOMPARE(slot->count(), 4);
    QVERIFY(!child<QCheckBox>(*dialog, "ckbVideoMaskEnable")->isChecked());
    QWidget *video = view->videoWidget();
    // Drawn from (200, 120) up to (120, 60), so the stored rectangle must be normalised with (120,
    // 60) as its top-left.
    press(video, QPoint(200, 120));
    move(video, QPoint(120, 60));
    release(video, QPoint(120, 60)); // drawn up and to the left
    press(video, QPoint(300, 150));
    move(video, QPoint(360, 200));
    release(video, QPoint(360, 200));
    QCOMPARE(view->videoMasks().size(), 2);
    const QRectF first = view->videoMasks().at(0)->maskInfo()->rect;
    const QRectF second = view->videoMasks().at(1)->maskInfo()->rect;
    QCOMPARE(first, QRectF(XvSDKInstance::widgetToPercent(video, view->videoSize, QPoint(120, 60)),
                           XvSDKInstance::widgetToPercent(video, view->videoSize, QPoint(200, 120))));
    // The slot combo follows the mask drawn last, slot 1, and its box shows it enabled.
    QCOMPARE(slot->currentIndex(), 1);
    QVERIFY(child<QCheckBox>(*dialog, "ckbVideoMaskEnable")->isChecked());
    QVERIFY(near(child<QDoubleSpinBox>(*dialog, "spbVideoMaskWidth")->value(), second.width()));
    keepPicture(dialog.get(), "remoteconfig-masks.png");
    // Choosing slot 0 shows the first mask's values.
    slot->setCurrentIndex(0);
    QVERIFY(near(child<QDoubleSpinBox>(*dialog, "spbVideoMaskPosX")->value(), first.x()));

    child<QPushButton>(*dialog, "btnSaveVideoMaskConfig")->click();
    const QList<QJsonObject> writes = m_cameras.requests(1, "PUT", kMasks);
    // Two PUTs: first 3184 zero bytes (four slots of 796) to clear, then the masks.
    QCOMPARE(writes.size(), 2);
    QCOMPARE(m_cameras.written(1, kMasks, -1, 0).bytes, QByteArray(3184, '\0'));
    const Record body = m_cameras.written(1, kMasks, -1, 1);
    const QRectF rects[] = {first, second};
    for (int k = 0; k < 2; ++k) {
        const int at = 796 * k;
        QCOMPARE(body.word(at + 8), 1u);
        // Drawn masks are written with colour 2.
        QCOMPARE(body.word(at + 24), 2u);
        QCOMPARE(body.number(at + 180), float(rects[k].x()));
        QCOMPARE(body.number(at + 336), float(rects[k].y()));
        QCOMPARE(body.number(at + 492), float(rects[k].width()));
        QCOMPARE(body.number(at + 648), float(rects[k].height()));
    }
    // The slots left alone go back as the camera held them: disabled, empty.
    for (int k = 2; k < 4; ++k) {
        const WrittenMask mask = writtenMask(body, k);
        QCOMPARE(mask.enabled, 0u);
        QCOMPARE(mask.color, 0u);
        QCOMPARE(mask.rect, QRectF());
    }

    // Clearing empties the preview and the slots; drawing starts again at mask 1.
    child<QPushButton>(*dialog, "btnCleanVideoMaskConfig")->click();
    QVERIFY(view->videoMasks().isEmpty());
    // Slot 0's stored rectangle is reset to an empty QRectF.
    QCOMPARE(slot->itemData(0).value<VIDEO_MASK_INFO>().rect, QRectF());
    QCOMPARE(m_cameras.requests(1, "PUT", kMasks).size(), 2);
    dialog->logout();
}

void TestRemoteConfigMedia::maskGesturesDrawOnlyWhatIsDrawn()
{
    using namespace overlay_events;
    // Camera 1 still holds the two masks the previous test saved.
    auto dialog = m_cameras.open(1, kMaskPage);
    QVERIFY(dialog);
    VideoShow *view = dialog->view(child<QWidget>(*dialog, "frameVideoMask"));
    QWidget *video = view->videoWidget();
    // Returns the pixel geometry of every mask on the picture, in order.
    const auto geometries = [view] {
        QList<QRect> list;
        for (const VideoMaskWidget *mask : view->videoMasks())
            list.append(mask->geometry());
        return list;
    };
    // Whatever an earlier test left on the camera is cleared from the page (not from the camera).
    child<QPushButton>(*dialog, "btnCleanVideoMaskConfig")->click();
    QVERIFY(view->videoMasks().isEmpty());
    // Real mouse events through the dialog's window, after each gesture the masks there are.
    windowDrag(video, QPoint(100, 60), QPoint(219, 139));
    windowDrag(video, QPoint(300, 150), QPoint(379, 219));
    QCOMPARE(geometries(), (QList<QRect>{QRect(100, 60, 120, 80), QRect(300, 150, 80, 70)}));
    VideoMaskWidget *first = view->videoMasks().at(0);
    VideoMaskWidget *second = view->videoMasks().at(1);
    // Grabbed inside the mask and moved by (20, 10).
    windowDrag(first, QPoint(60, 40), QPoint(80, 50)); // moved
    QCOMPARE(geometries(), (QList<QRect>{QRect(120, 70, 120, 80), QRect(300, 150, 80, 70)}));
    // Each handle is grabbed 2 pixels inside a corner of the mask's geometry at that moment. For
    // example, (127, 2) is near the top-right of a mask 130 wide. The corner opposite the handle
    // stays put.
    const struct {
        QPoint handle;
        QPoint offset;
        QRect expected;
    } corners[] = {{QPoint(2, 2), QPoint(-10, -10), QRect(110, 60, 130, 90)},
                   {QPoint(127, 2), QPoint(10, -10), QRect(110, 50, 140, 100)},
                   {QPoint(2, 97), QPoint(-10, 10), QRect(100, 50, 150, 110)},
                   {QPoint(147, 107), QPoint(20, 20), QRect(100, 50, 170, 130)}};
    for (const auto &corner : corners) {
        // Each drag starts from the geometry the previous one left.
        windowDrag(first, corner.handle, corner.handle + corner.offset);
        QCOMPARE(geometries(), (QList<QRect>{corner.expected, QRect(300, 150, 80, 70)}));
    }
    // Pulled out by its right edge, the release lands on the mask's new edge.
    windowDrag(second, QPoint(77, 30), QPoint(137, 30));
    QCOMPARE(geometries(), (QList<QRect>{QRect(100, 50, 170, 130), QRect(300, 150, 140, 70)}));
    // Drawn past the video's bottom-right corner, released outside it: it ends at the picture's corner.
    windowDrag(video, QPoint(video->width() - 100, video->height() - 60),
               QPoint(video->width() + 3, video->height() + 3));
    QCOMPARE(view->videoMasks().size(), 3);
    // The mask is clamped to the picture's corner, not the video widget's.
    QCOMPARE(view->videoMasks().at(2)->geometry().bottomRight(), view->pictureRect().bottomRight());
    keepPicture(dialog.get(), "remoteconfig-mask-gestures.png");

    child<QPushButton>(*dialog, "btnSaveVideoMaskConfig")->click();
    const Record body = m_cameras.written(1, kMasks);
    // Every drawn mask is written enabled, with colour 2 and its view rectangle narrowed to float.
    for (int k = 0; k < 3; ++k) {
        const WrittenMask mask = writtenMask(body, k);
        QCOMPARE(mask.enabled, 1u);
        QCOMPARE(mask.color, 2u);
        QCOMPARE(mask.rect, floats(view->videoMasks().at(k)->maskInfo()->rect));
    }
    // The third goes as far as the picture.
    const WrittenMask third = writtenMask(body, 2);
    // Clamped to the picture, the third reaches 100 percent in height, within 0.3.
    QVERIFY(qAbs(third.rect.y() + third.rect.height() - 100) < 0.3);
    // Only three were drawn, so slot 3 stays disabled.
    QCOMPARE(writtenMask(body, 3).enabled, 0u);
    dialog->logout();
}

void TestRemoteConfigMedia::maskPageShowsTheCameraMasks()
{
    using namespace overlay_events;
    // Camera 5 holds masks in slots 0 and 2.
    auto dialog = m_cameras.open(5, kMaskPage);
    QVERIFY(dialog);
    VideoShow *view = dialog->view(child<QWidget>(*dialog, "frameVideoMask"));
    auto *slot = child<QComboBox>(*dialog, "cbxVideoMaskChannel");
    // Shown on open: as slots 1 and 3, and as masks 1 and 3 on the picture.
    QCOMPARE(view->videoMasks().size(), 2);
    // The id is the slot number counted from one: slot 0 is mask 1 and slot 2 is mask 3.
    QCOMPARE(view->videoMasks().at(0)->id(), 1);
    QCOMPARE(view->videoMasks().at(1)->id(), 3);
    // Converts a percent rectangle to the pixel rectangle the view should give it.
    const auto pixels = [view](const QRectF &percent) {
        return QRect(XvSDKInstance::percentToWidget(view->videoWidget(), view->videoSize, percent.topLeft()),
                     XvSDKInstance::percentToWidget(view->videoWidget(), view->videoSize, percent.bottomRight()));
    };
    QCOMPARE(view->videoMasks().at(0)->geometry(), pixels(kCameraMasks[0]));
    QCOMPARE(view->videoMasks().at(1)->geometry(), pixels(kCameraMasks[1]));
    // Slot 0 is shown first, with Y at 20 from the camera's first mask.
    QCOMPARE(slot->currentIndex(), 0);
    QVERIFY(child<QCheckBox>(*dialog, "ckbVideoMaskEnable")->isChecked());
    QCOMPARE(child<QDoubleSpinBox>(*dialog, "spbVideoMaskPosY")->value(), 20.0);
    // Slot 2's stored data keeps colour 5 and the second rectangle.
    const VIDEO_MASK_INFO third = slot->itemData(2).value<VIDEO_MASK_INFO>();
    QCOMPARE(third.color, 5);
    QCOMPARE(third.rect, kCameraMasks[1]);
    // Slot 1 holds no mask.
    QVERIFY(!slot->itemData(1).value<VIDEO_MASK_INFO>().enable);
    keepPicture(dialog.get(), "remoteconfig-masks-camera.png");

    // A click on a mask changes nothing; saved untouched, the camera gets its two masks back.
    VideoMaskWidget *first = view->videoMasks().at(0);
    // Pressed and released at the mask's centre: a click.
    windowDrag(first, QPoint(first->width() / 2, first->height() / 2), QPoint(first->width() / 2, first->height() / 2));
    child<QPushButton>(*dialog, "btnSaveVideoMaskConfig")->click();
    const Record untouched = m_cameras.written(5, kMasks);
    QCOMPARE(writtenMask(untouched, 0).enabled, 1u);
    QCOMPARE(writtenMask(untouched, 0).color, 2u);
    // The rectangles compare exactly because every one of their values is exact in float.
    QCOMPARE(writtenMask(untouched, 0).rect, kCameraMasks[0]);
    QCOMPARE(writtenMask(untouched, 1).enabled, 0u);
    QCOMPARE(writtenMask(untouched, 2).enabled, 1u);
    QCOMPARE(writtenMask(untouched, 2).color, 5u);
    QCOMPARE(writtenMask(untouched, 2).rect, kCameraMasks[1]);
    QCOMPARE(writtenMask(untouched, 3).enabled, 0u);

    // One added takes the free slot 2: three masks at the camera, shown again on the next visit.
    windowDrag(view->videoWidget(), QPoint(50, 250), QPoint(120, 300));
    QCOMPARE(view->videoMasks().size(), 3);
    // The new mask takes the first free slot, 1, so its id is 2, and the combo moves to it.
    QCOMPARE(view->videoMasks().at(2)->id(), 2);
    QCOMPARE(slot->currentIndex(), 1);
    child<QPushButton>(*dialog, "btnSaveVideoMaskConfig")->click();
    const Record added = m_cameras.written(5, kMasks);
    QCOMPARE(writtenMask(added, 1).enabled, 1u);
    QCOMPARE(writtenMask(added, 1).rect, floats(view->videoMasks().at(2)->maskInfo()->rect));
    // Slot 2 still holds the camera's second mask.
    QCOMPARE(writtenMask(added, 2).rect, kCameraMasks[1]);
    // The reload reads the three masks back from the camera.
    reload(*dialog, kMaskPage);
    QCOMPARE(view->videoMasks().size(), 3);
    dialog->logout();
}

void TestRemoteConfigMedia::maskAfterASubStreamSizeChange()
{
    using namespace overlay_events;
    // Camera 6's sub stream changes size here, on the encoder page.
    auto dialog = m_cameras.open(6, kEncoderPage);
    QVERIFY(dialog);
    auto *sub = child<QComboBox>(*dialog, "cbxSubStreamResolution");
    // 704 x 576, the second entry of the list seeded for camera 6.
    sub->setCurrentIndex(sub->findData(7040576u));
    child<QPushButton>(*dialog, "btnSaveVideoEncoder")->click();
    QCOMPARE(m_cameras.written(6, kEncoder, 1).word(304), 7040576u);
    // Without a picture shown, the masks are placed on the new size's letter-box.
    child<QStackedWidget>(*dialog, "stackedWidget")->setCurrentIndex(kMaskPage);
    VideoShow *view = dialog->view(child<QWidget>(*dialog, "frameVideoMask"));
    // The mask view has taken the new size.
    QCOMPARE(view->videoSize, QSize(704, 576));
    QWidget *video = view->videoWidget();
    windowDrag(video, QPoint(200, 100), QPoint(299, 199));
    // The rectangle is converted with 704 x 576, so percent values follow the new letter-box.
    QCOMPARE(view->videoMasks().at(0)->maskInfo()->rect,
             QRectF(XvSDKInstance::widgetToPercent(video, QSize(704, 576), QPoint(200, 100)),
                    XvSDKInstance::widgetToPercent(video, QSize(704, 576), QPoint(299, 199))));
    dialog->logout();
}

void TestRemoteConfigMedia::overlaysStopAtThePicture()
{
    // A mask corner and the date/time label dragged into the black bars: the overlay stops at the picture's edge,
    // and the numbers on the page are those the camera receives.
    using namespace overlay_events;
    // Camera 1 again, on the mask page.
    auto dialog = m_cameras.open(1, kMaskPage);
    QVERIFY(dialog);
    VideoShow *view = dialog->view(child<QWidget>(*dialog, "frameVideoMask"));
    QWidget *video = view->videoWidget();
    // Cleared so the mask drawn next is slot 0.
    child<QPushButton>(*dialog, "btnCleanVideoMaskConfig")->click();
    const QRect picture = view->pictureRect();
    // The bars are needed for the drags below to reach past the picture.
    QVERIFY2(picture.left() > 20, "the view has bars beside the picture");
    windowDrag(video, picture.center(), picture.center() + QPoint(100, 80));
    VideoMaskWidget *mask = view->videoMasks().value(0);
    QVERIFY(mask);
    // A point 3 pixels inside the mask's bottom-right corner, on its resize handle.
    const QPoint corner(mask->width() - 3, mask->height() - 3);
    // Pulled by the whole video size, far beyond the picture.
    windowDrag(mask, corner, corner + QPoint(video->width(), video->height()));
    QCOMPARE(mask->geometry().bottomRight(), picture.bottomRight());
    child<QPushButton>(*dialog, "btnSaveVideoMaskConfig")->click();
    const WrittenMask written = writtenMask(m_cameras.written(1, kMasks), 0);
    const char *const boxes[] = {"spbVideoMaskPosX", "spbVideoMaskPosY", "spbVideoMaskWidth", "spbVideoMaskHeight"};
    const double values[] = {written.rect.x(), written.rect.y(), written.rect.width(), written.rect.height()};
    // Each box must show what was written, within near()'s tolerance.
    for (int k = 0; k < 4; ++k)
        QVERIFY2(near(child<QDoubleSpinBox>(*dialog, boxes[k])->value(), values[k]),
                 qPrintable(QStringLiteral("%1: %2 shown, %3 saved")
                                .arg(boxes[k])
                                .arg(child<QDoubleSpinBox>(*dialog, boxes[k])->value())
                                .arg(values[k])));
    keepPicture(dialog.get(), "remoteconfig-mask-at-the-edge.png");

    // GETs are counted before the switch, so the wait below can tell when the OSD page has read
    // its record.
    const int osdReads = m_cameras.requests(1, "GET", kOsd).size();
    child<QStackedWidget>(*dialog, "stackedWidget")->setCurrentIndex(kOsdPage);
    // Switching to the page makes it read the OSD record again.
    QTRY_VERIFY(m_cameras.requests(1, "GET", kOsd).size() > osdReads);
    // Lets the controls and overlays take the values just read.
    QCoreApplication::processEvents();
    VideoShow *osd = dialog->view(child<QWidget>(*dialog, "frameOSDSetting"));
    QPushButton *label = osd->dateTimeOverlay();
    QVERIFY(label && label->isVisible());
    const QRect osdPicture = osd->pictureRect();
    // Its left edge dropped in the bar right of the picture.
    drag(label, QPoint(4, 4), QPoint(4, 4) + QPoint(osdPicture.right() + 10 - label->x(), 0));
    // The label stops with its right edge on the picture's right edge.
    QCOMPARE(label->geometry().right(), osdPicture.right());
    child<QPushButton>(*dialog, "btnSaveVideoOSDConfig")->click();
    const Record body = m_cameras.written(1, kOsd);
    QVERIFY(near(child<QDoubleSpinBox>(*dialog, "dspbOSDDateTimePosX")->value(), body.number(4404 + 8)));
    QVERIFY(near(child<QDoubleSpinBox>(*dialog, "dspbOSDDateTimePosY")->value(), body.number(4560 + 8)));
    // Both positions written stay under 100 percent.
    QVERIFY(body.number(4404 + 8) < 100 && body.number(4560 + 8) < 100);
    dialog->logout();
}

void TestRemoteConfigMedia::maskSecondWriteFailureIsShown_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<bool>("restored"); // the camera took the masks it held back
    QTest::addColumn<QString>("told");
    // Camera 8 refuses only the second mask PUT, so the camera's masks can be written back.
    QTest::newRow("masks written back") << 8 << true << "摄像机保留保存前的隐私遮挡";
    // Camera 2 refuses every mask PUT from the second on, so the write-back fails too. It holds no
    // masks.
    QTest::newRow("written back refused too") << 2 << false << "摄像机上现在没有隐私遮挡";
}

void TestRemoteConfigMedia::maskSecondWriteFailureIsShown()
{
    using namespace overlay_events;
    QFETCH(int, camera);
    QFETCH(bool, restored);
    QFETCH(QString, told);

    auto dialog = m_cameras.open(camera, kMaskPage);
    QVERIFY(dialog);
    VideoShow *view = dialog->view(child<QWidget>(*dialog, "frameVideoMask"));
    // 2 on camera 8, 0 on camera 2.
    const int held = view->videoMasks().size();
    QCOMPARE(held, restored ? 2 : 0);
    windowDrag(view->videoWidget(), QPoint(50, 250), QPoint(120, 300));
    QCOMPARE(view->videoMasks().size(), held + 1);

    ModalAnswerer answerer;
    QString message;
    // Keeps the box's text and picture, then presses Ok so the save can finish.
    answerer.answerNext<QMessageBox>([&message](QMessageBox *box) {
        message = box->text();
        const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
        box->grab().save(QDir(folder).filePath("remoteconfig-mask-refused.png"));
        box->button(QMessageBox::Ok)->click();
    });
    child<QPushButton>(*dialog, "btnSaveVideoMaskConfig")->click();
    const QList<QJsonObject> writes = m_cameras.requests(camera, "PUT", kMasks);
    // Cleared, the new masks refused, then the camera's own masks written back.
    QCOMPARE(writes.size(), 3);
    QCOMPARE(writes.at(0).value("status").toInt(), 200);
    QCOMPARE(writes.at(1).value("status").toInt(), 500);
    QCOMPARE(writes.at(2).value("status").toInt(), restored ? 200 : 500);
    QVERIFY2(message.contains(told), qPrintable(message));
    // The page keeps the user's masks for another save.
    QCOMPARE(view->videoMasks().size(), held + 1);
    if (restored) {
        // The third write, index 2: the camera's two masks in slots 0 and 2.
        const Record back = m_cameras.written(camera, kMasks, -1, 2);
        QCOMPARE(writtenMask(back, 0).enabled, 1u);
        QCOMPARE(writtenMask(back, 0).color, 2u);
        QCOMPARE(writtenMask(back, 0).rect, kCameraMasks[0]);
        QCOMPARE(writtenMask(back, 1).enabled, 0u);
        QCOMPARE(writtenMask(back, 2).enabled, 1u);
        QCOMPARE(writtenMask(back, 2).rect, kCameraMasks[1]);
        QCOMPARE(writtenMask(back, 3).enabled, 0u);
    }
    // What the camera holds now, read again.
    reload(*dialog, kMaskPage);
    QCOMPARE(view->videoMasks().size(), restored ? 2 : 0);
    dialog->logout();
}

void TestRemoteConfigMedia::maskRestoreKeepsAnotherClientsMasks()
{
    using namespace overlay_events;
    // Camera 9 refuses only its third mask PUT.
    auto dialog = m_cameras.open(9, kMaskPage);
    QVERIFY(dialog);
    VideoShow *view = dialog->view(child<QWidget>(*dialog, "frameVideoMask"));
    QCOMPARE(view->videoMasks().size(), 2);

    // Another client adds a mask in slot 2 while the page shows the camera's two.
    LoginHandle *other = NETSDK_Login(CamsimProcess::loopbackAddress(9).toLatin1().constData(), kHttpPort, 1680,
                                      "admin", kPassword.toUtf8().constData(), nullptr);
    QVERIFY(other);
    StreamSelector selector{0, 1};
    // The whole mask record is read first, so the write below changes only slot 1.
    auto held = std::make_unique<VideoMaskConfig>();
    QCOMPARE(NETSDK_GetParam(other, &selector, PARAM_VIDEO_MASK, held.get(), int(sizeof(VideoMaskConfig))), 0);
    // Slot 1 is the free one between the camera's two masks.
    MaskUnit &added = held->masks[1];
    added.enabled.current = 1;
    added.color.item.current = 3;
    // The record holds floats by their bit patterns, so each value is stored through floatWord.
    added.x.item.current = int32_t(floatWord(float(kOtherClientMask.x())));
    added.y.item.current = int32_t(floatWord(float(kOtherClientMask.y())));
    added.width.item.current = int32_t(floatWord(float(kOtherClientMask.width())));
    added.height.item.current = int32_t(floatWord(float(kOtherClientMask.height())));
    // This is camera 9's first mask PUT, so the fault on the third lands on the page's masks.
    QCOMPARE(NETSDK_SetParam(other, &selector, PARAM_VIDEO_MASK, held.get(), int(sizeof(VideoMaskConfig))), 0);
    NETSDK_Logout(other);

    // The user draws one more and saves; the camera refuses the new masks.
    windowDrag(view->videoWidget(), QPoint(50, 250), QPoint(120, 300));
    ModalAnswerer answerer;
    QString message;
    answerer.answerNext<QMessageBox>([&message](QMessageBox *box) {
        message = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    child<QPushButton>(*dialog, "btnSaveVideoMaskConfig")->click();
    const QList<QJsonObject> writes = m_cameras.requests(9, "PUT", kMasks);
    // The other client's write, the page's clearing, its refused masks, and the restore.
    QCOMPARE(writes.size(), 4);
    QCOMPARE(writes.at(2).value("status").toInt(), 500);
    QCOMPARE(writes.at(3).value("status").toInt(), 200);
    QVERIFY2(message.contains("摄像机保留保存前的隐私遮挡"), qPrintable(message));
    // What the camera held right before the save: its two masks and the other client's.
    const Record back = m_cameras.written(9, kMasks, -1, 3);
    QCOMPARE(writtenMask(back, 0).rect, kCameraMasks[0]);
    QCOMPARE(writtenMask(back, 1).enabled, 1u);
    QCOMPARE(writtenMask(back, 1).color, 3u);
    QCOMPARE(writtenMask(back, 1).rect, kOtherClientMask);
    QCOMPARE(writtenMask(back, 2).rect, kCameraMasks[1]);
    QCOMPARE(writtenMask(back, 3).enabled, 0u);
    reload(*dialog, kMaskPage);
    // The reload shows all three masks now on the camera.
    QCOMPARE(view->videoMasks().size(), 3);
    dialog->logout();
}

void TestRemoteConfigMedia::saveNeedsALoad_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("save");
    QTest::addColumn<int>("property");
    // Each row pairs a page with the record that camera 3 cannot read for it.
    QTest::newRow("OSD") << kOsdPage << "btnSaveVideoOSDConfig" << kOsd;
    QTest::newRow("encoder, sub stream unread") << kEncoderPage << "btnSaveVideoEncoder" << kEncoder;
    QTest::newRow("audio capture") << kCapturePage << "btnSaveAudioAiaoConfig" << kAudioCapture;
    QTest::newRow("audio codec, decoder unread") << kCodecPage << "btnSaveAudioEncoderConfig" << kAudioEncoder;
}

void TestRemoteConfigMedia::saveNeedsALoad()
{
    QFETCH(int, page);
    QFETCH(QString, save);
    QFETCH(int, property);
    // Camera 3, whose reads fail for each of these pages.
    auto dialog = m_cameras.open(3, page);
    QVERIFY(dialog);
    auto *button = dialog->findChild<QPushButton *>(save);
    QVERIFY(button);
    // A page that was not fully read cannot be saved from its button.
    QVERIFY(!button->isEnabled());
    // Even when called directly, the slot writes nothing.
    QVERIFY(QMetaObject::invokeMethod(dialog.get(), qPrintable("on_" + save + "_clicked")));
    // Neither path sent a PUT for the property.
    QCOMPARE(m_cameras.requests(3, "PUT", property).size(), 0);
    dialog->logout();
}

// QTEST_MAIN creates the application and runs the slots in declaration order.
QTEST_MAIN(TestRemoteConfigMedia)
#include "tst_remoteconfig_media.moc"
