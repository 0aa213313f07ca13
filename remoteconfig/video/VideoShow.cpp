#include "video/VideoShow.h"

#include "session/RegionColors.h"
#include "session/ShieldTaskManager.h"
#include "session/XvSDKInstance.h"
#include "video/DragWidget.h"
#include "video/MoveWidget.h"
#include "video/Overlay.h"
#include "video/TrackerWidgetVideo.h"
#include "video/VideoMaskWidget.h"

#include "media/VlcCommon.h"
#include "media/VlcInstance.h"
#include "media/VlcMedia.h"
#include "media/VlcMediaPlayer.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

VideoShow::VideoShow(QWidget *host, int mode)
    : QObject(host), m_mode(mode), m_instance(new VlcInstance(VlcCommon::args(), host)),
      m_player(std::make_unique<VlcMediaPlayer>(m_instance))
{
    registerVideoMaskInfo();
    m_videoWidget = new TrackerWidgetVideo(host);
    auto *layout = new QHBoxLayout;
    layout->addWidget(m_videoWidget);
    if (host)
        host->setLayout(layout);
    m_player->setVideoWidget(m_videoWidget);
    connect(m_videoWidget, &TrackerWidgetVideo::mouseReleased, this, &VideoShow::onMouseReleased);
    connect(m_videoWidget, &TrackerWidgetVideo::videoWidgetResized, this, &VideoShow::onVideoWidgetResized);
    connect(m_videoWidget, &TrackerWidgetVideo::pictureSizeChanged, this, &VideoShow::placeOverlays);
}

VideoShow::~VideoShow()
{
    if (m_dateTimeOverlay)
        m_dateTimeOverlay->deleteLater();
    if (m_titleOverlay)
        m_titleOverlay->deleteLater();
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

const char *const kPlacedGeometry = "placedGeometry";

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
    if (host.isEmpty())
        return;
    delete m_media;
    m_media = new VlcMedia(QStringLiteral("rtsp://%1:554/mpeg4cif").arg(host), m_instance);
    m_player->open(m_media);
}

void VideoShow::stop()
{
    m_player->stop();
}

QSize VideoShow::shownSize() const
{
    const QSize picture = m_videoWidget ? m_videoWidget->pictureSize() : QSize();
    return picture.width() > 0 && picture.height() > 0 ? picture : videoSize;
}

bool VideoShow::canPlace() const
{
    const QSize size = shownSize();
    return m_videoWidget && size.width() > 0 && size.height() > 0 && m_videoWidget->width() > 0 &&
           m_videoWidget->height() > 0;
}

QPointF VideoShow::toPercent(const QPoint &point) const
{
    return XvSDKInstance::widgetToPercent(m_videoWidget, shownSize(), point);
}

QPoint VideoShow::toWidget(const QPointF &percent) const
{
    return XvSDKInstance::percentToWidget(m_videoWidget, shownSize(), percent);
}

void VideoShow::place(QWidget *overlay, const QRect &geometry)
{
    overlay->setGeometry(geometry);
    overlay->setProperty(kPlacedGeometry, overlay->geometry());
}

bool VideoShow::movedSincePlaced(const QWidget *overlay)
{
    return overlay->geometry() != overlay->property(kPlacedGeometry).toRect();
}

QRect VideoShow::pictureRect() const
{
    if (!m_videoWidget)
        return QRect();
    // Whole pixels inside the letter-box, so that none of them converts to a percentage past the picture.
    const QRectF box = VlcWidgetVideo::letterBox(m_videoWidget->size(), shownSize());
    return QRect(QPoint(int(std::ceil(box.left())), int(std::ceil(box.top()))),
                 QPoint(int(std::floor(box.right())), int(std::floor(box.bottom()))));
}

std::function<QRect()> VideoShow::pictureBounds()
{
    // Guarded: a label goes later than this object (deleteLater).
    return [view = QPointer<VideoShow>(this)] { return view ? view->pictureRect() : QRect(); };
}

void VideoShow::keepInPicture(QWidget *overlay) const
{
    const QRect box = pictureRect();
    const bool resized = overlay->geometry().size() != overlay->property(kPlacedGeometry).toRect().size();
    const QRect geometry = DragWidget::keptInside(overlay->geometry(), box, resized);
    if (!geometry.isEmpty() && geometry != overlay->geometry())
        overlay->setGeometry(geometry);
}

QRectF VideoShow::percentRect(const QRect &rect) const
{
    return QRectF(toPercent(rect.topLeft()), toPercent(rect.bottomRight()));
}

QRect VideoShow::widgetRect(const QRectF &percent) const
{
    return QRect(toWidget(percent.topLeft()), toWidget(percent.bottomRight())).normalized();
}

QPolygonF VideoShow::outline(const QRectF &percent)
{
    return QPolygonF(percent);
}

void VideoShow::onMouseReleased(QRect rect)
{
    if (!canPlace())
        return;
    // Cut to the picture as drawn, so that what shows is what a save writes.
    const QRect drawn = rect.normalized().intersected(pictureRect());
    if (m_mode == Masks)
        addMask(drawn);
    else if (m_mode == Regions)
        addRegion(drawn);
}

int VideoShow::freeMaskId() const
{
    const QList<VideoMaskWidget *> masks = videoMasks();
    for (int id = 1; id <= kMaxOverlays; ++id) {
        if (std::none_of(masks.begin(), masks.end(), [id](const VideoMaskWidget *mask) { return mask->id() == id; }))
            return id;
    }
    return 0;
}

VideoMaskWidget *VideoShow::createMask(int id, const VIDEO_MASK_INFO &info)
{
    auto *mask = new VideoMaskWidget(id, m_videoWidget);
    // The resize handles cannot shrink a mask below what may be drawn.
    mask->setMinimumSize(kMinOverlaySide, kMinOverlaySide);
    auto *drag = new DragWidget(mask);
    drag->setBounds(pictureBounds());
    connect(drag, &DragWidget::widgetReleased, this, &VideoShow::onWidgetReleased);
    mask->setMaskInfo(info);
    m_videoMasks.append(mask);
    return mask;
}

void VideoShow::addMask(const QRect &rect)
{
    if (rect.width() < kMinOverlaySide || rect.height() < kMinOverlaySide)
        return;
    const int id = freeMaskId();
    if (id == 0) {
        m_videoWidget->masksFull = true;
        return;
    }
    const VIDEO_MASK_INFO info{true, 2, percentRect(rect)};
    VideoMaskWidget *mask = createMask(id, info);
    place(mask, rect);
    mask->show();
    emit videoMaskValueChanged(mask->id(), info);
}

void VideoShow::addVideoMask(int id, const VIDEO_MASK_INFO &info)
{
    if (!m_videoWidget || id < 1 || id > kMaxOverlays)
        return;
    for (const VideoMaskWidget *mask : videoMasks()) {
        if (mask->id() == id)
            return;
    }
    VideoMaskWidget *mask = createMask(id, info);
    // Without a pixel place yet, it is placed and shown with the next resize.
    if (canPlace()) {
        place(mask, widgetRect(info.rect));
        mask->show();
    }
}

Overlay *VideoShow::createRegion(int id)
{
    auto *region = new Overlay(id, m_videoWidget);
    // Owned by the overlay, so clearing the regions leaves no filter behind on the video widget.
    auto *move = new MoveWidget(region);
    move->setWidget(region);
    move->setBounds(pictureBounds());
    connect(move, &MoveWidget::widgetReleased, this, &VideoShow::onWidgetReleased);
    region->color = QColor(RegionColors::color(id).rgb());
    region->alarmColor = QColor(QColor(Qt::red).rgb());
    m_roiRegions.append(region);
    return region;
}

void VideoShow::addRegion(const QRect &rect)
{
    // A click, or a drag mostly beside the picture, is no region: it would take a slot without showing.
    if (rect.width() < kMinOverlaySide || rect.height() < kMinOverlaySide)
        return;
    if (m_roiRegions.size() >= kMaxOverlays) {
        m_videoWidget->regionsFull = true;
        return;
    }
    Overlay *region = createRegion(m_roiRegions.size());
    place(region, rect);
    region->show();
    region->polygon = outline(percentRect(rect));
    emit ROIValueChanged(region->id, region->polygon, region->color, region->alarmColor);
}

void VideoShow::onWidgetReleased(QWidget *widget, QMouseEvent *)
{
    if (!widget || !canPlace())
        return;
    // A click leaves the stored position as it is; a mask still reports itself, so that its slot is shown.
    const bool moved = movedSincePlaced(widget);
    // What the overlay shows, the page's numbers and the saved record agree only inside the picture.
    if (moved)
        keepInPicture(widget);
    widget->setProperty(kPlacedGeometry, widget->geometry());
    const QRect r(widget->mapToParent(widget->rect().topLeft()), widget->mapToParent(widget->rect().bottomRight()));
    switch (m_mode) {
    case Osd: {
        if (!moved)
            break;
        // The label's place is its value from now on, also when the view is resized.
        const QPointF p = toPercent(widget->mapToParent(QPoint(0, 0)));
        if (widget == m_dateTimeOverlay) {
            m_dateTimePos = p;
            emit OSDDateTimePosUpdate(p);
        } else if (widget == m_titleOverlay) {
            m_titlePos = p;
            emit OSDTitlePosUpdate(p);
        }
        break;
    }
    case Masks:
        if (auto *mask = qobject_cast<VideoMaskWidget *>(widget)) {
            if (moved) {
                // A mask the camera gave keeps its colour.
                VIDEO_MASK_INFO info = *mask->maskInfo();
                info.enable = true;
                info.rect = percentRect(r);
                mask->setMaskInfo(info);
            }
            emit videoMaskValueChanged(mask->id(), *mask->maskInfo());
        }
        break;
    case Regions:
        if (auto *region = qobject_cast<Overlay *>(widget); region && moved) {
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
    for (VideoMaskWidget *mask : videoMasks()) {
        place(mask, widgetRect(mask->maskInfo()->rect));
        mask->show();
    }
}

void VideoShow::placeRegions()
{
    for (Overlay *region : roiRegions()) {
        place(region, widgetRect(region->polygon.boundingRect()));
        region->show();
    }
}

void VideoShow::placeLabels()
{
    showOsd(m_titlePos, m_titleText, m_dateTimePos, m_dateTimeFormat);
    setOsdDateTimeVisible(m_dateTimeVisible);
    setOsdTitleVisible(m_titleVisible);
}

void VideoShow::placeOverlays()
{
    if (!canPlace())
        return;
    switch (m_mode) {
    case Osd:
        if (m_titleOverlay || m_dateTimeOverlay)
            placeLabels();
        break;
    case Masks:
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

void VideoShow::onVideoWidgetResized(QResizeEvent *event)
{
    // The video widget's size is already the new one while its resize event is delivered. The first resize leaves
    // the labels as showOsd put them.
    if (m_mode == Osd && !(event && event->oldSize().isValid()))
        return;
    placeOverlays();
}

void VideoShow::prepareLabel(QPointer<QPushButton> &label, const QString &text, const QPointF &pos)
{
    if (!label) {
        label = new QPushButton(m_videoWidget);
        auto *move = new MoveWidget(label);
        move->setWidget(label);
        move->setBounds(pictureBounds());
        connect(move, &MoveWidget::widgetReleased, this, &VideoShow::onWidgetReleased);
    }
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(text) + 12);
    label->setText(text);
    // A label that the user is dragging (a save started with the keyboard meanwhile) stays in the user's hand: hidden
    // or moved, it would drop the drag. Its release gives the page its new place.
    const auto *move = label->findChild<MoveWidget *>(QString(), Qt::FindDirectChildrenOnly);
    if (move && move->isPressed())
        return;
    place(label, QRect(toWidget(pos), QSize(label->width(), label->sizeHint().height())));
    label->hide();
}

void VideoShow::showOsd(const QPointF &titlePos, const QString &titleText, const QPointF &dateTimePos,
                        const QString &dateTimeFormat)
{
    m_titlePos = titlePos;
    m_titleText = titleText;
    m_dateTimePos = dateTimePos;
    m_dateTimeFormat = dateTimeFormat;
    if (!m_videoWidget)
        return;
    prepareLabel(m_dateTimeOverlay, QDateTime::currentDateTime().toString(dateTimeFormat), dateTimePos);
    prepareLabel(m_titleOverlay, titleText, titlePos);
}

void VideoShow::setOsdDateTimeVisible(bool visible)
{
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
    clearRoiRegions();
    for (int i = 0; i < manager.areas.size() && i < kMaxOverlays; ++i) {
        Overlay *region = createRegion(i);
        region->polygon = manager.areas.at(i).polygon;
        if (canPlace()) {
            place(region, widgetRect(region->polygon.boundingRect()));
            region->show();
        }
    }
}

void VideoShow::clearVideoMasks()
{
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
