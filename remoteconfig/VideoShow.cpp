/*
 * Plays a camera's RTSP stream into a video widget and lays user-drawn overlays on top of it:
 * masks, regions, or two movable OSD labels, depending on the mode fixed at construction. A drag
 * on the video ends in onMouseReleased, which adds a mask or a region; moving or resizing an
 * overlay ends in onWidgetReleased. Overlay positions are kept in percent of the picture, emitted
 * through signals, and turned back into widget pixels on each resize of the video widget. Overlays
 * are children of the video widget and are tracked by QPointer, so the lists skip any already
 * destroyed.
 */
#include "VideoShow.h"

#include "DragWidget.h"
#include "MoveWidget.h"
#include "Overlay.h"
#include "RegionColors.h"
#include "ShieldTaskManager.h"
#include "TrackerWidgetVideo.h"
#include "VideoMaskWidget.h"
#include "XvSDKInstance.h"

#include "VlcCommon.h"
#include "VlcInstance.h"
#include "VlcMedia.h"
#include "VlcMediaPlayer.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QResizeEvent>

VideoShow::VideoShow(QWidget *host, int mode)
    : QObject(host), m_mode(mode), m_instance(new VlcInstance(VlcCommon::args(), host)),
      m_player(std::make_unique<VlcMediaPlayer>(m_instance))
{
    // The mask record type is registered before any signal carrying it can be emitted.
    registerVideoMaskInfo();
    m_videoWidget = new TrackerWidgetVideo(host);
    auto *layout = new QHBoxLayout;
    layout->addWidget(m_videoWidget);
    // Without a host the video widget stays parentless and in no layout.
    if (host)
        host->setLayout(layout);
    m_player->setVideoWidget(m_videoWidget);
    // Both signals come from the video widget: a finished drag on it, and each resize, which
    // repositions the overlays.
    connect(m_videoWidget, &TrackerWidgetVideo::mouseReleased, this, &VideoShow::onMouseReleased);
    connect(m_videoWidget, &TrackerWidgetVideo::videoWidgetResized, this, &VideoShow::onVideoWidgetResized);
}

VideoShow::~VideoShow()
{
    // The OSD labels are QPointers, so labels already destroyed with the video widget are skipped.
    if (m_dateTimeOverlay)
        m_dateTimeOverlay->deleteLater();
    if (m_titleOverlay)
        m_titleOverlay->deleteLater();
    // Overlays go first, then the player, the media and last the instance that the player and
    // media were created from.
    clearVideoMasks();
    clearRoiRegions();
    m_player.reset();
    delete m_media;
    delete m_instance;
}

namespace {

// The overlays of a list that still exist (their video widget may have gone first).
template <typename T> QList<T *> alive(const QList<QPointer<T>> &list)
{
    QList<T *> result;
    for (const QPointer<T> &item : list) {
        if (item)
            result.append(item);
    }
    return result;
}

} // namespace

QList<VideoMaskWidget *> VideoShow::videoMasks() const
{
    return alive(m_videoMasks);
}

QList<Overlay *> VideoShow::roiRegions() const
{
    return alive(m_roiRegions);
}

void VideoShow::play(const QString &host)
{
    // An empty host leaves the current stream as it is.
    if (host.isEmpty())
        return;
    // The previous media is released before its replacement is opened; the URL varies only in the
    // host, with port 554 and the path fixed.
    delete m_media;
    m_media = new VlcMedia(QStringLiteral("rtsp://%1:554/mpeg4cif").arg(host), m_instance);
    m_player->open(m_media);
}

bool VideoShow::canPlace() const
{
    // Every conversion between pixels and percent is skipped unless the picture size and the
    // widget size are both positive in each dimension.
    return m_videoWidget && videoSize.width() > 0 && videoSize.height() > 0 && m_videoWidget->width() > 0 &&
           m_videoWidget->height() > 0;
}

QPointF VideoShow::toPercent(const QPoint &point) const
{
    return XvSDKInstance::widgetToPercent(m_videoWidget, videoSize, point);
}

QPoint VideoShow::toWidget(const QPointF &percent) const
{
    return XvSDKInstance::percentToWidget(m_videoWidget, videoSize, percent);
}

QRectF VideoShow::percentRect(const QRect &rect) const
{
    // The two opposite corners are converted separately, so the result spans the same part of the
    // picture.
    return QRectF(toPercent(rect.topLeft()), toPercent(rect.bottomRight()));
}

QRect VideoShow::widgetRect(const QRectF &percent) const
{
    // normalized() keeps width and height positive should the converted corners come out swapped.
    return QRect(toWidget(percent.topLeft()), toWidget(percent.bottomRight())).normalized();
}

QPolygonF VideoShow::outline(const QRectF &percent)
{
    // A QPolygonF built from a rectangle is closed: its four corners clockwise from the top-left,
    // with the top-left repeated, five points in all.
    return QPolygonF(percent);
}

void VideoShow::onMouseReleased(QRect rect)
{
    // A drag may run in any direction, hence normalized; in Osd mode nothing is added.
    if (!canPlace())
        return;
    if (m_mode == Masks)
        addMask(rect.normalized());
    else if (m_mode == Regions)
        addRegion(rect.normalized());
}

void VideoShow::addMask(const QRect &rect)
{
    // Rectangles narrower than kMinMaskSide in either direction are dropped without notice.
    if (rect.width() < kMinMaskSide || rect.height() < kMinMaskSide)
        return;
    // Once kMaxOverlays masks exist nothing is added; the video widget's masksFull flag is raised
    // instead, and only clearVideoMasks lowers it.
    if (m_videoMasks.size() >= kMaxOverlays) {
        m_videoWidget->masksFull = true;
        return;
    }
    // Mask ids count from 1 in order of creation: with two masks present the new one is numbered
    // 3.
    auto *mask = new VideoMaskWidget(m_videoMasks.size() + 1, m_videoWidget);
    // The resize handles cannot shrink a mask below what may be drawn.
    mask->setMinimumSize(kMinMaskSide, kMinMaskSide);
    // The DragWidget is parented to the mask and reports its moves and resizes through
    // widgetReleased.
    auto *drag = new DragWidget(mask);
    connect(drag, &DragWidget::widgetReleased, this, &VideoShow::onWidgetReleased);
    mask->setGeometry(rect);
    mask->show();
    m_videoMasks.append(mask);
    // The record keeps the rectangle in percent so it can be mapped back after a resize; the same
    // record goes out through videoMaskValueChanged.
    const VIDEO_MASK_INFO info{true, 2, percentRect(rect)};
    mask->setMaskInfo(info);
    emit videoMaskValueChanged(mask->id(), info);
}

Overlay *VideoShow::createRegion(int id)
{
    // Region ids count from 0, unlike mask ids; the id also picks the region's colour from
    // RegionColors.
    auto *region = new Overlay(id, m_videoWidget);
    // Owned by the overlay, so clearing the regions leaves no filter behind on the video widget.
    auto *move = new MoveWidget(region);
    move->setWidget(region);
    connect(move, &MoveWidget::widgetReleased, this, &VideoShow::onWidgetReleased);
    // Both colours are rebuilt from their RGB values, which makes them opaque.
    region->color = QColor(RegionColors::color(id).rgb());
    region->alarmColor = QColor(QColor(Qt::red).rgb());
    m_roiRegions.append(region);
    return region;
}

void VideoShow::addRegion(const QRect &rect)
{
    // As with masks, a full list sets regionsFull and adds nothing; regions have no minimum size.
    if (m_roiRegions.size() >= kMaxOverlays) {
        m_videoWidget->regionsFull = true;
        return;
    }
    // The new id is the count before appending, e.g. the third region gets id 2.
    Overlay *region = createRegion(m_roiRegions.size());
    region->setGeometry(rect);
    region->show();
    // The region is stored as the five-point outline of its rectangle in percent.
    region->polygon = outline(percentRect(rect));
    emit ROIValueChanged(region->id, region->polygon, region->color, region->alarmColor);
}

void VideoShow::onWidgetReleased(QWidget *widget, QMouseEvent *)
{
    if (!widget || !canPlace())
        return;
    // The released widget's rectangle in the video widget's coordinates, built from its two mapped
    // corners.
    const QRect r(widget->mapToParent(widget->rect().topLeft()), widget->mapToParent(widget->rect().bottomRight()));
    switch (m_mode) {
    // OSD labels report only their top-left corner; a widget that is neither label is ignored.
    case Osd: {
        const QPointF p = toPercent(widget->mapToParent(QPoint(0, 0)));
        if (widget == m_dateTimeOverlay)
            emit OSDDateTimePosUpdate(p);
        else if (widget == m_titleOverlay)
            emit OSDTitlePosUpdate(p);
        break;
    }
    case Masks:
        // qobject_cast skips widgets of the wrong type for the current mode.
        if (auto *mask = qobject_cast<VideoMaskWidget *>(widget)) {
            const VIDEO_MASK_INFO info{true, 2, percentRect(r)};
            mask->setMaskInfo(info);
            emit videoMaskValueChanged(mask->id(), info);
        }
        break;
    case Regions:
        if (auto *region = qobject_cast<Overlay *>(widget)) {
            region->polygon = outline(percentRect(r));
            emit ROIValueChanged(region->id, region->polygon, region->color, region->alarmColor);
        }
        break;
    default:
        break;
    }
}

void VideoShow::placeMasks()
{
    // Each mask is rebuilt from its stored percent rectangle, so it keeps its place on the picture
    // after a resize.
    for (VideoMaskWidget *mask : videoMasks())
        mask->setGeometry(widgetRect(mask->maskInfo()->rect));
}

void VideoShow::placeRegions()
{
    for (Overlay *region : roiRegions()) {
        // A region is placed by the bounding box of its outline; regions left hidden because
        // placing was impossible are shown here.
        region->setGeometry(widgetRect(region->polygon.boundingRect()));
        region->show();
    }
}

void VideoShow::onVideoWidgetResized(QResizeEvent *event)
{
    // The video widget's size is already the new one while its resize event is delivered.
    if (!canPlace())
        return;
    switch (m_mode) {
    case Osd:
        // The labels are rebuilt only on a resize that has a previous size, then put back to their
        // last visibility, since showOsd leaves them hidden.
        if (event && event->oldSize().isValid()) {
            showOsd(m_titlePos, m_titleText, m_dateTimePos, m_dateTimeFormat);
            setOsdDateTimeVisible(m_dateTimeVisible);
            setOsdTitleVisible(m_titleVisible);
        }
        break;
    case Masks:
        // In Masks mode the regions are placed as well.
        placeMasks();
        placeRegions();
        break;
    case Regions:
        placeRegions();
        break;
    default:
        break;
    }
}

void VideoShow::prepareLabel(QPointer<QPushButton> &label, const QString &text, const QPointF &pos)
{
    if (!label) {
        // The label is created once and reused; its MoveWidget, parented to it, reports each move
        // through widgetReleased.
        label = new QPushButton(m_videoWidget);
        auto *move = new MoveWidget(label);
        move->setWidget(label);
        connect(move, &MoveWidget::widgetReleased, this, &VideoShow::onWidgetReleased);
    }
    // The width fits the text plus 12 pixels; a text 80 pixels wide gives a 92-pixel label.
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(text) + 12);
    label->setText(text);
    label->move(toWidget(pos));
    // Labels start hidden; setOsdDateTimeVisible and setOsdTitleVisible decide what is shown.
    label->hide();
}

void VideoShow::showOsd(const QPointF &titlePos, const QString &titleText, const QPointF &dateTimePos,
                        const QString &dateTimeFormat)
{
    // The arguments are kept even when no widget exists, so a resize can rebuild the labels from
    // them.
    m_titlePos = titlePos;
    m_titleText = titleText;
    m_dateTimePos = dateTimePos;
    m_dateTimeFormat = dateTimeFormat;
    if (!m_videoWidget)
        return;
    // The date and time are rendered once, at the moment of the call, in the given format.
    prepareLabel(m_dateTimeOverlay, QDateTime::currentDateTime().toString(dateTimeFormat), dateTimePos);
    prepareLabel(m_titleOverlay, titleText, titlePos);
}

void VideoShow::setOsdDateTimeVisible(bool visible)
{
    // Without a label the request is dropped and not remembered for a later rebuild.
    if (!m_dateTimeOverlay)
        return;
    m_dateTimeVisible = visible;
    m_dateTimeOverlay->setVisible(visible);
}

void VideoShow::setOsdTitleVisible(bool visible)
{
    if (!m_titleOverlay)
        return;
    m_titleVisible = visible;
    m_titleOverlay->setVisible(visible);
}

void VideoShow::setRoiRegions(const ShieldTaskManager &manager)
{
    // Existing regions are deleted first; at most kMaxOverlays of the manager's areas become
    // regions, each with its index as id.
    clearRoiRegions();
    for (int i = 0; i < manager.areas.size() && i < kMaxOverlays; ++i) {
        Overlay *region = createRegion(i);
        region->polygon = manager.areas.at(i).polygon;
        // When nothing can be placed yet, the regions stay hidden until the next resize places
        // them.
        if (canPlace()) {
            region->setGeometry(widgetRect(region->polygon.boundingRect()));
            region->show();
        }
    }
}

void VideoShow::clearVideoMasks()
{
    // Only overlays still alive are deleted; the list then forgets every entry and the full flag
    // drops, so drawing can add again.
    for (VideoMaskWidget *mask : videoMasks())
        delete mask;
    m_videoMasks.clear();
    if (m_videoWidget)
        m_videoWidget->masksFull = false;
}

void VideoShow::clearRoiRegions()
{
    for (Overlay *region : roiRegions())
        delete region;
    m_roiRegions.clear();
    if (m_videoWidget)
        m_videoWidget->regionsFull = false;
}
