// Event filter that moves a widget with the mouse; with inControl set, a step that would leave fewer than 20 pixels
// of the widget inside its parent is dropped whole; with bounds (not empty), the widget stops at their edges instead.
// Created with the overlay's parent as parent, then given the overlay with setWidget.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>

class QMouseEvent;
class QWidget;

class MoveWidget : public QObject
{
    Q_OBJECT
public:
    explicit MoveWidget(QObject *parent = nullptr);

    QWidget *widget() const { return m_widget; }
    // Between the press that began a move and its release.
    bool isPressed() const { return m_pressed; }
    // In the parent's coordinates, asked at every step; empty: none.
    void setBounds(std::function<QRect()> bounds) { m_bounds = std::move(bounds); }

signals:
    void widgetReleased(QWidget *widget, QMouseEvent *event);

public slots:
    void setLeftButton(bool leftButton) { m_leftButton = leftButton; }
    void setInControl(bool inControl) { m_inControl = inControl; }
    // Only the first call takes effect.
    void setWidget(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint m_lastPoint;
    bool m_pressed = false;
    bool m_leftButton = true;
    bool m_inControl = true;
    QWidget *m_widget = nullptr;
    std::function<QRect()> m_bounds;
};
