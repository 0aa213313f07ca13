// The scenario a camsim run is configured with: a JSON file of identities (one simulated camera each).
//
// File format (every member optional unless marked required; unknown members are ignored):
// {
//   "settings":   { free JSON, read by services through Scenario::settings },
//   "defaults":   { any identity member: applied to every identity that does not set it itself },
//   "identities": [
//     {
//       "id":              "IPC0001",                 required; DeviceID on the search channel (duplicates allowed)
//       "address":         "192.0.2.10",              required; IPv4 address the camera serves on
//       "mask":            "255.255.255.0",           default 255.255.255.0
//       "gateway":         "192.0.2.1",               default empty
//       "mac":             "00:11:22:33:44:55",       default derived from the address
//       "dns1", "dns2":    "...",                     default empty
//       "dhcp":            0,                         reported as is
//       "allNetConnect":   true | false,              absent: not reported
//       "nicName":         "eth0",                    default "eth0"
//       "extraNics":       [ {...}, ... ],            further NIC objects reported after the first, verbatim
//       "ports":           { "http": 80, "stream": 1680, "rtsp": 554 },   no "rtsp": no RTSP listener
//       "accounts":        [ { "user": "admin", "password": "admin" } ],   default one admin/admin account;
//                                                     the first account is reported by the search
//       "name":            "Camera 1",                default "Camera 1"; the first OSD title, which the search
//                                                     reports as DeviceName (UTF-8): a title written shows in both
//       "model":           1,                         Model number
//       "hardwareVersion", "firmwareVersion": "...",
//       "uid":             "...",                     UID (serial number)
//       "uuid" or "cloudId": "...",                   UUID, the cloud ID
//       "awayMs":          3000,                      how long reboot / factory reset keep the camera away
//       "faults":          { "<channel>": { free JSON switches read by that channel's service } },
//       "params":          { free JSON: initial parameter values and value lists for the services }
//     }, ...
//   ]
// }
#pragma once

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace camsim {

struct Account {
    QString user;
    QString password;
};

struct IdentityConfig {
    QString id;
    QHostAddress address;
    QHostAddress mask{QStringLiteral("255.255.255.0")};
    QHostAddress gateway; // null when not given
    QString mac;
    QString dns1;
    QString dns2;
    int dhcp = 0;
    int allNetConnect = 0; // 0 not given, 1 on, 2 off
    QString nicName{QStringLiteral("eth0")};
    QJsonArray extraNics;
    quint16 httpPort = 80;
    quint16 streamPort = 1680;
    quint16 rtspPort = 0; // 0: no RTSP listener
    QList<Account> accounts;
    QString name{QStringLiteral("Camera 1")};
    int model = 0;
    QString hardwareVersion;
    QString firmwareVersion;
    QString uid;
    QString uuid;
    int awayMs = 3000;
    QJsonObject faults; // channel name -> switches
    QJsonObject params;
};

struct Scenario {
    QList<IdentityConfig> identities;
    QJsonObject settings;
};

// Parses a scenario document. On failure returns false and says why in *error (which identity, which member).
bool parseScenario(const QByteArray &json, Scenario *scenario, QString *error);
bool loadScenario(const QString &path, Scenario *scenario, QString *error);

// Prefix length of a contiguous IPv4 mask, -1 when the mask is not contiguous or not IPv4.
int prefixLength(const QHostAddress &mask);

} // namespace camsim
