#include "pages/AlarmPages.h"

#include "pages/AddTaskDialog.h"
#include "pages/ComboEntries.h"
#include "session/ControlAssignmentGroup.h"
#include "session/PageFields.h"
#include "session/ShieldTaskManager.h"
#include "session/XvSDKInstance.h"
#include "ui_RemoteConfigDialog.h"
#include "video/VideoShow.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

using remoteconfig::codeEntry;
using remoteconfig::codeOf;
using remoteconfig::floatOf;
using remoteconfig::timeOfDay;
using remoteconfig::timeValue;
using remoteconfig::wordOf;

namespace {

// Names of the light modes by code; the codes between have none.
const struct {
    int code;
    const char *name;
} kLightModes[] = {
    {0, QT_TRANSLATE_NOOP("RemoteConfigDialog", "红外普通模式")},
    {1, QT_TRANSLATE_NOOP("RemoteConfigDialog", "白光（暖光）普通模式")},
    {2, QT_TRANSLATE_NOOP("RemoteConfigDialog", "双光源（红外、白光/暖光）普通模式")},
    {16, QT_TRANSLATE_NOOP("RemoteConfigDialog", "红外智能调光模式")},
    {17, QT_TRANSLATE_NOOP("RemoteConfigDialog", "白光/暖光智能调光模式")},
    {18, QT_TRANSLATE_NOOP("RemoteConfigDialog", "双光源（红外、白光/暖光）智能调光模式")},
};

const int kMaxRegions = 4;
const int kMaxRegionPoints = 8;

// A mode code the table does not name shows as its number, so that it can still be told apart and kept.
QString lightModeName(int code)
{
    for (const auto &mode : kLightModes) {
        if (mode.code == code)
            return AlarmPages::tr(mode.name);
    }
    return QString::number(code);
}

// Image mode and sensitivities travel as 2 to the power (index + 1); below 2 there is no index.
int powerOfTwoIndex(int32_t value)
{
    const quint32 v = quint32(value);
    if (v < 2)
        return -1;
    return int(std::log2(double(v))) - 1;
}

// The index a combo of count entries shows for a camera value; -1 (no entry) outside them.
int comboIndex(int index, int count)
{
    return index >= 0 && index < count ? index : -1;
}

// The value a control written back as 2 to the power (index + 1) stands for: the camera's own value while the
// control still shows what the load made of it (so that an odd value survives a save untouched), else the power.
int32_t powerOfTwoValue(int index, int shownAtLoad, int32_t loaded)
{
    if (index < 0 || index == shownAtLoad)
        return loaded;
    return int32_t(1u << (index + 1));
}

// What a control showed of the camera's value at the load; after a restore, nothing: the restored entry is the user's
// and goes back as its power.
int shownAtLoad(const QObject *control, int shown)
{
    return ControlAssignmentGroup::setByRestore(control) ? -2 : shown;
}

// The image mode's entry: its power of two, else an entry that carries the camera's value.
int imageModeEntry(QComboBox *combo, int32_t value)
{
    return remoteconfig::valueEntry(combo, powerOfTwoIndex(value), value);
}

int sliderIndex(const QSlider *slider, int32_t value)
{
    return std::clamp(powerOfTwoIndex(value), slider->minimum(), slider->maximum());
}

// A region corner from the camera, kept inside the picture.
double percentOf(const int32_t &word)
{
    return remoteconfig::clampPercent(double(floatOf(word)));
}

} // namespace

AlarmPages::AlarmPages(PageHost &host, Ui::RemoteConfigDialog *ui)
    : PageFamily(host, ui), m_light(ui->btnSaveLightDeviceConfig), m_humanoid(ui->btnSaveHumanoidRecognitionConfig)
{}

void AlarmPages::loadLightDevice()
{
    auto config = m_light.begin();
    m_ircutLoaded = false;
    if (!read(PARAM_LIGHT, *config, "获取灯源配置失败"))
        return;
    ControlAssignmentGroup *group = m_host.defaultGroup(m_ui->btnRestoreDefaultLightDeviceConfig);
    group->addButton(m_ui->btnRestoreDefaultLightDeviceConfig);
    for (QComboBox *combo :
         {m_ui->iRCUTComboBox, m_ui->cbxLightDeviceOptType, m_ui->cbxLightDeviceImageMode, m_ui->cbxLightDeviceType})
        remoteconfig::dropCarriedValues(combo);

    QComboBox *ircut = m_ui->iRCUTComboBox;
    int ircutDefault = 0;
    const int ircutMode = m_host.session()->ircut(&ircutDefault);
    m_ircutLoaded = ircutMode >= 0;
    // Without a read direction there is no default either: restoring then leaves the combo empty, and unwritten.
    if (m_ircutLoaded)
        remoteconfig::fillCode(group, ircut, ircutMode, ircutDefault);
    else
        group->fill(ircut, -1, -1);

    QComboBox *lightType = m_ui->cbxLightDeviceLightType;
    lightType->clear();
    lightType->addItem(tr("红光"), QSize(config->irLampType.item.current, config->irLampDuty.item.current));
    lightType->addItem(tr("暖光"), QSize(config->warmLampType.item.current, config->warmLampDuty.item.current));
    group->assign(lightType, 0);
    group->assign(m_ui->cbxLightDeviceOptType, 0);

    QComboBox *lightMode = m_ui->cbxLightDeviceLightMode;
    lightMode->clear();
    const ParamChoice &modes = config->lightMode;
    const int count = std::clamp(modes.values.count, 0, int(std::size(modes.values.values)));
    bool currentListed = false;
    for (int i = 0; i < count; ++i) {
        const int code = modes.values.values[i];
        lightMode->addItem(lightModeName(code), code);
        if (code == modes.item.current) {
            lightMode->setCurrentIndex(i);
            currentListed = true;
        }
    }
    // A current mode missing from the supported list is shown all the same, so that a save keeps it.
    if (!currentListed) {
        lightMode->addItem(lightModeName(modes.item.current), modes.item.current);
        lightMode->setCurrentIndex(lightMode->count() - 1);
    }
    // A default without an entry restores the mode as loaded, never an entry of an earlier load.
    const int defaultMode = lightMode->findData(modes.item.defaultValue);
    group->assign(lightMode, defaultMode >= 0 ? defaultMode : lightMode->currentIndex());

    QComboBox *imageMode = m_ui->cbxLightDeviceImageMode;
    const int imageModeShown = imageModeEntry(imageMode, config->imageMode.item.current);
    group->fill(imageMode, imageModeShown, imageModeEntry(imageMode, config->imageMode.item.defaultValue));
    m_ui->cbxLightDeviceType->setCurrentIndex(
        codeEntry(m_ui->cbxLightDeviceType, config->photosensitiveType.item.current));

    QSlider *turnOn = m_ui->sldLightDeviceLightTurnOnSens;
    QSlider *autoAdjust = m_ui->sldLightDeviceLightAutoAdjSens;
    group->fill(turnOn, sliderIndex(turnOn, config->lightOnSensitivity.item.current),
                sliderIndex(turnOn, config->lightOnSensitivity.item.defaultValue));
    group->fill(autoAdjust, sliderIndex(autoAdjust, config->lightAdjustSensitivity.item.current),
                sliderIndex(autoAdjust, config->lightAdjustSensitivity.item.defaultValue));

    m_ui->tmLightDeviceNightStartTime->setTime(timeOfDay(config->nightStart.item.current));
    m_ui->tmLightDeviceNightStopTime->setTime(timeOfDay(config->nightStop.item.current));

    // The change handlers run only on a change; an unchanged index must still set what is shown and enabled.
    imageModeChanged(imageMode->currentIndex());
    operationTypeChanged(m_ui->cbxLightDeviceOptType->currentIndex());
    dutyRatioChanged(m_ui->sldLightDeviceDutyRatio->value());

    m_host.playPreview(m_ui->frameLightDevice);
    m_light.keep(std::move(config));
}

void AlarmPages::lightModeChanged(int index)
{
    if (index < 0)
        return;
    QComboBox *lightType = m_ui->cbxLightDeviceLightType;
    lightType->setEnabled(false);
    switch (m_ui->cbxLightDeviceLightMode->itemData(index).toInt()) {
    case 0:
    case 16:
        lightType->setCurrentIndex(0);
        break;
    case 1:
    case 17:
        lightType->setCurrentIndex(1);
        break;
    case 2:
    case 18:
        lightType->setEnabled(true);
        break;
    default:
        break;
    }
}

void AlarmPages::lightTypeChanged(int index)
{
    if (index < 0)
        return;
    // Width: operation type, height: duty ratio of the lamp.
    const QSize lamp = m_ui->cbxLightDeviceLightType->itemData(index).toSize();
    m_ui->cbxLightDeviceOptType->setCurrentIndex(codeEntry(m_ui->cbxLightDeviceOptType, lamp.width()));
    m_ui->sldLightDeviceDutyRatio->setValue(lamp.height());
}

void AlarmPages::operationTypeChanged(int index)
{
    const bool manual = index == 1;
    m_ui->lblLightDeviceDutyRatio->setVisible(manual);
    m_ui->sldLightDeviceDutyRatio->setVisible(manual);
    // An operation type the combo does not know has an entry that carries it, and keeps the lamp's value.
    QComboBox *lightType = m_ui->cbxLightDeviceLightType;
    const int lamp = lightType->currentIndex();
    if (index < 0 || lamp < 0)
        return;
    QSize values = lightType->itemData(lamp).toSize();
    values.setWidth(codeOf(m_ui->cbxLightDeviceOptType, values.width()));
    lightType->setItemData(lamp, values);
}

void AlarmPages::dutyRatioChanged(int value)
{
    QComboBox *lightType = m_ui->cbxLightDeviceLightType;
    const int lamp = lightType->currentIndex();
    if (lamp >= 0) {
        // A lamp's ratio beyond the slider's range shows bounded and stays the lamp's until the user moves it.
        QSize values = lightType->itemData(lamp).toSize();
        values.setHeight(remoteconfig::sliderValue(m_ui->sldLightDeviceDutyRatio, values.height()));
        lightType->setItemData(lamp, values);
    }
    m_ui->lblLightDeviceDutyRatio->setText(tr("光照亮度(%1%)").arg(value));
}

void AlarmPages::imageModeChanged(int index)
{
    const bool automatic = index == 0;
    m_ui->cbxLightDeviceType->setEnabled(automatic);
    m_ui->sldLightDeviceLightTurnOnSens->setEnabled(automatic);
    m_ui->sldLightDeviceLightAutoAdjSens->setEnabled(index != 1);
    const bool timed = index == 3;
    m_ui->tmLightDeviceNightStartTime->setVisible(timed);
    m_ui->tmLightDeviceNightStopTime->setVisible(timed);
    m_ui->lblLightDeviceNightStartTime->setVisible(timed);
    m_ui->lblLightDeviceNightStopTime->setVisible(timed);
}

void AlarmPages::saveLightDevice()
{
    if (!m_light)
        return;
    const int ircut = codeOf(m_ui->iRCUTComboBox, -1);
    if (m_ircutLoaded && m_ui->iRCUTComboBox->currentIndex() >= 0 && !m_host.session()->setIrcut(ircut))
        remoteconfig::tellRefusal(m_host.pageWindow(), tr("设置IRCUT配置失败"));

    // Fields the page does not show keep what the camera gave.
    auto config = std::make_unique<LightDeviceConfig>(m_light.draft());
    const LightDeviceConfig &loaded = *m_light;
    QComboBox *lightType = m_ui->cbxLightDeviceLightType;
    const QVariant infrared = lightType->itemData(0);
    const QVariant warm = lightType->itemData(1);
    if (infrared.isValid()) {
        config->irLampType.item.current = infrared.toSize().width();
        config->irLampDuty.item.current = infrared.toSize().height();
    }
    if (warm.isValid()) {
        config->warmLampType.item.current = warm.toSize().width();
        config->warmLampDuty.item.current = warm.toSize().height();
    }
    if (m_ui->cbxLightDeviceLightMode->currentIndex() >= 0)
        config->lightMode.item.current = m_ui->cbxLightDeviceLightMode->currentData().toInt();
    QComboBox *imageMode = m_ui->cbxLightDeviceImageMode;
    int carried = 0;
    if (remoteconfig::carriedValue(imageMode, &carried))
        config->imageMode.item.current = carried;
    else
        config->imageMode.item.current = powerOfTwoValue(
            imageMode->currentIndex(),
            shownAtLoad(imageMode, comboIndex(powerOfTwoIndex(loaded.imageMode.item.current), imageMode->count())),
            loaded.imageMode.item.current);
    config->photosensitiveType.item.current = codeOf(m_ui->cbxLightDeviceType, config->photosensitiveType.item.current);
    QSlider *turnOn = m_ui->sldLightDeviceLightTurnOnSens;
    QSlider *autoAdjust = m_ui->sldLightDeviceLightAutoAdjSens;
    config->lightOnSensitivity.item.current = powerOfTwoValue(
        turnOn->value(), shownAtLoad(turnOn, sliderIndex(turnOn, loaded.lightOnSensitivity.item.current)),
        loaded.lightOnSensitivity.item.current);
    config->lightAdjustSensitivity.item.current =
        powerOfTwoValue(autoAdjust->value(),
                        shownAtLoad(autoAdjust, sliderIndex(autoAdjust, loaded.lightAdjustSensitivity.item.current)),
                        loaded.lightAdjustSensitivity.item.current);
    config->nightStart.item.current = timeValue(m_ui->tmLightDeviceNightStartTime, loaded.nightStart.item.current);
    config->nightStop.item.current = timeValue(m_ui->tmLightDeviceNightStopTime, loaded.nightStop.item.current);

    if (write(PARAM_LIGHT, *config, QT_TR_NOOP("设置灯源配置失败"), tr("正在提交灯光设置，请稍后..."), 5000))
        m_light.commit(*config);
}

void AlarmPages::updateAddShield()
{
    m_ui->btnAddShield->setEnabled(m_host.taskManager()->taskCount() < ShieldTaskManager::kMaxTasks);
}

void AlarmPages::fillRegions(const RoiConfig &config, int *slotToArea)
{
    // Enabled slots become the manager's areas in slot order, without gaps; the disabled ones follow them, so that
    // a task naming one still names no region after the compaction.
    int next = 0;
    for (int slot = 0; slot < kMaxRegions; ++slot) {
        const RoiRegion &region = config.regions[slot];
        if (region.enabled.current == 0)
            continue;
        const int count = std::clamp(region.pointCount.item.current, 0, kMaxRegionPoints);
        QPolygonF polygon;
        for (int j = 0; j < count; ++j)
            polygon.append(
                QPointF(percentOf(region.points[j].x.item.current), percentOf(region.points[j].y.item.current)));
        m_host.taskManager()->setArea(m_host.taskManager()->areas.size(), polygon,
                                      QColor(QRgb(region.defaultColor.item.current)),
                                      QColor(QRgb(region.alarmColor.item.current)));
        slotToArea[slot] = next++;
    }
    for (int slot = 0; slot < kMaxRegions; ++slot)
        if (config.regions[slot].enabled.current == 0)
            slotToArea[slot] = next++;
}

void AlarmPages::fillTasks(const ArmingScheduleConfig &config, const int *slotToArea)
{
    for (const ArmingEntry &entry : config.entries) {
        if (entry.area.enabled.current == 0)
            continue;
        ShieldTask task = ShieldTaskManager::taskOf(entry.period);
        const int slot = entry.area.areaIndex.item.current;
        // An index past the record's regions names none; it is kept as it is and shown as its number.
        task.area = slot >= 0 && slot < kMaxRegions ? slotToArea[slot] : slot;
        task.repeatCount = entry.area.repeatCount.item.current;
        task.alarmTone = quint32(entry.area.alarmTone.item.current);
        m_host.taskManager()->addTask(task);
        if (ShieldTaskManager::areaName(task.area).isEmpty()) {
            QAbstractItemModel *model = m_ui->tbwHumanoidRecognition->model();
            model->setData(model->index(model->rowCount() - 1, 0), QString::number(task.area));
        }
    }
}

void AlarmPages::loadHumanoidRecognition()
{
    auto records = m_humanoid.begin();
    // However far the load gets, "+" follows the tasks it left.
    const auto addShield = qScopeGuard([this] { updateAddShield(); });
    if (!read(PARAM_HUMANOID, records->humanoid, "获取人形侦测配置失败"))
        return;
    m_ui->gbxHumanoidRecognition->setChecked(records->humanoid.enabled.current != 0);
    m_ui->spbHRSensitivity->setValue(records->humanoid.sensitivity.item.current);

    if (!read(PARAM_ALARM_LINKAGE, records->linkage, "获取告警联动配置失败"))
        return;
    m_ui->ckbHRAlarmLights->setCheckState(records->linkage.warningLight.current != 0 ? Qt::Checked : Qt::Unchecked);
    m_ui->ckbHRToneBroadcast->setCheckState(records->linkage.promptTone.current != 0 ? Qt::Checked : Qt::Unchecked);

    m_host.playPreview(m_ui->frameHumanoidRecognition);
    VideoShow *preview = m_host.view(m_ui->frameHumanoidRecognition);
    m_host.taskManager()->removeTasks();
    // The overlays show the manager's regions, also when none could be read.
    if (preview)
        preview->clearRoiRegions();

    const auto regions = read<RoiConfig>(PARAM_ROI, "获取ROI配置失败");
    if (!regions)
        return;
    int slotToArea[kMaxRegions];
    fillRegions(*regions, slotToArea);
    if (preview)
        preview->setRoiRegions(*m_host.taskManager());

    const auto schedule = read<ArmingScheduleConfig>(PARAM_ARMING_SCHEDULE, "获取布防信息失败");
    if (!schedule)
        return;
    fillTasks(*schedule, slotToArea);
    m_humanoid.keep(std::move(records));
}

void AlarmPages::addShield()
{
    AddTaskDialog dialog(m_host.session(), m_host.pageWindow());
    dialog.setTaskManager(m_host.taskManager());
    if (dialog.exec() == QDialog::Accepted)
        m_host.taskManager()->addTask(dialog.task());
    updateAddShield();
}

void AlarmPages::removeShield()
{
    m_host.taskManager()->removeSelectedTask();
    updateAddShield();
}

void AlarmPages::regionChanged(int id, const QPolygonF &polygon, const QColor &defaultColor, const QColor &alarmColor)
{
    m_host.taskManager()->setArea(id, polygon, defaultColor, alarmColor);
}

void AlarmPages::resetRegions()
{
    m_host.taskManager()->removeTasks();
    updateAddShield();
    if (VideoShow *preview = m_host.view(m_ui->frameHumanoidRecognition))
        preview->clearRoiRegions();
}

void AlarmPages::saveHumanoidRecognition()
{
    // Without a complete load this would erase the camera's regions and tasks.
    if (!m_humanoid)
        return;
    auto records = std::make_unique<HumanoidRecords>(m_humanoid.draft());
    records->linkage.warningLight.current = m_ui->ckbHRAlarmLights->isChecked() ? 1 : 0;
    records->linkage.promptTone.current = m_ui->ckbHRToneBroadcast->isChecked() ? 1 : 0;
    if (!write(PARAM_ALARM_LINKAGE, records->linkage, QT_TR_NOOP("设置告警联动配置失败")))
        return;

    auto regions = std::make_unique<RoiConfig>();
    const int areaCount = std::min(int(m_host.taskManager()->areas.size()), kMaxRegions);
    for (int i = 0; i < areaCount; ++i) {
        const ShieldArea &area = m_host.taskManager()->areas.at(i);
        RoiRegion &region = regions->regions[i];
        region.enabled.current = 1;
        region.defaultColor.item.current = int32_t(area.defaultColor.rgb());
        region.alarmColor.item.current = int32_t(area.alarmColor.rgb());
        const int count = std::min(int(area.polygon.size()), kMaxRegionPoints);
        region.pointCount.item.current = count;
        for (int j = 0; j < count; ++j) {
            // A region drawn into the bars beside the picture is written as far as the picture goes.
            region.points[j].x.item.current = wordOf(float(remoteconfig::clampPercent(area.polygon.at(j).x())));
            region.points[j].y.item.current = wordOf(float(remoteconfig::clampPercent(area.polygon.at(j).y())));
        }
    }
    if (!write(PARAM_ROI, *regions, QT_TR_NOOP("设置ROI配置失败")))
        return;

    auto schedule = std::make_unique<ArmingScheduleConfig>();
    const int taskCount = std::min(m_host.taskManager()->taskCount(), ShieldTaskManager::kMaxTasks);
    for (int i = 0; i < taskCount; ++i) {
        const ShieldTask &task = m_host.taskManager()->tasks.at(i);
        ArmingEntry &entry = schedule->entries[i];
        entry.area.enabled.current = 1;
        entry.area.repeatCount.item.current = task.repeatCount;
        entry.area.areaIndex.item.current = task.area;
        entry.area.alarmTone.item.current = int32_t(task.alarmTone);
        ShieldTaskManager::setPeriod(entry.period, task);
        entry.period.further.item.current = 1;
    }
    if (!write(PARAM_ARMING_SCHEDULE, *schedule, QT_TR_NOOP("建立防区失败")))
        return;

    records->humanoid.enabled.current = m_ui->gbxHumanoidRecognition->isChecked() ? 1 : 0;
    records->humanoid.sensitivity.item.current =
        remoteconfig::spinValue(m_ui->spbHRSensitivity, records->humanoid.sensitivity.item.current);
    if (write(PARAM_HUMANOID, records->humanoid, QT_TR_NOOP("设置人形侦测配置失败"), tr("正在设置布防区域，请等待..."),
              15000))
        m_humanoid.commit(*records);
}
