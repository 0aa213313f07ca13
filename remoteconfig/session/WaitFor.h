// The remote configuration program's waiting helper: the wait cursor for as long as the object exists, and wait()
// blocks for a fixed time behind a window-modal progress dialog that cannot be cancelled. Used as a local object
// after a write that the camera applies later.
#pragma once

#include <QString>

class QWidget;

class WaitFor
{
public:
    // Pushes the wait cursor onto the application's override-cursor stack.
    WaitFor(const QString &text, QWidget *parent);
    // Pops it again, so nested helpers restore in reverse order.
    virtual ~WaitFor();
    WaitFor(const WaitFor &) = delete;
    WaitFor &operator=(const WaitFor &) = delete;

    // Returns after about ms milliseconds (times the time scale), in steps of 10 ms. The progress dialog shows once
    // the wait has lasted, or promises to last, its minimum duration of 4 s.
    void wait(int ms);

    // Factor on every duration of wait(), the dialog's minimum duration included, so that whether the dialog shows
    // does not change. 1 in the program; tests set a smaller one so that a save does not sleep for seconds.
    static void setTimeScale(double scale);
    static double timeScale();

private:
    QWidget *m_parent;
    QString m_text;
};
