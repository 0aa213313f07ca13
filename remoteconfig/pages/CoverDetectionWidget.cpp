/*
 * Runs the cover detection page over the live preview. A queued load reads the session's cover
 * record into sliders, check boxes, a draggable overlay and the enabled arming periods. save
 * writes them back into the same record and asks the session to send it. The region is held in
 * percent of the picture: resizeDetectionRegion turns percent into widget pixels to place the
 * overlay, and onRegionChanged turns a drag back into percent. Placement waits for a usable
 * picture size and is retried after a delay, on resizes and on picture-size changes, and the task
 * manager's area 0 mirrors the region.
 */
#include "pages/CoverDetectionWidget.h"
#include "ui_CoverDetectionWidget.h"

#include "media/VlcWidgetVideo.h"
#include "pages/AddTaskDialog.h"
#include "pages/ComboEntries.h"
#include "session/ControlAssignmentGroup.h"
#include "session/PageFields.h"
#include "session/PageRecord.h"
#include "session/ShieldTaskManager.h"
#include "session/WaitFor.h"
#include "session/XvSDKInstance.h"
#include "video/DragWidget.h"
#include "video/Overlay.h"

#include <QTimer>

#include <cstring>

using remoteconfig::clampPercent;

namespace {

// This is the delay before the first placement after load. If the size is not usable yet, resizes
// and the paint filter place the region later.
const int kPlaceDelayMs = 500;

// The camera's corners may be anything a float holds; only 0..100 is used or written back.
double percentOf(const ParamRange &range)
{
    // A stored 150.0 reads as 100 and -3 reads as 0, so the overlay never starts outside the
    // picture.
    return clampPercent(double(remoteconfig::floatOf(range.item.current)));
}

void setPercent(ParamRange &range, double value)
{
    // This is the inverse of percentOf: the clamped percentage goes back into the word that holds
    // the float.
    range.item.current = remoteconfig::wordOf(float(clampPercent(value)));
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
    // Area 0 starts empty, and resizeDetectionRegion gives it the region's outline once the region
    // is placed.
    m_tasks->setArea(0, QPolygonF(), Qt::blue, Qt::black);
    defaultGroup()->addButton(m_ui->resetPushButton);
    // Save stays off until load has read the record, matching the m_loaded check in save.
    m_ui->savePushButton->setEnabled(false);
    connect(m_ui->savePushButton, SIGNAL(clicked()), this, SLOT(save()));
    connect(m_ui->addToolButton, SIGNAL(clicked()), this, SLOT(addDetection()));
    connect(m_ui->removeToolButton, SIGNAL(clicked()), this, SLOT(removeDetection()));
    connect(m_ui->tableWidget, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(updateUi()));
    connect(m_ui->tableWidget, SIGNAL(itemSelectionChanged()), this, SLOT(updateUi()));
    updateUi();
    // The call is queued so that the blocking read runs from the event loop, after the constructor
    // has returned.
    QMetaObject::invokeMethod(this, "load", Qt::QueuedConnection);
}

CoverDetectionWidget::~CoverDetectionWidget() = default;

void CoverDetectionWidget::load()
{
    // Its reads block; input given meanwhile belongs to no control.
    WaitFor busy(WaitFor::readingText(), this);
    play(m_ui->videoFrame);
    // With no session or no record, the page stays unloaded: save stays disabled and no overlay is
    // created.
    CoverDetectionConfig *block = m_session ? m_session->coverDetection() : nullptr;
    if (!block)
        return;
    m_regionTopLeft = QPointF(percentOf(block->left), percentOf(block->top));
    m_regionBottomRight = QPointF(percentOf(block->right), percentOf(block->bottom));
    ControlAssignmentGroup *defaults = defaultGroup();
    // Each fill shows the current value and records the default for the reset button added to
    // defaultGroup.
    defaults->fill(m_ui->coverDetectionGroupBox, block->enabled.current != 0, block->enabled.defaultValue != 0);
    defaults->fill(m_ui->sensLevelSlider, block->sensitivity.item.current, block->sensitivity.item.defaultValue);
    defaults->fill(m_ui->thresholdSlider, block->threshold.item.current, block->threshold.item.defaultValue);
    defaults->fill(m_ui->alarmLightsCheckBox, block->warningLight.current != 0, block->warningLight.defaultValue != 0);
    defaults->fill(m_ui->toneBroadcastCheckBox, block->promptTone.current != 0, block->promptTone.defaultValue != 0);

    // The overlay exists only after a successful read. m_region is a QPointer, so it reads null
    // once the overlay is deleted.
    m_region = new Overlay(videoWidget());
    m_region->hide();
    // The picture's letter-box decides where the region lies; its size is known once a picture was shown.
    videoWidget()->installEventFilter(this);
    m_region->color = Qt::blue;
    auto *drag = new DragWidget(m_region);
    connect(drag, SIGNAL(widgetReleased(QWidget *, QMouseEvent *)), this,
            SLOT(onRegionChanged(QWidget *, QMouseEvent *)));
    // Placed once the preview has its size.
    QTimer::singleShot(kPlaceDelayMs, this, SLOT(resizeDetectionRegion()));

    // Only periods with enabled > 0 become tasks, so a later save writes the tasks packed from
    // slot 0.
    for (const ArmingPeriod &period : block->schedule) {
        if (period.enabled.current > 0)
            m_tasks->addTask(ShieldTaskManager::taskOf(period));
    }
    m_loaded = true;
    m_ui->savePushButton->setEnabled(true);
    updateUi();
}

void CoverDetectionWidget::save()
{
    // Without a load the record may not hold the camera's values, so nothing is written.
    CoverDetectionConfig *block = m_loaded && m_session ? m_session->coverDetection() : nullptr;
    if (!block)
        return;
    block->enabled.current = m_ui->coverDetectionGroupBox->isChecked() ? 1 : 0;
    // Values outside a slider's range show bounded; what the user left alone goes back as the camera held it.
    block->sensitivity.item.current = remoteconfig::sliderValue(m_ui->sensLevelSlider, block->sensitivity.item.current);
    block->threshold.item.current = remoteconfig::sliderValue(m_ui->thresholdSlider, block->threshold.item.current);
    block->warningLight.current = m_ui->alarmLightsCheckBox->isChecked() ? 1 : 0;
    block->promptTone.current = m_ui->toneBroadcastCheckBox->isChecked() ? 1 : 0;
    setPercent(block->left, m_regionTopLeft.x());
    setPercent(block->top, m_regionTopLeft.y());
    setPercent(block->right, m_regionBottomRight.x());
    setPercent(block->bottom, m_regionBottomRight.y());
    // Every slot is zeroed first, so slots past the task count go out with all fields zero instead
    // of keeping old periods.
    std::memset(block->schedule, 0, sizeof block->schedule);
    // At most kMaxTasks periods are written, even when the task list holds more.
    for (int k = 0; k < m_tasks->tasks.size() && k < ShieldTaskManager::kMaxTasks; ++k)
        ShieldTaskManager::setPeriod(block->schedule[k], m_tasks->tasks.at(k));
    // A refusal leaves the controls as the user set them, to be sent again.
    if (!m_session->saveCoverDetection())
        remoteconfig::tellRefusal(this, tr("设置遮挡侦测参数失败！"));
}

void CoverDetectionWidget::updateUi()
{
    m_ui->removeToolButton->setEnabled(!m_ui->tableWidget->selectedItems().isEmpty());
    // Add is offered while the table has fewer rows than kMaxTasks.
    m_ui->addToolButton->setEnabled(m_ui->tableWidget->rowCount() < ShieldTaskManager::kMaxTasks);
}

void CoverDetectionWidget::addDetection()
{
    AddTaskDialog dialog(m_session.data(), this);
    dialog.setTaskManager(m_tasks);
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
    // The size of the picture actually shown wins. Otherwise the sub stream's resolution is asked
    // once, and after a failed read it is not asked again.
    const QSize picture = videoWidget() ? videoWidget()->pictureSize() : QSize();
    if (picture.width() > 0 && picture.height() > 0) {
        m_videoSize = picture;
        return true;
    }
    if (!m_videoSizeFailed && m_session) {
        m_videoSize = m_session->streamResolution(1);
        m_videoSizeFailed = !m_videoSize.isValid();
    }
    return m_videoSize.width() > 0 && m_videoSize.height() > 0;
}

void CoverDetectionWidget::resizeDetectionRegion()
{
    // Each call derives the pixels again from the stored percentages, so repeated resizes do not
    // make the region drift.
    if (!m_region || !m_loaded || !refreshVideoSize())
        return;
    QWidget *video = videoWidget();
    const QPoint topLeft = XvSDKInstance::percentToWidget(video, m_videoSize, m_regionTopLeft);
    const QPoint bottomRight = XvSDKInstance::percentToWidget(video, m_videoSize, m_regionBottomRight);
    // normalized() keeps the size positive when the camera stores right < left or bottom < top.
    m_region->setGeometry(QRect(topLeft, bottomRight).normalized());
    // Kept so that onRegionChanged can recognise a release without movement.
    m_placedRegion = m_region->geometry();
    m_region->show();
    // The area's outline in percent of the picture, as every arming area keeps it.
    m_tasks->setArea(0, QPolygonF(QRectF(m_regionTopLeft, m_regionBottomRight)), Qt::blue, Qt::black);
}

void CoverDetectionWidget::onRegionChanged(QWidget *widget, QMouseEvent *)
{
    // A click leaves the region where the camera has it: its pixels converted back would move it by rounding.
    if (!m_loaded || !widget || widget->geometry() == m_placedRegion || !refreshVideoSize())
        return;
    m_placedRegion = widget->geometry();
    QWidget *video = videoWidget();
    // In QRect's convention bottomRight() is the last pixel inside the rectangle, so both corners
    // are taken from the overlay's own pixels.
    const QPointF topLeft =
        XvSDKInstance::widgetToPercent(video, m_videoSize, widget->mapToParent(widget->rect().topLeft()));
    const QPointF bottomRight =
        XvSDKInstance::widgetToPercent(video, m_videoSize, widget->mapToParent(widget->rect().bottomRight()));
    // A region dragged partly off the picture is stored cut to 0..100.
    m_regionTopLeft = QPointF(clampPercent(topLeft.x()), clampPercent(topLeft.y()));
    m_regionBottomRight = QPointF(clampPercent(bottomRight.x()), clampPercent(bottomRight.y()));
}

void CoverDetectionWidget::resizeEvent(QResizeEvent *event)
{
    // The overlay is placed again from the stored percentages for the new size.
    resizeDetectionRegion();
    BaseVideoWidget::resizeEvent(event);
}

bool CoverDetectionWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Only a change in the painted picture size triggers a placement, and it is queued so that it
    // runs after the paint.
    if (event->type() == QEvent::Paint && watched == videoWidget() && videoWidget()->pictureSize() != m_pictureSize) {
        m_pictureSize = videoWidget()->pictureSize();
        QMetaObject::invokeMethod(this, "resizeDetectionRegion", Qt::QueuedConnection);
    }
    return BaseVideoWidget::eventFilter(watched, event);
}
