// The live video view of a configuration page: plays the camera's stream on a TrackerWidgetVideo inside the host
// frame and lays editable overlays on the picture, by mode: 0 none, 1 the date/time and title labels, 2 up to four
// privacy masks, 3 up to four regions of interest. Every overlay position is kept and reported in percent of the
// picture (XvSDKInstance's conversion with the video widget and videoSize), so it survives any resize.
//
// While a picture is shown, positions map onto its letter-box; before the first picture, onto that of videoSize (the
// stream's resolution, set by the owner). Until either is known (and while the video widget has no area) nothing is
// drawn or re-placed: a percent position has no pixel place then. An overlay that is only clicked keeps its stored
// position (a pixel place converted back would move it by rounding). An overlay drawn, moved or resized past the
// picture stops at its edges, so that the numbers a page shows are the ones it saves. A mask or region whose part on
// the picture is smaller than kMinOverlaySide either way (a click, a drag beside the picture) is not added. GUI thread
// only.
#pragma once

#include "video/TrackerWidgetVideo.h"
#include "video/VideoMaskInfo.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QPolygonF>
#include <QPushButton>
#include <QSize>

#include <functional>
#include <memory>

class MoveWidget;
class Overlay;
class QMouseEvent;
class QResizeEvent;
class ShieldTaskManager;
class VideoMaskWidget;
class VlcInstance;
class VlcMedia;
class VlcMediaPlayer;

class VideoShow : public QObject
{
    Q_OBJECT
public:
    enum Mode { Plain = 0, Osd = 1, Masks = 2, Regions = 3 };
    static constexpr int kMaxOverlays = 4;
    static constexpr int kMinOverlaySide = 10; // pixels, each side of a drawn mask or region

    VideoShow(QWidget *host, int mode);
    ~VideoShow() override;

    // Plays "rtsp://<host>:554/mpeg4cif"; host may carry "user:password@address" with user and password
    // percent-encoded. An empty text keeps the current stream.
    void play(const QString &host);
    // Ends the stream (its page was left); the overlays stay.
    void stop();
    void showOsd(const QPointF &titlePos, const QString &titleText, const QPointF &dateTimePos,
                 const QString &dateTimeFormat);
    // Without a label (before showOsd) nothing changes, the stored flag included.
    void setOsdDateTimeVisible(bool visible);
    void setOsdTitleVisible(bool visible);
    // Replaces the regions by the manager's areas (at most four); emits nothing.
    void setRoiRegions(const ShieldTaskManager &manager);
    void clearVideoMasks();
    void clearRoiRegions();
    // Shows a mask that the camera holds, under its slot number id (1 to 4); emits nothing. An id out of range or in
    // use is ignored. Drawn masks take the lowest free number.
    void addVideoMask(int id, const VIDEO_MASK_INFO &info);

    int mode() const { return m_mode; }
    TrackerWidgetVideo *videoWidget() const { return m_videoWidget; }
    VlcMediaPlayer *player() const { return m_player.get(); }
    QList<VideoMaskWidget *> videoMasks() const;
    QList<Overlay *> roiRegions() const;
    QPushButton *dateTimeOverlay() const { return m_dateTimeOverlay; }
    QPushButton *titleOverlay() const { return m_titleOverlay; }

    QSize videoSize; // resolution of the played stream, set by the owner
    // The size whose letter-box the overlays map onto: the picture shown, else videoSize.
    QSize shownSize() const;
    // Its letter-box in the video widget's whole pixels; overlays are kept inside it.
    QRect pictureRect() const;

signals:
    void OSDDateTimePosUpdate(QPointF pos);
    void OSDTitlePosUpdate(QPointF pos);
    void videoMaskValueChanged(int id, VIDEO_MASK_INFO info);
    void ROIValueChanged(int id, QPolygonF polygon, QColor default_color, QColor alarm_color);

public slots:
    void onMouseReleased(QRect rect);
    void onWidgetReleased(QWidget *widget, QMouseEvent *event);
    void onVideoWidgetResized(QResizeEvent *event);

private:
    void placeOverlays();
    int freeMaskId() const;
    VideoMaskWidget *createMask(int id, const VIDEO_MASK_INFO &info);
    // Gives an overlay its geometry and remembers it, so that a release that left it there is told apart.
    static void place(QWidget *overlay, const QRect &geometry);
    static bool movedSincePlaced(const QWidget *overlay);
    bool canPlace() const;
    // pictureRect, for the drag filters of the overlays.
    std::function<QRect()> pictureBounds();
    // An overlay moved or resized past the picture, put back at its edges.
    void keepInPicture(QWidget *overlay) const;
    QPointF toPercent(const QPoint &point) const;
    QPoint toWidget(const QPointF &percent) const;
    QRectF percentRect(const QRect &rect) const;
    QRect widgetRect(const QRectF &percent) const;
    static QPolygonF outline(const QRectF &percent);
    void addMask(const QRect &rect);
    void addRegion(const QRect &rect);
    Overlay *createRegion(int id);
    void placeMasks();
    void placeRegions();
    void placeLabels();
    void prepareLabel(QPointer<QPushButton> &label, const QString &text, const QPointF &pos);

    int m_mode;
    QPointer<VlcInstance> m_instance; // a child of the host as well
    VlcMedia *m_media = nullptr;
    std::unique_ptr<VlcMediaPlayer> m_player;
    QPointer<TrackerWidgetVideo> m_videoWidget;
    QList<QPointer<VideoMaskWidget>> m_videoMasks;
    QPointF m_titlePos;
    QString m_titleText;
    QPointF m_dateTimePos;
    QString m_dateTimeFormat;
    QPointer<QPushButton> m_dateTimeOverlay;
    QPointer<QPushButton> m_titleOverlay;
    bool m_dateTimeVisible = false;
    bool m_titleVisible = false;
    QList<QPointer<Overlay>> m_roiRegions;
};
