/*
 * Lets the user drag a rectangle over the video. A press anchors a rubber band and a move
 * stretches it. The release hides the band and emits the normalized rectangle. While blocked()
 * holds, all three events are ignored. Each resize is announced by a signal before the base
 * handling runs.
 */
#include "TrackerWidgetVideo.h"

#include <QMouseEvent>
#include <QRubberBand>

TrackerWidgetVideo::TrackerWidgetVideo(QWidget *parent)
    : VlcWidgetVideo(parent), m_rubberBand(new QRubberBand(QRubberBand::Rectangle, this))
{}

void TrackerWidgetVideo::mousePressEvent(QMouseEvent *event)
{
    if (blocked())
        return;
    m_origin = event->pos();
    m_rubberBand->show();
    m_rubberBand->setGeometry(QRect(m_origin, QSize()).normalized());
}

void TrackerWidgetVideo::mouseMoveEvent(QMouseEvent *event)
{
    if (blocked())
        return;
    m_rubberBand->setGeometry(QRect(m_origin, event->pos()).normalized());
}

void TrackerWidgetVideo::mouseReleaseEvent(QMouseEvent *event)
{
    if (blocked())
        return;
    m_rubberBand->hide();
    emit mouseReleased(QRect(m_origin, event->pos()).normalized());
}

void TrackerWidgetVideo::resizeEvent(QResizeEvent *event)
{
    emit videoWidgetResized(event);
    QWidget::resizeEvent(event);
}
