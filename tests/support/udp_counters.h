// The kernel's UDP counters of the calling process's network namespace.
#pragma once

#include <QByteArray>
#include <QHash>

// The "Udp:" counters of /proc/net/snmp by name (InDatagrams, RcvbufErrors, ...); empty when unreadable.
QHash<QByteArray, qint64> udpCounters();
