/*
 * Keeps a detection page's arming areas and tasks in public lists, mirroring each task as a row of
 * the view's model when a view is set. resetDefaults fills repeatTypes from a fixed mask table and
 * adds the one alarm tone; the constructor and removeTasks both call it. taskOf and setPeriod
 * convert between camera arming periods and tasks through armSecondsOf and disarmSecondsOf, so
 * seconds the camera held come back unchanged even where a QTime cannot hold them.
 */
#include "session/ShieldTaskManager.h"

#include "session/PageFields.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>

namespace {

const int kAlarmTone = 11;

// A weekday mask with its untranslated name; tr translates the name where it is used.
struct RepeatType {
    int mask;
    const char *name;
};

// Listed in the order repeatTypeOrder returns. 62 is bits 1..5, Monday to Friday; 65 is bits 0 and
// 6, Saturday and Sunday; 127 is every day.
const RepeatType kRepeatTypes[] = {{62, QT_TRANSLATE_NOOP("ShieldTaskManager", "周一到周五")},
                                   {126, QT_TRANSLATE_NOOP("ShieldTaskManager", "周一到周六")},
                                   {65, QT_TRANSLATE_NOOP("ShieldTaskManager", "周六、周日")},
                                   {1, QT_TRANSLATE_NOOP("ShieldTaskManager", "周日")},
                                   {127, QT_TRANSLATE_NOOP("ShieldTaskManager", "每天")}};

const char *const kAreaNames[ShieldTaskManager::kMaxAreas] = {
    QT_TRANSLATE_NOOP("ShieldTaskManager", "蓝色区域"), QT_TRANSLATE_NOOP("ShieldTaskManager", "粉色区域"),
    QT_TRANSLATE_NOOP("ShieldTaskManager", "黄色区域"), QT_TRANSLATE_NOOP("ShieldTaskManager", "绿色区域")};

} // namespace

ShieldTaskManager::ShieldTaskManager(QObject *parent) : QObject(parent)
{
    resetDefaults();
}

void ShieldTaskManager::resetDefaults()
{
    // insert overwrites by mask, so a second call adds no duplicate names; removeTasks clears
    // alarmTones before calling this.
    for (const RepeatType &type : kRepeatTypes)
        repeatTypes.insert(type.mask, tr(type.name));
    alarmTones.append(kAlarmTone);
}

QList<int> ShieldTaskManager::repeatTypeOrder()
{
    QList<int> order;
    for (const RepeatType &type : kRepeatTypes)
        order.append(type.mask);
    return order;
}

QString ShieldTaskManager::areaName(int index)
{
    if (index < 0 || index >= kMaxAreas)
        return QString();
    return tr(kAreaNames[index]);
}

void ShieldTaskManager::setArea(int index, const QPolygonF &polygon, const QColor &defaultColor,
                                const QColor &alarmColor)
{
    // Any other index, negative included, appends: with two areas, index 3 becomes area 2.
    if (index >= 0 && index < areas.size()) {
        ShieldArea &area = areas[index];
        area.defaultColor = defaultColor;
        area.alarmColor = alarmColor;
        area.polygon = polygon;
        return;
    }
    if (areas.size() >= kMaxAreas)
        return;
    areas.append(ShieldArea{defaultColor, alarmColor, polygon});
}

QStringList ShieldTaskManager::rowTexts(const ShieldTask &task) const
{
    // A weekdays mask missing from repeatTypes gives an empty repeat text.
    return {areaName(task.area),
            timeText(armSecondsOf(task)),
            timeText(disarmSecondsOf(task)),
            repeatTypes.value(task.weekdays),
            QStringLiteral("%1").arg(task.repeatCount),
            tr("预留")};
}

ShieldTask ShieldTaskManager::taskOf(const ArmingPeriod &period)
{
    ShieldTask task;
    task.area = 0;
    task.repeatCount = 1;
    task.alarmTone = kAlarmTone;
    // The raw seconds are kept beside the shown time, so 86400 goes back to the camera as 86400,
    // not as the time it wraps to.
    task.armTime = remoteconfig::timeOfDay(period.begin.item.current);
    task.disarmTime = remoteconfig::timeOfDay(period.end.item.current);
    task.armSeconds = period.begin.item.current;
    task.disarmSeconds = period.end.item.current;
    task.weekdays = period.repeat.item.current;
    return task;
}

void ShieldTaskManager::setPeriod(ArmingPeriod &period, const ShieldTask &task)
{
    period.enabled.current = 1;
    period.begin.item.current = armSecondsOf(task);
    period.end.item.current = disarmSecondsOf(task);
    period.repeat.item.current = task.weekdays;
}

qint32 ShieldTaskManager::armSecondsOf(const ShieldTask &task)
{
    return task.armSeconds.value_or(remoteconfig::secondsOfDay(task.armTime));
}

qint32 ShieldTaskManager::disarmSecondsOf(const ShieldTask &task)
{
    return task.disarmSeconds.value_or(remoteconfig::secondsOfDay(task.disarmTime));
}

QString ShieldTaskManager::timeText(qint32 seconds)
{
    // 86400 is valid for the camera but not for QTime, hence it is tested first; -1 or 86401 give
    // their seconds with the out-of-range mark.
    if (seconds == kDaySeconds)
        return QStringLiteral("24:00:00");
    if (seconds < 0 || seconds > kDaySeconds)
        return tr("%1 秒（超出范围）").arg(seconds);
    return remoteconfig::timeOfDay(seconds).toString(QStringLiteral("hh:mm:ss"));
}

void ShieldTaskManager::addTask(const ShieldTask &task)
{
    // Rows follow tasks by index, which removeSelectedTask relies on.
    tasks.append(task);
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return;
    const QStringList texts = rowTexts(task);
    const int row = model->rowCount();
    model->insertRow(row);
    for (int column = 0; column < model->columnCount() && column < texts.size(); ++column)
        model->setData(model->index(row, column), texts.at(column), Qt::DisplayRole);
}

void ShieldTaskManager::removeSelectedTask()
{
    QItemSelectionModel *selection = view ? view->selectionModel() : nullptr;
    if (!selection || !selection->hasSelection())
        return;
    // The current index decides the one row removed; its row number is also the task's index in
    // tasks.
    const QModelIndex current = selection->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    if (row >= 0 && row < tasks.size())
        tasks.removeAt(row);
    view->model()->removeRow(row, current.parent());
}

void ShieldTaskManager::removeTasks()
{
    areas.clear();
    tasks.clear();
    alarmTones.clear();
    if (QAbstractItemModel *model = view ? view->model() : nullptr) {
        while (model->rowCount() > 0) {
            // A refused removal ends the loop instead of repeating it forever.
            if (!model->removeRow(0))
                break;
        }
    }
    resetDefaults();
}
