// A TCP peer on 127.0.0.1 that answers each accepted connection with the next scripted reply and records the bytes
// it received ("%PORT%" in a reply stands for the peer's port). A step may trickle its reply, follow it with bytes
// sent again and again until the client closes, or leave the request unread for a while (the peer's receive buffer
// is then kept small, so that the client's send has to wait). Runs on its own thread; every wait is bounded.
#pragma once

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class ScriptedPeer
{
public:
    enum Ending { Close, Silent }; // after the reply: close, or keep the connection open without a word

    struct Step {
        QByteArray reply;
        Ending ending = Close;
        int pieceMs = 0;      // > 0: everything is sent kPieceBytes at a time, this many ms apart
        QByteArray endless{}; // sent again and again after the reply until the client closes
        int readDelayMs = 0;  // the request is left unread this long; then the reply goes first, the request is read
    };

    static constexpr int kPieceBytes = 3;

    explicit ScriptedPeer(const QList<Step> &steps) : m_steps(steps)
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        for (const Step &step : steps) {
            if (step.readDelayMs > 0) {
                int size = 4096; // set before listen so that the window is small from the start
                setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
                break;
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(m_listener, 8);
        socklen_t size = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~ScriptedPeer()
    {
        m_stop = true;
        m_thread.join();
        close(m_listener);
    }

    unsigned short port() const { return m_port; }

    // Bytes received on each connection so far, in the order of the connections.
    QList<QByteArray> requests() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_requests;
    }

private:
    // Waits for readability (or room to send) in short slices so that the destructor is noticed; false on stop or
    // after 10 s.
    bool waitFor(int fd, short events = POLLIN)
    {
        for (int slice = 0; slice < 200 && !m_stop; ++slice) {
            pollfd p{fd, events, 0};
            if (poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }

    // Sends data in slices that notice the destructor; false when the client closed or after 10 s without room.
    bool sendAll(int fd, const QByteArray &data, int pieceMs)
    {
        for (int done = 0; done < data.size() && !m_stop;) {
            if (pieceMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(pieceMs));
            if (!waitFor(fd, POLLOUT))
                return false;
            int size = pieceMs > 0 ? std::min(kPieceBytes, data.size() - done) : data.size() - done;
            ssize_t n = send(fd, data.constData() + done, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            done += n > 0 ? int(n) : 0;
        }
        return !m_stop;
    }

    // Reads one request: the head and a body of its Content-Length.
    void readRequest(int fd, int index)
    {
        QByteArray data;
        int expected = -1; // bytes of the whole request, once its head is in
        while (expected < 0 || data.size() < expected) {
            int headEnd = expected < 0 ? data.indexOf("\r\n\r\n") : -1;
            if (headEnd >= 0) {
                const QByteArray head = data.left(headEnd + 2).toLower();
                int at = head.indexOf("\r\ncontent-length:");
                int length = at >= 0 ? head.mid(at + 17, head.indexOf("\r\n", at + 2) - at - 17).trimmed().toInt() : 0;
                expected = headEnd + 4 + length;
                continue;
            }
            if (!waitFor(fd))
                break;
            char buffer[65536];
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            data.append(buffer, static_cast<int>(n));
        }
        std::lock_guard<std::mutex> guard(m_mutex);
        m_requests[index] = data;
    }

    void serve()
    {
        for (int index = 0; index < m_steps.size() && !m_stop; ++index) {
            if (!waitFor(m_listener))
                return;
            int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                m_requests.append(QByteArray());
            }
            const Step &step = m_steps[index];
            for (int slept = 0; slept < step.readDelayMs && !m_stop; slept += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const QByteArray reply = QByteArray(step.reply).replace("%PORT%", QByteArray::number(m_port));
            bool open = true;
            if (step.readDelayMs > 0) {
                // The pause is over: the answer goes at once, before the request is read, so that the time a busy
                // machine takes to read it is never part of what the client waits for once its send has ended.
                open = sendAll(fd, reply, step.pieceMs);
                readRequest(fd, index);
            } else {
                readRequest(fd, index);
                open = sendAll(fd, reply, step.pieceMs);
            }
            while (open && !step.endless.isEmpty())
                open = sendAll(fd, step.endless, step.pieceMs);
            if (step.ending == Silent) {
                // Until the client gives up and closes.
                char byte;
                while (waitFor(fd) && recv(fd, &byte, 1, 0) > 0) {
                }
            }
            close(fd);
        }
    }

    QList<Step> m_steps;
    int m_listener = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
    std::thread m_thread;
};

// A port on 127.0.0.1 that was free a moment ago and has no listener: a connect to it is refused.
inline unsigned short closedLoopbackPort()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}
