// The video surface of a live view: shows the picture and lets the user drag a rubber-band rectangle over it, reported
// on release. The owning view sets a full flag when no further mask or region may be drawn; while either is set the
// mouse does nothing here.
#pragma once

#include "media/VlcMediaPlayer.h" // completes the base class's player pointer
#include "media/VlcWidgetVideo.h"

#include <QPoint>
#include <QSize>

class QRubberBand;

class TrackerWidgetVideo : public VlcWidgetVideo
{
    Q_OBJECT
public:
    explicit TrackerWidgetVideo(QWidget *parent = nullptr);

    bool masksFull = false;
    bool regionsFull = false;

signals:
    // The normalised rectangle from the press to the release point, both included (a click gives 1 x 1). Only for a
    // press this widget received itself: a release that an overlay let through reports nothing. A press given up
    // with the window (common/LostRelease) reports the rectangle the rubber band showed.
    void mouseReleased(QRect rect);
    // Before the base class handles the resize.
    void videoWidgetResized(QResizeEvent *event);
    // The decoded picture changed its size (or came or went), from the event loop after the paint that showed it.
    void pictureSizeChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool blocked() const { return masksFull || regionsFull; }

    QRubberBand *m_rubberBand;
    QPoint m_origin;
    QPoint m_end; // where the rubber band reaches
    bool m_pressed = false;
    QSize m_pictureSize;
};
