#include "CloseOnTerminate.h"

#include "CloseRefusal.h"

#include <QApplication>
#include <QByteArray>
#include <QSocketNotifier>
#include <QWidget>
#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

// The refusal descriptor taken from the environment and not yet adopted by a CloseOnTerminate, or -1.
int g_refusalFd = -1;

// Whether the descriptor is a stream socket whose other end the process `starter` made: the batch program's
// socket pair. A number left over in a shell, or one that now names a socket of this program's own (its display
// connection, opened before a late look), is not.
bool isStartersSocket(int fd, pid_t starter)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
        return false;
    struct ucred peer;
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer &&
           peer.pid == starter;
}

} // namespace

namespace korvane {

void CloseOnTerminate::takeRefusalChannel(pid_t starter)
{
    const QByteArray text = qgetenv(kCloseRefusalFdVariable);
    if (text.isNull())
        return;
    qunsetenv(kCloseRefusalFdVariable);
    bool number = false;
    const int fd = text.toInt(&number);
    // Only the starter's socket is written to: a variable left over in a shell must not put bytes into a file, a
    // terminal or a connection of this program's.
    if (!number || fd <= STDERR_FILENO || !isStartersSocket(fd, starter)) {
        qWarning("%s does not name a socket (\"%s\"): refused closes are not reported", kCloseRefusalFdVariable,
                 text.constData());
        return;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (g_refusalFd >= 0 && g_refusalFd != fd)
        ::close(g_refusalFd);
    g_refusalFd = fd;
}

CloseOnTerminate::CloseOnTerminate(QWidget *window, QObject *parent) : QObject(parent), m_window(window)
{
    // Not taken at start (a program started in-process): the peer check still tells the starter's socket apart.
    if (qEnvironmentVariableIsSet(kCloseRefusalFdVariable))
        takeRefusalChannel();
    m_refusalFd = std::exchange(g_refusalFd, -1);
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
    if (m_refusalFd >= 0)
        ::close(m_refusalFd);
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
    const bool closed = m_window->close();
    m_closing = false;
    if (!closed)
        tellRefusal();
}

void CloseOnTerminate::tellRefusal()
{
    if (m_refusalFd < 0)
        return;
    const char byte = 'r';
    // The starting program may have gone meanwhile: nothing to tell then.
    if (::send(m_refusalFd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1)
        qWarning("The refused close could not be reported: %s", std::strerror(errno));
}

} // namespace korvane
