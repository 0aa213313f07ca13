// A coloured frame (or filled rectangle) laid over the video picture: a region of interest, a detection grid cell or
// the cover-detection area. The visible shape comes from the widget mask, rebuilt on every resize. The colours and
// the polygon are set and read by the owner; the widget only paints with color.
#pragma once

#include <QColor>
#include <QPolygonF>
#include <QWidget>

class Overlay : public QWidget
{
    Q_OBJECT
public:
    Overlay(int id, QWidget *parent);
    explicit Overlay(QWidget *parent);

    // Takes effect at the next resize.
    void setBorderWidth(int width);

    int id = 0;
    bool filled = false; // false: frame only
    QColor color = Qt::red;
    QColor alarmColor = Qt::black;
    QPolygonF polygon; // the owner's outline, in percent of the picture
    int borderWidth = 8;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Accepted, so that dragging an overlay does not also draw a rubber band on the video widget beneath.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
