#include "hostile_camera.h"

#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Exp-Golomb bit writer for the few H.264 headers the attacks need.
class BitWriter
{
public:
    void bits(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (m_bit == 0)
                m_bytes.append('\0');
            if (value >> i & 1)
                m_bytes.data()[m_bytes.size() - 1] |= char(0x80 >> m_bit);
            m_bit = (m_bit + 1) % 8;
        }
    }
    void ue(uint32_t value)
    {
        int length = 0;
        while ((value + 1) >> (length + 1))
            ++length;
        bits(0, length);
        bits(value + 1, length + 1);
    }
    void se(int value) { ue(value > 0 ? uint32_t(2 * value - 1) : uint32_t(-2 * value)); }
    // Trailing bits, then the NAL unit with its header and emulation prevention.
    QByteArray nal(uint8_t header)
    {
        bits(1, 1);
        while (m_bit != 0)
            bits(0, 1);
        QByteArray out(1, char(header));
        int zeros = 0;
        for (const char c : qAsConst(m_bytes)) {
            if (zeros >= 2 && uchar(c) <= 3) {
                out.append('\3');
                zeros = 0;
            }
            out.append(c);
            zeros = c == 0 ? zeros + 1 : 0;
        }
        return out;
    }

private:
    QByteArray m_bytes;
    int m_bit = 0;
};

QByteArray rtpPacket(uint16_t sequence, uint32_t timestamp, bool marker, const QByteArray &payload)
{
    QByteArray packet(12, '\0');
    packet[0] = char(0x80);
    packet[1] = char((marker ? 0x80 : 0) | 96);
    packet[2] = char(sequence >> 8);
    packet[3] = char(sequence);
    for (int i = 0; i < 4; ++i)
        packet[4 + i] = char(timestamp >> (24 - 8 * i));
    packet[8] = 0x12;
    packet[9] = 0x34;
    packet[10] = 0x56;
    packet[11] = 0x78;
    return packet + payload;
}

QByteArray header(const QByteArray &request, const char *name)
{
    for (const QByteArray &line : request.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

} // namespace

HostileCamera::HostileCamera(Attack attack) : m_attack(attack) {}

HostileCamera::~HostileCamera()
{
    stop();
}

QByteArray HostileCamera::sequenceParameterSet(int widthInMacroblocks, int heightInMacroblocks)
{
    BitWriter w;
    w.bits(66, 8); // baseline
    w.bits(0, 8);
    w.bits(51, 8);
    w.ue(0); // id
    w.ue(0); // log2_max_frame_num - 4
    w.ue(2); // picture order count type
    w.ue(1); // reference frames
    w.bits(0, 1);
    w.ue(uint32_t(widthInMacroblocks - 1));
    w.ue(uint32_t(heightInMacroblocks - 1));
    w.bits(1, 1); // frames only
    w.bits(1, 1); // direct 8x8 inference
    w.bits(0, 1); // no cropping
    w.bits(0, 1); // no VUI
    return w.nal(0x67);
}

QByteArray HostileCamera::pictureParameterSet()
{
    BitWriter w;
    w.ue(0);
    w.ue(0);
    w.bits(0, 1); // CAVLC
    w.bits(0, 1);
    w.ue(0); // slice groups - 1
    w.ue(0);
    w.ue(0);
    w.bits(0, 1);
    w.bits(0, 2);
    w.se(0);
    w.se(0);
    w.se(0);
    w.bits(1, 1); // deblocking filter control present
    w.bits(0, 1);
    w.bits(0, 1);
    return w.nal(0x68);
}

QByteArray HostileCamera::idrSlice()
{
    BitWriter w;
    w.ue(0);      // first macroblock
    w.ue(7);      // I slice
    w.ue(0);      // picture parameter set
    w.bits(0, 4); // frame number
    w.ue(0);      // IDR picture id
    w.bits(0, 1);
    w.bits(0, 1);
    w.se(0); // QP delta
    w.ue(1); // no deblocking
    for (int i = 0; i < 64; ++i)
        w.bits(0x5a, 8); // not a valid picture: the decoder only needs the header to size itself
    return w.nal(0x65);
}

bool HostileCamera::listen(QString *error)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) < 0 ||
        ::listen(m_listen, 8) < 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &size) < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void HostileCamera::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped.exchange(true))
            return;
        for (const int fd : m_connections)
            ::shutdown(fd, SHUT_RDWR);
    }
    m_stopChanged.notify_all();
    if (m_listen >= 0)
        ::shutdown(m_listen, SHUT_RDWR);
    if (m_acceptor.joinable())
        m_acceptor.join();
    for (std::thread &thread : m_threads)
        thread.join();
    for (const int fd : m_connections)
        ::close(fd);
    if (m_listen >= 0)
        ::close(m_listen);
}

void HostileCamera::acceptLoop()
{
    while (!m_stopped) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped) {
            ::close(fd);
            return;
        }
        m_connections.push_back(fd);
        m_threads.emplace_back([this, fd] {
            serve(fd);
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_stopped)
                ::shutdown(fd, SHUT_RDWR);
        });
    }
}

bool HostileCamera::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_stopChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopped.load(); });
}

bool HostileCamera::sendAll(int fd, const QByteArray &data, bool attack)
{
    for (int sent = 0; sent < data.size();) {
        if (m_stopped)
            return false;
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += int(n);
        if (attack)
            m_attackBytes += n;
    }
    return true;
}

bool HostileCamera::sendFrame(int fd, const QByteArray &rtp)
{
    const QByteArray head{"$\0\0\0", 4};
    QByteArray frame = head + rtp;
    frame[2] = char(rtp.size() >> 8);
    frame[3] = char(rtp.size());
    return sendAll(fd, frame, true);
}

void HostileCamera::serve(int fd)
{
    QByteArray in;
    char buffer[4096];
    uint16_t sequence = 1;
    QRandomGenerator random(7);
    while (!m_stopped) {
        const int end = in.indexOf("\r\n\r\n");
        if (end < 0) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0 || in.size() > 65536)
                break;
            in.append(buffer, int(n));
            continue;
        }
        const QByteArray request = in.left(end + 2);
        in.remove(0, end + 4);
        const QByteArray method = request.left(request.indexOf(' '));
        const QByteArray head = "RTSP/1.0 200 OK\r\nCSeq: " + header(request, "CSeq") + "\r\n";

        if (method == "OPTIONS" && m_attack == Attack::EndlessHeaders) {
            if (!sendAll(fd, head))
                break;
            const QByteArray line = "X-Padding: " + QByteArray(100, 'x') + "\r\n";
            while (sendAll(fd, line.repeated(64), true)) {
            }
            break;
        }
        if (method == "OPTIONS" && m_attack == Attack::Trickle) {
            const QByteArray reply = head + "Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n\r\n";
            bool open = true;
            for (int i = 0; open && i < reply.size(); ++i)
                open = sendAll(fd, reply.mid(i, 1), true) && pause(200);
            while (open && pause(1000)) {
            }
            break;
        }
        if (method == "OPTIONS") {
            if (!sendAll(fd, head + "Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN, GET_PARAMETER\r\n\r\n"))
                break;
        } else if (method == "DESCRIBE" && m_attack == Attack::HugeContentLength) {
            if (!sendAll(fd, head + "Content-Type: application/sdp\r\nContent-Length: 2000000000\r\n\r\n"))
                break;
            const QByteArray filler = QByteArray("a=x-filler:0123456789\r\n").repeated(512);
            while (sendAll(fd, filler, true)) {
            }
            break;
        } else if (method == "DESCRIBE") {
            QByteArray format;
            if (m_attack == Attack::HugePicture)
                format =
                    "a=fmtp:96 packetization-mode=1;sprop-parameter-sets=" + sequenceParameterSet(512, 512).toBase64() +
                    ',' + pictureParameterSet().toBase64() + "\r\n";
            const QByteArray sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=hostile\r\nc=IN IP4 0.0.0.0\r\nt=0 0\r\n"
                                   "a=control:*\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n" +
                                   format + "a=control:trackID=1\r\n";
            if (!sendAll(fd, head + "Content-Type: application/sdp\r\nContent-Length: " +
                                 QByteArray::number(sdp.size()) + "\r\n\r\n" + sdp))
                break;
        } else if (method == "SETUP") {
            if (!sendAll(fd,
                         head + "Session: 5EC7;timeout=60\r\nTransport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n\r\n"))
                break;
        } else if (method == "PLAY") {
            if (!sendAll(fd, head + "Session: 5EC7\r\n\r\n"))
                break;
            const QByteArray chunk(1400, char(0x5a));
            switch (m_attack) {
            case Attack::UnfinishedFragment:
                if (!sendFrame(fd, rtpPacket(sequence++, 9000, false, QByteArray("\x7c\x85", 2) + chunk)))
                    break;
                while (sendFrame(fd, rtpPacket(sequence++, 9000, false, QByteArray("\x7c\x05", 2) + chunk))) {
                }
                break;
            case Attack::EndlessFiller: {
                const QByteArray filler = QByteArray(1, '\x0c') + QByteArray(1398, char(0xff)) + '\x80';
                while (sendFrame(fd, rtpPacket(sequence++, 9000, false, filler))) {
                }
                break;
            }
            case Attack::HugePicture: {
                const QByteArray sets = sequenceParameterSet(512, 512);
                for (uint32_t timestamp = 0; !m_stopped; timestamp += 3600) {
                    if (!sendFrame(fd, rtpPacket(sequence++, timestamp, false, sets)) ||
                        !sendFrame(fd, rtpPacket(sequence++, timestamp, false, pictureParameterSet())) ||
                        !sendFrame(fd, rtpPacket(sequence++, timestamp, true, idrSlice())) || !pause(40))
                        break;
                }
                break;
            }
            case Attack::GarbageRtp:
                for (;;) {
                    QByteArray garbage(int(12 + random.bounded(1400)), '\0');
                    for (char &c : garbage)
                        c = char(random.bounded(256));
                    if (!sendFrame(fd, garbage))
                        break;
                }
                break;
            default:
                break;
            }
            break;
        } else {
            if (!sendAll(fd, head + "\r\n"))
                break;
        }
    }
}
