#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMetaType>
#include <QString>

// The batch program's record of one found camera; value semantics.
struct DEVICE_INFO {
    // Raw bytes of the search record's DeviceID, sent back unchanged in SETNET requests and matched byte for
    // byte against acknowledgements, so an ID that is not valid UTF-8 still finds its device.
    QByteArray deviceId;
    QHostAddress ipAddress;
    QString cloudId;
    bool fullNetcom = false;
    QString lampBoard;
    QString version;
    QString osdTitle;
    QString mac;
    QString serialNumber;
    QString hardwareVersion;
    QString user;
    QString password;
    qint32 sessionPort = 80;
    qint32 streamPort = 1680;
    QHostAddress bindAddress;
    qint32 accessibility = -1; // -1 unknown, 0 not accessible, 1 accessible
};

Q_DECLARE_METATYPE(DEVICE_INFO)
