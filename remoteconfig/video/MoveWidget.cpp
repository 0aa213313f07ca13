#include "video/MoveWidget.h"

#include "video/DragWidget.h"

#include <QMouseEvent>
#include <QWidget>

namespace {
const int kKeepInside = 20;
}

MoveWidget::MoveWidget(QObject *parent) : QObject(parent) {}

void MoveWidget::setWidget(QWidget *widget)
{
    if (m_widget || !widget)
        return;
    m_widget = widget;
    m_widget->installEventFilter(this);
}

bool MoveWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_widget || watched != m_widget)
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_leftButton && mouse->button() != Qt::LeftButton)
            return false;
        if (m_widget->rect().contains(mouse->pos())) {
            m_lastPoint = mouse->pos();
            m_pressed = true;
        }
        break;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            break;
        const QPoint pos = static_cast<QMouseEvent *>(event)->pos();
        const int nx = m_widget->x() + pos.x() - m_lastPoint.x();
        const int ny = m_widget->y() + pos.y() - m_lastPoint.y();
        // Bounds keep the widget wholly inside them, so the step is taken as far as they allow.
        const QRect bounds = m_bounds ? m_bounds() : QRect();
        if (!bounds.isEmpty()) {
            m_widget->move(DragWidget::keptInside(QRect(QPoint(nx, ny), m_widget->size()), bounds, false).topLeft());
            break;
        }
        if (m_inControl) {
            if (nx + m_widget->width() < kKeepInside || ny + m_widget->height() < kKeepInside)
                return false;
            if (const QWidget *parent = m_widget->parentWidget()) {
                if (parent->width() - nx < kKeepInside || parent->height() - ny < kKeepInside)
                    return false;
            }
        }
        m_widget->move(nx, ny);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_pressed) {
            m_pressed = false;
            emit widgetReleased(m_widget, static_cast<QMouseEvent *>(event));
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
