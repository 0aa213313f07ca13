#include "CloseOnTerminate.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kRetryMs = 200;

// The handler may only write: the byte wakes the GUI thread's notifier.
int g_wake[2] = {-1, -1};
struct sigaction g_previous;

extern "C" void onTerminate(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full socket already holds a request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(g_wake[0], &byte, 1);
    errno = saved;
}

} // namespace

namespace korvane {

CloseOnTerminate::CloseOnTerminate(QWidget *window, QObject *parent) : QObject(parent), m_window(window)
{
    m_retry.setInterval(kRetryMs);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &CloseOnTerminate::closeWindow);

    if (g_wake[0] >= 0) {
        qWarning("SIGTERM is already taken as a close request");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_wake) != 0) {
        qWarning("SIGTERM ends the program at once: no socket pair (%s)", std::strerror(errno));
        return;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &g_previous) != 0) {
        qWarning("SIGTERM ends the program at once: %s", std::strerror(errno));
        ::close(g_wake[0]);
        ::close(g_wake[1]);
        g_wake[0] = g_wake[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_wake[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CloseOnTerminate::take);
}

CloseOnTerminate::~CloseOnTerminate()
{
    if (!m_notifier)
        return;
    // The handler goes before the socket that it writes to.
    ::sigaction(SIGTERM, &g_previous, nullptr);
    delete m_notifier;
    ::close(g_wake[0]);
    ::close(g_wake[1]);
    g_wake[0] = g_wake[1] = -1;
}

void CloseOnTerminate::take()
{
    char bytes[64];
    while (::read(g_wake[1], bytes, sizeof bytes) > 0) {
    }
    emit requested();
    if (m_closing)
        return;
    m_pending = true;
    closeWindow();
}

void CloseOnTerminate::closeWindow()
{
    if (!m_pending || !m_window)
        return;
    // Closing under an open dialog would lose what is typed there, or end a wait for the camera half-way.
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != m_window) {
        m_retry.start();
        return;
    }
    m_pending = false;
    m_closing = true;
    // A question about unsaved work comes over the window: the user sees it where it is asked.
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    m_window->close();
    m_closing = false;
}

} // namespace korvane
