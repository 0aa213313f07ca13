/*
 * Fills the task dialog's areas, times, weekdays and tones from a ShieldTaskManager and reads one
 * ShieldTask back from the controls. setTaskManager must run before the dialog is shown; task() is
 * read after acceptance. playAlarm has the camera play the tone currently chosen.
 */
#include "pages/AddTaskDialog.h"

#include "session/PageFields.h"
#include "session/XvSDKInstance.h"
#include "ui_AddTaskDialog.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>

namespace {

// A task lasts eight hours less a second unless the user says otherwise.
const int kTaskSeconds = 28799;

} // namespace

AddTaskDialog::AddTaskDialog(XvSDKInstance *session, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::AddTaskDialog), m_session(session)
{
    m_ui->setupUi(this);
    m_ui->tipLabel->setStyleSheet(QStringLiteral("font:bold; color:red"));
    connect(m_ui->alarmPushButton, SIGNAL(clicked()), this, SLOT(playAlarm()));
    // A time of day ends at 23:59:59; the end of the day is chosen apart.
    connect(m_ui->endOfDayCheckBox, &QCheckBox::toggled, m_ui->endTimeEdit, &QWidget::setDisabled);
}

AddTaskDialog::~AddTaskDialog() = default;

void AddTaskDialog::setTaskManager(ShieldTaskManager *manager)
{
    m_taskManager = manager;
    // Each call starts from empty combos, so the dialog can be refilled from another manager.
    m_ui->roiComboBox->clear();
    m_ui->weekdayComboBox->clear();
    m_ui->toneTypeComboBox->clear();
    const bool hasArea = manager && !manager->areas.isEmpty();
    // OK stays disabled while there is no area to arm.
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(hasArea);
    if (!hasArea) {
        m_ui->tipLabel->setText(tr("必须先建立一个有效的布防区域，可以在视频界面拖动鼠标建立"));
    } else {
        for (int index = 0; index < manager->areas.size(); ++index)
            m_ui->roiComboBox->addItem(ShieldTaskManager::areaName(index));
        // The last area is preselected.
        m_ui->roiComboBox->setCurrentIndex(m_ui->roiComboBox->count() - 1);
    }

    QTime begin(0, 0, 0);
    if (manager) {
        const int area = m_ui->roiComboBox->currentIndex();
        // Tasks are searched from the end, so the newest task of the area decides; disarming at
        // 28799 s gives 28800 s, a begin of 08:00:00 and an end of 15:59:59.
        for (auto task = manager->tasks.crbegin(); task != manager->tasks.crend(); ++task) {
            if (task->area == area && area >= 0) {
                // The camera's seconds, also the end of the day or a time outside it, wrap at midnight.
                begin = remoteconfig::timeOfDay(
                    ShieldTaskManager::disarmSecondsOf(*task) % ShieldTaskManager::kDaySeconds + 1);
                break;
            }
        }
    }
    m_ui->beginTimeEdit->setTime(begin);
    // QTime::addSecs wraps past midnight: a begin of 20:00:00 ends at 03:59:59.
    m_ui->endTimeEdit->setTime(begin.addSecs(kTaskSeconds));

    // Without a manager the weekday and tone combos stay empty.
    if (!manager)
        return;
    // The hash has no order of its own: the manager's listed masks first, anything else after them by value.
    QList<int> masks = ShieldTaskManager::repeatTypeOrder();
    QList<int> others = manager->repeatTypes.keys();
    std::sort(others.begin(), others.end());
    for (int mask : others)
        if (!masks.contains(mask))
            masks.append(mask);
    for (int mask : masks)
        if (manager->repeatTypes.contains(mask))
            m_ui->weekdayComboBox->addItem(manager->repeatTypes.value(mask), mask);
    // Every tone gets the same label; the tone number lives only in the item data.
    for (int tone : manager->alarmTones)
        m_ui->toneTypeComboBox->addItem(tr("预留"), tone);
}

ShieldTask AddTaskDialog::task() const
{
    ShieldTask task;
    // -1 when the area combo is empty.
    task.area = m_ui->roiComboBox->currentIndex();
    task.repeatCount = m_ui->repeatSpinBox->value();
    // With no tone listed the data is invalid and converts to 0.
    task.alarmTone = m_ui->toneTypeComboBox->currentData().toUInt();
    task.armTime = m_ui->beginTimeEdit->time();
    task.disarmTime = m_ui->endTimeEdit->time();
    // The end-of-day box overrides the time edit, setting both the time and the seconds to
    // kDaySeconds.
    if (m_ui->endOfDayCheckBox->isChecked()) {
        task.disarmTime = remoteconfig::timeOfDay(ShieldTaskManager::kDaySeconds);
        task.disarmSeconds = ShieldTaskManager::kDaySeconds;
    }
    // The repeat-type mask from the item data; 0 when no weekday entry is listed.
    task.weekdays = m_ui->weekdayComboBox->currentData().toInt();
    return task;
}

void AddTaskDialog::playAlarm()
{
    // Nothing plays without a session or a listed tone.
    if (!m_session || m_ui->toneTypeComboBox->currentIndex() < 0)
        return;
    m_session->audition(int(m_ui->toneTypeComboBox->currentData().toUInt()));
}
