/*
 * Runs one playback on a thread of its own. start() attaches to the surface and launches run() on
 * a shared_ptr to Shared. run() calls play(), which resolves and connects without blocking, then
 * loops: it moves bytes between the socket and RtspClient, feeds access units to a PictureDecoder,
 * and presents pictures on the surface. stop() sets stopRequested, writes the eventfd so the
 * thread's current wait() returns at once, clears the handler under eventMutex and releases the
 * surface token. It then waits at most boundMs for done before joining or detaching, and a
 * detached thread keeps Shared alive until it ends.
 */
#include "PlaybackSession.h"

#include "PictureDecoder.h"
#include "RtspClient.h"
#include "VideoSurface.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcMedia, "korvane.media")

namespace {

// Pictures are shown from the first key frame on; a stream that flags none is decoded whole after this long.
constexpr qint64 kKeyFrameWaitMs = 5000;
// One recv takes at most this much; RtspClient keeps any partial message until the next read.
constexpr size_t kReadBytes = 64 * 1024;

// Read once at the start of each play(), so a change affects only sessions that start afterwards.
// It is atomic because session threads read it while another thread may set it.
std::atomic<double> g_timeScale{1.0};

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

// Everything the thread touches lives here rather than in PlaybackSession, so a detached thread
// can outlive the session object.
struct PlaybackSession::Shared {
    QString location;
    std::shared_ptr<VideoSurface> surface;
    // From surface->attach() in start(); given with every present() and to release() in stop().
    quint64 token = 0;
    // Set by stop(); the loops of connectTo() and play(), and every wait(), check it.
    std::atomic<bool> stopRequested{false};
    int wakeFd = -1; // written by stop(): every wait of the thread also waits on it

    std::mutex eventMutex; // held while an event is delivered, so that stop() can cut the handler off
    EventHandler onEvent;

    std::mutex doneMutex;
    std::condition_variable doneChanged;
    // Guarded by doneMutex; set once run() has returned.
    bool done = false;

    ~Shared()
    {
        // Stays -1 when eventfd() failed. Closed only when the last owner, session or thread, lets
        // go.
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void report(Event event, const QString &why)
    {
        // The handler runs with eventMutex held, so stop() blocks until a running handler returns
        // before clearing onEvent, and no event starts once it is cleared.
        std::lock_guard<std::mutex> lock(eventMutex);
        if (onEvent)
            onEvent(event, why);
    }

    void run();
    // Connects and plays until the stream fails or the session is stopped; the reason it ended.
    QString play(int *socketFd);
    // Waits for events on fd (and the wake-up); false when stopped or the wait failed (*why set).
    bool wait(int fd, short events, qint64 timeoutMs, short *revents, QString *why);
    int connectTo(const RtspClient &client, qint64 boundMs, QString *why);
};

PlaybackSession::PlaybackSession(const QString &location, std::shared_ptr<VideoSurface> surface, EventHandler onEvent)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->location = location;
    m_shared->surface = std::move(surface);
    m_shared->onEvent = std::move(onEvent);
    // May fail and leave -1. The session still runs, but a stop() then wakes the thread only when
    // its current wait times out.
    m_shared->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

PlaybackSession::~PlaybackSession()
{
    stop();
}

void PlaybackSession::start()
{
    // Done before the thread exists, so the token is set before the thread reads it.
    m_shared->token = m_shared->surface->attach();
    // The shared_ptr is captured by value, so the thread keeps Shared alive even after a detached
    // session object is gone.
    m_thread = std::thread([shared = m_shared] {
        pthread_setname_np(pthread_self(), "media-player");
        shared->run();
        // Set and notified under doneMutex, so stop()'s wait_for cannot miss it.
        std::lock_guard<std::mutex> lock(shared->doneMutex);
        shared->done = true;
        shared->doneChanged.notify_all();
    });
}

void PlaybackSession::stop(int boundMs)
{
    // Does nothing when start() never ran or stop() already joined or detached, so the
    // destructor's call after an explicit stop() is harmless.
    if (!m_thread.joinable())
        return;
    m_shared->stopRequested = true;
    if (m_shared->wakeFd >= 0) {
        const uint64_t one = 1;
        // Adds 1 to the eventfd counter, which makes it readable for the POLLIN in wait().
        if (::write(m_shared->wakeFd, &one, sizeof one) < 0) {
            // Full counter: the thread is woken already.
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_shared->eventMutex);
        // From here on report() finds no handler, and any event the thread still reaches is
        // dropped.
        m_shared->onEvent = nullptr;
    }
    // Done before the wait, so the surface loses its picture whether or not the thread ends in
    // time.
    m_shared->surface->release(m_shared->token);
    std::unique_lock<std::mutex> lock(m_shared->doneMutex);
    const bool ended =
        m_shared->doneChanged.wait_for(lock, std::chrono::milliseconds(boundMs), [this] { return m_shared->done; });
    lock.unlock();
    if (ended) {
        m_thread.join();
    } else {
        qCWarning(lcMedia, "Player of %s still busy after %d ms; left to end alone",
                  qPrintable(locationForLog(m_shared->location)), boundMs);
        // A std::thread still joinable at destruction calls std::terminate, so one that did not
        // end in time must be detached; it runs on with its own reference to Shared.
        m_thread.detach();
    }
}

QString PlaybackSession::locationForLog(const QString &location)
{
    // Everything up to the last '@' of the address may be user information (an unencoded password may hold '/').
    const int scheme = location.indexOf(QLatin1String("://"));
    const int at = location.lastIndexOf(QLatin1Char('@'));
    if (scheme < 0 || at < scheme)
        return location;
    return location.left(scheme + 3) + location.mid(at + 1);
}

void PlaybackSession::setTimeScale(double scale)
{
    g_timeScale = scale;
}

void PlaybackSession::Shared::run()
{
    int fd = -1;
    // The socket play() opened is closed here, wherever play() returned.
    const QString why = play(&fd);
    if (fd >= 0)
        ::close(fd);
    // Failed is reported only for an end the thread came to by itself, never for a stop().
    if (!stopRequested) {
        qCWarning(lcMedia, "Playing %s ended: %s", qPrintable(locationForLog(location)), qPrintable(why));
        report(Event::Failed, why);
    }
}

bool PlaybackSession::Shared::wait(int fd, short events, qint64 timeoutMs, short *revents, QString *why)
{
    pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    // The timeout is clamped to 0..60000 ms, so a deadline already past polls without waiting.
    // EINTR counts as a wake with no events. The eventfd is never read: once written, it stays
    // readable and every later wait returns at once, while stopRequested makes the result false.
    const int rc = ::poll(fds, wakeFd >= 0 ? 2 : 1, int(std::max<qint64>(0, std::min<qint64>(timeoutMs, 60000))));
    if (rc < 0 && errno != EINTR) {
        *why = systemError(errno);
        return false;
    }
    *revents = rc > 0 ? fds[0].revents : 0;
    return !stopRequested;
}

// Tries each address getaddrinfo gives, in order, until one connects or a stop is requested. The
// bound is shared across all the addresses, since the clock starts once. Returns a connected
// non-blocking socket, or -1 with *why holding the last reason.
int PlaybackSession::Shared::connectTo(const RtspClient &client, qint64 boundMs, QString *why)
{
    QElapsedTimer clock;
    clock.start();
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *addresses = nullptr;
    // getaddrinfo blocks and cannot be woken by stop(); this is the wait a stop() may have to
    // leave running.
    const int found = getaddrinfo(client.host().toUtf8().constData(), QByteArray::number(client.port()).constData(),
                                  &hints, &addresses);
    if (found != 0) {
        *why = QString::fromLocal8Bit(gai_strerror(found));
        return -1;
    }
    int fd = -1;
    *why = QStringLiteral("no address");
    for (addrinfo *a = addresses; a && fd < 0 && !stopRequested; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            *why = systemError(errno);
            continue;
        }
        // A non-blocking connect normally returns EINPROGRESS; an immediate success gives 0 and
        // skips the wait.
        int error = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        if (error == EINPROGRESS) {
            short revents = 0;
            // Counted as timed out unless the socket reports an event before the bound runs out.
            error = ETIMEDOUT;
            while (!stopRequested && clock.elapsed() < boundMs) {
                if (!wait(fd, POLLOUT, boundMs - clock.elapsed(), &revents, why))
                    break;
                // Writability, or an error or hang-up, means the attempt has finished. SO_ERROR
                // then gives 0 for a connection or the reason it failed.
                if (revents) {
                    socklen_t size = sizeof error;
                    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) < 0)
                        error = errno;
                    break;
                }
            }
        }
        if (error != 0) {
            *why = systemError(error);
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(addresses);
    return fd;
}

// Returns why the session ended. After a stop, the result is whatever why last held, and run()
// ignores it.
QString PlaybackSession::Shared::play(int *socketFd)
{
    // The scale is read once, so all bounds of this session use the same value.
    const double scale = g_timeScale;
    const qint64 connectMs = qint64(kConnectMs * scale);
    const qint64 pictureMs = qint64(kPictureMs * scale);
    QElapsedTimer clock;
    clock.start();
    RtspClient client(location, qint64(kReplyMs * scale));
    // The client parses the address when it is made; a bad address fails here, before any network
    // use.
    if (client.failed())
        return client.error();
    QString why;
    const int fd = connectTo(client, connectMs, &why);
    if (fd < 0)
        return why;
    *socketFd = fd;
    // Queues OPTIONS. Every time given to the client comes from this one clock.
    client.start(clock.elapsed());

    PictureDecoder decoder;
    bool decoderOpen = false;
    bool playing = false;
    qint64 playingSince = 0;
    bool keySeen = false;
    bool shown = false;
    // Starting at 0 means the first picture must come within pictureMs of the session's start,
    // connection and RTSP exchange included.
    qint64 lastPicture = 0;
    const auto show = [&](QImage picture) {
        QImage replaced;
        // When present() succeeds, replaced is the picture it displaced. recycle() keeps it only
        // if no one else still holds it.
        if (surface->present(token, std::move(picture), &replaced))
            decoder.recycle(std::move(replaced));
        shown = true;
        lastPicture = clock.elapsed();
    };

    // Bytes the socket has not taken yet; requests queued later go behind them.
    QByteArray out;
    std::vector<char> buffer(kReadBytes);
    while (!stopRequested) {
        out += client.takeOutgoing();
        while (!out.isEmpty()) {
            // MSG_NOSIGNAL makes a closed connection fail with EPIPE instead of raising SIGPIPE.
            // Sending stops when the socket is full, and the rest waits for POLLOUT.
            const ssize_t sent = ::send(fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0)
                out.remove(0, int(sent));
            else if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            else if (errno != EINTR)
                return systemError(errno);
        }
        qint64 now = clock.elapsed();
        if (now - lastPicture >= pictureMs)
            return shown ? QStringLiteral("no picture for %1 ms").arg(pictureMs)
                         : QStringLiteral("no picture within %1 ms").arg(pictureMs);
        // The wait ends at the earliest of the picture bound and the client's next reply deadline
        // or keep-alive.
        qint64 deadline = lastPicture + pictureMs;
        if (client.nextTickMs() >= 0)
            deadline = std::min(deadline, client.nextTickMs());
        short revents = 0;
        // POLLOUT is asked only while bytes wait to be sent; a writable socket would otherwise end
        // every wait at once.
        if (!wait(fd, short(POLLIN | (out.isEmpty() ? 0 : POLLOUT)), deadline - now, &revents, &why))
            break;
        now = clock.elapsed();
        // A hang-up or error is also read, so that recv reports it as 0 or as an errno.
        if (revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t received = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (received == 0)
                return QStringLiteral("the camera closed the connection");
            if (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return systemError(errno);
            if (received > 0 && !client.receive(buffer.data(), size_t(received), now))
                return client.error();
        }
        // Playing is reported once, when the client first reaches that phase.
        if (!playing && client.phase() == RtspClient::Phase::Playing) {
            playing = true;
            playingSince = now;
            report(Event::Playing, QString());
        }
        for (const AccessUnit &unit : client.takeUnits()) {
            if (stopRequested)
                break;
            if (!decoderOpen) {
                // Opened with the first unit, when the codec and parameter sets from the stream
                // description are known.
                if (!decoder.open(client.codec(), client.parameterSets(), &why))
                    return why;
                decoderOpen = true;
            }
            // A live stream is joined anywhere: what comes before the first key frame cannot be shown.
            keySeen = keySeen || unit.key || (playing && clock.elapsed() - playingSince > kKeyFrameWaitMs);
            if (keySeen && !decoder.decode(unit, show, &why))
                return why;
        }
        // Called each turn, so reply timeouts and keep-alives happen even when nothing arrives.
        if (!client.tick(clock.elapsed()))
            return client.error();
    }
    // Stopped: the camera is told, without waiting for it.
    client.teardown();
    const QByteArray goodbye = client.takeOutgoing();
    // Sent only when nothing of an earlier request is left unsent, so the TEARDOWN never lands in
    // the middle of another message.
    if (!goodbye.isEmpty() && out.isEmpty() &&
        ::send(fd, goodbye.constData(), size_t(goodbye.size()), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
        // Nothing more to do with a connection that is going anyway.
    }
    return why;
}
