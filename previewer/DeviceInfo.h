// The previewer's device record: the camera to log in to and the stream to play. Copied member by member.
#pragma once

#include <QHostAddress>
#include <QString>

struct DEVICE_INFO {
    QString id; // not used by the previewer
    QHostAddress address;
    // Identity texts of the device, not used by the previewer.
    QString name;
    QString model;
    QString serialNumber;
    QString macAddress;
    QString firmwareVersion;
    QString cloudId;
    QString user;
    QString password;
    int httpPort = 80;        // log-in, parameters and JSON commands
    int streamPort = 1680;    // stream protocol
    QHostAddress bindAddress; // not used by the previewer
    int stream = 0;           // 0 main stream, 1 sub-stream
};
