/*
 * Shows and edits the camera's cover-detection block: an enabled flag, sensitivity, threshold,
 * light and tone choices, a draggable region over the preview, and arming periods listed as tasks
 * in a table. The constructor queues load, which starts playback, clamps the region's corners,
 * fills each control and registers its default for reset, then places the overlay after a delay.
 * Dragging the overlay writes its corners back into the block in percent of the picture. save
 * copies the controls and at most kMaxTasks tasks into that same block and asks the session to
 * store it. The stream-1 resolution converts between percent and preview pixels in both
 * directions.
 */
#include "CoverDetectionWidget.h"
#include "ui_CoverDetectionWidget.h"

#include "AddTaskDialog.h"
#include "ControlAssignmentGroup.h"
#include "DragWidget.h"
#include "Overlay.h"
#include "PageFields.h"
#include "ShieldTaskManager.h"
#include "XvSDKInstance.h"

#include "VlcWidgetVideo.h"

#include <QTimer>

#include <cstring>

using remoteconfig::secondsOfDay;
using remoteconfig::timeOfDay;

namespace {

// save writes at most this many tasks, and the add button is disabled once the table has this many
// rows.
const int kMaxTasks = 4;
const int kPlaceDelayMs = 500;
// Given as alarmTone to every task built from a camera period.
const quint32 kAlarmTone = 11;

// The corner's current field holds a float's bit pattern; memcpy copies those bits back without an
// aliasing cast.
float percentOf(const ParamRange &range)
{
    float value;
    std::memcpy(&value, &range.item.current, sizeof value);
    return value;
}

// Narrows to float and stores its bits in current, so that percentOf reads the same value back.
void setPercent(ParamRange &range, double value)
{
    const auto single = float(value);
    std::memcpy(&range.item.current, &single, sizeof single);
}

// Above 100 becomes 100, then anything not above 0 (NaN included) becomes 0.
double clampPercent(double value)
{
    if (value > 100)
        value = 100;
    // The test is negated rather than written as value <= 0 because every comparison with NaN is
    // false, so NaN reaches 0 only this way.
    if (!(value > 0))
        value = 0;
    return value;
}

// The camera's corners may be anything a float holds; only 0..100 is used or written back.
void clampRegion(CoverDetectionConfig *block)
{
    // Each corner is clamped on its own; for example, a left of 150 becomes 100 and a bottom of -3
    // becomes 0.
    for (ParamRange *corner : {&block->left, &block->top, &block->right, &block->bottom})
        setPercent(*corner, clampPercent(percentOf(*corner)));
}

} // namespace

CoverDetectionWidget::CoverDetectionWidget(XvSDKInstance *session, QWidget *parent)
    : BaseVideoWidget(session, parent), m_ui(new Ui::CoverDetectionWidget), m_tasks(new ShieldTaskManager(this))
{
    m_ui->setupUi(this);
    m_ui->tableWidget->verticalHeader()->hide();
    m_ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows added later widen their columns too.
    m_ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->tableWidget->horizontalHeader()->setStretchLastSection(true);
    m_tasks->setView(m_ui->tableWidget);
    // Area 0 starts with an empty outline; resizeDetectionRegion gives it the region's rectangle
    // once the video size is known.
    m_tasks->setArea(0, QPolygonF(), Qt::blue, Qt::black);
    // The reset button joins the group to which load assigns each control's default.
    defaultGroup()->addButton(m_ui->resetPushButton);
    // Saving stays off until load has filled the form from the camera.
    m_ui->savePushButton->setEnabled(false);
    connect(m_ui->savePushButton, SIGNAL(clicked()), this, SLOT(save()));
    connect(m_ui->addToolButton, SIGNAL(clicked()), this, SLOT(addDetection()));
    connect(m_ui->removeToolButton, SIGNAL(clicked()), this, SLOT(removeDetection()));
    // Editing or selecting rows re-evaluates the add and remove buttons.
    connect(m_ui->tableWidget, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(updateUi()));
    connect(m_ui->tableWidget, SIGNAL(itemSelectionChanged()), this, SLOT(updateUi()));
    updateUi();
    // Queued, so load runs from the event loop after the constructor has returned.
    QMetaObject::invokeMethod(this, "load", Qt::QueuedConnection);
}

CoverDetectionWidget::~CoverDetectionWidget() = default;

void CoverDetectionWidget::load()
{
    // Playback starts even when the session has no cover-detection block.
    play(m_ui->videoFrame);
    CoverDetectionConfig *block = m_session ? m_session->coverDetection() : nullptr;
    if (!block)
        return;
    // Clamped before anything reads the corners, so the overlay and the area outline only ever see
    // values from 0 to 100.
    clampRegion(block);
    ControlAssignmentGroup *defaults = defaultGroup();
    m_ui->coverDetectionGroupBox->setChecked(block->enabled.current != 0);
    defaults->assign(m_ui->coverDetectionGroupBox, block->enabled.defaultValue != 0);
    m_ui->sensLevelSlider->setValue(block->sensitivity.item.current);
    defaults->assign(m_ui->sensLevelSlider, block->sensitivity.item.defaultValue);
    m_ui->thresholdSlider->setValue(block->threshold.item.current);
    defaults->assign(m_ui->thresholdSlider, block->threshold.item.defaultValue);
    m_ui->alarmLightsCheckBox->setChecked(block->warningLight.current != 0);
    defaults->assign(m_ui->alarmLightsCheckBox, block->warningLight.defaultValue != 0);
    m_ui->toneBroadcastCheckBox->setChecked(block->promptTone.current != 0);
    defaults->assign(m_ui->toneBroadcastCheckBox, block->promptTone.defaultValue != 0);

    // The overlay is a child of the preview and stays hidden until resizeDetectionRegion places
    // it.
    m_region = new Overlay(videoWidget());
    m_region->hide();
    m_region->color = Qt::blue;
    auto *drag = new DragWidget(m_region);
    connect(drag, SIGNAL(widgetReleased(QWidget *, QMouseEvent *)), this,
            SLOT(onRegionChanged(QWidget *, QMouseEvent *)));
    // Placed once the preview has its size.
    QTimer::singleShot(kPlaceDelayMs, this, SLOT(resizeDetectionRegion()));

    for (const ArmingPeriod &period : block->schedule) {
        // Periods whose enabled value is 0 or below are skipped, so the table lists only the
        // active periods, each as a task on area 0.
        if (period.enabled.current <= 0)
            continue;
        ShieldTask task;
        task.area = 0;
        task.repeatCount = 1;
        task.alarmTone = kAlarmTone;
        task.armTime = timeOfDay(period.begin.item.current);
        task.disarmTime = timeOfDay(period.end.item.current);
        task.weekdays = period.repeat.item.current;
        m_tasks->addTask(task);
    }
    // m_loaded guards save and onRegionChanged against a block that the form never showed.
    m_loaded = true;
    m_ui->savePushButton->setEnabled(true);
    updateUi();
}

void CoverDetectionWidget::save()
{
    // Nothing is written unless load has completed.
    CoverDetectionConfig *block = m_loaded && m_session ? m_session->coverDetection() : nullptr;
    if (!block)
        return;
    block->enabled.current = m_ui->coverDetectionGroupBox->isChecked() ? 1 : 0;
    block->sensitivity.item.current = m_ui->sensLevelSlider->value();
    block->threshold.item.current = m_ui->thresholdSlider->value();
    block->warningLight.current = m_ui->alarmLightsCheckBox->isChecked() ? 1 : 0;
    block->promptTone.current = m_ui->toneBroadcastCheckBox->isChecked() ? 1 : 0;
    // The corners were set by dragging and clamped there; they are clamped again here in case the
    // session block was changed in between.
    clampRegion(block);
    // The whole schedule is zeroed first, so every slot after the tasks written goes out disabled,
    // and a task removed from the table disappears from the camera.
    std::memset(block->schedule, 0, sizeof block->schedule);
    // Tasks are written in table order into slots 0 to kMaxTasks - 1.
    for (int k = 0; k < m_tasks->tasks.size() && k < kMaxTasks; ++k) {
        const ShieldTask &task = m_tasks->tasks.at(k);
        ArmingPeriod &period = block->schedule[k];
        period.enabled.current = 1;
        period.repeat.item.current = task.weekdays;
        // secondsOfDay is the reverse of the timeOfDay conversion that load uses.
        period.begin.item.current = secondsOfDay(task.armTime);
        period.end.item.current = secondsOfDay(task.disarmTime);
    }
    m_session->saveCoverDetection();
}

void CoverDetectionWidget::updateUi()
{
    // Remove needs a selected row; add stays enabled while there are fewer than kMaxTasks rows.
    m_ui->removeToolButton->setEnabled(!m_ui->tableWidget->selectedItems().isEmpty());
    m_ui->addToolButton->setEnabled(m_ui->tableWidget->rowCount() < kMaxTasks);
}

void CoverDetectionWidget::addDetection()
{
    AddTaskDialog dialog(m_session.data(), this);
    dialog.setTaskManager(m_tasks);
    // A rejected dialog adds nothing; the buttons are refreshed either way.
    if (dialog.exec() == QDialog::Accepted)
        m_tasks->addTask(dialog.task());
    updateUi();
}

void CoverDetectionWidget::removeDetection()
{
    m_tasks->removeSelectedTask();
    updateUi();
}

bool CoverDetectionWidget::refreshVideoSize()
{
    // The session is asked on each call until it returns an invalid size once; after that it is
    // never asked again, and this method keeps returning false.
    if (!m_videoSizeFailed && m_session) {
        m_videoSize = m_session->streamResolution(1);
        m_videoSizeFailed = !m_videoSize.isValid();
    }
    // For example, 1920x1080 gives true, while an invalid QSize (negative dimensions) gives false,
    // so the callers do nothing.
    return m_videoSize.width() > 0 && m_videoSize.height() > 0;
}

void CoverDetectionWidget::resizeDetectionRegion()
{
    // The overlay exists only after load, so calls from resizeEvent before then return here.
    CoverDetectionConfig *block = m_region && m_session ? m_session->coverDetection() : nullptr;
    if (!block || !refreshVideoSize())
        return;
    QWidget *video = videoWidget();
    const QPoint topLeft =
        XvSDKInstance::percentToWidget(video, m_videoSize, QPointF(percentOf(block->left), percentOf(block->top)));
    const QPoint bottomRight =
        XvSDKInstance::percentToWidget(video, m_videoSize, QPointF(percentOf(block->right), percentOf(block->bottom)));
    // normalized() keeps the rectangle's size positive even when the camera's left lies right of
    // its right, or its top lies below its bottom.
    m_region->setGeometry(QRect(topLeft, bottomRight).normalized());
    m_region->show();
    // The area's outline in percent of the picture, as every arming area keeps it.
    m_tasks->setArea(0,
                     QPolygonF(QRectF(QPointF(percentOf(block->left), percentOf(block->top)),
                                      QPointF(percentOf(block->right), percentOf(block->bottom)))),
                     Qt::blue, Qt::black);
}

// Only the block changes here; the area outline given to the task manager follows on the next
// resizeDetectionRegion.
void CoverDetectionWidget::onRegionChanged(QWidget *widget, QMouseEvent *)
{
    CoverDetectionConfig *block = m_loaded && m_session ? m_session->coverDetection() : nullptr;
    if (!block || !widget || !refreshVideoSize())
        return;
    QWidget *video = videoWidget();
    const QPointF topLeft =
        XvSDKInstance::widgetToPercent(video, m_videoSize, widget->mapToParent(widget->rect().topLeft()));
    const QPointF bottomRight =
        XvSDKInstance::widgetToPercent(video, m_videoSize, widget->mapToParent(widget->rect().bottomRight()));
    // A drag past the picture's edge clamps; for example, -5 becomes 0 and 104 becomes 100.
    setPercent(block->left, clampPercent(topLeft.x()));
    setPercent(block->top, clampPercent(topLeft.y()));
    setPercent(block->right, clampPercent(bottomRight.x()));
    setPercent(block->bottom, clampPercent(bottomRight.y()));
}

void CoverDetectionWidget::resizeEvent(QResizeEvent *event)
{
    // Re-placed on every resize, so the overlay keeps its position in percent of the picture.
    resizeDetectionRegion();
    BaseVideoWidget::resizeEvent(event);
}
