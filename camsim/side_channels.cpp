// Ports 9265 (intercom) and 9266 (OSD refresh): accept, read and log; nothing is ever written back.
// OSD data is counted in 88-byte records. Per identity, "faults": {"intercom"|"osd": {...}}:
//   "noRead": true       take the connection but never read (the sender's socket buffer fills up)
//   "closeAfter": N      close the connection once N bytes have arrived (0: right after accepting)
#include "camera.h"
#include "event_log.h"
#include "service.h"

#include <QCryptographicHash>

namespace camsim {

namespace {

// Each record is logged with its own MD5 digest once all 88 of its bytes have arrived.
const int osdRecordSize = 88;

class ChannelReader : public QObject
{
public:
    // One reader exists per accepted connection. It is a child of the socket, so it is destroyed
    // together with the socket.
    ChannelReader(Camera &camera, QTcpSocket *socket, const QString &channel, int recordSize)
        : QObject(socket), m_camera(camera), m_socket(socket), m_channel(channel), m_recordSize(recordSize)
    {
        m_from = endpointText(socket->peerAddress(), socket->peerPort());
        const QJsonObject faults = camera.fault(channel);
        // -1 when the fault is absent, which means the connection is never closed by this side.
        m_closeAfter = faults.value(QStringLiteral("closeAfter")).toInt(-1);
        const bool noRead = faults.value(QStringLiteral("noRead")).toBool(false);
        log(QStringLiteral("connect"), {{QStringLiteral("noRead"), noRead}});
        // This is connected before the noRead early return, so even a connection that is never
        // read still logs its closing totals.
        connect(socket, &QTcpSocket::disconnected, this, [this] { finish(); });
        if (noRead) {
            // A full one-byte buffer keeps Qt from reading on our behalf.
            socket->setReadBufferSize(1);
            return;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this] { take(); });
        // The immediate take() consumes bytes that arrived before readyRead was connected, because
        // they would not raise a new signal.
        if (m_closeAfter == 0)
            closeNow();
        else
            take();
    }

private:
    void take()
    {
        const QByteArray data = m_socket->readAll();
        if (data.isEmpty())
            return;
        m_total += data.size();
        m_md5.addData(data);
        // For records, new bytes are appended to any partial record left over from earlier reads.
        if (m_recordSize > 0) {
            m_pending.append(data);
            int used = 0;
            // With 88-byte records and 200 pending bytes, records at offsets 0 and 88 are logged,
            // used becomes 176, and 24 bytes wait for the next read.
            for (; m_pending.size() - used >= m_recordSize; used += m_recordSize)
                log(QStringLiteral("record"),
                    {{QStringLiteral("index"), m_records++},
                     {QStringLiteral("md5"), EventLog::md5Hex(m_pending.mid(used, m_recordSize))}});
            m_pending.remove(0, used);
        } else {
            log(QStringLiteral("data"),
                {{QStringLiteral("bytes"), data.size()}, {QStringLiteral("total"), double(m_total)}});
        }
        // The check comes after counting. With closeAfter 100 and two 60-byte reads, the close
        // happens at total 120, and all 120 bytes have been hashed.
        if (m_closeAfter > 0 && m_total >= m_closeAfter)
            closeNow();
    }

    void closeNow()
    {
        log(QStringLiteral("closing"), {{QStringLiteral("total"), double(m_total)}});
        // Bytes still buffered at this point are discarded without being counted or hashed.
        m_socket->readAll();
        m_socket->disconnectFromHost();
    }

    void finish()
    {
        // Ensures the closed event is logged at most once per reader.
        if (m_finished)
            return;
        m_finished = true;
        // The digest covers every counted byte, including an incomplete final record.
        QJsonObject fields{{QStringLiteral("total"), double(m_total)},
                           {QStringLiteral("md5"), QString::fromLatin1(m_md5.result().toHex())}};
        if (m_recordSize > 0) {
            fields.insert(QStringLiteral("records"), m_records);
            // leftover is the size of a final record that never reached 88 bytes.
            fields.insert(QStringLiteral("leftover"), m_pending.size());
        }
        log(QStringLiteral("closed"), fields);
    }

    void log(const QString &what, const QJsonObject &fields) { m_camera.logEvent(m_channel, what, m_from, fields); }

    Camera &m_camera;
    QTcpSocket *m_socket;
    QString m_channel;
    int m_recordSize;
    QString m_from;
    int m_closeAfter = -1;
    qint64 m_total = 0;
    int m_records = 0;
    bool m_finished = false;
    QByteArray m_pending;
    QCryptographicHash m_md5{QCryptographicHash::Md5};
};

class IntercomService : public TcpService
{
public:
    using TcpService::TcpService;
    quint16 port() const override { return 9265; }
    void acceptConnection(QTcpSocket *socket) override
    {
        // recordSize 0 selects plain per-read logging of byte counts instead of fixed records.
        new ChannelReader(camera(), socket, QStringLiteral("intercom"), 0);
    }
};

class OsdRefreshService : public TcpService
{
public:
    using TcpService::TcpService;
    quint16 port() const override { return 9266; }
    void acceptConnection(QTcpSocket *socket) override
    {
        new ChannelReader(camera(), socket, QStringLiteral("osd"), osdRecordSize);
    }
};

} // namespace

CAMSIM_REGISTER_TCP_SERVICE(IntercomService)
CAMSIM_REGISTER_TCP_SERVICE(OsdRefreshService)

} // namespace camsim
