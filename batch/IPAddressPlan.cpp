/*
 * Works on IPv4 values as quint32. The top octet decides the range checks, the low octet gives the
 * position in the /24, and counting up is done by adding to the value.
 */
#include "IPAddressPlan.h"

#include <QHash>
#include <QSet>

bool IPAddressPlan::isUsableHost(const QHostAddress &address)
{
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    const quint32 value = address.toIPv4Address();
    const quint32 first = value >> 24;
    const quint32 last = value & 0xFF;
    return first != 0 && first != 127 && first < 224 && last != 0 && last != 255;
}

quint32 IPAddressPlan::segmentOf(const QHostAddress &address)
{
    return address.toIPv4Address() & 0xFFFFFF00u;
}

QList<IP_SETTING> IPAddressPlan::countUp(const IP_SETTING &start, int count)
{
    QList<IP_SETTING> list;
    IP_SETTING current = start;
    for (int i = 0; i < count; ++i) {
        if (!isUsableHost(current.address) || !isUsableHost(current.gateway))
            break;
        list.append(current);
        // With sameAddress each entry repeats start, so only count ends the loop.
        if (current.sameAddress)
            continue;
        quint32 address = current.address.toIPv4Address() + 1;
        if ((address & 0xFF) == 255) {
            address += 3;
            current.gateway = QHostAddress(current.gateway.toIPv4Address() + 256);
        }
        current.address = QHostAddress(address);
    }
    return list;
}

QList<IPAddressPlan::Conflict> IPAddressPlan::conflicts(const QList<IP_SETTING> &plan, const QList<Holder> &keeping)
{
    // The first pass counts how many plan entries get each address, and the second reports each
    // address once, at its first occurrence.
    QHash<quint32, int> receivers;
    for (const IP_SETTING &setting : plan)
        ++receivers[setting.address.toIPv4Address()];
    QList<Conflict> found;
    QSet<quint32> listed;
    for (const IP_SETTING &setting : plan) {
        const quint32 address = setting.address.toIPv4Address();
        if (listed.contains(address))
            continue;
        Conflict conflict{setting.address, {}, receivers.value(address)};
        for (const Holder &holder : keeping) {
            if (holder.address.protocol() == QAbstractSocket::IPv4Protocol && holder.address.toIPv4Address() == address)
                conflict.holders.append(holder.name);
        }
        // An address counts as a conflict only when a kept device holds it or the plan gives it at
        // least twice.
        if (conflict.holders.isEmpty() && conflict.receivers < 2)
            continue;
        listed.insert(address);
        found.append(conflict);
    }
    return found;
}
