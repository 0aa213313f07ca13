#include "localpeer.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace {

QString runtimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

} // namespace

LocalPeer::LocalPeer(const QString &id, QObject *parent)
    : QObject(parent), m_id(id)
{
    // The user id keeps users apart where the runtime folder is shared (a plain temporary folder).
    const QByteArray key = QCryptographicHash::hash(id.toUtf8() + '-' + QByteArray::number(uint(getuid())),
                                                    QCryptographicHash::Sha1)
                               .toHex()
                               .left(16);
    const QString base = runtimeFolder() + QStringLiteral("/korvane-") + QString::fromLatin1(key);
    m_socketPath = base + QStringLiteral(".sock");
    m_lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
    m_primary = m_lock->tryLock(0);
    if (!m_primary && m_lock->error() == QLockFile::LockFailedError) {
        // A crashed owner leaves its lock behind; QLockFile checks whether the recorded process still lives.
        m_lock->removeStaleLockFile();
        m_primary = m_lock->tryLock(0);
    }
    if (!m_primary)
        return;
    // A socket file left by a crashed instance would make listen() fail.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(m_socketPath))
        connect(m_server, &QLocalServer::newConnection, this, &LocalPeer::receiveConnection);
}

LocalPeer::~LocalPeer()
{
    if (m_server)
        m_server->close();
}

bool LocalPeer::sendMessage(const QString &message, int timeout) const
{
    if (m_primary)
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeout))
        return false;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << message.toUtf8();
    socket.write(bytes);
    if (!socket.waitForBytesWritten(timeout))
        return false;
    // Wait for the receiver to confirm, so that the message is not lost when this process ends at once.
    return socket.waitForReadyRead(timeout) && socket.read(1) == "\x06";
}

void LocalPeer::receiveConnection()
{
    QLocalSocket *socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        QDataStream in(socket);
        in.startTransaction();
        QByteArray message;
        in >> message;
        if (!in.commitTransaction())
            return; // wait for the rest
        socket->write("\x06");
        socket->flush();
        emit messageReceived(QString::fromUtf8(message));
    });
}
