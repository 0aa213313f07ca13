// Event filter that moves a time-range bar by dragging its inside and resizes it by its left and right edge. It
// keeps a moved bar inside its parent, never consumes an event, and reports every step (Slots_Move) and the end of
// a drag (Slots_Hide); the ruler that owns the bar turns the geometry into seconds.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

class SliderWidget : public QObject
{
    Q_OBJECT
public:
    explicit SliderWidget(QObject *parent = nullptr);

    bool isMoveEnabled() const { return moveEnable; }
    bool isResizeEnabled() const { return resizeEnable; }

signals:
    void Slots_Move(QWidget *widget);
    void Slots_Hide(QWidget *widget);

public slots:
    void setPadding(int padding);
    // Off: the filter ignores every event, so the bar can be neither moved nor resized.
    void setMoveEnable(bool moveEnable);
    void setResizeEnable(bool resizeEnable);
    void setMousePressed(bool mousePressed);
    // Takes the bar once (later calls are ignored): hover events on, the filter installed on it.
    void setWidget(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateZones();

    enum Edge { LeftEdge = 0, RightEdge = 1, EdgeCount = 8 };

    int padding = 8;
    bool moveEnable = true;
    bool resizeEnable = true;
    QWidget *widget = nullptr;
    bool mousePressed = false;
    QPoint pressPoint;
    QRect pressRect;
    QList<bool> pressedArea;
    QList<QRect> pressedRect;
    bool spare = false;
};
