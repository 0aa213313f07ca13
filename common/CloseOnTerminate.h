// SIGTERM taken as a request to close a window, through the window's own close path (the one its title bar's close
// button takes), so that a window that holds unsaved work asks first instead of the process ending with it. The batch
// program ends the programs that it started this way when its window closes, and learns of each refusal through the
// descriptor that it passed (common/CloseRefusal.h), so that its own close does not wait for a program that stays.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QSocketNotifier;
class QWidget;

namespace korvane {

class CloseOnTerminate : public QObject
{
    Q_OBJECT

public:
    // Installs the handler; one object per process, made on the GUI thread. The signal's previous action is back
    // when the object goes. Without the handler (it could not be installed; the reason is logged) the signal ends
    // the process as before. Takes the refusal descriptor named in the environment (the variable is removed, and
    // programs started from here do not inherit the descriptor); it is closed with the object.
    explicit CloseOnTerminate(QWidget *window, QObject *parent = nullptr);
    ~CloseOnTerminate() override;

    bool isActive() const { return m_notifier != nullptr; }

signals:
    // A request arrived (before the window is asked to close).
    void requested();

private:
    void take();
    void closeWindow();

    void tellRefusal();

    QPointer<QWidget> m_window;
    QSocketNotifier *m_notifier = nullptr;
    int m_refusalFd = -1;
    // Another modal window (a dialog, a wait) is up: the close waits until it has gone.
    QTimer m_retry;
    bool m_pending = false;
    // The window's close runs and may be asking: a request meanwhile is the same request.
    bool m_closing = false;
};

} // namespace korvane
