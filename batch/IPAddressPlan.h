#pragma once

#include "IPSetting.h"

#include <QList>

// Address arithmetic of the network batch operations, on /24 segments.
class IPAddressPlan
{
public:
    // An IPv4 unicast host address that may be handed to a camera: not in 0/8, 127/8 or 224/3, and neither the
    // .0 nor the .255 of its /24.
    static bool isUsableHost(const QHostAddress &address);
    // The address's /24 segment: its IPv4 value with the last octet cleared.
    static quint32 segmentOf(const QHostAddress &address);
    // The settings for count devices counted up from start: address + 1 each, and past .254 on to .2 of the
    // next /24 with the gateway moved along by one /24. The mask never changes; with sameAddress every entry is
    // start. The list ends early where counting would leave the usable host addresses.
    static QList<IP_SETTING> countUp(const IP_SETTING &start, int count);
};
