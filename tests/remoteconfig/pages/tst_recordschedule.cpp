// The weekly recording schedule page against camsim on loopback (commands 55, 56 and 57 seeded from the scenario, or
// camsim's own replies): schedules read and written back (merged, cut to the day, more than five ranges a day told, a
// day the camera leaves out saved as a day without ranges), the presets, the camera's default schedule, failed reads
// told on the page and refused writes in a box, replies the page cannot read (also one without any of its keys) told
// and never saved, and a day of 25,000 ranges read within a bound.
#include "json_page_session.h"
#include "pages/RecordScheduleWidget.h"
#include "pages/TimePickerRulds.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

const int kHttpPort = 18297;
const QStringList kDays{"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

QJsonArray ranges(const QList<QPair<qint64, qint64>> &list)
{
    QJsonArray array;
    for (const auto &range : list)
        array.append(QJsonObject{{"start_time", range.first}, {"duration", range.second}});
    return array;
}

// A whole schedule as the page writes it: every day, the given ones with their ranges.
QJsonObject schedule(bool enabled, const QJsonObject &days = QJsonObject())
{
    QJsonObject object{{"enabled", enabled}};
    for (const QString &day : kDays)
        object.insert(day, days.contains(day) ? days.value(day) : QJsonArray());
    return object;
}

QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

QJsonObject everyDay(bool enabled, const QJsonArray &list)
{
    QJsonObject days;
    for (const QString &day : kDays)
        days.insert(day, list);
    return schedule(enabled, days);
}

// The camera, its login and the page over the session.
class Fixture : public JsonPageFixture<RecordScheduleWidget>
{
public:
    bool start(const QJsonObject &replies, const QJsonArray &statusFaults, QString *error)
    {
        if (!camera.start(kHttpPort, replies, statusFaults, error))
            return false;
        page.reset(new RecordScheduleWidget(camera.session));
        page->resize(960, 560);
        return showLoaded(55);
    }

    QJsonObject written() { return camera.lastDocument(56); }
    QPushButton *button(const char *name) { return page->findChild<QPushButton *>(name); }
};

} // namespace

class TestRecordSchedule : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void presets_data();
    void presets();
    void defaults_data();
    void defaults();
    void failures_data();
    void failures();
    void unreadableReplies_data();
    void unreadableReplies();
    void manyRanges();
    void cameraOwnReply();
    void sessionGone();
    void picture();
};

void TestRecordSchedule::roundTrip_data()
{
    QTest::addColumn<QJsonObject>("current");  // the reply of command 55
    QTest::addColumn<QJsonObject>("expected"); // what "保存" writes right after the load
    QTest::addColumn<QString>("told");         // part of the page's note; empty: no note

    const QJsonArray seven =
        ranges({{0, 600}, {3600, 600}, {7200, 600}, {10800, 600}, {14400, 600}, {18000, 600}, {21600, 600}});
    QTest::newRow("one range on monday") << schedule(false, {{"monday", ranges({{3600, 1800}})}})
                                         << schedule(false, {{"monday", ranges({{3600, 1800}})}}) << QString();
    QTest::newRow("enabled, several days")
        << schedule(true, {{"sunday", ranges({{0, 3600}, {7200, 3600}})}, {"saturday", ranges({{82800, 3600}})}})
        << schedule(true, {{"sunday", ranges({{0, 3600}, {7200, 3600}})}, {"saturday", ranges({{82800, 3600}})}})
        << QString();
    QTest::newRow("overlapping ranges merged")
        << schedule(true, {{"tuesday", ranges({{3600, 7200}, {0, 3600}, {7000, 100}})}})
        << schedule(true, {{"tuesday", ranges({{0, 10800}})}}) << QString();
    QTest::newRow("empty ranges not sent")
        << schedule(true, {{"wednesday", ranges({{0, 0}, {7200, 3600}, {9000, -5}})}})
        << schedule(true, {{"wednesday", ranges({{7200, 3600}})}}) << QString();
    QTest::newRow("past midnight cut and told")
        << schedule(true, {{"friday", ranges({{82800, 7200}})}})
        << schedule(true, {{"friday", ranges({{82800, 3600}})}}) << QStringLiteral("23:00--25");
    QTest::newRow("beyond 32 bits")
        << schedule(true, {{"thursday", ranges({{2147483647LL, 2147483647LL}, {-4294967296LL, 4294970896LL}})}})
        << schedule(true, {{"thursday", ranges({{0, 3600}})}}) << QStringLiteral("Thursday");
    // The camera leaves out what it has no use for: a missing day is a day without ranges, a missing switch is off.
    QTest::newRow("only monday, as a camera answers")
        << QJsonObject{{"enabled", false}, {"monday", ranges({{3600, 1800}})}}
        << schedule(false, {{"monday", ranges({{3600, 1800}})}}) << QString();
    const QJsonObject week = everyDay(true, ranges({{3600, 1800}}));
    for (const QString &day : kDays) {
        QJsonObject sparse = week;
        sparse.remove(day);
        QTest::addRow("%s missing", qPrintable(day)) << sparse << with(week, day, QJsonArray()) << QString();
    }
    QJsonObject noSwitch = week;
    noSwitch.remove("enabled");
    QTest::newRow("enabled missing") << noSwitch << with(week, "enabled", false) << QString();
    QTest::newRow("more than five told")
        << schedule(true, {{"monday", seven}})
        << schedule(true, {{"monday", ranges({{0, 600}, {3600, 600}, {7200, 600}, {10800, 600}, {14400, 600}})}})
        << QStringLiteral("有7个时段");
}

void TestRecordSchedule::roundTrip()
{
    QFETCH(QJsonObject, current);
    QFETCH(QJsonObject, expected);
    QFETCH(QString, told);

    Fixture f;
    START(f, QJsonObject{{"55", current}}, QJsonArray());
    QVERIFY(f.saveButton()->isEnabled());
    if (told.isEmpty())
        QCOMPARE(f.statusText(), QString());
    else
        QVERIFY2(f.statusText().contains(told), qPrintable(f.statusText()));
    QCOMPARE(f.page->findChild<QGroupBox *>("groupBox")->isChecked(), expected.value("enabled").toBool());
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QCOMPARE(f.commands(56).size(), 1);
    QCOMPARE(f.written(), expected);
}

void TestRecordSchedule::presets_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QJsonObject>("expected");
    QTest::newRow("全天") << "fullTimePushButton" << everyDay(true, ranges({{0, 86400}}));
    QTest::newRow("工作日") << "weekdayPushButton" << everyDay(true, ranges({{32400, 32400}}));
    QTest::newRow("定制") << "customPushButton" << schedule(true);
}

void TestRecordSchedule::presets()
{
    QFETCH(QString, button);
    QFETCH(QJsonObject, expected);

    Fixture f;
    START(f, QJsonObject{{"55", schedule(true, {{"monday", ranges({{3600, 1800}})}})}}, QJsonArray());
    QTest::mouseClick(f.button(button.toLatin1().constData()), Qt::LeftButton);
    QVERIFY(f.commands(56).isEmpty()); // presets only change the page
    const QList<TimePickerRulds *> rulers = f.page->findChildren<TimePickerRulds *>();
    QCOMPARE(rulers.size(), 7);
    for (TimePickerRulds *ruler : rulers)
        QCOMPARE(ruler->isEditable(), button == "customPushButton");
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QCOMPARE(f.written(), expected);
}

void TestRecordSchedule::defaults_data()
{
    QTest::addColumn<QJsonValue>("defaults"); // the reply of command 57
    QTest::addColumn<QJsonObject>("expected");
    const QJsonObject current = schedule(false, {{"monday", ranges({{3600, 1800}})}});
    QTest::newRow("defaults shown") << QJsonValue(everyDay(true, ranges({{0, 86400}})))
                                    << everyDay(true, ranges({{0, 86400}}));
    QTest::newRow("no defaults: nothing changes") << QJsonValue(QStringLiteral("")) << current;
}

void TestRecordSchedule::defaults()
{
    QFETCH(QJsonValue, defaults);
    QFETCH(QJsonObject, expected);

    Fixture f;
    START(f, (QJsonObject{{"55", schedule(false, {{"monday", ranges({{3600, 1800}})}})}, {"57", defaults}}),
          QJsonArray());
    QTest::mouseClick(f.button("resetPushButton"), Qt::LeftButton);
    QCOMPARE(f.commands(57).size(), 1);
    QVERIFY(f.commands(56).isEmpty()); // "默认参数" only changes the page
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QCOMPARE(f.written(), expected);
}

void TestRecordSchedule::failures_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("writes");
    QTest::newRow("read fails: no save") << 55 << QStringLiteral("读取录像计划失败，不能保存") << 0;
    QTest::newRow("write fails: told in a box") << 56 << QStringLiteral("保存录像计划失败") << 1;
}

void TestRecordSchedule::failures()
{
    QFETCH(int, command);
    QFETCH(QString, told);
    QFETCH(int, writes);

    Fixture f;
    START(f, QJsonObject{{"55", schedule(true)}}, QJsonArray{pagetest::commandFault(command)});
    // A refused write is told in a box, as on the other pages; a failed read on the page.
    ModalAnswerer answerer;
    QString boxText;
    answerer.pressNext(QMessageBox::Ok, &boxText);
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QCOMPARE(f.saveButton()->isEnabled(), command != 55);
    QCOMPARE(command == 55 ? f.statusText() : boxText, told);
    QCOMPARE(f.commands(56).size(), writes);
    // The camera's defaults do not make a failed read good.
    QTest::mouseClick(f.button("resetPushButton"), Qt::LeftButton);
    QCOMPARE(f.saveButton()->isEnabled(), command != 55);
    QCOMPARE(f.statusText().contains(told), command == 55);
    QCOMPARE(boxText.isEmpty(), command == 55);
}

void TestRecordSchedule::unreadableReplies_data()
{
    QTest::addColumn<QJsonValue>("current");  // the reply of command 55
    QTest::addColumn<QJsonValue>("defaults"); // of command 57
    QTest::addColumn<QString>("told");
    const QJsonObject good = schedule(true, {{"monday", ranges({{3600, 1800}})}});
    const QString unreadable = QStringLiteral("录像计划无法读取，不能保存：");
    QTest::newRow("enabled as text") << QJsonValue(QJsonObject{{"enabled", "no"}}) << QJsonValue(good)
                                     << unreadable + "“enabled”不是true或false";
    QTest::newRow("a list") << QJsonValue("[{\"enabled\":true}]") << QJsonValue(good)
                            << unreadable + "回复不是JSON对象";
    QTest::newRow("day as text") << QJsonValue(schedule(true, {{"monday", "08:00-09:00"}})) << QJsonValue(good)
                                 << unreadable + "“monday”不是列表";
    QTest::newRow("range as a number") << QJsonValue(schedule(true, {{"friday", QJsonArray{3600}}})) << QJsonValue(good)
                                       << unreadable + "“friday”的时段不是对象";
    QTest::newRow("start as text")
        << QJsonValue(schedule(true, {{"sunday", QJsonArray{QJsonObject{{"start_time", "3600"}, {"duration", 60}}}}}))
        << QJsonValue(good) << unreadable + "sunday: “start_time”不是整数";
    QTest::newRow("fractional duration")
        << QJsonValue(schedule(true, {{"sunday", QJsonArray{QJsonObject{{"start_time", 0}, {"duration", 0.5}}}}}))
        << QJsonValue(good) << unreadable + "sunday: “duration”不是整数";
    QTest::newRow("duration of 1e300")
        << QJsonValue(QString::fromUtf8(QJsonDocument(schedule(true)).toJson(QJsonDocument::Compact))
                          .replace("\"monday\":[]", R"("monday":[{"start_time":0,"duration":1e300}])"))
        << QJsonValue(good) << unreadable + "monday: “duration”不是整数";
    // A reply that says nothing of the page: saving the form's values would overwrite the camera's schedule.
    QTest::newRow("empty object") << QJsonValue(QJsonObject()) << QJsonValue(good)
                                  << unreadable + "回复中没有本页的任何参数";
    QTest::newRow("only other keys") << QJsonValue(QJsonObject{{"holidays", QJsonArray()}}) << QJsonValue(good)
                                     << unreadable + "回复中没有本页的任何参数";
    QTest::newRow("defaults unreadable") << QJsonValue(good) << QJsonValue(QJsonObject{{"enabled", "no"}})
                                         << "默认录像计划无法读取：“enabled”不是true或false";
}

void TestRecordSchedule::unreadableReplies()
{
    QFETCH(QJsonValue, current);
    QFETCH(QJsonValue, defaults);
    QFETCH(QString, told);
    Fixture f;
    START(f, (QJsonObject{{"55", current}, {"57", defaults}}), QJsonArray());
    const bool readable = !told.startsWith(QStringLiteral("录像计划无法读取"));
    QVERIFY2(readable || f.statusText().contains(told), qPrintable(f.statusText()));
    // The camera's defaults do not make an unreadable reply good, and unreadable defaults change nothing; the
    // page keeps telling why.
    const auto *group = f.page->findChild<QGroupBox *>("groupBox");
    const bool defaultsReadable = defaults.toObject().value("enabled").isBool();
    const bool enabledAfter = defaultsReadable ? defaults.toObject().value("enabled").toBool() : group->isChecked();
    QTest::mouseClick(f.button("resetPushButton"), Qt::LeftButton);
    QCOMPARE(f.commands(57).size(), 1);
    QVERIFY2(f.statusText().contains(told), qPrintable(f.statusText()));
    QCOMPARE(f.saveButton()->isEnabled(), readable);
    QCOMPARE(group->isChecked(), enabledAfter);
    // An unchanged save writes what the camera holds, or nothing.
    QMetaObject::invokeMethod(f.page.get(), "save");
    QCOMPARE(f.commands(56).size(), readable ? 1 : 0);
    if (readable)
        QCOMPARE(f.written(), current.toObject());
}

void TestRecordSchedule::manyRanges()
{
    // 25,000 ranges on Monday (near the SDK's 1 MiB for a reply): a bounded number is read, the rest told.
    QJsonArray many;
    for (int k = 0; k < 25000; ++k)
        many.append(QJsonObject{{"start_time", (k * 60) % 86400}, {"duration", 30}});
    Fixture f;
    QElapsedTimer timer;
    timer.start();
    START(f, QJsonObject{{"55", schedule(true, {{"monday", many}})}}, QJsonArray());
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(f.statusText().contains(QStringLiteral("有25000个时段，只读取了前100个")), qPrintable(f.statusText()));
    QVERIFY2(f.statusText().size() < 1000, qPrintable(f.statusText()));
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QCOMPARE(f.written().value("monday").toArray(), ranges({{0, 30}, {60, 30}, {120, 30}, {180, 30}, {240, 30}}));
}

void TestRecordSchedule::cameraOwnReply()
{
    // camsim's own replies, as a camera leaves out the days it records nothing on: read, the weekend saved empty, and
    // what the camera then holds is what the page showed; its sparse defaults ("enabled" only) clear the week.
    Fixture f;
    START(f, QJsonObject(), QJsonArray());
    QVERIFY(f.saveButton()->isEnabled());
    QCOMPARE(f.statusText(), QString());
    const QJsonObject held = f.camera.session->recordSchedule(false).object();
    QVERIFY(held.contains("monday") && !held.contains("sunday") && !held.contains("saturday"));
    f.page->resize(900, 780);
    QVERIFY(f.page->grab().save(QDir(qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath()))
                                    .filePath("remoteconfig-schedule-camera-reply.png")));
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QJsonObject expected = held;
    expected.insert("sunday", QJsonArray());
    expected.insert("saturday", QJsonArray());
    QCOMPARE(f.written(), expected);
    QTest::mouseClick(f.button("resetPushButton"), Qt::LeftButton);
    QTest::mouseClick(f.saveButton(), Qt::LeftButton);
    QCOMPARE(f.written(), schedule(false));
}

void TestRecordSchedule::sessionGone()
{
    // The page keeps only a guarded pointer: a session that went away leaves it as it is.
    QSharedPointer<XvSDKInstance> session(new XvSDKInstance);
    RecordScheduleWidget page(session);
    session.reset();
    page.load();
    page.save();
    page.reset();
    QVERIFY(!page.findChild<QPushButton *>("savePushButton")->isEnabled());
}

void TestRecordSchedule::picture()
{
    // The page at the size of the dialog's page stack, with ranges and the note about a day of seven, to be looked
    // at (KORVANE_GRAB_DIR, or the working folder).
    Fixture f;
    START(f,
          QJsonObject{
              {"55",
               schedule(
                   true,
                   {{"monday",
                     ranges(
                         {{0, 600}, {3600, 600}, {7200, 600}, {10800, 600}, {14400, 600}, {18000, 600}, {21600, 600}})},
                    {"tuesday", ranges({{32400, 32400}})},
                    {"friday", ranges({{82800, 7200}})}})}},
          QJsonArray());
    f.page->resize(900, 780);
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR", QDir::currentPath());
    QVERIFY(f.page->grab().save(QDir(folder).filePath("remoteconfig-schedule-page.png")));
}

QTEST_MAIN(TestRecordSchedule)
#include "tst_recordschedule.moc"
