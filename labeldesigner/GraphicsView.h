#pragma once

#include <QGraphicsView>

// The label view: rubber-band selection, antialiased drawing, zoom by wheel and by the View menu's slots.
class GraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit GraphicsView(QGraphicsScene *scene, QWidget *parent = nullptr);

public slots:
    void zoomIn();
    void zoomOut();
    // Fits the scene rectangle, keeping its aspect ratio.
    void zoomFitView();
    // Twice the scene rectangle, scaled down to fit 576 x 576 where it is larger.
    QSize minimumSizeHint() const override;

protected:
    // Zooms by (4/3)^(-delta/240); the wheel never scrolls.
    void wheelEvent(QWheelEvent *event) override;
};
