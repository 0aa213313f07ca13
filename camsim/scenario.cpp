/*
 * Turns a scenario JSON document into a Scenario. parseScenario checks the root and reads
 * "settings" and "defaults". For each entry of "identities" it lays the entry's own members over
 * the defaults and hands the result to parseIdentity. parseIdentity fills an IdentityConfig
 * through small readers: each keeps the preset field when a member is absent or null, and writes a
 * reason into *why when the type or range is wrong. The first failure stops the whole parse and
 * names the identity's index and id; *scenario is written only when every identity passed, and
 * loadScenario adds the file path to any error.
 */
#include "scenario.h"

#include <QFile>
#include <QJsonDocument>

namespace camsim {

namespace {

// Absent and null count alike: a required address then fails, and an optional one keeps the preset
// value in *out (the mask default, or a null gateway). Anything given must parse as IPv4, so an
// IPv6 string is refused as well.
bool readAddress(const QJsonObject &o, const QString &key, QHostAddress *out, bool required, QString *why)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull()) {
        if (required)
            *why = QStringLiteral("\"%1\" is missing").arg(key);
        return !required;
    }
    QHostAddress address;
    if (!v.isString() || !address.setAddress(v.toString()) || address.protocol() != QAbstractSocket::IPv4Protocol) {
        *why = QStringLiteral("\"%1\" is not an IPv4 address").arg(key);
        return false;
    }
    *out = address;
    return true;
}

// Absent or null leaves *out as it was, so IdentityConfig defaults such as "eth0" or "Camera 1"
// survive; only a present non-string is an error.
bool readString(const QJsonObject &o, const QString &key, QString *out, QString *why)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString()) {
        *why = QStringLiteral("\"%1\" is not a string").arg(key);
        return false;
    }
    *out = v.toString();
    return true;
}

bool readInt(const QJsonObject &o, const QString &key, int *out, int min, int max, QString *why)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    // -1e300 only stands in for non-numbers, which the isDouble test rejects anyway. A value
    // counts as an integer when casting it to long long and back leaves it unchanged: 3000 passes
    // and 3.5 does not. It must then lie in min..max.
    const double d = v.toDouble(-1e300);
    if (!v.isDouble() || d != static_cast<double>(static_cast<long long>(d)) || d < min || d > max) {
        *why = QStringLiteral("\"%1\" is not an integer in %2..%3").arg(key).arg(min).arg(max);
        return false;
    }
    *out = static_cast<int>(d);
    return true;
}

// Starts from *out, so an absent port keeps its default (80, 1680, or 0 for rtsp). A given port
// must be 1..65535, so 0 cannot be written to switch the RTSP listener off; only leaving "rtsp"
// out does that.
bool readPort(const QJsonObject &o, const QString &key, quint16 *out, QString *why)
{
    int port = *out;
    if (!readInt(o, key, &port, 1, 65535, why))
        return false;
    *out = static_cast<quint16>(port);
    return true;
}

// Same absent-or-null rule as readString; a present member that is not an object fails.
bool readObject(const QJsonObject &o, const QString &key, QJsonObject *out, QString *why)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isObject()) {
        *why = QStringLiteral("\"%1\" is not an object").arg(key);
        return false;
    }
    *out = v.toObject();
    return true;
}

QString macFor(const QHostAddress &address)
{
    const quint32 a = address.toIPv4Address();
    return QString::asprintf("02:4B:56:%02X:%02X:%02X", (a >> 16) & 0xff, (a >> 8) & 0xff, a & 0xff);
}

bool parseIdentity(const QJsonObject &o, IdentityConfig *c, QString *why)
{
    // The id must be a non-empty string; nothing here compares it with the other identities.
    const QJsonValue id = o.value(QStringLiteral("id"));
    if (!id.isString() || id.toString().isEmpty()) {
        *why = QStringLiteral("\"id\" is missing or not a string");
        return false;
    }
    c->id = id.toString();
    if (!readAddress(o, QStringLiteral("address"), &c->address, true, why) ||
        !readAddress(o, QStringLiteral("mask"), &c->mask, false, why) ||
        !readAddress(o, QStringLiteral("gateway"), &c->gateway, false, why))
        return false;
    if (prefixLength(c->mask) < 0) {
        *why = QStringLiteral("\"mask\" is not a contiguous mask");
        return false;
    }
    // "cloudId" and then "uuid" both write c->uuid, so "uuid" wins when both are given.
    if (!readString(o, QStringLiteral("mac"), &c->mac, why) || !readString(o, QStringLiteral("dns1"), &c->dns1, why) ||
        !readString(o, QStringLiteral("dns2"), &c->dns2, why) ||
        !readString(o, QStringLiteral("nicName"), &c->nicName, why) ||
        !readString(o, QStringLiteral("name"), &c->name, why) ||
        !readString(o, QStringLiteral("hardwareVersion"), &c->hardwareVersion, why) ||
        !readString(o, QStringLiteral("firmwareVersion"), &c->firmwareVersion, why) ||
        !readString(o, QStringLiteral("uid"), &c->uid, why) ||
        !readString(o, QStringLiteral("cloudId"), &c->uuid, why) ||
        !readString(o, QStringLiteral("uuid"), &c->uuid, why))
        return false;
    // An empty "mac", given or absent, falls back to the one derived from the address.
    if (c->mac.isEmpty())
        c->mac = macFor(c->address);
    if (!readInt(o, QStringLiteral("dhcp"), &c->dhcp, INT_MIN, INT_MAX, why) ||
        !readInt(o, QStringLiteral("model"), &c->model, INT_MIN, INT_MAX, why) ||
        !readInt(o, QStringLiteral("awayMs"), &c->awayMs, 0, 3600 * 1000, why))
        return false;
    // true becomes 1 and false 2; absent or null keeps 0, and searchAckBody then leaves
    // AllNetConnect out.
    const QJsonValue allNet = o.value(QStringLiteral("allNetConnect"));
    if (allNet.isBool()) {
        c->allNetConnect = allNet.toBool() ? 1 : 2;
    } else if (!allNet.isUndefined() && !allNet.isNull()) {
        *why = QStringLiteral("\"allNetConnect\" is not true or false");
        return false;
    }
    const QJsonValue extra = o.value(QStringLiteral("extraNics"));
    if (extra.isArray()) {
        c->extraNics = extra.toArray();
    } else if (!extra.isUndefined() && !extra.isNull()) {
        *why = QStringLiteral("\"extraNics\" is not an array");
        return false;
    }
    // With no "ports" object the three readers see an empty object and keep their defaults.
    QJsonObject ports;
    if (!readObject(o, QStringLiteral("ports"), &ports, why) ||
        !readPort(ports, QStringLiteral("http"), &c->httpPort, why) ||
        !readPort(ports, QStringLiteral("stream"), &c->streamPort, why) ||
        !readPort(ports, QStringLiteral("rtsp"), &c->rtspPort, why))
        return false;
    // Each entry must be an object with string "user" and "password". An empty array is accepted
    // and leaves no accounts; only an absent or null member yields the single admin/admin account.
    const QJsonValue accounts = o.value(QStringLiteral("accounts"));
    if (accounts.isArray()) {
        for (const QJsonValue &a : accounts.toArray()) {
            const QJsonObject ao = a.toObject();
            if (!a.isObject() || !ao.value(QStringLiteral("user")).isString() ||
                !ao.value(QStringLiteral("password")).isString()) {
                *why = QStringLiteral("an entry of \"accounts\" lacks the strings \"user\" and \"password\"");
                return false;
            }
            c->accounts.append(
                {ao.value(QStringLiteral("user")).toString(), ao.value(QStringLiteral("password")).toString()});
        }
    } else if (accounts.isUndefined() || accounts.isNull()) {
        c->accounts.append({QStringLiteral("admin"), QStringLiteral("admin")});
    } else {
        *why = QStringLiteral("\"accounts\" is not an array");
        return false;
    }
    return readObject(o, QStringLiteral("faults"), &c->faults, why) &&
           readObject(o, QStringLiteral("params"), &c->params, why);
}

} // namespace

int prefixLength(const QHostAddress &mask)
{
    bool ok = false;
    const quint32 m = mask.toIPv4Address(&ok);
    if (!ok)
        return -1;
    int bits = 0;
    while (bits < 32 && (m & (0x80000000u >> bits)))
        ++bits;
    const quint32 expected = bits == 0 ? 0 : 0xffffffffu << (32 - bits);
    return m == expected ? bits : -1;
}

bool parseScenario(const QByteArray &json, Scenario *scenario, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull()) {
        *error = QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("the scenario is not a JSON object");
        return false;
    }
    const QJsonObject root = doc.object();
    Scenario result;
    QString why;
    QJsonObject defaults;
    if (!readObject(root, QStringLiteral("settings"), &result.settings, &why) ||
        !readObject(root, QStringLiteral("defaults"), &defaults, &why)) {
        *error = why;
        return false;
    }
    const QJsonValue identities = root.value(QStringLiteral("identities"));
    if (!identities.isArray()) {
        *error = QStringLiteral("\"identities\" is missing or not an array");
        return false;
    }
    int index = 0;
    for (const QJsonValue &v : identities.toArray()) {
        if (!v.isObject()) {
            *error = QStringLiteral("identity %1: not an object").arg(index);
            return false;
        }
        // Defaults are laid over at the top level only: an identity's own "ports", "faults" or
        // "accounts" replaces the default member whole instead of merging into it.
        QJsonObject merged = defaults;
        const QJsonObject own = v.toObject();
        for (auto it = own.begin(); it != own.end(); ++it)
            merged.insert(it.key(), it.value());
        IdentityConfig config;
        // The error quotes the identity's own id, so an identity that takes its id only from the
        // defaults is reported as "no id".
        if (!parseIdentity(merged, &config, &why)) {
            *error = QStringLiteral("identity %1 (%2): %3")
                         .arg(index)
                         .arg(own.value(QStringLiteral("id")).toString(QStringLiteral("no id")), why);
            return false;
        }
        result.identities.append(config);
        ++index;
    }
    *scenario = result;
    return true;
}

bool loadScenario(const QString &path, Scenario *scenario, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (!parseScenario(file.readAll(), scenario, error)) {
        *error = QStringLiteral("%1: %2").arg(path, *error);
        return false;
    }
    return true;
}

} // namespace camsim
