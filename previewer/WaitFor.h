// Scoped around a blocking device command: the wait cursor for the whole application and the given widget (may be
// null) disabled until the object goes.
#pragma once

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
    QPointer<QWidget> m_widget;
};
