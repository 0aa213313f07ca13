#include "GraphicsView.h"

#include <QWheelEvent>

#include <cmath>

GraphicsView::GraphicsView(QGraphicsScene *scene, QWidget *parent) : QGraphicsView(scene, parent)
{
    setDragMode(QGraphicsView::RubberBandDrag);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
}

void GraphicsView::zoomIn()
{
    scale(1.1, 1.1);
}

void GraphicsView::zoomOut()
{
    scale(1 / 1.1, 1 / 1.1);
}

void GraphicsView::zoomFitView()
{
    fitInView(sceneRect(), Qt::KeepAspectRatio);
}

QSize GraphicsView::minimumSizeHint() const
{
    const QRectF rect = sceneRect();
    return QSize(qRound(rect.width() * 2), qRound(rect.height() * 2));
}

void GraphicsView::wheelEvent(QWheelEvent *event)
{
    const double factor = std::pow(4.0 / 3.0, -event->angleDelta().y() / 240.0);
    scale(factor, factor);
    event->accept();
}
