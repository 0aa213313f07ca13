// A TCP peer on 127.0.0.1 that answers each accepted connection with the next scripted reply and records the bytes
// it received ("%PORT%" in a reply stands for the peer's port). Runs on its own thread; every wait is bounded.
#pragma once

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <atomic>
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
    };

    explicit ScriptedPeer(const QList<Step> &steps) : m_steps(steps)
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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
    // Waits for readability in short slices so that the destructor is noticed; false on stop or after 10 s.
    bool waitReadable(int fd)
    {
        for (int slice = 0; slice < 200 && !m_stop; ++slice) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }

    // Reads one request: the head and a body of its Content-Length.
    void readRequest(int fd, int index)
    {
        QByteArray data;
        for (;;) {
            int headEnd = data.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                int length = 0;
                int at = data.toLower().indexOf("\r\ncontent-length:");
                if (at >= 0 && at < headEnd)
                    length = data.mid(at + 17, data.indexOf("\r\n", at + 2) - at - 17).trimmed().toInt();
                if (data.size() >= headEnd + 4 + length)
                    break;
            }
            if (!waitReadable(fd))
                break;
            char buffer[4096];
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            data.append(buffer, static_cast<int>(n));
            std::lock_guard<std::mutex> guard(m_mutex);
            m_requests[index] = data;
        }
    }

    void serve()
    {
        for (int index = 0; index < m_steps.size() && !m_stop; ++index) {
            if (!waitReadable(m_listener))
                return;
            int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                m_requests.append(QByteArray());
            }
            readRequest(fd, index);
            const Step &step = m_steps[index];
            const QByteArray reply = QByteArray(step.reply).replace("%PORT%", QByteArray::number(m_port));
            send(fd, reply.constData(), reply.size(), MSG_NOSIGNAL);
            if (step.ending == Silent) {
                // Until the client gives up and closes.
                char byte;
                while (waitReadable(fd) && recv(fd, &byte, 1, 0) > 0) {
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
