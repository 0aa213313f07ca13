#include "video/TrackerWidgetVideo.h"

#include "common/LostRelease.h"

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
    m_end = m_origin;
    m_rubberBand->show();
    m_rubberBand->setGeometry(QRect(m_origin, QSize()).normalized());
}

void TrackerWidgetVideo::mouseMoveEvent(QMouseEvent *event)
{
    if (blocked() || !m_pressed)
        return;
    m_end = event->pos();
    m_rubberBand->setGeometry(QRect(m_origin, m_end).normalized());
}

void TrackerWidgetVideo::mouseReleaseEvent(QMouseEvent *event)
{
    // The origin of an earlier drag must never make a rectangle of a release that another widget's press began.
    const bool pressed = m_pressed;
    m_pressed = false;
    if (blocked() || !pressed)
        return;
    m_rubberBand->hide();
    // Given up with the window, the release lies far outside it: what the band showed is what was drawn.
    const QPoint end = korvane::isGivenUp(event) ? m_end : event->pos();
    emit mouseReleased(QRect(m_origin, end).normalized());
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
