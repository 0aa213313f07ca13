// The arming task dialog: what it offers from a task manager (areas, default times after the newest task of the
// preselected area, repeat types in their fixed order, tones), the task it returns (also one to the end of the day),
// and the tone it makes camsim play on loopback.
#include "camsim_process.h"
#include "combo_texts.h"
#include "overlay_events.h"
#include "pages/AddTaskDialog.h"
#include "session/XvSDKInstance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

namespace {

// The HTTP port camsim listens on in playsTheToneOnTheCamera.
const int kHttpPort = 18296;
// Every area gets this same outline; the tests look only at how many areas there are and in what
// order.
const QPolygonF kOutline(QVector<QPointF>{{1, 1}, {50, 1}, {50, 50}});

// Begins at midnight; between calls only the area and the end time change.
ShieldTask task(int area, QTime end)
{
    return ShieldTask{area, 1, 11, QTime(0, 0, 0), end, 127, {}, {}};
}

// qFatal ends the run on a missing child, so a mistyped name cannot turn into a null pointer
// further on.
template <class W> W *child(const AddTaskDialog &dialog, const char *name)
{
    W *widget = dialog.findChild<W *>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

QList<int> itemData(const QComboBox *combo)
{
    QList<int> data;
    for (int i = 0; i < combo->count(); ++i)
        data.append(combo->itemData(i).toInt());
    return data;
}

} // namespace

// Lets QList<ShieldTask> be a column of the data table.
Q_DECLARE_METATYPE(QList<ShieldTask>)

class TestAddTaskDialog : public QObject
{
    Q_OBJECT
private slots:
    void offers_data();
    void offers();
    void listsAndTask();
    void playsTheToneOnTheCamera();
    void grab();
};

void TestAddTaskDialog::offers_data()
{
    QTest::addColumn<int>("areas");
    QTest::addColumn<QList<ShieldTask>>("tasks");
    QTest::addColumn<int>("area");
    QTest::addColumn<QTime>("begin");
    QTest::addColumn<QTime>("end");

    // No area: nothing is preselected (-1) and the default times 00:00:00 to 07:59:59 are offered.
    QTest::newRow("no area") << 0 << QList<ShieldTask>{} << -1 << QTime(0, 0, 0) << QTime(7, 59, 59);
    // With areas and no tasks the last area is preselected: 1 of 2.
    QTest::newRow("two areas, no task") << 2 << QList<ShieldTask>{} << 1 << QTime(0, 0, 0) << QTime(7, 59, 59);
    // Area 1's newest task is its last one in the list, ending 09:30:00, so the begin is one
    // second later and the end 7:59:59 after that, 17:30:00; the later 20:00:00 end of area 1 does
    // not count.
    QTest::newRow("after the newest task of the area, not the latest end")
        << 2 << QList<ShieldTask>{task(1, QTime(20, 0, 0)), task(0, QTime(21, 0, 0)), task(1, QTime(9, 30, 0))} << 1
        << QTime(9, 30, 1) << QTime(17, 30, 0);
    // 23:00:01 plus 7:59:59 is 31:00:00, which wraps to 07:00:00.
    QTest::newRow("wraps at midnight") << 3 << QList<ShieldTask>{task(2, QTime(23, 0, 0))} << 2 << QTime(23, 0, 1)
                                       << QTime(7, 0, 0);
    // With one area, tasks of areas 1 and 3 are not its own, so the defaults stay.
    QTest::newRow("tasks of other areas only")
        << 1 << QList<ShieldTask>{task(1, QTime(10, 0, 0)), task(3, QTime(11, 0, 0))} << 0 << QTime(0, 0, 0)
        << QTime(7, 59, 59);
}

void TestAddTaskDialog::offers()
{
    QFETCH(int, areas);
    QFETCH(QList<ShieldTask>, tasks);
    QFETCH(int, area);
    QFETCH(QTime, begin);
    QFETCH(QTime, end);
    ShieldTaskManager manager;
    for (int i = 0; i < areas; ++i)
        manager.setArea(i, kOutline, Qt::blue, Qt::red);
    // Set directly; the dialog reads only the list.
    manager.tasks = tasks; // no view: the table is not needed
    AddTaskDialog dialog(nullptr);
    dialog.setTaskManager(&manager);

    const QComboBox *regions = child<QComboBox>(dialog, "roiComboBox");
    QCOMPARE(regions->count(), areas);
    QCOMPARE(regions->currentIndex(), area);
    if (areas > 0)
        QCOMPARE(regions->itemText(areas - 1), ShieldTaskManager::areaName(areas - 1));
    QCOMPARE(child<QTimeEdit>(dialog, "beginTimeEdit")->time(), begin);
    QCOMPARE(child<QTimeEdit>(dialog, "endTimeEdit")->time(), end);
    const QLabel *tip = child<QLabel>(dialog, "tipLabel");
    // The tip is empty when there are areas and shows the warning otherwise; it is red and bold
    // either way.
    QCOMPARE(tip->text().isEmpty(), areas > 0);
    if (areas == 0)
        QCOMPARE(tip->text(), QString("必须先建立一个有效的布防区域，可以在视频界面拖动鼠标建立"));
    QVERIFY(tip->styleSheet().contains("color:red"));
    QVERIFY(tip->styleSheet().contains("bold"));
    const QDialogButtonBox *buttons = child<QDialogButtonBox>(dialog, "buttonBox");
    // Ok works only when an area exists; Cancel always does.
    QCOMPARE(buttons->button(QDialogButtonBox::Ok)->isEnabled(), areas > 0);
    QVERIFY(buttons->button(QDialogButtonBox::Cancel)->isEnabled());
    // The returned task takes the preselected area, -1 when there is none.
    QCOMPARE(dialog.task().area, area);
}

void TestAddTaskDialog::listsAndTask()
{
    ShieldTaskManager manager;
    manager.setArea(0, kOutline, Qt::blue, Qt::red);
    AddTaskDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QString("布防设置"));
    QVERIFY(dialog.isModal());
    dialog.setTaskManager(&manager);

    QComboBox *weekdays = child<QComboBox>(dialog, "weekdayComboBox");
    QCOMPARE(comboTexts(weekdays), (QStringList{"周一到周五", "周一到周六", "周六、周日", "周日", "每天"}));
    // The entries' data in the same fixed order; the first entry is preselected.
    QCOMPARE(itemData(weekdays), (QList<int>{62, 126, 65, 1, 127}));
    QCOMPARE(weekdays->currentIndex(), 0);
    const QComboBox *tones = child<QComboBox>(dialog, "toneTypeComboBox");
    QCOMPARE(comboTexts(tones), QStringList{"预留"});
    QCOMPARE(itemData(tones), QList<int>{11});

    QSpinBox *repeat = child<QSpinBox>(dialog, "repeatSpinBox");
    // Values outside the range are clamped: 0 becomes 1 and 7 becomes 3, so the range is 1 to 3.
    QCOMPARE(repeat->value(), 1);
    repeat->setValue(0);
    QCOMPARE(repeat->value(), 1);
    repeat->setValue(7);
    QCOMPARE(repeat->value(), 3);
    // Index 2 carries data 65, which the result's weekdays must equal.
    weekdays->setCurrentIndex(2);
    child<QTimeEdit>(dialog, "beginTimeEdit")->setTime(QTime(18, 30, 0));
    child<QTimeEdit>(dialog, "endTimeEdit")->setTime(QTime(6, 15, 5)); // before the begin: taken as it is

    const ShieldTask result = dialog.task();
    QCOMPARE(result.area, 0);
    QCOMPARE(result.repeatCount, 3);
    QCOMPARE(result.alarmTone, 11u);
    QCOMPARE(result.armTime, QTime(18, 30, 0));
    QCOMPARE(result.disarmTime, QTime(6, 15, 5));
    // Seconds since midnight: 6·3600 + 15·60 + 5 = 22505.
    QCOMPARE(ShieldTaskManager::disarmSecondsOf(result), 6 * 3600 + 15 * 60 + 5);
    QCOMPARE(result.weekdays, 65);
    QCOMPARE(manager.tasks.size(), 0); // the dialog never adds the task itself

    // The end of the day, which no time of day holds, is chosen apart; unchosen, the time edit counts again.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *endOfDay = child<QCheckBox>(dialog, "endOfDayCheckBox");
    QVERIFY(!endOfDay->isChecked());
    // Checking disables the end time edit; the disarm becomes 86400 and shows as 24:00:00 in the
    // third row column, while the arm stays 18·3600 + 30·60 = 66600.
    overlay_events::clickCheckBox(endOfDay);
    QVERIFY(!child<QTimeEdit>(dialog, "endTimeEdit")->isEnabled());
    QCOMPARE(ShieldTaskManager::disarmSecondsOf(dialog.task()), 86400);
    QCOMPARE(ShieldTaskManager::armSecondsOf(dialog.task()), 18 * 3600 + 30 * 60);
    QCOMPARE(manager.rowTexts(dialog.task()).at(2), QString("24:00:00"));
    // Unchecking re-enables the edit, and its 06:15:05 counts again.
    overlay_events::clickCheckBox(endOfDay);
    QVERIFY(child<QTimeEdit>(dialog, "endTimeEdit")->isEnabled());
    QCOMPARE(ShieldTaskManager::disarmSecondsOf(dialog.task()), 6 * 3600 + 15 * 60 + 5);
}

void TestAddTaskDialog::playsTheToneOnTheCamera()
{
    CamsimProcess camsim;
    const QJsonObject identity{
        {"id", "R6"}, {"address", CamsimProcess::loopbackAddress(1)}, {"ports", QJsonObject{{"http", kHttpPort}}}};
    QString error;
    QVERIFY2(camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, &error), qPrintable(error));
    LoginHandle *handle = NETSDK_Login(CamsimProcess::loopbackAddress(1).toLatin1().constData(), kHttpPort, 1680,
                                       "admin", "admin", nullptr);
    QVERIFY(handle);
    StreamSelector selector{0, 1};
    XvSDKInstance session;
    session.setSession(handle, &selector);

    ShieldTaskManager manager;
    AddTaskDialog dialog(&session);
    dialog.setTaskManager(&manager);
    // The tone button sends its request at once over the session.
    QTest::mouseClick(child<QPushButton>(dialog, "alarmPushButton"), Qt::LeftButton);

    QJsonObject event;
    const bool played = camsim.events().waitFor({"http", "request", "R6"}, 10000, &event, 2); // after the login
    // The session is detached and logged out before the checks, so a failing QVERIFY still leaves
    // no login behind.
    session.setSession(nullptr, nullptr);
    NETSDK_Logout(handle);
    QVERIFY(played);
    QCOMPARE(event.value("path").toString(), QString("/NetSDK/System/AlarmTone"));
    QCOMPARE(event.value("type").toString(), QString("Type12"));
}

void TestAddTaskDialog::grab()
{
    ShieldTaskManager manager;
    manager.setArea(0, kOutline, Qt::blue, Qt::red);
    manager.setArea(1, kOutline, Qt::magenta, Qt::red);
    AddTaskDialog dialog(nullptr);
    dialog.setTaskManager(&manager);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();
    // The dialog's grabbed size is fixed.
    QCOMPARE(image.size(), QSize(365, 364));
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
    if (!folder.isEmpty())
        QVERIFY(image.save(folder + "/addtaskdialog.png"));
    // Every field fits beside its label.
    for (const char *name : {"roiComboBox", "beginTimeEdit", "endTimeEdit", "endOfDayCheckBox", "repeatSpinBox",
                             "weekdayComboBox", "toneTypeComboBox", "alarmPushButton"}) {
        // Each field must get at least its minimum size hint in both directions.
        const QWidget *field = child<QWidget>(dialog, name);
        QVERIFY2(field->width() >= field->minimumSizeHint().width(), name);
        QVERIFY2(field->height() >= field->minimumSizeHint().height(), name);
    }
}

QTEST_MAIN(TestAddTaskDialog)
#include "tst_addtaskdialog.moc"
