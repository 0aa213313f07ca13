// The arming task manager: areas by index (never a fifth), the task table's six texts, removing the current row and
// resetting to the defaults, also for area indices outside 0..3 and without a view; a period's seconds kept through a
// task, the end of the day and times outside the day too.
#include "session/ShieldTaskManager.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <limits>

namespace {

// Builds a task from 08:05:00 to 18:30:15 that the row texts below expect. The default weekday
// mask 62 is bits 1 to 5 (2+4+8+16+32), which the repeat types call 周一到周五, since mask 1 is 周日 and
// 65 (1+64) is 周六、周日.
ShieldTask task(int area, int weekdays = 62, int repeatCount = 3)
{
    return ShieldTask{area, repeatCount, 11, QTime(8, 5, 0), QTime(18, 30, 15), weekdays, {}, {}};
}

// A six-column model with a view on it, standing in for the page's task table. row() reads the
// display text of each column in row r, so a narrower model gives fewer texts.
struct Table {
    QStandardItemModel model{0, 6};
    QTableView view;
    Table() { view.setModel(&model); }
    QStringList row(int r) const
    {
        QStringList texts;
        for (int c = 0; c < model.columnCount(); ++c)
            texts.append(model.index(r, c).data().toString());
        return texts;
    }
};

} // namespace

class TestShieldTaskManager : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void rowTexts_data();
    void rowTexts();
    void periodSecondsKept_data();
    void periodSecondsKept();
    void areaIndices_data();
    void areaIndices();
    void setAreaReplacesOrAppends();
    void removeSelectedTask();
    void removeTasks();
    void withoutView();
};

// A new manager has no view, the single alarm tone 11 and five repeat types keyed by weekday mask,
// listed in the order repeatTypeOrder gives.
void TestShieldTaskManager::defaults()
{
    ShieldTaskManager manager;
    QVERIFY(manager.view.isNull());
    QCOMPARE(manager.alarmTones, QList<int>{11});
    QCOMPARE(ShieldTaskManager::repeatTypeOrder(), (QList<int>{62, 126, 65, 1, 127}));
    QCOMPARE(manager.repeatTypes.size(), 5);
    QCOMPARE(manager.repeatTypes.value(62), QString("周一到周五"));
    QCOMPARE(manager.repeatTypes.value(126), QString("周一到周六"));
    QCOMPARE(manager.repeatTypes.value(65), QString("周六、周日"));
    QCOMPARE(manager.repeatTypes.value(1), QString("周日"));
    QCOMPARE(manager.repeatTypes.value(127), QString("每天"));
}

// Mask 3 (Sunday and Monday) is none of the five keys, so the repeat column is empty. With three
// columns only the area, begin and end texts are filled.
void TestShieldTaskManager::rowTexts_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("weekdays");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("six columns") << 6 << 127 << QStringList{"粉色区域", "08:05:00", "18:30:15", "每天", "3", "预留"};
    QTest::newRow("unknown weekday mask") << 6 << 3 << QStringList{"粉色区域", "08:05:00", "18:30:15", "", "3", "预留"};
    QTest::newRow("three columns") << 3 << 62 << QStringList{"粉色区域", "08:05:00", "18:30:15"};
}

// Area 1 is shown as 粉色区域, the second name in the area list used in areaIndices.
void TestShieldTaskManager::rowTexts()
{
    QFETCH(int, columns);
    QFETCH(int, weekdays);
    QFETCH(QStringList, expected);
    Table table;
    table.model.setColumnCount(columns);
    ShieldTaskManager manager;
    manager.setView(&table.view);
    manager.addTask(task(1, weekdays));
    QCOMPARE(manager.taskCount(), 1);
    QCOMPARE(table.model.rowCount(), 1);
    QCOMPARE(table.row(0), expected);
}

// Times are seconds from midnight: 28800 is 08:00:00 and 66600 is 18:30:00. 86400 is shown as
// 24:00:00 rather than wrapping to 00:00:00, and values outside 0..86400, the int extremes too,
// are shown as raw seconds with the out-of-range note.
void TestShieldTaskManager::periodSecondsKept_data()
{
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("end");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("within the day") << 28800 << 66600 << QStringList{"08:00:00", "18:30:00"};
    QTest::newRow("the whole day") << 0 << 86400 << QStringList{"00:00:00", "24:00:00"};
    QTest::newRow("outside the day") << -3600 << 100000 << QStringList{"-3600 秒（超出范围）", "100000 秒（超出范围）"};
    QTest::newRow("far outside") << std::numeric_limits<int>::min() << std::numeric_limits<int>::max()
                                 << QStringList{"-2147483648 秒（超出范围）", "2147483647 秒（超出范围）"};
}

// Goes from a period to a task and back: begin, end, repeat and enabled come back unchanged.
// Columns 1 and 2 of the row are the begin and end texts.
void TestShieldTaskManager::periodSecondsKept()
{
    QFETCH(int, begin);
    QFETCH(int, end);
    QFETCH(QStringList, texts);
    ArmingPeriod period{};
    period.enabled.current = 1;
    period.begin.item.current = begin;
    period.end.item.current = end;
    period.repeat.item.current = 127;
    const ShieldTask task = ShieldTaskManager::taskOf(period);
    Table table;
    ShieldTaskManager manager;
    manager.setView(&table.view);
    manager.addTask(task);
    QCOMPARE(table.row(0).mid(1, 2), texts);
    ArmingPeriod written{};
    ShieldTaskManager::setPeriod(written, task);
    QCOMPARE(written.begin.item.current, begin);
    QCOMPARE(written.end.item.current, end);
    QCOMPARE(written.repeat.item.current, 127);
    QCOMPARE(written.enabled.current, 1);
}

// Indices -5 to 10 cover both sides of the named range 0..3.
void TestShieldTaskManager::areaIndices_data()
{
    QTest::addColumn<int>("area");
    for (int area = -5; area <= 10; ++area)
        QTest::newRow(qPrintable(QString::number(area))) << area;
}

// Setting the same index six times must not grow the list past kMaxAreas. names.value gives an
// empty string outside 0..3, so the area column is then empty. Removing row 1 (mask 1) leaves the
// mask-62 task, hence 周一到周五.
void TestShieldTaskManager::areaIndices()
{
    QFETCH(int, area);
    static const QStringList names{"蓝色区域", "粉色区域", "黄色区域", "绿色区域"};
    Table table;
    ShieldTaskManager manager;
    manager.setView(&table.view);
    for (int i = 0; i < 6; ++i)
        manager.setArea(area, QPolygonF(QRectF(i, i, 10, 10)), Qt::blue, Qt::red);
    QVERIFY(manager.areas.size() <= ShieldTaskManager::kMaxAreas);
    manager.addTask(task(area));
    manager.addTask(task(area, 1));
    QCOMPARE(manager.taskCount(), table.model.rowCount());
    QCOMPARE(table.row(0).at(0), names.value(area));
    table.view.setCurrentIndex(table.model.index(1, 0));
    manager.removeSelectedTask();
    QCOMPARE(manager.taskCount(), 1);
    QCOMPARE(table.model.rowCount(), 1);
    QCOMPARE(table.row(0).at(3), QString("周一到周五"));
}

// An index past the end appends, so index 5 lands at position 2. An existing index replaces the
// polygon and both colours without changing the count.
void TestShieldTaskManager::setAreaReplacesOrAppends()
{
    ShieldTaskManager manager;
    manager.setArea(0, QPolygonF(QRectF(0, 0, 1, 1)), Qt::blue, Qt::red);
    manager.setArea(1, QPolygonF(QRectF(1, 1, 1, 1)), Qt::magenta, Qt::red);
    manager.setArea(5, QPolygonF(QRectF(2, 2, 1, 1)), Qt::yellow, Qt::red);
    QCOMPARE(manager.areas.size(), 3);
    QCOMPARE(manager.areas.at(2).defaultColor, QColor(Qt::yellow));
    manager.setArea(1, QPolygonF(QRectF(5, 5, 2, 2)), Qt::green, Qt::black);
    QCOMPARE(manager.areas.size(), 3);
    QCOMPARE(manager.areas.at(1).defaultColor, QColor(Qt::green));
    QCOMPARE(manager.areas.at(1).alarmColor, QColor(Qt::black));
    QCOMPARE(manager.areas.at(1).polygon, QPolygonF(QRectF(5, 5, 2, 2)));
}

// With no current row, nothing is removed.
void TestShieldTaskManager::removeSelectedTask()
{
    Table table;
    ShieldTaskManager manager;
    manager.setView(&table.view);
    manager.addTask(task(0));
    manager.addTask(task(1));
    manager.removeSelectedTask(); // no current row
    QCOMPARE(manager.taskCount(), 2);

    // The current row has a model row but no task: no task goes, yet the model ends with two rows,
    // so the stray row is dropped.
    table.model.insertRow(2); // a row without a task
    table.view.setCurrentIndex(table.model.index(2, 0));
    manager.removeSelectedTask();
    QCOMPARE(manager.taskCount(), 2);
    QCOMPARE(table.model.rowCount(), 2);

    // Removing row 0 moves the area-1 task to the front, both in the list and in the table.
    table.view.setCurrentIndex(table.model.index(0, 0));
    manager.removeSelectedTask();
    QCOMPARE(manager.taskCount(), 1);
    QCOMPARE(manager.tasks.at(0).area, 1);
    QCOMPARE(table.row(0).at(0), QString("粉色区域"));
}

// removeTasks works on an empty manager too. After tasks, it clears the tasks and areas, puts the
// alarm tones back to {11}, keeps the five repeat types and empties the model.
void TestShieldTaskManager::removeTasks()
{
    Table table;
    ShieldTaskManager manager;
    manager.setView(&table.view);
    manager.removeTasks();
    QCOMPARE(manager.alarmTones, QList<int>{11});
    QCOMPARE(manager.repeatTypes.size(), 5);
    QCOMPARE(table.model.rowCount(), 0);

    for (int i = 0; i < 5; ++i)
        manager.addTask(task(i % 4));
    manager.setArea(0, QPolygonF(QRectF(0, 0, 1, 1)), Qt::blue, Qt::red);
    manager.alarmTones.append(12);
    QCOMPARE(manager.taskCount(), 5);
    manager.removeTasks();
    QCOMPARE(manager.taskCount(), 0);
    QVERIFY(manager.areas.isEmpty());
    QCOMPARE(manager.alarmTones, QList<int>{11});
    QCOMPARE(manager.repeatTypes.size(), 5);
    QCOMPARE(table.model.rowCount(), 0);
}

// Without a view, removeSelectedTask removes nothing.
void TestShieldTaskManager::withoutView()
{
    ShieldTaskManager manager;
    manager.addTask(task(2));
    manager.removeSelectedTask();
    QCOMPARE(manager.taskCount(), 1);
    {
        // The view is destroyed while the manager keeps it, and the later calls must then behave
        // as if there were no view; removeTasks still clears the task.
        Table table;
        manager.setView(&table.view);
    } // the view goes first
    manager.addTask(task(3));
    manager.removeSelectedTask();
    manager.removeTasks();
    QCOMPARE(manager.taskCount(), 0);
}

QTEST_MAIN(TestShieldTaskManager)
#include "tst_shieldtaskmanager.moc"
