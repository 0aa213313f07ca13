/*
 * Connects the device table to a C network SDK; the constructor initializes the SDK and the
 * destructor cleans it up. Search and the bulk SETNET writes pass static callbacks with this as
 * the user pointer. Those callbacks turn SDK records and status codes into Qt values and post them
 * to the model by method name. Device operations log in through a Session that logs out on scope
 * exit, and most of them read a parameter block, change some fields and write it back.
 * currentBindAddress is shared state: searchDevice sets it, and buildDeviceInfo stamps it on each
 * found device.
 */
#include "NetSDKInstance.h"

#include "AppSettings.h"
#include "DeviceTableModel.h"
#include "common/LoginTexts.h"
#include "common/Utf8.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Model values outside 0 to 3 give an empty text.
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

// Registering DEVICE_INFO lets the Q_ARG calls below carry it through a queued invocation.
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

int NetSDKInstance::searchDevice(const QHostAddress &bindAddress)
{
    currentBindAddress = bindAddress;
    const int timeout = AppSettings::instance()->searchTimeout();
    // Devices found during the search come in through onDeviceFound, which reads
    // currentBindAddress, so it is set before this call.
    const int result = NETSDK_SearchDevice(&NetSDKInstance::onDeviceFound, this, timeout, bindAddress.toIPv4Address());
    qInfo("NETSDK_SearchDevice(%p, timeout: %d, bind_addr: %s) return: %d", static_cast<void *>(this), timeout,
          qPrintable(bindAddress.toString()), result);
    uint32_t lost = 0;
    NETSDK_GetSearchLostCount(&lost);
    if (lost > 0)
        qWarning("Search on %s: %u datagrams dropped", qPrintable(bindAddress.toString()), lost);
    // Returns the dropped-datagram count clamped to INT_MAX; the search result itself is only
    // logged.
    return int(std::min<uint32_t>(lost, INT_MAX));
}

DEVICE_INFO NetSDKInstance::deviceInfoFromRecord(const DeviceRecord &record, const QHostAddress &bindAddress)
{
    const DeviceNic &nic = record.NIC[0];
    DEVICE_INFO info;
    // One byte less than the field: the SETNET request has to carry the ID back with its NUL.
    info.deviceId = korvane::fieldBytes(record.DeviceID, sizeof record.DeviceID - 1);
    // A text that does not parse as IPv4 leaves ipAddress null.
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
    // AutoConnection calls deviceFound directly when the model lives in the calling thread, and
    // queues the call otherwise.
    QMetaObject::invokeMethod(model, "deviceFound", Qt::AutoConnection, Q_ARG(DEVICE_INFO, info));
}

int NetSDKInstance::onDeviceFound(int, const DeviceRecord *record, void *user)
{
    // A null record or user pointer is ignored, and 0 is returned either way.
    if (record && user)
        instanceOf(user)->buildDeviceInfo(*record);
    return 0;
}

void NetSDKInstance::onDeviceIPAddressChanged(int status, const char *deviceId, void *user)
{
    if (!deviceId || !user)
        return;
    // The ID is copied into a QByteArray here, so a queued call does not depend on the SDK's
    // buffer.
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
    // records.data() stays valid for the whole call: callers pass a temporary vector that lives
    // until setDeviceConfig returns.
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
        // QMap iterates in key order, so the records go out sorted by device ID.
        korvane::setFieldBytes(records[i].DeviceID, it.key());
        // Sends 1 for full netcom and 2 for off; deviceInfoFromRecord reads only 1 as full.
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
        // Only the ID, address, mask and gateway are filled, and the zeroed rest is left out of
        // the request.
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

// The device operations of NetSDKInstance: log in, read or write one parameter record, log out; the broadcast
// reboot, the firmware upgrade and the audio upload.
namespace {

const StreamSelector kSelector = {0, 1};
const int kOemFileType = 769;
const int kRebootCommand = 513;
const int kNameBytes = 127;
// Address, user and password of a log-in, all in the local 8-bit encoding.
const korvane::LoginEncoding kLoginEncoding = {korvane::TextEncoding::Local8Bit, korvane::TextEncoding::Local8Bit,
                                               korvane::TextEncoding::Local8Bit};

// The device's address in the local 8-bit encoding, used for log lines and the firmware upgrade.
QByteArray ipText(const DEVICE_INFO &record)
{
    return record.ipAddress.toString().toLocal8Bit();
}

// Logs out when it goes out of scope.
class Session
{
public:
    // Takes over the handle; a null handle is allowed and leads to no log-out.
    explicit Session(LoginHandle *handle) : m_handle(handle) {}
    ~Session()
    {
        if (m_handle)
            NETSDK_Logout(m_handle);
    }
    // Copying is deleted, so each handle is logged out once.
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    LoginHandle *handle() const { return m_handle; }

private:
    LoginHandle *m_handle;
};

int setParam(LoginHandle *handle, int command, void *block, int size)
{
    StreamSelector selector = kSelector;
    return NETSDK_SetParam(handle, &selector, command, block, size);
}

int getParam(LoginHandle *handle, int command, void *block, int size)
{
    StreamSelector selector = kSelector;
    return NETSDK_GetParam(handle, &selector, command, block, size);
}

// The broadcast reboot succeeds only on the addressed device's acknowledgement with status 0.
struct CommandAcknowledgement {
    QByteArray deviceId;
    bool acknowledged = false;
    int status = -1;
};

// Ignores answers for other device IDs, so only the addressed device's answer is recorded; a later
// answer overwrites an earlier one.
void onProductCommandResult(int status, const char *deviceId, void *user)
{
    auto *ack = static_cast<CommandAcknowledgement *>(user);
    if (!ack || !deviceId || ack->deviceId != deviceId)
        return;
    ack->acknowledged = true;
    ack->status = status;
}

struct UpgradeWatch {
    // Wraps a pointer to the caller's function so that it can pass through the SDK's void pointer
    // user argument.
    const std::function<bool(int)> *progress;
};

// Returns 1 when the progress function returns false, and 0 otherwise, including when no function
// is set.
int onUpgradeProgress(int percent, const char *address, void *user)
{
    qDebug("Firmware upgrade: %d, %s", percent, address ? address : "");
    const auto *watch = static_cast<const UpgradeWatch *>(user);
    if (!watch || !*watch->progress)
        return 0;
    return (*watch->progress)(percent) ? 0 : 1;
}

} // namespace

LoginHandle *NetSDKInstance::login(const DEVICE_INFO &record, int *reason)
{
    // reason is cleared first, so a refusal before the SDK call returns null with reason 0.
    if (reason)
        *reason = 0;
    korvane::LoginTexts texts;
    QString why;
    // Credentials cut to their fields would be the wrong ones: do not send them at all.
    if (!korvane::encodeLoginTexts(record.ipAddress.toString(), record.user, record.password, kLoginEncoding, &texts,
                                   &why)) {
        qWarning("Login %s refused: %s", ipText(record).constData(), qPrintable(why));
        return nullptr;
    }
    int failure = 0;
    LoginHandle *handle = NETSDK_LoginEx(texts.address.constData(), record.sessionPort, record.streamPort,
                                         texts.user.constData(), texts.password.constData(), nullptr, &failure);
    qInfo("NETSDK_LoginEx(%s, %d, %d) %p, reason %d", texts.address.constData(), record.sessionPort, record.streamPort,
          static_cast<void *>(handle), failure);
    // The SDK's failure code is passed on whether or not a handle came back.
    if (reason)
        *reason = failure;
    return handle;
}

int NetSDKInstance::runLoggedIn(const DEVICE_INFO &record, const std::function<int(LoginHandle *handle)> &operation,
                                int *reason)
{
    // The Session logs out once operation has returned, so the handle stays logged in for the
    // whole operation.
    Session session(login(record, reason));
    if (!session.handle()) {
        qWarning("Login %s failed", ipText(record).constData());
        // -1 stands for a failed or refused log-in; otherwise the operation's own result comes
        // back.
        return -1;
    }
    return operation(session.handle());
}

int NetSDKInstance::testLogin(const DEVICE_INFO &record, int *reason)
{
    // The log-in is the test: nothing more runs once it has succeeded.
    const auto nothingMore = [](LoginHandle *) { return 0; };
    // Reverses the convention of the other methods: 1 means the log-in succeeded, 0 that it
    // failed.
    return runLoggedIn(record, nothingMore, reason) == 0 ? 1 : 0;
}

int NetSDKInstance::syncTime(const DEVICE_INFO &record, qint64 seconds)
{
    return runLoggedIn(record, [&](LoginHandle *handle) {
        const QByteArray ip = ipText(record);
        SystemTimeConfig config;
        std::memset(&config, 0, sizeof config);
        // Reading first keeps every field that is not changed here as the device has it.
        int result = getParam(handle, PARAM_SYSTEM_TIME, &config, int(sizeof config));
        if (result != 0) {
            qWarning("Get system time %s failed", ip.constData());
            return result;
        }
        config.syncType.current = 1;
        // Keeps only the low 32 bits of seconds and reads them as signed: 4294967297 becomes 1.
        config.utcTime = int32_t(uint32_t(quint64(seconds) & 0xFFFFFFFFu));
        result = setParam(handle, PARAM_SYSTEM_TIME, &config, int(sizeof config));
        if (result != 0)
            qWarning("Sync system time (%lld) %s failed", static_cast<long long>(seconds), ip.constData());
        return result;
    });
}

QByteArray NetSDKInstance::osdTitleBytes(const QString &title)
{
    // One byte is kept free for the terminating NUL.
    return korvane::cutUtf8(title, int(sizeof OsdUnit::text) - 1);
}

int NetSDKInstance::setOSD(const DEVICE_INFO &record, bool enable, int formatIndex, const QString &title)
{
    return runLoggedIn(record, [&](LoginHandle *handle) {
        const QByteArray ip = ipText(record);
        // The zeroed block is filled by the read. After that, only the title and its enable flag,
        // the date/time flag and the date format change.
        auto config = std::make_unique<VideoOSDConfig>();
        std::memset(config.get(), 0, sizeof *config);
        int result = getParam(handle, PARAM_VIDEO_OSD, config.get(), int(sizeof *config));
        if (result != 0) {
            qWarning("Get OSD %s failed, return: %d", ip.constData(), result);
            return result;
        }
        // text is used only for the log line; the field itself is set from title, cut to fit.
        const QByteArray text = osdTitleBytes(title);
        OsdUnit &unit = config->titles[0];
        unit.enabled.current = enable ? 1 : 0;
        config->dateTimeEnabled.current = enable ? 1 : 0;
        config->dateFormat.item.current = formatIndex;
        korvane::setFieldText(unit.text, title, korvane::FieldFit::Cut);
        result = setParam(handle, PARAM_VIDEO_OSD, config.get(), int(sizeof *config));
        if (result != 0)
            qWarning("Set OSD %s failed, (format_index: %d, title: %s) %d", ip.constData(), formatIndex,
                     text.constData(), result);
        return result;
    });
}

int NetSDKInstance::reboot(const DEVICE_INFO &record)
{
    const QByteArray ip = ipText(record);
    {
        Session session(login(record));
        if (session.handle()) {
            int32_t on = 1;
            const int result = setParam(session.handle(), PARAM_REBOOT, &on, int(sizeof on));
            if (result != 0)
                qWarning("Reboot %s failed!", ip.constData());
            // With a working log-in the result is returned here; the broadcast is tried only when
            // log-in fails.
            return result;
        }
    }
    qWarning("Login %s failed, try operate in broadcast mode", ip.constData());
    ProductCommandEntry entry;
    std::memset(&entry, 0, sizeof entry);
    // The ID is cut to leave room for the NUL, and ack compares against the same cut ID, so a long
    // ID still matches its answer.
    const QByteArray id = record.deviceId.left(int(sizeof entry.DeviceID) - 1);
    korvane::setFieldBytes(entry.DeviceID, id);
    entry.command = kRebootCommand;
    CommandAcknowledgement ack;
    ack.deviceId = id;
    const int timeout = AppSettings::instance()->searchTimeout();
    const int result =
        NETSDK_ProductCommand(&onProductCommandResult, &ack, &entry, 1, timeout, record.bindAddress.toIPv4Address());
    qInfo("Reboot %s by broadcast, NETSDK_ProductCommand(%d, %s) %d, acknowledged: %d, status: %d", ip.constData(),
          timeout, qPrintable(record.bindAddress.toString()), result, int(ack.acknowledged), ack.status);
    // An SDK error is passed on. Otherwise 0 needs an acknowledgement with status 0, and no
    // acknowledgement gives -1.
    if (result != 0)
        return result;
    return ack.acknowledged && ack.status == 0 ? 0 : -1;
}

int NetSDKInstance::restore(const DEVICE_INFO &record)
{
    return runLoggedIn(record, [&](LoginHandle *handle) {
        int32_t on = 1;
        const int result = setParam(handle, PARAM_FACTORY_DEFAULT, &on, int(sizeof on));
        if (result != 0)
            qWarning("Reset %s failed", ipText(record).constData());
        return result;
    });
}

int NetSDKInstance::upgradeFirmware(const DEVICE_INFO &record, const QString &path,
                                    const std::function<bool(int percent)> &progress)
{
    const QByteArray ip = ipText(record);
    const QByteArray file = QFile::encodeName(path);
    // A path cut to its field would name another file.
    if (ip.size() > 31 || file.size() > kPathBytes) {
        qWarning("Firmware upgrade of %s refused: the address or the path is too long", ip.constData());
        return -1;
    }
    // watch lives on this stack frame, so its pointer is valid only while this call runs.
    UpgradeWatch watch{&progress};
    const int result = NETSDK_UpgradeFirmware(ip.constData(), file.constData(), &onUpgradeProgress, &watch);
    qInfo("NETSDK_UpgradeFirmware(%s, %s) %d", ip.constData(), file.constData(), result);
    return result;
}

int NetSDKInstance::uploadFile(const DEVICE_INFO &record, const QString &path)
{
    return runLoggedIn(record, [&](LoginHandle *handle) {
        // baseName stops at the first dot: "alarm.v2.mp3" gives "alarm".
        const QByteArray name = QFile::encodeName(QFileInfo(path).baseName());
        if (name.isEmpty() || name.size() > kNameBytes) {
            qWarning("Upload name of %s does not fit", qPrintable(path));
            return -1;
        }
        QFile file(path);
        // The size goes out as an int, so empty files and files over INT_MAX bytes are refused.
        if (!file.open(QIODevice::ReadOnly) || file.size() <= 0 || file.size() > INT_MAX) {
            qWarning("Read file %s failed!", qPrintable(path));
            return -1;
        }
        const int size = int(file.size());
        uchar *data = file.map(0, size);
        if (!data) {
            qWarning("Read file %s failed!", qPrintable(path));
            return -1;
        }
        const int result = NETSDK_UploadFile(handle, name.constData(), data, size, kOemFileType);
        // The mapping is released as soon as the upload call returns, before the log line.
        file.unmap(data);
        qInfo("NETSDK_UploadFile(%s, %d) %d", name.constData(), size, result);
        return result;
    });
}
