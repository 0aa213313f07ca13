// SIGTERM taken as a request to close a window, through the window's own close path (the one its title bar's close
// button takes), so that a window that holds unsaved work asks first instead of the process ending with it. The batch
// program ends the programs that it started this way when its window closes, and learns of each refusal through the
// descriptor that it passed (common/CloseRefusal.h), so that its own close does not wait for a program that stays.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

class QSocketNotifier;
class QWidget;

namespace korvane {

class CloseOnTerminate : public QObject
{
    Q_OBJECT

public:
    // Takes the refusal descriptor named in the environment: called first thing in main, before the program opens
    // descriptors of its own, so that the number cannot name one of them. The variable is removed; the descriptor is
    // kept only when it is a socket whose other end the process `starter` made (the program that started this one),
    // is not inherited by programs started from here, and goes to the next CloseOnTerminate. Otherwise a warning,
    // and refusals are not reported.
    static void takeRefusalChannel(pid_t starter = ::getppid());

    // Installs the handler; one object per process, made on the GUI thread. The signal's previous action is back
    // when the object goes. Without the handler (it could not be installed; the reason is logged) the signal ends
    // the process as before. Adopts the refusal descriptor taken at start (or takes it now, when the variable is
    // still set); it is closed with the object.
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
