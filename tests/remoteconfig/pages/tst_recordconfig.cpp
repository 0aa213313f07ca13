// The recording configuration page against camsim on loopback (JSON commands 50, 52 to 54): what it shows, the
// command 53 body byte for byte, values without an entry written back, keys the camera leaves out saved as false or
// 0, restored defaults, a save blocked by a failed load (and told), replies the page cannot read (also one without
// any of its keys) told and never saved back, large replies cut, and a refused save reported; the storage usage table
// offscreen; the page the dialog makes for its tree item.
#include "RemoteConfigDialog.h"
#include "camsim_process.h"
#include "combo_texts.h"
#include "modal_answerer.h"
#include "page_fixture.h"
#include "pages/DeviceSizeTable.h"
#include "pages/RecordConfigWidget.h"
#include "session/XvSDKInstance.h"
#include "settings_home.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTest>
#include <QTreeWidget>

namespace {

// Every identity, login and dialog in these tests uses this one HTTP port on loopback.
const int kHttpPort = 18302;

const QJsonObject kStorage{{"total", 30000}, {"free", 10000}};
// Reply to command 52. max_record_time 20 is among the offered durations 5 to 30, so the box can
// select it. video_stream 1 selects the second stream entry. The saved body never carries
// max_record_time_enum.
const QJsonObject kCurrent{
    {"allow_overwrite", false}, {"max_record_time", 20}, {"max_record_time_enum", QJsonArray{5, 10, 20, 30}},
    {"video_stream", 1},        {"media_format", 0},     {"with_audio", true}};
// Reply to command 54. It differs from kCurrent in every key but media_format, so a restore shows
// up in the saved body.
const QJsonObject kDefaults{{"allow_overwrite", true},
                            {"max_record_time", 10},
                            {"video_stream", 0},
                            {"media_format", 0},
                            {"with_audio", false}};

// Returns a copy of the object with the changes applied, where a null value removes its key; for
// example, with(kCurrent, {{"max_record_time_enum", QJsonValue()}}) is kCurrent without its
// offered durations. The object is taken by value, so the caller's object stays as it was.
QJsonObject with(QJsonObject object, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull())
            object.remove(it.key());
        else
            object.insert(it.key(), it.value());
    }
    return object;
}

// current, defaults: objects, or texts sent as they stand.
QJsonObject camera(const QJsonValue &current, const QJsonValue &defaults, int faultedCommand = -1,
                   const QJsonValue &storage = kStorage)
{
    // Builds a single camera identity "R8" whose product-test replies map commands 50, 52 and 54
    // to storage, current and defaults. A faultedCommand of -1 adds no fault; any other value
    // makes camsim fail that command. A string value is sent as raw text, which lets a row send a
    // JSON list or broken JSON.
    const QJsonObject identity =
        pagetest::identity("R8", 1, {{"http", kHttpPort}}, QJsonArray(),
                           {{"productTest", QJsonObject{{"50", storage}, {"52", current}, {"54", defaults}}}},
                           faultedCommand >= 0 ? QJsonArray{pagetest::commandFault(faultedCommand)} : QJsonArray());
    return QJsonObject{{"identities", QJsonArray{identity}}};
}

// camsim, a logged-in session in a shared pointer as the dialog holds it, and the page over it, loaded.
class Fixture
{
public:
    // Starts with the session kept, the case every test but "session gone" needs.
    bool start(const QJsonObject &scenario, QString *error) { return start(scenario, false, error); }
    // Starts camsim, logs in, hands the handle and selector to the shared session and only then
    // builds the page, which takes the session at construction. It returns false with *error set
    // at the first step that fails.
    bool start(const QJsonObject &scenario, bool dropSession, QString *error)
    {
        if (!camsim.start(scenario, error))
            return false;
        handle = pagetest::logIn(kHttpPort, "admin", "admin", error);
        if (!handle)
            return false;
        session->setSession(handle, &selector);
        page.reset(new RecordConfigWidget(session));
        table = page->findChild<DeviceSizeTable *>("tableWidget");
        // Clears the session, logs out and drops the fixture's reference, then lets events run.
        // The page's queued load therefore finds no session, and the test can check that no
        // command reached the camera.
        if (dropSession) {
            // The dialog closes before the page's queued load runs.
            session->setSession(nullptr, nullptr);
            NETSDK_Logout(handle);
            handle = nullptr;
            session.reset();
            QCoreApplication::processEvents();
            return true;
        }
        // Waits up to 10 s for the camera to log command 54, which loadShowsTheCamera shows is the
        // last read of a load (50, 52, 54). Tests may check the page only after this.
        if (!QTest::qWaitFor([this] { return commands(54).size() == 1; }, 10000)) {
            *error = QStringLiteral("the page did not load");
            return false;
        }
        return true;
    }

    // The page goes first, then the session forgets the handle, and only then is the handle logged
    // out. session is null after a dropped start, and handle is null when the start failed before
    // login or dropped the session.
    ~Fixture()
    {
        page.reset();
        if (session)
            session->setSession(nullptr, nullptr);
        if (handle)
            NETSDK_Logout(handle);
    }

    // The requests camsim logged for identity R8 with the given command number. The tests read
    // their bodyHex and status.
    QList<QJsonObject> commands(int command) { return pagetest::commands(camsim, "R8", command); }
    // The status note's text only when the label is visible within the page. The page itself is
    // never shown here, so a hidden label counts as no note and reads as an empty string.
    QString status() const
    {
        auto *label = child<QLabel>("statusLabel");
        return label->isVisibleTo(page.data()) ? label->text() : QString();
    }

    template <class W> W *child(const char *name) const { return page->findChild<W *>(name); }
    // The tests read command 53 right after this returns, so they rely on the page sending its
    // save within the click.
    void click(const char *button) { child<QPushButton>(button)->click(); }

    // Declared first, so camsim is destroyed last, after the destructor body has logged out.
    CamsimProcess camsim;
    LoginHandle *handle = nullptr;
    // Passed by address to setSession, so it must live as long as the session uses it.
    StreamSelector selector{0, 1};
    // Held in a shared pointer as the dialog holds it. A dropped start resets it, so it may be
    // null.
    QSharedPointer<XvSDKInstance> session{new XvSDKInstance};
    QScopedPointer<RecordConfigWidget> page;
    // Owned by the page; it is not valid once page is reset.
    DeviceSizeTable *table = nullptr;
};

// The first four columns hold item texts: name, used, free and total. Column 4 holds a progress
// bar widget, so it has no item text.
QStringList rowTexts(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int column = 0; column < 4; ++column)
        texts.append(table->item(row, column)->text());
    return texts;
}

// The usage bar in column 4, or null when that cell holds no QProgressBar.
QProgressBar *bar(const QTableWidget *table, int row)
{
    return qobject_cast<QProgressBar *>(table->cellWidget(row, 4));
}

} // namespace

class TestRecordConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadShowsTheCamera();
    void saveSends_data();
    void saveSends();
    void failedLoadBlocksSave_data();
    void failedLoadBlocksSave();
    void unreadableReplies_data();
    void unreadableReplies();
    void largeReplies();
    void refusedSaveIsReported_data();
    void refusedSaveIsReported();
    void treeItemMakesThePage();
    void sizeTableForm();
    void addPathRows_data();
    void addPathRows();
    void bands_data();
    void bands();
    void checkSizeRows_data();
    void checkSizeRows();
    void colourChangesKeepRows();

private:
    // Settings are pointed at this temporary folder in initTestCase, so no test reads or writes
    // the user's own settings.
    QTemporaryDir m_home;
};

void TestRecordConfig::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
}

void TestRecordConfig::loadShowsTheCamera()
{
    Fixture f;
    START(f, camera(kCurrent, kDefaults));
    QCOMPARE(f.table->rowCount(), 1);
    QCOMPARE(rowTexts(f.table, 0), QStringList({"/media/sdcard", "19.5G", "9.8G", "29.3G"}));
    QCOMPARE(bar(f.table, 0)->value(), 66);
    // allow_overwrite false is shown as "stop recording", not "delete old files".
    QVERIFY(f.child<QRadioButton>("stopRecordRadioButton")->isChecked());
    QVERIFY(!f.child<QRadioButton>("deleteOldFileRadioButton")->isChecked());
    auto *duration = f.child<QComboBox>("singleFileDurationMinutesComboBox");
    QCOMPARE(comboTexts(duration), QStringList({"5", "10", "20", "30"}));
    QCOMPARE(duration->currentText(), QStringLiteral("20"));
    QCOMPARE(f.child<QComboBox>("streamTypeComboBox")->currentIndex(), 1);
    QCOMPARE(f.child<QComboBox>("mediaFormatComboBox")->currentIndex(), 0);
    QVERIFY(f.child<QCheckBox>("recordAudioCheckBox")->isChecked());
    // After a complete load, save is allowed.
    QVERIFY(f.child<QPushButton>("savePushButton")->isEnabled());
    // Read once, in this order; nothing written.
    QList<int> order;
    // Each POST in camsim's event list is one command request. Exactly 50, 52 and 54, once each,
    // means no command 53 was written by loading.
    for (const QJsonObject &e : f.camsim.eventList())
        if (e.value("method") == "POST")
            order.append(e.value("command").toInt());
    QCOMPARE(order, QList<int>({50, 52, 54}));
    // A screenshot is taken only when the grab-folder environment variable is set. Only the saving
    // of the image is checked.
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
    if (!folder.isEmpty()) {
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.data()));
        QVERIFY(f.page->grab().save(folder + QStringLiteral("/recordconfigwidget.png")));
    }
}

// Each body is compact JSON with keys in alphabetical order and never max_record_time_enum. The
// generated rows build their bodies with QJsonDocument, which orders keys the same way.
void TestRecordConfig::saveSends_data()
{
    QTest::addColumn<QJsonObject>("current");
    QTest::addColumn<QJsonObject>("defaults");
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("as read") << kCurrent << kDefaults << false
                             << QByteArray(R"({"allow_overwrite":false,"max_record_time":20,"media_format":0,)"
                                           R"("video_stream":1,"with_audio":true})");
    // 25 is not among the offered durations, and stream 3 and format 2 have no list entry either;
    // all are written back unchanged.
    QTest::newRow("values without an entry written back")
        << with(kCurrent, {{"max_record_time", 25}, {"video_stream", 3}, {"media_format", 2}}) << kDefaults << false
        << QByteArray(R"({"allow_overwrite":false,"max_record_time":25,"media_format":2,"video_stream":3,)"
                      R"("with_audio":true})");
    // Without an offered list, the read duration of 20 is still saved.
    QTest::newRow("no offered durations")
        << with(kCurrent, {{"max_record_time_enum", QJsonValue()}}) << kDefaults << false
        << QByteArray(R"({"allow_overwrite":false,"max_record_time":20,)"
                      R"("media_format":0,"video_stream":1,"with_audio":true})");
    // The reset copies kDefaults into the form, and save writes them.
    QTest::newRow("defaults: delete old files")
        << kCurrent << kDefaults << true
        << QByteArray(R"({"allow_overwrite":true,"max_record_time":10,"media_format":0,"video_stream":0,)"
                      R"("with_audio":false})");
    // A key the camera leaves out reads as false or 0 and is saved so (a duration of 0 gets an entry of its own).
    const QJsonObject read = with(kCurrent, {{"max_record_time_enum", QJsonValue()}});
    // The value the page is expected to assume for each key when the reply leaves it out.
    const QJsonObject missing{{"allow_overwrite", false},
                              {"max_record_time", 0},
                              {"video_stream", 0},
                              {"media_format", 0},
                              {"with_audio", false}};
    // One row per key: that key is removed from the reply, and the body is read with the key set
    // to false or 0. For example, the row "with_audio missing" expects "with_audio":false.
    for (auto it = missing.begin(); it != missing.end(); ++it)
        QTest::addRow("%s missing", qPrintable(it.key()))
            << with(kCurrent, {{it.key(), QJsonValue()}}) << kDefaults << false
            << QJsonDocument(with(read, {{it.key(), it.value()}})).toJson(QJsonDocument::Compact);
    // A reply with only the duration saves the other four keys as false or 0.
    QTest::newRow("only the duration")
        << QJsonObject{{"max_record_time", 30}} << kDefaults << false
        << QJsonDocument(with(missing, {{"max_record_time", 30}})).toJson(QJsonDocument::Compact);
    // A restore with sparse defaults sets the keys the defaults lack to false or 0, rather than
    // keeping the values read.
    QTest::newRow("sparse defaults restored")
        << kCurrent << QJsonObject{{"max_record_time", 30}, {"with_audio", true}} << true
        << QJsonDocument(with(missing, {{"max_record_time", 30}, {"with_audio", true}})).toJson(QJsonDocument::Compact);
    // A default duration of 45 is not among the offered ones and is still restored.
    // allow_overwrite false selects "stop recording" again.
    QTest::newRow("defaults: stop recording")
        << with(kCurrent, {{"allow_overwrite", true}})
        << with(kDefaults, {{"allow_overwrite", false}, {"max_record_time", 45}, {"media_format", 1}}) << true
        << QByteArray(R"({"allow_overwrite":false,"max_record_time":45,"media_format":1,"video_stream":0,)"
                      R"("with_audio":false})");
}

void TestRecordConfig::saveSends()
{
    QFETCH(QJsonObject, current);
    QFETCH(QJsonObject, defaults);
    QFETCH(bool, restore);
    QFETCH(QByteArray, body);
    Fixture f;
    START(f, camera(current, defaults));
    if (restore) {
        f.click("resetPushButton");
        // The reset changes only the form; nothing is written until save.
        QCOMPARE(f.commands(53).size(), 0); // nothing written until saved
    }
    f.click("savePushButton");
    const QList<QJsonObject> sent = f.commands(53);
    QCOMPARE(sent.size(), 1);
    // Decodes the logged body from hex so it can be compared byte for byte.
    QCOMPARE(QByteArray::fromHex(sent.first().value("bodyHex").toString().toLatin1()), body);
    // camsim accepted the save.
    QCOMPARE(sent.first().value("status").toInt(), 200);
}

void TestRecordConfig::failedLoadBlocksSave_data()
{
    QTest::addColumn<int>("faulted"); // -1: the session is gone before the page loads
    QTest::addColumn<int>("storageRows");
    QTest::addColumn<bool>("saveEnabled");
    QTest::addColumn<QString>("told");
    // A fault on 52 still shows the storage row but blocks save. A fault on 50 leaves the table
    // empty with save allowed. A fault on 54 only makes the reset do nothing. "session gone" tells
    // nothing and sends nothing.
    QTest::newRow("configuration unreadable") << 52 << 1 << false << "读取录像配置失败，不能保存";
    QTest::newRow("storage unreadable") << 50 << 0 << true << "读取存储信息失败";
    QTest::newRow("defaults unreadable") << 54 << 1 << true << "读取默认参数失败";
    QTest::newRow("session gone") << -1 << 0 << false << "";
}

void TestRecordConfig::failedLoadBlocksSave()
{
    QFETCH(int, faulted);
    QFETCH(int, storageRows);
    QFETCH(bool, saveEnabled);
    QFETCH(QString, told);
    Fixture f;
    // A negative fault number starts with the session dropped before the page loads.
    START(f, camera(kCurrent, kDefaults, faulted), faulted < 0);
    QCOMPARE(f.table->rowCount(), storageRows);
    QCOMPARE(f.status(), told);
    QCOMPARE(f.child<QPushButton>("savePushButton")->isEnabled(), saveEnabled);
    auto *audio = f.child<QCheckBox>("recordAudioCheckBox");
    const bool audioBefore = audio->isChecked();
    f.click("resetPushButton");
    // When the defaults were read, the reset applies kDefaults' with_audio false. This happens
    // even when save is blocked. With defaults unread or no session, the box keeps its state.
    QCOMPARE(audio->isChecked(), faulted == 54 || faulted < 0 ? audioBefore : false);
    // Calls the save slot directly, past the disabled button, so the page itself must refuse to
    // write.
    QMetaObject::invokeMethod(f.page.data(), "save");
    QCOMPARE(f.commands(53).size(), saveEnabled ? 1 : 0);
    // With no session, not even storage is read.
    if (faulted < 0)
        QCOMPARE(f.commands(50).size(), 0);
}

void TestRecordConfig::unreadableReplies_data()
{
    QTest::addColumn<QJsonValue>("current");  // the reply of command 52
    QTest::addColumn<QJsonValue>("defaults"); // of command 54
    QTest::addColumn<QJsonValue>("storage");  // of command 50
    QTest::addColumn<QString>("told");        // part of the page's note
    QTest::addColumn<bool>("saveEnabled");

    const QString unreadable = QStringLiteral("录像配置无法读取，不能保存：");
    // Rows in which only the command 52 reply is unreadable: the note is the fixed prefix plus the
    // reason, and save is blocked.
    const auto row = [&](const char *name, const QJsonValue &current, const QString &why) {
        QTest::newRow(name) << current << QJsonValue(kDefaults) << QJsonValue(kStorage) << unreadable + why << false;
    };
    // Sent as raw text, so the reply is valid JSON but a list.
    row("a list", "[1,2,3]", "回复不是JSON对象");
    // A reply that says nothing of the page: saving the form's values would overwrite the camera's settings.
    row("an empty object", QJsonObject(), "回复中没有本页的任何参数");
    row("only other keys", QJsonObject{{"record_path", "/media/sdcard"}}, "回复中没有本页的任何参数");
    row("duration as text", with(kCurrent, {{"max_record_time", "abc"}}), "“max_record_time”不是非负整数");
    row("stream as a list", with(kCurrent, {{"video_stream", QJsonArray{1}}}), "“video_stream”不是非负整数");
    // Given as raw text so the reply carries the literal 1e300, a number that is not a
    // non-negative integer the page can take.
    row("stream of 1e300",
        R"({"allow_overwrite":false,"max_record_time":20,"video_stream":1e300,"media_format":0,)"
        R"("with_audio":true})",
        "“video_stream”不是非负整数");
    row("fractional format", with(kCurrent, {{"media_format", 0.5}}), "“media_format”不是非负整数");
    row("negative duration", with(kCurrent, {{"max_record_time", -5}}), "“max_record_time”不是非负整数");
    row("audio as text", with(kCurrent, {{"with_audio", "yes"}}), "“with_audio”不是true或false");
    row("overwrite as a number", with(kCurrent, {{"allow_overwrite", 1}}), "“allow_overwrite”不是true或false");
    row("offered durations not a list", with(kCurrent, {{"max_record_time_enum", "5,10"}}),
        "“max_record_time_enum”不是列表");
    // Broken JSON gets the same note as a faulted command 52, not the prefixed reason.
    QTest::newRow("not JSON") << QJsonValue("{\"allow_overwrite\":") << QJsonValue(kDefaults) << QJsonValue(kStorage)
                              << "读取录像配置失败，不能保存" << false;
    // Entries that are not usable durations are left out of the box. The note counts them (3
    // here), and save stays allowed.
    QTest::newRow("offered durations that are none skipped")
        << QJsonValue(with(kCurrent, {{"max_record_time_enum", QJsonArray{5, "x", QJsonObject(), 20, "30", 2.5}}}))
        << QJsonValue(kDefaults) << QJsonValue(kStorage) << "录像时长中有3个未显示" << true;
    // Unreadable defaults block only the reset; save stays allowed.
    QTest::newRow("defaults unreadable") << QJsonValue(kCurrent) << QJsonValue(with(kDefaults, {{"with_audio", "no"}}))
                                         << QJsonValue(kStorage) << "默认参数无法读取：“with_audio”不是true或false"
                                         << true;
    // A total given as text leaves the table empty; save stays allowed.
    QTest::newRow("storage unreadable") << QJsonValue(kCurrent) << QJsonValue(kDefaults)
                                        << QJsonValue(QJsonObject{{"total", "30000"}, {"free", 1}})
                                        << "存储信息无法读取：“total”不是非负整数" << true;
}

void TestRecordConfig::unreadableReplies()
{
    QFETCH(QJsonValue, current);
    QFETCH(QJsonValue, defaults);
    QFETCH(QJsonValue, storage);
    QFETCH(QString, told);
    QFETCH(bool, saveEnabled);
    Fixture f;
    START(f, camera(current, defaults, -1, storage));
    // On failure, the message prints the whole note.
    QVERIFY2(f.status().contains(told), qPrintable(f.status()));
    QCOMPARE(f.child<QPushButton>("savePushButton")->isEnabled(), saveEnabled);
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
    if (!folder.isEmpty() && QByteArray(QTest::currentDataTag()) == "stream of 1e300") {
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.data()));
        QVERIFY(f.page->grab().save(folder + QStringLiteral("/recordconfig-unreadable.png")));
    }
    // A storage row is expected only when the command 50 reply was the readable kStorage.
    QCOMPARE(f.table->rowCount(), storage == QJsonValue(kStorage) ? 1 : 0);
    // Only the "defaults unreadable" row differs from kDefaults.
    if (defaults != QJsonValue(kDefaults)) {
        // "默认参数" with defaults the page could not read changes nothing.
        const bool audio = f.child<QCheckBox>("recordAudioCheckBox")->isChecked();
        f.click("resetPushButton");
        QCOMPARE(f.child<QCheckBox>("recordAudioCheckBox")->isChecked(), audio);
    }
    // An unchanged save writes only what the camera holds, or nothing at all.
    QMetaObject::invokeMethod(f.page.data(), "save");
    const QList<QJsonObject> sent = f.commands(53);
    QCOMPARE(sent.size(), saveEnabled ? 1 : 0);
    if (saveEnabled) {
        const QJsonObject written =
            QJsonDocument::fromJson(QByteArray::fromHex(sent.first().value("bodyHex").toString().toLatin1())).object();
        // Where save is allowed, the body equals the reply as read minus the offered durations.
        // Leftover entries are not written back.
        QCOMPARE(written, with(current.toObject(), {{"max_record_time_enum", QJsonValue()}}));
    }
}

void TestRecordConfig::largeReplies()
{
    // 116,502 offered durations: the box offers a bounded list (the camera's own duration among it) and tells the
    // rest; the page reads it within a bound.
    QJsonArray offered;
    // Builds 116,502 offered durations, 1 to 116502.
    for (int minutes = 1; minutes <= 116502; ++minutes)
        offered.append(minutes);
    // 116000 lies far past the first entries the box lists.
    const QJsonObject current = with(kCurrent, {{"max_record_time", 116000}, {"max_record_time_enum", offered}});
    Fixture f;
    QElapsedTimer timer;
    timer.start();
    START(f, camera(current, kDefaults));
    // The whole start, load included, must finish in under 20 s.
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    auto *duration = f.child<QComboBox>("singleFileDurationMinutesComboBox");
    // The note tells 116402 hidden entries, so 116502 - 116402 = 100 are listed. The box holds
    // 101, so one entry beyond those 100 is the camera's own 116000.
    QCOMPARE(duration->count(), 101);
    QCOMPARE(duration->currentText(), QStringLiteral("116000"));
    QVERIFY2(f.status().contains(QStringLiteral("录像时长中有116402个未显示")), qPrintable(f.status()));
    f.click("savePushButton");
    // value(0) yields an empty object if nothing was sent, so this comparison fails instead of
    // crashing.
    QCOMPARE(
        QJsonDocument::fromJson(QByteArray::fromHex(f.commands(53).value(0).value("bodyHex").toString().toLatin1()))
            .object()
            .value("max_record_time"),
        QJsonValue(116000));
}

void TestRecordConfig::refusedSaveIsReported_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("accepted") << false;
    QTest::newRow("refused") << true;
}

void TestRecordConfig::refusedSaveIsReported()
{
    QFETCH(bool, refused);
    Fixture f;
    // A fault on command 53 makes camsim refuse the save.
    START(f, camera(kCurrent, kDefaults, refused ? 53 : -1));
    ModalAnswerer answerer;
    QStringList shown;
    // Every message box that opens is recorded and closed with Ok, so the modal box does not block
    // the click.
    answerer.answerEach<QMessageBox>([&shown](QMessageBox *box) {
        shown.append(box->text());
        box->button(QMessageBox::Ok)->click();
    });
    f.click("savePushButton");
    answerer.stop();
    QCOMPARE(shown, refused ? QStringList{QStringLiteral("录像配置保存失败！")} : QStringList());
    // The request is sent once whether or not it is refused.
    QCOMPARE(f.commands(53).size(), 1);
    const QJsonObject written =
        QJsonDocument::fromJson(QByteArray::fromHex(f.commands(53).first().value("bodyHex").toString().toLatin1()))
            .object();
    // After a refusal the session keeps the configuration as read, offered durations included.
    // After success it holds exactly what was written.
    QCOMPARE(f.session->recordConfig().object(), refused ? kCurrent : written);
}

void TestRecordConfig::treeItemMakesThePage()
{
    CamsimProcess camsim;
    QString error;
    QVERIFY2(camsim.start(camera(kCurrent, kDefaults), &error), qPrintable(error));
    // Logs in through the dialog itself rather than through Fixture.
    RemoteConfigDialog dialog(CamsimProcess::loopbackAddress(1));
    QVERIFY(dialog.login(QStringLiteral("admin"), QStringLiteral("admin"), kHttpPort, 1680));
    auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");
    const QList<QTreeWidgetItem *> items =
        tree->findItems(QStringLiteral("基本配置"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(items.size(), 1);
    // Calls the tree's click slot directly, as a click on the item would.
    dialog.on_treeWidget_itemClicked(items.first(), 0);
    auto *page =
        qobject_cast<RecordConfigWidget *>(dialog.findChild<QStackedWidget *>("stackedWidget")->currentWidget());
    QVERIFY(page);
    // The page loads through a queued call, so both checks poll for up to 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(page->findChild<DeviceSizeTable *>("tableWidget")->rowCount(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QPushButton *>("savePushButton")->isEnabled(), 10000);
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
    if (!folder.isEmpty()) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.on_treeWidget_itemClicked(items.first(), 0); // the dialog's own first load picked another page
        QVERIFY(dialog.grab().save(folder + QStringLiteral("/recordconfig-in-dialog.png")));
    }
}

// Checks a fresh table: five headed columns and no rows.
void TestRecordConfig::sizeTableForm()
{
    DeviceSizeTable table;
    QCOMPARE(table.rowCount(), 0);
    QStringList headers;
    QList<int> widths;
    for (int column = 0; column < table.columnCount(); ++column) {
        headers.append(table.horizontalHeaderItem(column)->text());
        widths.append(table.columnWidth(column));
    }
    QCOMPARE(headers, QStringList({"Drive Letter", "Used Space", "Free Space", "Total Size", "Used Percentage"}));
    // At least the given widths; a wider header text widens its column.
    const QList<int> given{100, 120, 120, 120};
    for (int column = 0; column < given.size(); ++column)
        QVERIFY(widths.at(column) >= given.at(column));
    // Fixed size hints, whatever the rows hold.
    QCOMPARE(table.sizeHint(), QSize(500, 300));
    QCOMPARE(table.minimumSizeHint(), QSize(200, 150));
    // The default band-2 chunk colour, 24, 189, 155, which is #18bd9b as in bands.
    QCOMPARE(table.property("chunkColor2").value<QColor>(), QColor(24, 189, 155));
}

void TestRecordConfig::addPathRows_data()
{
    QTest::addColumn<qlonglong>("total");
    QTest::addColumn<qlonglong>("free");
    QTest::addColumn<QStringList>("texts"); // used, free, total
    QTest::addColumn<int>("percent");
    // Sizes are in bytes. Texts are GiB with one decimal: 30000 MiB is 29.296875 GiB, shown as
    // 29.3G.
    const qlonglong gib = 1073741824;
    QTest::newRow("30000 MiB, 10000 free")
        << 30000LL * 1048576 << 10000LL * 1048576 << QStringList{"19.5G", "9.8G", "29.3G"} << 66;
    QTest::newRow("32 GiB, 8 free") << 32 * gib << 8 * gib << QStringList{"24.0G", "8.0G", "32.0G"} << 75;
    // 31914983424 bytes / 1073741824 = 29.72 GiB, and nothing free gives 100 %.
    QTest::newRow("full") << 31914983424LL << 0LL << QStringList{"29.7G", "0.0G", "29.7G"} << 100;
    // A zero total gives 0 % rather than a division by zero.
    QTest::newRow("total 0") << 0LL << 0LL << QStringList{"0.0G", "0.0G", "0.0G"} << 0;
    // Used is shown as 0.0G when free exceeds total; free and total are shown as given, at 0 %.
    QTest::newRow("free above total") << 10 * gib << 20 * gib << QStringList{"0.0G", "20.0G", "10.0G"} << 0;
}

void TestRecordConfig::addPathRows()
{
    QFETCH(qlonglong, total);
    QFETCH(qlonglong, free);
    QFETCH(QStringList, texts);
    QFETCH(int, percent);
    DeviceSizeTable table;
    // The same path is added twice: duplicates become separate rows, and the second one is
    // checked.
    table.addPath(QStringLiteral("/media/sdcard"), total, free);
    table.addPath(QStringLiteral("/media/sdcard"), total, free);
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(rowTexts(&table, 1), QStringList{"/media/sdcard"} + texts);
    QCOMPARE(bar(&table, 1)->value(), percent);
    // Column 1's text is centred.
    QCOMPARE(table.item(1, 1)->textAlignment(), int(Qt::AlignCenter));
}

void TestRecordConfig::bands_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chunk");
    // Below 50 the text is dark on #64b8ff; from 50 to 89 it is white on #18bd9b; from 90 it is
    // white on #ff6b6b.
    QTest::newRow("49") << 49 << 49 << "#0a0a0a"
                        << "#64b8ff";
    QTest::newRow("50") << 50 << 50 << "#ffffff"
                        << "#18bd9b";
    QTest::newRow("89") << 89 << 89 << "#ffffff"
                        << "#18bd9b";
    QTest::newRow("90") << 90 << 90 << "#ffffff"
                        << "#ff6b6b";
    // The bar clamps its value to the 0 to 100 range, while the band follows the percent given.
    QTest::newRow("below 0") << -5 << 0 << "#0a0a0a"
                             << "#64b8ff";
    QTest::newRow("above 100") << 150 << 100 << "#ffffff"
                               << "#ff6b6b";
}

void TestRecordConfig::bands()
{
    QFETCH(int, percent);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(QString, chunk);
    DeviceSizeTable table;
    table.insertSize(QStringLiteral("C:"), QStringLiteral("1G"), QStringLiteral("2G"), QStringLiteral("3G"), percent);
    QCOMPARE(bar(&table, 0)->value(), value);
    // The style sheet is the base background part, then the text colour, then the chunk colour.
    QCOMPARE(bar(&table, 0)->styleSheet(),
             QStringLiteral("QProgressBar{background:#ffffff;border-width:0px;border-radius:0px;text-align:center;}"
                            "QProgressBar::chunk{border-radius:0px;}QProgressBar{color:%1;}"
                            "QProgressBar::chunk{background:%2;}")
                 .arg(text, chunk));
}

void TestRecordConfig::checkSizeRows_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("texts"); // name, used, free, total
    QTest::addColumn<int>("percent");
    // The line reads as device, size, used, free and percent. The row reorders these to name,
    // used, free and total, so 29.7G moves to the last column.
    QTest::newRow("one blank") << "/dev/mmcblk0p1 29.7G 10.1G 19.6G 34%"
                               << "" << QStringList{"/dev/mmcblk0p1", "10.1G", "19.6G", "29.7G"} << 34;
    // Runs of blanks and blanks at either end are ignored.
    QTest::newRow("several blanks") << "  /dev/mmcblk0p1   29.7G 10.1G    19.6G 34%  "
                                    << "" << QStringList{"/dev/mmcblk0p1", "10.1G", "19.6G", "29.7G"} << 34;
    // A given name replaces the first field, and fields after the fifth are ignored.
    QTest::newRow("name given, later fields ignored") << "/dev/sda1 8G 6G 2G 75% /mnt"
                                                      << "card" << QStringList{"card", "6G", "2G", "8G"} << 75;
    // Without a fifth field, or with a percent that is not a number, the bar shows 0.
    QTest::newRow("four fields") << "/dev/sda1 8G 6G 2G"
                                 << "" << QStringList{"/dev/sda1", "6G", "2G", "8G"} << 0;
    QTest::newRow("percentage not a number") << "/dev/sda1 8G 6G 2G ab%"
                                             << "" << QStringList{"/dev/sda1", "6G", "2G", "8G"} << 0;
    // An empty line still adds a row, with four empty texts.
    QTest::newRow("empty line") << ""
                                << "" << QStringList{"", "", "", ""} << 0;
}

void TestRecordConfig::checkSizeRows()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QStringList, texts);
    QFETCH(int, percent);
    DeviceSizeTable table;
    table.checkSize(line, name);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(rowTexts(&table, 0), texts);
    QCOMPARE(bar(&table, 0)->value(), percent);
}

void TestRecordConfig::colourChangesKeepRows()
{
    DeviceSizeTable table;
    // 60 of 100 are used, so the row sits in band 2.
    table.addPath(QStringLiteral("/media/sdcard"), 100, 40); // 60 %: band 2
    const QString before = bar(&table, 0)->styleSheet();
    // Setting the colour the table already has leaves the bar's style untouched.
    table.setChunkColor2(QColor(24, 189, 155)); // equal: nothing happens
    QCOMPARE(bar(&table, 0)->styleSheet(), before);
    // chunkColor2 is a declared property, so setProperty returns true. The existing bar is
    // restyled and its row is kept.
    QVERIFY(table.setProperty("chunkColor2", QColor(Qt::red)));
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("/media/sdcard"));
    QVERIFY(bar(&table, 0)->styleSheet().endsWith(QStringLiteral("QProgressBar::chunk{background:#ff0000;}")));
    // The background colour leads the style sheet.
    table.setBgColor(QColor(Qt::black));
    QVERIFY(bar(&table, 0)->styleSheet().startsWith(QStringLiteral("QProgressBar{background:#000000;")));
    // load lists the local writable volumes instead.
    int writable = 0;
    // load replaces the /media/sdcard row with one row per mounted volume that is not read-only.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        writable += !volume.isReadOnly();
    table.load();
    QCOMPARE(table.rowCount(), writable);
}

// Runs the slots in declaration order, with the application object the widgets need.
QTEST_MAIN(TestRecordConfig)
#include "tst_recordconfig.moc"
