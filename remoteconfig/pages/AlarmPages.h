// The alarm family of the dialog's fixed pages: the light page (with the IR-cut mode) and the humanoid detection page
// with its regions of interest and arming tasks, which live in the dialog's task manager. Owns the records of their
// last complete loads; every load and save of these pages is here.
#pragma once

#include "pages/PageFamily.h"
#include "sdk/netsdk_records.h"

#include <QColor>
#include <QCoreApplication>
#include <QPolygonF>

class AlarmPages : public PageFamily
{
    Q_DECLARE_TR_FUNCTIONS(RemoteConfigDialog)
public:
    AlarmPages(PageHost &host, Ui::RemoteConfigDialog *ui);

    void loadLightDevice();
    void lightModeChanged(int index);
    void lightTypeChanged(int index);
    void operationTypeChanged(int index);
    void dutyRatioChanged(int value);
    void imageModeChanged(int index);
    void saveLightDevice();

    void loadHumanoidRecognition();
    // A region drawn or moved on the preview, in percent of the picture.
    void regionChanged(int id, const QPolygonF &polygon, const QColor &defaultColor, const QColor &alarmColor);
    void addShield();
    void removeShield();
    void resetRegions();
    void saveHumanoidRecognition();

private:
    struct HumanoidRecords {
        HumanoidRecognitionConfig humanoid;
        AlarmLinkageConfig linkage;
    };

    // Regions and tasks of the camera's records into the task manager. Enabled region slots become areas without
    // gaps, the disabled slots are numbered after them; slotToArea (four entries) holds that numbering, and the
    // tasks' area indexes are mapped through it, so that a save never points a task at another region.
    void fillRegions(const RoiConfig &config, int *slotToArea);
    void fillTasks(const ArmingScheduleConfig &config, const int *slotToArea);
    // "+" is offered while fewer than four tasks exist.
    void updateAddShield();

    remoteconfig::PageRecord<LightDeviceConfig> m_light;
    bool m_ircutLoaded = false; // an IR-cut mode that was not read is not written back
    // Regions and tasks live in the task manager.
    remoteconfig::PageRecord<HumanoidRecords> m_humanoid;
};
