#include "localpeer.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtDebug>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of this user's that no one else can write into: another user could otherwise take the names first and
// silently keep the program from starting.
bool isPrivateFolder(const QByteArray &path, bool followLink)
{
    struct stat st = {};
    if ((followLink ? stat(path.constData(), &st) : lstat(path.constData(), &st)) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The session's runtime folder, else one of our own (made 0700) under the temporary folder; empty when neither is
// private.
QString lockFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime, true))
        return QFile::decodeName(runtime);
    const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/korvane-" + QByteArray::number(uint(geteuid()));
    if (mkdir(own.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    // An existing one counts only if it is a real folder of ours: the temporary folder is shared.
    return isPrivateFolder(own, false) ? QFile::decodeName(own) : QString();
}

// The path of id's lock and socket without their extensions; empty when there is no private folder.
QString instanceBase(const QString &id)
{
    const QString folder = lockFolder();
    if (folder.isEmpty())
        return QString();
    const QByteArray key =
        QCryptographicHash::hash(id.toUtf8() + '-' + QByteArray::number(uint(getuid())), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return folder + QStringLiteral("/korvane-") + QString::fromLatin1(key);
}

} // namespace

LocalPeer::LocalPeer(const QString &id, QObject *parent) : QObject(parent), m_id(id)
{
    const QString base = instanceBase(id);
    if (base.isEmpty()) {
        // Better to run twice than not at all.
        qWarning("No private folder for the single-instance lock; running without the single-instance check");
        m_primary = true;
        return;
    }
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

bool LocalPeer::isRunning(const QString &id, int timeout)
{
    const QString base = instanceBase(id);
    if (base.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(base + QStringLiteral(".sock"));
    return socket.waitForConnected(timeout);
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
