// The arming areas and tasks of one detection page, the tasks mirrored as rows of the page's task table. Public data,
// read directly by the arming task dialog and the pages; talks to no device and emits nothing.
#pragma once

#include <QAbstractItemView>
#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPolygonF>
#include <QTime>

#include "sdk/netsdk_records.h"

#include <optional>

struct ShieldArea {
    QColor defaultColor;
    QColor alarmColor;
    QPolygonF polygon; // percent of the video picture
};

struct ShieldTask {
    int area = 0; // index into the manager's areas, 0..3
    int repeatCount = 0;
    quint32 alarmTone = 0;
    QTime armTime;
    QTime disarmTime;
    int weekdays = 0; // bit 0 Sunday .. bit 6 Saturday
    // Seconds after midnight as they go to the camera, where a time of day cannot say them: the end of the day
    // (86400), or what the camera held, also outside one day. While set they are written in place of armTime and
    // disarmTime, which show the time of day they wrap to.
    std::optional<qint32> armSeconds;
    std::optional<qint32> disarmSeconds;
};

class ShieldTaskManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxAreas = 4;
    // The most arming tasks (or periods) a page offers and a record holds.
    static constexpr int kMaxTasks = 4;

    explicit ShieldTaskManager(QObject *parent = nullptr);

    // The task table; its model and selection model are used, not owned. Without a view (or model) the table
    // operations change only the lists.
    void setView(QAbstractItemView *view) { this->view = view; }
    // Replaces area index when it exists, otherwise appends (while fewer than four areas exist; a fifth is dropped).
    void setArea(int index, const QPolygonF &polygon, const QColor &defaultColor, const QColor &alarmColor);
    void addTask(const ShieldTask &task);
    void removeSelectedTask();
    // Empties areas, tasks, alarm tones and the table, then restores the defaults.
    void removeTasks();
    int taskCount() const { return tasks.size(); }
    // The area's display name; empty outside 0..3.
    static QString areaName(int index);
    // The weekday masks of repeatTypes in the order they are listed everywhere.
    static QList<int> repeatTypeOrder();
    // The six texts of a task's table row.
    QStringList rowTexts(const ShieldTask &task) const;

    // A task of an arming period: its times (the camera's seconds kept) and weekdays, in area 0 with one repeat and
    // the alarm tone.
    static ShieldTask taskOf(const ArmingPeriod &period);
    // The period of a task, in use: its times and weekdays (nothing else of the period changes).
    static void setPeriod(ArmingPeriod &period, const ShieldTask &task);
    // The seconds a task's times are on the camera.
    static qint32 armSecondsOf(const ShieldTask &task);
    static qint32 disarmSecondsOf(const ShieldTask &task);
    // A time as the task lists show it: "hh:mm:ss", "24:00:00" for the end of the day, and a time outside the day as
    // its seconds, marked as out of range.
    static QString timeText(qint32 seconds);
    static constexpr qint32 kDaySeconds = 24 * 3600;

    QPointer<QAbstractItemView> view;
    QList<ShieldArea> areas;
    QList<ShieldTask> tasks;
    QList<int> alarmTones;
    QHash<int, QString> repeatTypes;

private:
    void resetDefaults();
};
