// Event filter that moves its parent widget by dragging the inside and resizes it by eight border handles. It never
// consumes an event and does not keep the widget inside its parent, only inside the bounds it is given; the receiver
// of widgetReleased reads the new geometry. A filter whose parent is no widget does nothing.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>

class QMouseEvent;
class QWidget;

class DragWidget : public QObject
{
    Q_OBJECT
public:
    // Handle indices, in the order they are searched.
    enum Handle { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, HandleCount };

    explicit DragWidget(QObject *parent = nullptr);

    // The handle rectangles in the widget's coordinates, as of its last resize.
    QList<QRect> handleRects() const { return m_handleRects; }
    // Moves and resizes stop at these bounds (in the parent's coordinates, asked at every step; empty: none).
    void setBounds(std::function<QRect()> bounds) { m_bounds = std::move(bounds); }
    // geometry inside bounds: resized, cut at their edges; moved, shifted in with its size (one wider or taller than
    // the bounds at their left or top edge).
    static QRect keptInside(QRect geometry, const QRect &bounds, bool resized);

signals:
    void widgetReleased(QWidget *widget, QMouseEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int handleAt(const QPoint &pos) const; // -1 for none
    void resizeBy(int dx, int dy);

    int m_padding = 8;
    bool m_moveEnable = true;
    bool m_resizeEnable = true;
    QWidget *m_widget = nullptr;
    bool m_mousePressed = false;
    QPoint m_lastPos;
    QRect m_pressGeometry;
    QList<bool> m_pressedArea;
    QList<QRect> m_handleRects;
    std::function<QRect()> m_bounds;
};
