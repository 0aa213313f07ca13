// Adds and removes the cameras' IPv4 addresses on one interface (inside the camera namespace, as root), with `ip`.
// An address shared by several cameras stays until the last one leaves it. Without an interface every call
// succeeds and does nothing (127.0.0.N addresses need no adding).
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace camsim {

class AddressManager
{
public:
    explicit AddressManager(const QString &interfaceName = QString());
    ~AddressManager(); // removes every address it added

    bool managing() const { return !m_interface.isEmpty(); }
    const QString &interfaceName() const { return m_interface; }
    int interfaceIndex() const { return m_ifindex; }

    // Checks the interface and lets removed primary addresses promote their secondaries.
    bool prepare(QString *error);
    // Adds many at once (start-up); each pair is address and prefix length.
    bool addAll(const QList<QPair<QHostAddress, int>> &addresses, QString *error);
    bool add(const QHostAddress &address, int prefix, QString *error);
    bool remove(const QHostAddress &address, QString *error);

private:
    bool runBatch(const QStringList &commands, QString *error);

    QString m_interface;
    int m_ifindex = 0;
    QHash<QString, int> m_refs;     // address text -> users
    QHash<QString, int> m_prefixes; // address text -> prefix it was added with
};

} // namespace camsim
