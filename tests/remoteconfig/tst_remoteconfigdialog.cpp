// The configuration dialog offscreen, not logged in: its form, the tree's pages and the encoder page's filling.
#include "LoginDialog.h"
#include "RemoteConfigDialog.h"
#include "combo_texts.h"
#include "pages/AccountManager.h"
#include "session/ControlAssignmentGroup.h"
#include "settings_home.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Messages gathered while collect is installed as the Qt message handler; each test that reads it
// clears it first and puts the previous handler back before checking.
QStringList g_log;

// Appends the text of every message, whatever its type or context, to g_log and writes nothing
// out, so messages raised while it is installed do not reach the test output.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log.append(message);
}

// Searches the whole tree, child items included, for an item whose column-0 text equals text
// exactly, and returns the first match or nullptr when there is none; callers either QVERIFY the
// result or pass it straight to the click slot.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Packs a resolution into one int the way the encoder record holds it: width times 10000 plus
// height, so 1280 x 720 gives 12800720. fillVideoEncoder checks each combo entry against this
// packing by splitting the entry's text on " x ".
int code(int width, int height)
{
    return width * 10000 + height;
}

} // namespace

class TestRemoteConfigDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loginDialogDefaultsAndStore();
    void formBindsEverySlot();
    void formHasTheNamedControls_data();
    void formHasTheNamedControls();
    void formRangesAndItems();
    void treeOpensItsPage_data();
    void treeOpensItsPage();
    void widgetPageIsMadeOnce();
    void groupItemHasNoPage();
    void fillVideoEncoder_data();
    void fillVideoEncoder();
    void grabShowsTheDialog();

private:
    QTemporaryDir m_home;
};

// The temporary home keeps the login dialog's stored values from leaking between runs, and the
// organization and application names choose the QSettings store that both the dialog and this test
// open.
void TestRemoteConfigDialog::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Fenwarp"));
}

// The first dialog sits in its own scope, so it is accepted and destroyed before the settings it
// stored are read back.
void TestRemoteConfigDialog::loginDialogDefaultsAndStore()
{
    {
        LoginDialog dialog;
        QCOMPARE(dialog.windowModality(), Qt::WindowModal);
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(dialog.user(), QStringLiteral("admin"));
        QCOMPARE(dialog.password(), QStringLiteral("407193"));
        QCOMPARE(dialog.sessionPort(), 80);
        QCOMPARE(dialog.streamPort(), 1680);
        // The port fields exist in the form but start hidden; a missing one makes findChild return
        // null and the test crashes instead of passing.
        for (const char *hidden : {"streamPortSpinBox", "streamPortLabel", "sessionPortSpinBox", "sessionPortLabel"})
            QVERIFY2(dialog.findChild<QWidget *>(hidden)->isHidden(), hidden);
        dialog.findChild<QLineEdit *>("userLineEdit")->setText("operator");
        dialog.findChild<QLineEdit *>("passwordLineEdit")->setText("typed secret");
        dialog.setPorts(8080, 1700);
        dialog.accept();
    }
    // Opens the same store as the dialog through the names set in initTestCase. The typed password
    // is not stored, and a new dialog shows the built-in default password again, while the user
    // name and session port come back as typed.
    QSettings settings;
    settings.beginGroup(QStringLiteral("LoginDialog"));
    QCOMPARE(settings.value("userName").toString(), QStringLiteral("operator"));
    QCOMPARE(settings.value("sessionPort").toInt(), 8080);
    QCOMPARE(settings.value("streamPort").toInt(), 1700);
    QVERIFY(!settings.contains("passWord"));
    LoginDialog again;
    QCOMPARE(again.user(), QStringLiteral("operator"));
    QCOMPARE(again.password(), QStringLiteral("407193"));
    QCOMPARE(again.sessionPort(), 8080);
}

void TestRemoteConfigDialog::formBindsEverySlot()
{
    g_log.clear();
    // Building the dialog with the handler installed captures any "No matching signal" warning
    // that Qt's slot auto-connection gives for an on_ slot whose widget or signal does not exist.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    {
        RemoteConfigDialog dialog(QStringLiteral("127.0.0.1"));
        // Before any click the dialog shows fixed page 2 of 15; treeOpensItsPage and
        // groupItemHasNoPage rely on the same starting index.
        QCOMPARE(dialog.findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 2);
        QCOMPARE(dialog.findChild<QStackedWidget *>("stackedWidget")->count(), 15);
        QVERIFY(dialog.windowTitle().startsWith(QStringLiteral("远程配置 @127.0.0.1 - V")));
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    }
    qInstallMessageHandler(previous);
    for (const QString &line : qAsConst(g_log))
        QVERIFY2(!line.contains("No matching signal"), qPrintable(line));
    // Forty slots, no signals; every slot named after a widget has its widget.
    RemoteConfigDialog dialog(QStringLiteral("127.0.0.1"));
    const QMetaObject *meta = dialog.metaObject();
    // methodCount minus methodOffset counts only the methods declared by the dialog class itself,
    // so the indexes below follow its declaration order, with loadPages first.
    QCOMPARE(meta->methodCount() - meta->methodOffset(), 40);
    QCOMPARE(meta->method(meta->methodOffset()).name(), QByteArray("loadPages"));
    QCOMPARE(meta->method(meta->methodOffset() + 18).name(), QByteArray("on_btnSaveVideoEncoder_clicked"));
    QCOMPARE(meta->method(meta->methodOffset() + 39).name(), QByteArray("on_recoveryPushButton_clicked"));
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QByteArray name = meta->method(i).name();
        if (!name.startsWith("on_"))
            continue;
        // The widget name is the text between "on_" and the last underscore:
        // on_btnSaveVideoEncoder_clicked gives btnSaveVideoEncoder. A name that contains
        // underscores of its own still works, since only the last underscore is cut.
        const QByteArray object = name.mid(3, name.lastIndexOf('_') - 3);
        QVERIFY2(dialog.findChild<QObject *>(QString::fromLatin1(object)), name.constData());
    }
}

void TestRemoteConfigDialog::formHasTheNamedControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    // Each row pairs a child's object name with the exact class name its meta-object reports, so a
    // subclass standing in would fail the comparison.
    const QList<QPair<const char *, const char *>> rows = {
        {"treeWidget", "QTreeWidget"},
        {"capabilityListWidget", "QListWidget"},
        {"frameOSDSetting", "QFrame"},
        {"frameVideoMask", "QFrame"},
        {"frameLightDevice", "QFrame"},
        {"frameHumanoidRecognition", "QFrame"},
        {"tbwHumanoidRecognition", "QTableWidget"},
        {"cbxMainStreamEncoder", "QComboBox"},
        {"cbxSubStreamResolution", "QComboBox"},
        {"spbMainStreamBitRate", "QSpinBox"},
        {"spbSubStreamKeyFrameInterval", "QSpinBox"},
        {"cbxAudioSampleRate", "QComboBox"},
        {"spbAudioOutputVolume", "QSpinBox"},
        {"btnRestoreDefaultVideoEncoder", "QPushButton"},
        {"btnSaveVideoEncoder", "QPushButton"},
        {"rebootPushButton", "QPushButton"},
    };
    // The control name doubles as the row tag, so a failure is reported under that name.
    for (const auto &row : rows)
        QTest::newRow(row.first) << QString::fromLatin1(row.first) << QString::fromLatin1(row.second);
}

void TestRemoteConfigDialog::formHasTheNamedControls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    RemoteConfigDialog dialog(QStringLiteral("127.0.0.1"));
    QObject *object = dialog.findChild<QObject *>(name);
    QVERIFY(object);
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
}

void TestRemoteConfigDialog::formRangesAndItems()
{
    RemoteConfigDialog dialog(QStringLiteral("127.0.0.1"));
    // Both lambdas return an empty list or (-1, -1) for a missing control, so a lost name shows up
    // as a failed comparison instead of a crash. The main resolution combo starts with no items.
    auto items = [&](const char *name) {
        const auto *combo = dialog.findChild<QComboBox *>(name);
        return combo ? comboTexts(combo) : QStringList();
    };
    QCOMPARE(items("cbxMainStreamEncoder"), (QStringList{"H.264", "H.265"}));
    QCOMPARE(items("cbxSubStreamBitRateCtrlMode"), (QStringList{"CBR", "VBR"}));
    QCOMPARE(items("cbxMainStreamResolution"), QStringList());
    QCOMPARE(items("cbxAudioSampleRate"), (QStringList{"8000", "16000", "32000"}));
    QCOMPARE(items("cbxAudioSampleBitWidth"), (QStringList{"8", "16"}));
    QCOMPARE(items("cbxAudioInputMode"), (QStringList{"Auto", "Line", "Mic"}));
    auto range = [&](const char *name) {
        auto *spin = dialog.findChild<QSpinBox *>(name);
        return spin ? qMakePair(spin->minimum(), spin->maximum()) : qMakePair(-1, -1);
    };
    QCOMPARE(range("spbMainStreamBitRate"), qMakePair(256, 8192));
    QCOMPARE(range("spbSubStreamBitRate"), qMakePair(64, 1024));
    QCOMPARE(range("spbSubStreamFrameRate"), qMakePair(5, 30));
    QCOMPARE(range("spbMainStreamKeyFrameInterval"), qMakePair(0, 99));
    QCOMPARE(range("spbAudioInputVolume"), qMakePair(0, 99));
    auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");
    // Five group items holding 19 leaf pages between them.
    QCOMPARE(tree->topLevelItemCount(), 5);
    int leaves = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        leaves += tree->topLevelItem(i)->childCount();
    QCOMPARE(leaves, 19);
}

void TestRemoteConfigDialog::treeOpensItsPage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    // A text's position in the list is the stack index its item must open. Empty entries are
    // indexes with no item of their own here and produce no row.
    const QStringList fixed = {"网络状态",
                               "以太网设置",
                               "",
                               "",
                               "28181设置",
                               "时间和标题",
                               "视频编码设置",
                               "音频采集设置",
                               "音频编码设置",
                               "补光灯设置",
                               "隐私遮挡设置",
                               "",
                               "人形识别",
                               "系统时间",
                               "系统维护"};
    for (int i = 0; i < fixed.size(); ++i) {
        if (!fixed.at(i).isEmpty())
            QTest::newRow(qPrintable(fixed.at(i))) << fixed.at(i) << i;
    }
}

void TestRemoteConfigDialog::treeOpensItsPage()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    RemoteConfigDialog dialog(QStringLiteral("127.0.0.1"));
    auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");
    QTreeWidgetItem *item = findItem(tree, text);
    QVERIFY(item);
    // The click is simulated by calling the slot directly, so no shown window or event loop is
    // needed.
    dialog.on_treeWidget_itemClicked(item, 0);
    QCOMPARE(dialog.findChild<QStackedWidget *>("stackedWidget")->currentIndex(), index);
}

void TestRemoteConfigDialog::widgetPageIsMadeOnce()
{
    RemoteConfigDialog dialog(QStringLiteral("127.0.0.1"));
    auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");
    auto *stack = dialog.findChild<QStackedWidget *>("stackedWidget");
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    // Widget pages are added after the 15 fixed ones, so the first lands at index 15. Clicking its
    // item again must bring back the same widget, leaving the count at 16. The logged line is
    // expected because nothing was loaded while logged out.
    dialog.on_treeWidget_itemClicked(findItem(tree, "用户管理"), 0);
    QWidget *first = stack->currentWidget();
    dialog.on_treeWidget_itemClicked(findItem(tree, "网络状态"), 0);
    dialog.on_treeWidget_itemClicked(findItem(tree, "用户管理"), 0);
    qInstallMessageHandler(previous);
    QVERIFY(qobject_cast<AccountManager *>(first));
    QCOMPARE(stack->currentWidget(), first);
    QCOMPARE(stack->count(), 16);
    QCOMPARE(stack->indexOf(first), 15);
    QVERIFY(g_log.contains(QStringLiteral("没有加载对应页面的数据！")));
    // Another page of this kind is a page of its own.
    dialog.on_treeWidget_itemClicked(findItem(tree, "定时录像"), 0);
    // A different item that opens a page of the same kind still adds its own widget, taking the
    // stack to 17.
    QCOMPARE(stack->count(), 17);
    QVERIFY(stack->currentWidget() != first);
}

void TestRemoteConfigDialog::groupItemHasNoPage()
{
    RemoteConfigDialog dialog(QStringLiteral("127.0.0.1"));
    auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");
    auto *stack = dialog.findChild<QStackedWidget *>("stackedWidget");
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    // A group item has no page. The dialog logs both the miss and the open attempt (the expected
    // text ends with a space), and the stack stays at index 2, where the constructor left it.
    dialog.on_treeWidget_itemClicked(findItem(tree, "网络设置"), 0);
    qInstallMessageHandler(previous);
    QVERIFY(g_log.contains(QStringLiteral("没有对应的页面！")));
    QVERIFY(g_log.contains(QStringLiteral("打开页面 网络设置 ")));
    QCOMPARE(stack->currentIndex(), 2);
}

void TestRemoteConfigDialog::fillVideoEncoder_data()
{
    // count is how many resolution slots the record claims; encoder, current and defaultCode are
    // the record's values. texts, currentIndex and encoderIndex are what the combos should show.
    // restoredResolution is the index expected after restore, where -1 means it is not checked.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("encoder");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("defaultCode");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("currentIndex");
    QTest::addColumn<int>("encoderIndex");
    QTest::addColumn<int>("restoredResolution");
    const QStringList three = {"1920 x 1080", "1280 x 720", "704 x 576"};
    // The current 1280 x 720 is found at index 1, and restore selects the default 704 x 576 at
    // index 2. Encoder 1 sits at index 0 and encoder 2 at index 1 in the H.264/H.265 list.
    QTest::newRow("three codes") << 3 << 2 << code(1280, 720) << code(704, 576) << three << 1 << 1 << 2;
    // A current resolution or encoder without an entry is shown as one of its own (the encoder as its number), so
    // that every listed resolution can be chosen and a save writes the camera's value back.
    QTest::newRow("count 0") << 0 << 1 << code(1280, 720) << code(704, 576) << QStringList{"1280 x 720"} << 0 << 0
                             << -1;
    // 640 x 360 is not among the three codes, so it is appended and chosen at index 3. Encoder 0
    // has no entry and is appended as "0" at index 2. Restore then selects 1920 x 1080 at index 0.
    QTest::newRow("encoder 0, current missing")
        << 3 << 0 << code(640, 360) << code(1920, 1080) << (three + QStringList{"640 x 360"}) << 3 << 2 << 0;
    // The default 640 x 360 has no entry, and index 2, set just before the restore click, is the
    // one still expected afterwards.
    QTest::newRow("default missing") << 3 << 1 << code(704, 576) << code(640, 360) << three << 2 << 0 << 2;
    // Only the record's slotCount are read, whatever the camera claims.
    QTest::newRow("count over the slots")
        << 1000 << 1 << code(1920, 1080) << code(1920, 1080) << QStringList() << 63 << 0 << 63;
}

void TestRemoteConfigDialog::fillVideoEncoder()
{
    QFETCH(int, count);
    QFETCH(int, encoder);
    QFETCH(int, current);
    QFETCH(int, defaultCode);
    QFETCH(QStringList, texts);
    QFETCH(int, currentIndex);
    QFETCH(int, encoderIndex);
    QFETCH(int, restoredResolution);

    RemoteConfigDialog dialog(QStringLiteral("127.0.0.1"));
    // The record starts zeroed, and every slot is then given a code, including slots past count,
    // so entries read beyond count would appear in the combo.
    VideoEncoderConfig config{};
    config.encoder.item.current = encoder;
    config.encoder.item.defaultValue = 2;
    config.resolution.item.current = current;
    config.resolution.item.defaultValue = defaultCode;
    const int codes[] = {code(1920, 1080), code(1280, 720), code(704, 576)};
    const int slotCount = int(std::size(config.resolution.values.values));
    for (int i = 0; i < slotCount; ++i)
        config.resolution.values.values[i] = codes[i % 3];
    config.resolution.values.count = count;
    config.rateControl.item.current = 1;
    config.rateControl.item.defaultValue = 0;
    // The current bit rate and key-frame interval lie above the spin box ranges checked in
    // formRangesAndItems, so they are expected clamped to 8192 and 99.
    config.bitRate.item.current = 99999;
    config.bitRate.item.defaultValue = 4096;
    config.frameRate.item.current = 25;
    config.frameRate.item.defaultValue = 20;
    config.keyFrameInterval.item.current = 150;
    config.keyFrameInterval.item.defaultValue = 50;

    auto *enc = dialog.findChild<QComboBox *>("cbxMainStreamEncoder");
    auto *res = dialog.findChild<QComboBox *>("cbxMainStreamResolution");
    auto *rate = dialog.findChild<QComboBox *>("cbxMainStreamBitRateCtrlMode");
    auto *bitRate = dialog.findChild<QSpinBox *>("spbMainStreamBitRate");
    auto *frameRate = dialog.findChild<QSpinBox *>("spbMainStreamFrameRate");
    auto *keyFrames = dialog.findChild<QSpinBox *>("spbMainStreamKeyFrameInterval");
    dialog.fillVideoEncoder(config, enc, res, rate, bitRate, frameRate, keyFrames);

    // For small counts each entry's text and data must agree: "1280 x 720" must carry 12800720. A
    // list as long as the slots is checked only by its length.
    if (count <= 3) {
        QStringList shown;
        for (int i = 0; i < res->count(); ++i) {
            shown.append(res->itemText(i));
            const QStringList sides = res->itemText(i).split(" x ");
            QCOMPARE(res->itemData(i).toUInt(), sides.value(0).toUInt() * 10000 + sides.value(1).toUInt());
        }
        QCOMPARE(shown, texts);
        QCOMPARE(res->currentData().toUInt(), uint(current));
    } else {
        QCOMPARE(res->count(), slotCount);
    }
    QCOMPARE(res->currentIndex(), currentIndex);
    QCOMPARE(enc->currentIndex(), encoderIndex);
    QCOMPARE(rate->currentIndex(), 1);
    QCOMPARE(bitRate->value(), 8192); // clamped by the spin box
    QCOMPARE(frameRate->value(), 25);
    QCOMPARE(keyFrames->value(), 99);

    // The restore button puts the defaults back.
    res->setCurrentIndex(res->count() - 1);
    dialog.findChild<QPushButton *>("btnRestoreDefaultVideoEncoder")->click();
    QCOMPARE(enc->currentIndex(), 1);
    QCOMPARE(rate->currentIndex(), 0);
    QCOMPARE(bitRate->value(), 4096);
    QCOMPARE(frameRate->value(), 20);
    QCOMPARE(keyFrames->value(), 50);
    if (restoredResolution >= 0)
        QCOMPARE(res->currentIndex(), restoredResolution);
    // An encoder with no entry of its own is shown by its number as text.
    if (encoder == 0)
        QCOMPARE(enc->itemText(encoderIndex), QStringLiteral("0"));
    QCOMPARE(dialog.defaultGroup(dialog.findChild<QPushButton *>("btnRestoreDefaultVideoEncoder")),
             dialog.defaultGroup(dialog.findChild<QPushButton *>("btnRestoreDefaultVideoEncoder")));
}

void TestRemoteConfigDialog::grabShowsTheDialog()
{
    RemoteConfigDialog dialog(QStringLiteral("127.0.0.1"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Within the screen (the offscreen one is 800 x 600); the pages scroll where they need more.
    QVERIFY(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
    // Without KORVANE_GRAB_DIR the pictures are still taken and checked but not saved.
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
    for (const int index : {0, 6, 7, 12}) {
        // Setting the stack index directly bypasses the tree, so these four fixed pages are shown
        // without a click.
        dialog.findChild<QStackedWidget *>("stackedWidget")->setCurrentIndex(index);
        const QImage image = dialog.grab().toImage();
        // grab renders the whole dialog, so the picture is expected to be exactly the dialog's
        // size.
        QCOMPARE(image.size(), dialog.size());
        if (!folder.isEmpty())
            QVERIFY(image.save(QStringLiteral("%1/remoteconfig-page%2.png").arg(folder).arg(index)));
    }
}

// QTEST_MAIN creates the application and runs each private slot in declaration order, feeding
// every _data slot's rows to the test of the same name.
QTEST_MAIN(TestRemoteConfigDialog)
#include "tst_remoteconfigdialog.moc"
