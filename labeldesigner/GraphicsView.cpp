#include "GraphicsView.h"

#include <QWheelEvent>

#include <cmath>

namespace {

// The hint of the default page (288 points a side); no page asks for more.
constexpr int kMaxMinimumSide = 576;

} // namespace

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
    const QSize hint(qRound(rect.width() * 2), qRound(rect.height() * 2));
    // A large page is shown zoomed out, not in a view that outgrows the screen.
    if (hint.width() <= kMaxMinimumSide && hint.height() <= kMaxMinimumSide)
        return hint;
    return hint.scaled(kMaxMinimumSide, kMaxMinimumSide, Qt::KeepAspectRatio);
}

void GraphicsView::wheelEvent(QWheelEvent *event)
{
    const double factor = std::pow(4.0 / 3.0, -event->angleDelta().y() / 240.0);
    scale(factor, factor);
    event->accept();
}
