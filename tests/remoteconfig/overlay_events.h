// Mouse and hover events sent straight to a widget, so that its event filters see them as the user's would, without
// depending on the platform's cursor; or through its window, routed as the user's are; a check box clicked.
#pragma once

#include <QCheckBox>
#include <QCoreApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace overlay_events {

inline void press(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void move(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void release(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonRelease, pos, widget->mapToGlobal(pos), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void hover(QWidget *widget, const QPoint &pos, const QPoint &oldPos)
{
    QHoverEvent event(QEvent::HoverMove, pos, oldPos);
    QCoreApplication::sendEvent(widget, &event);
}

// A whole drag: press, one move step, release. The application turns the move into the hover move that DragWidget
// follows.
inline void drag(QWidget *widget, const QPoint &from, const QPoint &to, Qt::MouseButton button = Qt::LeftButton)
{
    press(widget, from, button);
    move(widget, to, button);
    release(widget, to, button);
}

// Through the widget's window, as the platform delivers them: the press goes to the widget under the point, every
// move and the release to the one that took the press (also beyond its edge), the moves become hover moves.
inline void windowPress(QWidget *widget, const QPoint &pos)
{
    QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(widget->window(), pos));
}

inline void windowMove(QWidget *widget, const QPoint &pos)
{
    QTest::mouseMove(widget->window()->windowHandle(), widget->mapTo(widget->window(), pos));
}

inline void windowRelease(QWidget *widget, const QPoint &pos)
{
    QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        widget->mapTo(widget->window(), pos));
}

// Press, one move step, release; positions in the widget's coordinates at the press (it may move on the way).
inline void windowDrag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    QWindow *window = widget->window()->windowHandle();
    const QPoint start = widget->mapTo(widget->window(), from);
    const QPoint end = widget->mapTo(widget->window(), to);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(window, end);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
}

// A click where the user clicks a check box: on its indicator.
inline void clickCheckBox(QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                      box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

} // namespace overlay_events
