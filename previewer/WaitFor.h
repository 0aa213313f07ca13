// Scoped around a blocking device command: the wait cursor for the whole application and the given widget (may be
// null) disabled until the object goes. Input given while the command blocks reaches no control
// (korvane::InputHold): a click on the panel made meanwhile sends no command late; the release of a button held
// through the command still arrives, once the handler of its press has returned, so a move stops.
#pragma once

#include "common/InputHold.h"

#include <QPointer>
#include <QWidget>

class WaitFor
{
public:
    explicit WaitFor(QWidget *widget);
    virtual ~WaitFor();
    WaitFor(const WaitFor &) = delete;
    WaitFor &operator=(const WaitFor &) = delete;

private:
    korvane::InputHold m_hold; // first: the input is dropped after the widget is enabled again
    QPointer<QWidget> m_widget;
};
