#pragma once

#include "IPSetting.h"

#include <QList>
#include <QStringList>

// Address arithmetic of the network batch operations, on /24 segments.
class IPAddressPlan
{
public:
    // A device of the table and the address it holds, named for the technician.
    struct Holder {
        QHostAddress address;
        QString name;
    };
    // An address of a plan that a device keeping its own address holds, or that the plan gives more than once.
    struct Conflict {
        QHostAddress address;
        QStringList holders; // names of the devices that keep it
        int receivers = 0;   // devices of the plan that would get it
    };

    // An IPv4 unicast host address that may be handed to a camera: not in 0/8, 127/8 or 224/3, and neither the
    // .0 nor the .255 of its /24.
    static bool isUsableHost(const QHostAddress &address);
    // The address's /24 segment: its IPv4 value with the last octet cleared.
    static quint32 segmentOf(const QHostAddress &address);
    // The settings for count devices counted up from start: address + 1 each, and past .254 on to .2 of the
    // next /24 with the gateway moved along by one /24. The mask never changes; with sameAddress every entry is
    // start. The list ends early where counting would leave the usable host addresses.
    static QList<IP_SETTING> countUp(const IP_SETTING &start, int count);
    // The conflicts of plan with the devices that keep their addresses, in plan order, one per address.
    static QList<Conflict> conflicts(const QList<IP_SETTING> &plan, const QList<Holder> &keeping);
};
