#include "video/Overlay.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

Overlay::Overlay(int id, QWidget *parent) : QWidget(parent), id(id) {}

Overlay::Overlay(QWidget *parent) : Overlay(0, parent) {}

void Overlay::setBorderWidth(int width)
{
    if (width == borderWidth)
        return;
    borderWidth = width;
    update();
}

void Overlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(color));
}

void Overlay::resizeEvent(QResizeEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    // The whole frame lies inside the widget, so that all of its border width shows and can be grabbed (a pen drawn
    // along the edge would leave half of it outside).
    QBitmap bitmap(size());
    bitmap.fill(Qt::color0);
    QPainter painter(&bitmap);
    painter.fillRect(rect(), Qt::color1);
    const QRect inside = rect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
    if (!filled && inside.isValid())
        painter.fillRect(inside, Qt::color0);
    painter.end();
    setMask(bitmap);
}

void Overlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void Overlay::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void Overlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
