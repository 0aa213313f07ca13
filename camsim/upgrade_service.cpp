// Port 8001: takes a firmware image (16-byte head, then exactly the announced length in whatever segments it
// comes), answers with progress messages one at a time, and at 100 percent takes the image's version and reboots.
//
// Per identity, "params": {"upgrade": {"paceMs": 200, "step": 10}} sets the pace (clamped to 20 s, the longest
// pause the SDK tolerates) and "faults": {"upgrade": {...}} the misbehaviour:
//   "closeAt": P      close the connection instead of reporting P percent or more
//   "silentAt": P     stop reporting (connection stays open) instead of reporting P percent or more
//   "finalPercent": N report N instead of 100 at the end; anything but 100 counts as a failed upgrade
//   "splitMs": M      send each message in two pieces, M ms apart
#include "camera.h"
#include "service.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

namespace camsim {

namespace {

const quint32 upgradeMagic = 0x4B57564D; // "KWVM"
const quint32 upgradeRequest = 0x1001;
const quint32 upgradeProgress = 0x1002;
const int headSize = 16;
const int versionFieldsEnd = 262144; // the part of the image a version is read from
const int longestPauseMs = 20000;

// "%1.%2.%3_%4" from the image's header: three little-endian numbers at 192 and the suffix at 204.
QString imageVersion(const QByteArray &header)
{
    if (header.size() < 208)
        return QString();
    const uchar *p = reinterpret_cast<const uchar *>(header.constData());
    const int suffixEnd = header.indexOf('\0', 204);
    const QByteArray suffix = header.mid(204, suffixEnd < 0 ? -1 : suffixEnd - 204);
    return QStringLiteral("%1.%2.%3_%4")
        .arg(qFromLittleEndian<qint32>(p + 192))
        .arg(qFromLittleEndian<qint32>(p + 196))
        .arg(qFromLittleEndian<qint32>(p + 200))
        .arg(QString::fromLatin1(suffix));
}

class UpgradeTransfer : public QObject
{
public:
    UpgradeTransfer(Camera &camera, QTcpSocket *socket) : QObject(socket), m_camera(camera), m_socket(socket)
    {
        m_from = endpointText(socket->peerAddress(), socket->peerPort());
        const QJsonObject settings = camera.state().params.value(QStringLiteral("upgrade")).toObject();
        m_paceMs = qBound(0, settings.value(QStringLiteral("paceMs")).toInt(200), longestPauseMs);
        m_step = qBound(1, settings.value(QStringLiteral("step")).toInt(10), 100);
        m_timer.setSingleShot(true);
        m_camera.logEvent(QStringLiteral("upgrade"), QStringLiteral("connect"), m_from);
        connect(&m_timer, &QTimer::timeout, this, [this] { reportNext(); });
        connect(socket, &QTcpSocket::readyRead, this, [this] { take(); });
        take();
    }

private:
    void take()
    {
        if (m_headFill < headSize) {
            const qint64 n = m_socket->read(m_head + m_headFill, headSize - m_headFill);
            m_headFill += int(qMax<qint64>(n, 0));
            if (m_headFill < headSize)
                return;
            if (!acceptHead())
                return;
        }
        char chunk[65536];
        while (m_received < m_length) {
            qint64 n = m_socket->read(chunk, qMin<qint64>(sizeof chunk, m_length - m_received));
            if (n <= 0)
                return;
            m_md5.addData(chunk, int(n));
            if (m_header.size() < versionFieldsEnd)
                m_header.append(chunk, int(qMin<qint64>(n, versionFieldsEnd - m_header.size())));
            m_received += n;
        }
        if (!m_imageDone) {
            m_imageDone = true;
            m_version = imageVersion(m_header);
            m_camera.logEvent(QStringLiteral("upgrade"), QStringLiteral("image"), m_from,
                              {{QStringLiteral("length"), double(m_length)},
                               {QStringLiteral("md5"), QString::fromLatin1(m_md5.result().toHex())},
                               {QStringLiteral("version"), m_version}});
            reportNext();
        }
        m_socket->readAll(); // nothing more is expected; drop it so that a close does not reset the connection
    }

    bool acceptHead()
    {
        const uchar *p = reinterpret_cast<const uchar *>(m_head);
        if (qFromBigEndian<quint32>(p) != upgradeMagic || qFromBigEndian<quint32>(p + 4) != upgradeRequest) {
            m_camera.logEvent(QStringLiteral("upgrade"), QStringLiteral("badHead"), m_from,
                              {{QStringLiteral("head"), QString::fromLatin1(QByteArray(m_head, headSize).toHex())}});
            m_socket->disconnectFromHost();
            return false;
        }
        m_length = qFromBigEndian<quint32>(p + 12);
        return true;
    }

    void reportNext()
    {
        const QJsonObject faults = m_camera.fault(QStringLiteral("upgrade"));
        const int percent = m_percent;
        if (percent >= faults.value(QStringLiteral("closeAt")).toInt(1000)) {
            m_camera.logEvent(QStringLiteral("upgrade"), QStringLiteral("closedEarly"), m_from,
                              {{QStringLiteral("percent"), percent}});
            m_socket->disconnectFromHost();
            return;
        }
        if (percent >= faults.value(QStringLiteral("silentAt")).toInt(1000)) {
            m_camera.logEvent(QStringLiteral("upgrade"), QStringLiteral("silent"), m_from,
                              {{QStringLiteral("percent"), percent}});
            return;
        }
        const bool last = percent >= 100;
        const int reported = last ? faults.value(QStringLiteral("finalPercent")).toInt(100) : percent;
        const QByteArray message = progressMessage(reported);
        const int splitMs = faults.value(QStringLiteral("splitMs")).toInt(-1);
        if (splitMs < 0) {
            write(message);
            afterMessage(reported);
            return;
        }
        // The rest follows later, and only then may the next message start.
        write(message.left(7));
        QTimer::singleShot(splitMs, this, [this, message, reported] {
            write(message.mid(7));
            afterMessage(reported);
        });
    }

    void afterMessage(int reported)
    {
        if (m_percent < 100) {
            m_percent = qMin(100, m_percent + m_step);
            m_timer.start(m_paceMs);
            return;
        }
        const bool upgraded = reported == 100 && !m_version.isEmpty();
        if (upgraded)
            m_camera.update([this](CameraState &state) { state.firmwareVersion = m_version; });
        m_camera.logEvent(QStringLiteral("upgrade"), upgraded ? QStringLiteral("done") : QStringLiteral("failed"),
                          m_from, {{QStringLiteral("percent"), reported}, {QStringLiteral("version"), m_version}});
        if (upgraded) {
            // Reboot once the last message is out; the SDK has then stopped reading.
            QPointer<QTcpSocket> socket = m_socket;
            Camera *camera = &m_camera;
            QTimer::singleShot(100, camera, [camera, socket] {
                if (socket)
                    socket->disconnectFromHost();
                camera->goAway(-1, QStringLiteral("upgrade"));
            });
        }
    }

    static QByteArray progressMessage(int percent)
    {
        uchar message[headSize] = {};
        qToBigEndian<quint32>(upgradeMagic, message);
        qToBigEndian<quint32>(upgradeProgress, message + 4);
        qToBigEndian<qint32>(percent, message + 8);
        return QByteArray(reinterpret_cast<const char *>(message), headSize);
    }

    void write(const QByteArray &bytes)
    {
        m_socket->write(bytes);
        m_socket->flush();
    }

    Camera &m_camera;
    QTcpSocket *m_socket;
    QString m_from;
    char m_head[headSize] = {};
    int m_headFill = 0;
    qint64 m_length = 0;
    qint64 m_received = 0;
    bool m_imageDone = false;
    QCryptographicHash m_md5{QCryptographicHash::Md5};
    QByteArray m_header;
    QString m_version;
    int m_paceMs = 200;
    int m_step = 10;
    int m_percent = 0;
    QTimer m_timer;
};

class UpgradeService : public TcpService
{
public:
    using TcpService::TcpService;
    quint16 port() const override { return 8001; }
    void acceptConnection(QTcpSocket *socket) override { new UpgradeTransfer(camera(), socket); }
};

} // namespace

CAMSIM_REGISTER_TCP_SERVICE(UpgradeService)

} // namespace camsim
