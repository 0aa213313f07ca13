/*
 * Pairs the two "Udp: " lines of /proc/net/snmp by position, names then values; "UdpLite:" lines
 * never match for lack of the space. Names "InDatagrams NoPorts" with values "12 0" give
 * InDatagrams=12 and NoPorts=0.
 */
#include "udp_counters.h"

#include <QFile>
#include <QList>

QHash<QByteArray, qint64> udpCounters()
{
    QFile file(QStringLiteral("/proc/net/snmp"));
    QHash<QByteArray, qint64> counters;
    if (!file.open(QIODevice::ReadOnly))
        return counters;
    QList<QByteArray> names;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith("Udp: "))
            continue;
        const QList<QByteArray> fields = line.mid(5).split(' ');
        if (names.isEmpty()) {
            names = fields;
            continue;
        }
        for (int i = 0; i < fields.size() && i < names.size(); ++i)
            counters.insert(names[i], fields[i].toLongLong());
        break;
    }
    return counters;
}
