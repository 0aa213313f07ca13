// The weekly recording schedule page: the plan's switch and one 24-hour ruler per day with up to five recording
// ranges, read with JSON command 55 (57: the camera's defaults) and written with 56. Saving is possible only after
// the schedule was read (a day the camera leaves out is a day without ranges); a failed read, a reply the page cannot
// read (not an object, none of the page's keys, keys not of their types), and ranges from the camera that cannot be
// shown as they are, are told to the user on the page; a refused write is told in a box.
#pragma once

#include <QHash>
#include <QPointer>
#include <QScopedPointer>
#include <QSharedPointer>
#include <QVariantMap>
#include <QWidget>

class TimePickerRulds;
class XvSDKInstance;

namespace remoteconfig {
struct RecordSchedule;
}

namespace Ui {
class RecordScheduleWidget;
}

class RecordScheduleWidget : public QWidget
{
    Q_OBJECT
public:
    // Keeps only a guarded pointer to the session; queues load().
    RecordScheduleWidget(const QSharedPointer<XvSDKInstance> &session, QWidget *parent = nullptr);
    ~RecordScheduleWidget() override;

public slots:
    void onSliderChanged();
    void onTimeSettingClicked();
    void load();
    void save();
    void reset();

private:
    void buildDayRows();
    void connectControls();
    void read(bool defaults);
    // Shows the document's ranges; returns what could not be shown as it came (empty when all could).
    QStringList applySchedule(const remoteconfig::RecordSchedule &schedule);
    void collectSchedule(QVariantMap &schedule) const;
    void showStatus(const QString &text);

    const QScopedPointer<Ui::RecordScheduleWidget> m_ui;
    QPointer<XvSDKInstance> m_session;
    QHash<int, QPointer<TimePickerRulds>> m_rulers;
    bool m_loaded = false;
    QString m_readFailure; // what the failed read of the camera's schedule told
};
