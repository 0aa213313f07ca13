/*
 * Fills the widget with one color but masks it down to a rectangle outline of borderWidth pixels,
 * or to the whole rectangle when filled is set. It accepts every mouse press, move and release, so
 * those events stop here and never reach the parent.
 */
#include "Overlay.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

Overlay::Overlay(int id, QWidget *parent) : QWidget(parent), id(id) {}

Overlay::Overlay(QWidget *parent) : Overlay(0, parent) {}

void Overlay::setBorderWidth(int width)
{
    // The mask is rebuilt only in resizeEvent, so a new width reaches the visible outline on the
    // next resize.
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
    // A zero-sized bitmap cannot be painted on, so an empty widget keeps its current mask.
    if (width() <= 0 || height() <= 0)
        return;
    QBitmap bitmap(size());
    QPainter painter(&bitmap);
    // In a QBitmap white is a cleared bit and black a set bit, and setMask shows only the set
    // bits. Painting everything white and then the border in black leaves only the outline
    // visible.
    painter.fillRect(bitmap.rect(), QColor(255, 255, 255, 255));
    QPen pen = painter.pen();
    pen.setWidth(borderWidth);
    pen.setColor(QColor(0, 0, 0, 255));
    painter.setPen(pen);
    painter.setBrush(filled ? QBrush(QColor(0, 0, 0, 255)) : QBrush(Qt::NoBrush));
    painter.drawRect(rect());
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
