#include "video/TrackerWidgetVideo.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QRubberBand>

TrackerWidgetVideo::TrackerWidgetVideo(QWidget *parent)
    : VlcWidgetVideo(parent), m_rubberBand(new QRubberBand(QRubberBand::Rectangle, this))
{}

void TrackerWidgetVideo::mousePressEvent(QMouseEvent *event)
{
    if (blocked())
        return;
    m_pressed = true;
    m_origin = event->pos();
    m_rubberBand->show();
    m_rubberBand->setGeometry(QRect(m_origin, QSize()).normalized());
}

void TrackerWidgetVideo::mouseMoveEvent(QMouseEvent *event)
{
    if (blocked() || !m_pressed)
        return;
    m_rubberBand->setGeometry(QRect(m_origin, event->pos()).normalized());
}

void TrackerWidgetVideo::mouseReleaseEvent(QMouseEvent *event)
{
    // The origin of an earlier drag must never make a rectangle of a release that another widget's press began.
    const bool pressed = m_pressed;
    m_pressed = false;
    if (blocked() || !pressed)
        return;
    m_rubberBand->hide();
    emit mouseReleased(QRect(m_origin, event->pos()).normalized());
}

void TrackerWidgetVideo::resizeEvent(QResizeEvent *event)
{
    emit videoWidgetResized(event);
    QWidget::resizeEvent(event);
}

void TrackerWidgetVideo::paintEvent(QPaintEvent *event)
{
    VlcWidgetVideo::paintEvent(event);
    const QSize picture = pictureSize();
    if (picture == m_pictureSize)
        return;
    m_pictureSize = picture;
    // Overlays are re-placed outside the paint.
    QMetaObject::invokeMethod(this, &TrackerWidgetVideo::pictureSizeChanged, Qt::QueuedConnection);
}
