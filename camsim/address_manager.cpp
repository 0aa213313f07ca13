/*
 * Keeps a use count per address text, so that several cameras can share one address. The first use
 * of an address queues "addr replace" and the last release queues "addr del". Each call runs its
 * commands through one `ip -batch -` child process. The prefix length recorded at the first add is
 * reused for the delete. prepare() resolves the interface index and turns on promotion of
 * secondary addresses. Without an interface name the counts are still kept, but no command ever
 * runs.
 */
#include "address_manager.h"

#include "scenario.h"

#include <QFile>
#include <QProcess>

#include <net/if.h>

namespace camsim {

AddressManager::AddressManager(const QString &interfaceName) : m_interface(interfaceName) {}

AddressManager::~AddressManager()
{
    // Only addresses whose count never fell to zero are still in m_refs. They are deleted in one
    // batch, and a failure is dropped because a destructor has nowhere to report it.
    if (!managing() || m_refs.isEmpty())
        return;
    QStringList commands;
    for (auto it = m_refs.cbegin(); it != m_refs.cend(); ++it)
        commands
            << QStringLiteral("addr del %1/%2 dev %3").arg(it.key()).arg(m_prefixes.value(it.key())).arg(m_interface);
    QString ignored;
    runBatch(commands, &ignored);
}

bool AddressManager::prepare(QString *error)
{
    if (!managing())
        return true;
    // if_nametoindex returns 0 for an unknown name, so 0 doubles as the failure value tested next.
    m_ifindex = static_cast<int>(if_nametoindex(m_interface.toLocal8Bit().constData()));
    if (m_ifindex == 0) {
        *error = QStringLiteral("no interface named %1").arg(m_interface);
        return false;
    }
    // Removing the first address of a subnet would otherwise take every other camera's address on it along.
    for (const QString &conf : {QStringLiteral("all"), m_interface}) {
        QFile f(QStringLiteral("/proc/sys/net/ipv4/conf/%1/promote_secondaries").arg(conf));
        // Best effort: a file that cannot be opened is skipped and prepare still succeeds.
        if (f.open(QIODevice::WriteOnly))
            f.write("1\n");
    }
    return true;
}

bool AddressManager::addAll(const QList<QPair<QHostAddress, int>> &addresses, QString *error)
{
    QStringList commands;
    for (const auto &a : addresses) {
        const QString text = a.first.toString();
        // Post-increment queues a command only when the count goes from 0 to 1. A second camera on
        // the same address just raises it to 2, and the prefix of the first add is kept.
        if (m_refs[text]++ == 0) {
            m_prefixes.insert(text, a.second);
            commands << QStringLiteral("addr replace %1/%2 dev %3").arg(text).arg(a.second).arg(m_interface);
        }
    }
    // The counts are already updated at this point, even when nothing is managed or the batch then
    // fails.
    return !managing() || commands.isEmpty() || runBatch(commands, error);
}

bool AddressManager::add(const QHostAddress &address, int prefix, QString *error)
{
    return addAll({{address, prefix}}, error);
}

bool AddressManager::remove(const QHostAddress &address, QString *error)
{
    const QString text = address.toString();
    auto it = m_refs.find(text);
    if (it == m_refs.end())
        return true;
    // Example: a count of 2 drops to 1 and the address stays on the interface.
    if (--it.value() > 0)
        return true;
    m_refs.erase(it);
    const int prefix = m_prefixes.take(text);
    return !managing() ||
           runBatch({QStringLiteral("addr del %1/%2 dev %3").arg(text).arg(prefix).arg(m_interface)}, error);
}

bool AddressManager::runBatch(const QStringList &commands, QString *error)
{
    QProcess ip;
    // "-batch -" makes ip read one command per line from standard input, so a whole list costs a
    // single process.
    ip.start(QStringLiteral("ip"), {QStringLiteral("-batch"), QStringLiteral("-")});
    if (!ip.waitForStarted(10000)) {
        *error = QStringLiteral("cannot run ip: %1").arg(ip.errorString());
        return false;
    }
    ip.write(commands.join(QLatin1Char('\n')).toLocal8Bit() + '\n');
    // Closing standard input marks the end of the batch; ip does not finish without it.
    ip.closeWriteChannel();
    if (!ip.waitForFinished(30000)) {
        // The process is killed after the 30 s limit, so a stuck ip cannot block the caller for
        // ever.
        ip.kill();
        ip.waitForFinished(1000);
        *error = QStringLiteral("ip did not finish");
        return false;
    }
    if (ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0) {
        *error = QStringLiteral("ip failed (%1): %2")
                     .arg(ip.exitCode())
                     .arg(QString::fromLocal8Bit(ip.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

} // namespace camsim
