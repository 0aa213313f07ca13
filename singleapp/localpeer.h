// One running instance per user and identifier: the first holder of the lock file listens on a local socket,
// later starts find the lock taken and hand their message to it. Lock and socket live in a folder only the user
// can write ($XDG_RUNTIME_DIR, else <temporary folder>/korvane-<uid>, made 0700); when neither is such a folder,
// every start runs as the first, without the check.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QLocalServer;

class LocalPeer : public QObject
{
    Q_OBJECT

public:
    explicit LocalPeer(const QString &id, QObject *parent = nullptr);
    ~LocalPeer() override;

    // True when another process of this user holds the identifier; never without a private folder.
    bool isClient() const { return !m_primary; }
    // True when an instance holding id accepts a connection on its socket within timeout milliseconds. Only asks:
    // unlike a LocalPeer, it never takes the lock, so a start at the same moment still finds the identifier free.
    static bool isRunning(const QString &id, int timeout);
    // Sends message to the running instance; false when none answers within timeout milliseconds.
    bool sendMessage(const QString &message, int timeout) const;
    QString id() const { return m_id; }
    // Empty when running without the check.
    QString socketPath() const { return m_socketPath; }

signals:
    void messageReceived(const QString &message);

private slots:
    void receiveConnection();

private:
    QString m_id;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QPointer<QLocalServer> m_server;
    bool m_primary = false;
};
