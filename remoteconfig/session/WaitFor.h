// The remote configuration program's waiting helper, around every device call and every wait: the wait cursor for as
// long as the object exists, and no control gets the input given meanwhile (korvane::InputHold). A page's load keeps
// one around its reads: once that has lasted more than a moment, the next call shows its text in a window, so that a
// window that does not answer says why. wait() blocks for a fixed time behind a window-modal progress dialog that
// cannot be cancelled; used after a write that the camera applies later.
//
// GUI thread only.
#pragma once

#include "common/InputHold.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

class WaitFor
{
public:
    // Pushes the wait cursor onto the application's override-cursor stack. Made inside another WaitFor that has a
    // text and has lasted more than a moment, shows that one's text (showText).
    WaitFor(const QString &text, QWidget *parent);
    // Pops it again, so nested helpers restore in reverse order; then drops the input given meanwhile.
    virtual ~WaitFor();
    WaitFor(const WaitFor &) = delete;
    WaitFor &operator=(const WaitFor &) = delete;

    // Shows the text now in a window-modal window over the parent (the active window without one), painted before
    // the caller blocks again; it stays until the object goes.
    void showText();
    // Returns after about ms milliseconds (times the time scale), in steps of 10 ms. The progress dialog shows once
    // the wait has lasted, or promises to last, a moment (500 ms).
    void wait(int ms);

    // What a page's load shows when it takes long.
    static QString readingText();
    // Factor on every duration of wait(), the dialog's minimum duration included, so that whether the dialog shows
    // does not change. 1 in the program; tests set a smaller one so that a save does not sleep for seconds.
    static void setTimeScale(double scale);
    static double timeScale();

private:
    korvane::InputHold m_hold; // first: it drops the input after the windows below have gone
    QPointer<QWidget> m_parent;
    QString m_text;
    QElapsedTimer m_since;
    std::unique_ptr<QProgressDialog> m_note;
};
