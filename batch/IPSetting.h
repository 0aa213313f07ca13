#pragma once

#include <QHostAddress>
#include <QMetaType>

// Network settings handed to one device by set IP or sync IP.
struct IP_SETTING {
    QHostAddress address;
    QHostAddress mask;
    QHostAddress gateway;
    bool sameAddress = false; // every checked device gets the same address (set IP only)
};

Q_DECLARE_METATYPE(IP_SETTING)
