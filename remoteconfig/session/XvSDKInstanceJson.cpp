// The JSON commands of the session object and the capability names.
#include "session/XvSDKInstance.h"

#include <QDebug>
#include <QFile>

namespace {

// Passing the bytes through QString replaces malformed UTF-8 before parsing; text that is not JSON
// gives a null document.
QJsonDocument parseReply(const char *json)
{
    return QJsonDocument::fromJson(QString::fromUtf8(json).toUtf8());
}

// The channel refuses a request without a callback; a write's reply is not looked at.
void ignoreReply(unsigned int, int, const char *, void *) {}

} // namespace

// The SDK hands back the pointer given as user data, which is this session; the command and result
// code are not used.
void XvSDKInstance::capabilityReplyThunk(unsigned int, int, const char *json, void *user)
{
    static_cast<XvSDKInstance *>(user)->onCapabilityReply(json);
}

void XvSDKInstance::jsonReplyThunk(unsigned int, int, const char *json, void *user)
{
    static_cast<XvSDKInstance *>(user)->onJsonReply(json);
}

// A null reply leaves the state at None, set by capabilities() before the request. A reply that
// fails to parse still replaces the stored document with a null one: whitespace only counts as
// Empty, anything else as NotJson.
void XvSDKInstance::onCapabilityReply(const char *json)
{
    if (!json)
        return;
    m_capabilities = parseReply(json);
    if (!m_capabilities.isNull())
        m_capabilityReply = CapabilityReply::Document;
    else
        m_capabilityReply = QByteArray(json).trimmed().isEmpty() ? CapabilityReply::Empty : CapabilityReply::NotJson;
}

// A null reply leaves m_lastReply as query() reset it.
void XvSDKInstance::onJsonReply(const char *json)
{
    if (json)
        m_lastReply = parseReply(json);
}

QJsonDocument XvSDKInstance::capabilities()
{
    // While nothing is stored, every call asks again, so a later call can still get the document
    // after a failed request.
    if (m_capabilities.isEmpty()) {
        m_capabilityReply = CapabilityReply::None;
        NETSDK_ProductTest(m_handle, PRODUCT_TEST_CAPABILITIES, &XvSDKInstance::capabilityReplyThunk, nullptr, this);
    }
    return m_capabilities;
}

QJsonDocument XvSDKInstance::query(int command)
{
    // Cleared first, so a request whose callback never runs returns a null document rather than
    // the previous command's reply. The callback must have run by the time NETSDK_ProductTest
    // returns, because the reply is read right after.
    m_lastReply = QJsonDocument();
    NETSDK_ProductTest(m_handle, command, &XvSDKInstance::jsonReplyThunk, nullptr, this);
    qDebug().noquote() << "JSON command" << command << "reply:" << m_lastReply.toJson(QJsonDocument::Compact);
    return m_lastReply;
}

bool XvSDKInstance::send(int command, const QJsonDocument &document)
{
    const QByteArray json = document.toJson(QJsonDocument::Compact);
    qDebug().noquote() << "JSON command" << command << "sends:" << json;
    // A zero result means accepted. The compact text lives in json until the call returns.
    return NETSDK_ProductTest(m_handle, command, &ignoreReply, json.constData(), this) == 0;
}

QString XvSDKInstance::capabilityName(const QString &key)
{
    if (!m_capabilityNamesLoaded)
        loadCapabilityNames();
    // An unknown key gives an empty string.
    return m_capabilityNames.value(key);
}

void XvSDKInstance::loadCapabilityNames()
{
    // Set before the file is opened, so a missing resource is not tried again on each lookup.
    m_capabilityNamesLoaded = true;
    Q_INIT_RESOURCE(remoteconfig); // the resource sits in a static library
    QFile file(QStringLiteral(":/capability.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // Each line is "key,label", for example "x,Name\r" gives "x" and "Name". A line with three
        // or more non-empty parts is skipped. A later line with the same key replaces the earlier
        // label.
        const QStringList parts = QString::fromUtf8(line).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (parts.size() != 2)
            continue;
        // The resource ends its lines with CR LF; the CR is no part of a label.
        const QString key = parts.at(0).trimmed();
        const QString label = parts.at(1).trimmed();
        if (!key.isEmpty() && !label.isEmpty())
            m_capabilityNames.insert(key, label);
    }
}
