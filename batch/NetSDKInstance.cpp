#include "NetSDKInstance.h"

#include "AppSettings.h"
#include "DeviceTableModel.h"
#include "Utf8.h"

#include <QtDebug>
#include <vector>

namespace {

QString lampBoardText(int model)
{
    switch (model) {
    case 0:
        return QObject::tr("Infrared Lamp");
    case 1:
        return QObject::tr("White Lamp");
    case 2:
        return QObject::tr("Dual Lamp");
    case 3:
        return QObject::tr("Lampless");
    default:
        return QString();
    }
}

NetSDKInstance *instanceOf(void *user)
{
    return static_cast<NetSDKInstance *>(user);
}

} // namespace

NetSDKInstance::NetSDKInstance(DeviceTableModel *owner) : QObject(owner), model(owner)
{
    qRegisterMetaType<DEVICE_INFO>("DEVICE_INFO");
    const int result = NETSDK_Init();
    qInfo("NETSDK_Init() return: %d", result);
}

NetSDKInstance::~NetSDKInstance()
{
    NETSDK_Cleanup();
}

void NetSDKInstance::searchDevice(const QHostAddress &bindAddress)
{
    currentBindAddress = bindAddress;
    const int timeout = AppSettings::instance()->searchTimeout();
    const int result = NETSDK_SearchDevice(&NetSDKInstance::onDeviceFound, this, timeout, bindAddress.toIPv4Address());
    qInfo("NETSDK_SearchDevice(%p, timeout: %d, bind_addr: %s) return: %d", static_cast<void *>(this), timeout,
          qPrintable(bindAddress.toString()), result);
}

DEVICE_INFO NetSDKInstance::deviceInfoFromRecord(const DeviceRecord &record, const QHostAddress &bindAddress)
{
    const DeviceNic &nic = record.NIC[0];
    DEVICE_INFO info;
    // One byte less than the field: the SETNET request has to carry the ID back with its NUL.
    info.deviceId = korvane::fieldBytes(record.DeviceID, sizeof record.DeviceID - 1);
    info.ipAddress = QHostAddress(QString::fromLatin1(korvane::fieldBytes(nic.IP)));
    if (info.ipAddress.protocol() != QAbstractSocket::IPv4Protocol)
        info.ipAddress = QHostAddress();
    info.cloudId = korvane::fieldText(record.UUID);
    info.fullNetcom = nic.AllNetConnect == 1;
    info.lampBoard = lampBoardText(record.Model);
    info.version = korvane::fieldText(record.FirmwareVision);
    info.osdTitle = korvane::fieldText(record.DeviceName);
    info.mac = korvane::fieldText(nic.MAC);
    info.serialNumber = korvane::fieldText(record.UID);
    info.hardwareVersion = korvane::fieldText(record.HardwareVision);
    info.user = korvane::fieldText(record.UserName);
    info.password = korvane::fieldText(record.Password);
    info.sessionPort = record.HttpPort;
    info.streamPort = record.StreamPort;
    info.bindAddress = bindAddress;
    info.accessibility = -1;
    return info;
}

void NetSDKInstance::buildDeviceInfo(const DeviceRecord &record)
{
    const DEVICE_INFO info = deviceInfoFromRecord(record, currentBindAddress);
    qInfo("Found device (%s, %s, %s, %s, %s)", korvane::fieldBytes(record.NIC[0].IP).constData(),
          korvane::fieldBytes(record.FirmwareVision).constData(), korvane::fieldBytes(record.NIC[0].MAC).constData(),
          korvane::fieldBytes(record.HardwareVision).constData(), korvane::fieldBytes(record.DeviceID).constData());
    QMetaObject::invokeMethod(model, "deviceFound", Qt::AutoConnection, Q_ARG(DEVICE_INFO, info));
}

int NetSDKInstance::onDeviceFound(int, const DeviceRecord *record, void *user)
{
    if (record && user)
        instanceOf(user)->buildDeviceInfo(*record);
    return 0;
}

void NetSDKInstance::onDeviceIPAddressChanged(int status, const char *deviceId, void *user)
{
    if (!deviceId || !user)
        return;
    QMetaObject::invokeMethod(instanceOf(user)->model, "deviceIPAddressChanged", Qt::AutoConnection,
                              Q_ARG(QByteArray, QByteArray(deviceId)), Q_ARG(int, status));
}

void NetSDKInstance::onDeviceNetcomChanged(int status, const char *deviceId, void *user)
{
    if (!deviceId || !user)
        return;
    QMetaObject::invokeMethod(instanceOf(user)->model, "deviceNetcomChanged", Qt::AutoConnection,
                              Q_ARG(QByteArray, QByteArray(deviceId)), Q_ARG(int, status));
}

int NetSDKInstance::setDeviceConfig(SearchStatusCallback callback, const std::vector<DeviceRecord> &records,
                                    const QHostAddress &bindAddress, const char *what)
{
    const int timeout = AppSettings::instance()->searchTimeout();
    const int result = NETSDK_SetDeviceConfig(callback, this, records.data(), int(records.size()), timeout,
                                              bindAddress.toIPv4Address());
    qInfo("%s, NETSDK_SetDeviceConfig(%p, %d, %d, %s) %d", what, static_cast<const void *>(records.data()),
          int(records.size()), timeout, qPrintable(bindAddress.toString()), result);
    return result;
}

std::vector<DeviceRecord> NetSDKInstance::netcomRecords(const QMap<QByteArray, bool> &devices)
{
    // Zero-filled records: the SDK leaves every field this operation does not set out of the SETNET body.
    std::vector<DeviceRecord> records(size_t(devices.size()), DeviceRecord{});
    size_t i = 0;
    for (auto it = devices.cbegin(); it != devices.cend(); ++it, ++i) {
        korvane::setFieldBytes(records[i].DeviceID, it.key());
        records[i].NIC[0].AllNetConnect = it.value() ? 1 : 2;
    }
    return records;
}

std::vector<DeviceRecord> NetSDKInstance::ipRecords(const QMap<QByteArray, IP_SETTING> &devices)
{
    std::vector<DeviceRecord> records(size_t(devices.size()), DeviceRecord{});
    size_t i = 0;
    for (auto it = devices.cbegin(); it != devices.cend(); ++it, ++i) {
        DeviceNic &nic = records[i].NIC[0];
        korvane::setFieldBytes(records[i].DeviceID, it.key());
        korvane::setFieldBytes(nic.IP, it.value().address.toString().toLatin1());
        korvane::setFieldBytes(nic.Mask, it.value().mask.toString().toLatin1());
        korvane::setFieldBytes(nic.GateWay, it.value().gateway.toString().toLatin1());
    }
    return records;
}

int NetSDKInstance::setFullNetcom(const QMap<QByteArray, bool> &devices, const QHostAddress &bindAddress)
{
    return setDeviceConfig(&NetSDKInstance::onDeviceNetcomChanged, netcomRecords(devices), bindAddress,
                           "Set full netcom");
}

int NetSDKInstance::setIPAddresses(const QMap<QByteArray, IP_SETTING> &devices, const QHostAddress &bindAddress)
{
    return setDeviceConfig(&NetSDKInstance::onDeviceIPAddressChanged, ipRecords(devices), bindAddress,
                           "Set new IP address");
}
