/*
 * Checks a camera address against this computer's own addresses and words the refusal.
 */
#include "common/OwnAddress.h"

#include <QAbstractSocket>
#include <QCoreApplication>

namespace korvane {

QString ownAddressRefusal(const QHostAddress &address, const QList<QHostAddress> &localAddresses)
{
    // An IPv6 address is never refused, even one that the list holds.
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return QString();
    for (const QHostAddress &local : localAddresses) {
        // Compared as 32-bit numbers; entries that are not IPv4 are skipped.
        if (local.protocol() == QAbstractSocket::IPv4Protocol && local.toIPv4Address() == address.toIPv4Address())
            return QCoreApplication::translate("OwnAddress",
                                               "%1 is an address of this computer and cannot be given to a camera.")
                .arg(address.toString());
    }
    return QString();
}

} // namespace korvane
