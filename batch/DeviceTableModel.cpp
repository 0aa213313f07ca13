/*
 * Keeps a table of cameras found by network search, one row per device ID. The column-0 cell holds
 * the device record and the other columns hold text. search clears the table, remembers the bind
 * addresses and local segments, then asks the SDK wrapper to search on each bind address; every
 * device found arrives through deviceFound, which adds a row for a new ID. IP and full-netcom
 * changes are grouped by bind address and kept as pending, so that acknowledgements update only
 * the rows that were addressed. Other operations run row by row or as pool tasks whose results are
 * posted back and applied by device ID, because rows can move while events are let through.
 */
#include "DeviceTableModel.h"

#include "DeviceItem.h"
#include "FirmwareInfo.h"
#include "IPAddressPlan.h"
#include "NetSDKInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QtDebug>

#include <climits>

namespace {

// How often a search lets events through while rows arrive.
const qint64 kEventIntervalMs = 40;

} // namespace

DeviceTableModel::DeviceTableModel(QObject *parent)
    : QStandardItemModel(parent), netSdk(new NetSDKInstance(this)), tasks(this)
{
    setHeaderLabels();
}

DeviceTableModel::~DeviceTableModel() = default;

QVariant DeviceTableModel::data(const QModelIndex &index, int role) const
{
    // The status cell's tooltip is its display text, so long messages can be read in full.
    if (role == Qt::ToolTipRole && index.column() == StatusColumn)
        return QStandardItemModel::data(index, Qt::DisplayRole);
    return QStandardItemModel::data(index, role);
}

NetSDKInstance *DeviceTableModel::sdk() const
{
    return netSdk;
}

void DeviceTableModel::setSdk(NetSDKInstance *sdk)
{
    // Passing the current wrapper again does nothing, which keeps it from being deleted. Otherwise
    // the model takes the new one and deletes the old one once tasks are done.
    if (sdk == netSdk)
        return;
    waitForTasks(); // running tasks still call the old wrapper
    delete netSdk;
    netSdk = sdk;
}

void DeviceTableModel::setHeaderLabels()
{
    setHorizontalHeaderLabels({QObject::tr("IP Address"), QObject::tr("Cloud ID"), QObject::tr("Full Netcom"),
                               QObject::tr("Lamp Board"), QObject::tr("Status"), QObject::tr("Current Version"),
                               QObject::tr("OSD"), QObject::tr("MAC"), QObject::tr("Serial Number"),
                               QObject::tr("Hardware Version"), QObject::tr("Device ID")});
}

void DeviceTableModel::clear()
{
    // Besides rows and headers, this drops the per-search state: credentials by device, local
    // segments and bind list. The pending IP and netcom maps are kept.
    QStandardItemModel::clear();
    deviceMap.clear();
    localSegments.clear();
    bindList.clear();
    setHeaderLabels();
}

int DeviceTableModel::search(const QList<QHostAddress> &bindAddresses, const QStringList &localAddresses)
{
    clear();
    bindList = bindAddresses;
    for (const QString &text : localAddresses)
        localSegments.insert(IPAddressPlan::segmentOf(QHostAddress(text)));
    qint64 lost = 0;
    for (const QHostAddress &bindAddress : bindAddresses)
        lost += netSdk->searchDevice(bindAddress);
    // The sum of searchDevice's results over all bind addresses, clamped to INT_MAX; with no bind
    // addresses nothing is searched and 0 is returned.
    return int(qMin<qint64>(lost, INT_MAX));
}

DeviceItem *DeviceTableModel::deviceItem(int row) const
{
    QStandardItem *cell = item(row, IPAddressColumn);
    // A column-0 cell that is not a DeviceItem, or a missing one, gives nullptr.
    return cell && cell->type() == DeviceItem::Type ? static_cast<DeviceItem *>(cell) : nullptr;
}

// A linear scan, so each lookup costs one pass over the rows. Returns -1 when no row holds the ID.
int DeviceTableModel::rowOfDevice(const QByteArray &deviceId) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const DeviceItem *cell = deviceItem(row);
        if (cell && cell->hasDeviceInfo() && cell->deviceInfo().deviceId == deviceId)
            return row;
    }
    return -1;
}

QList<int> DeviceTableModel::checkedRows() const
{
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        const DeviceItem *cell = deviceItem(row);
        // A row counts as checked only through its column-0 DeviceItem.
        if (cell && cell->checkState() == Qt::Checked)
            rows.append(row);
    }
    return rows;
}

bool DeviceTableModel::inLocalSegment(const QHostAddress &address) const
{
    return localSegments.contains(IPAddressPlan::segmentOf(address));
}

void DeviceTableModel::setText(int row, int column, const QString &text)
{
    if (QStandardItem *cell = item(row, column))
        cell->setText(text);
    else
        setItem(row, column, new DeviceItem(text));
}

void DeviceTableModel::setStatusText(int row, const QString &text)
{
    // Out-of-range rows are ignored, which is how a -1 from rowOfDevice is dropped. Each change
    // lets events through so the status shows during long work.
    if (row < 0 || row >= rowCount())
        return;
    setText(row, StatusColumn, text);
    QCoreApplication::processEvents();
}

void DeviceTableModel::deviceFound(const DEVICE_INFO &record)
{
    // A repeated device ID adds nothing, so the first answer in a search wins. Its user, password
    // and bind address are kept in deviceMap for later group sends.
    if (!deviceMap.contains(record.deviceId)) {
        deviceMap.insert(record.deviceId, {record.user, record.password, record.bindAddress});

        auto *first = new DeviceItem(record.ipAddress.toString());
        first->makeCheckable();
        first->setDeviceInfo(record);
        // Devices outside every local segment are marked not accessible at once, which also keeps
        // testSignIn from trying them.
        if (!inLocalSegment(record.ipAddress))
            first->setAccessibility(0);

        const QString status = first->accessibility() == 0 ? tr("Not Accessible") : tr("Unknown Accessibility");
        // The order follows setHeaderLabels after the IP address column. The status column gets
        // the accessibility text, and the MAC is shown upper-case.
        const QStringList texts = {record.cloudId,         record.fullNetcom ? tr("Enable") : tr("Disable"),
                                   record.lampBoard,       status,
                                   record.version,         record.osdTitle,
                                   record.mac.toUpper(),   record.serialNumber,
                                   record.hardwareVersion, QString::fromUtf8(record.deviceId)};
        QList<QStandardItem *> row{first};
        for (const QString &text : texts)
            row.append(new DeviceItem(text));
        appendRow(row);
    }
    // Letting events through (the window repaints) costs far more than a row: only every few tens of milliseconds,
    // so that a whole segment answering at once is taken in time.
    if (!eventsLetThrough.isValid() || eventsLetThrough.hasExpired(kEventIntervalMs)) {
        QCoreApplication::processEvents();
        eventsLetThrough.start();
    }
}

void DeviceTableModel::upgradeProgress(const QByteArray &deviceId, int progressRate)
{
    const int row = rowOfDevice(deviceId);
    if (row < 0)
        return;
    // Shows PG:<rate> while the upgrade runs. At 100 or more the status changes and the version
    // cell gets pendingUpgrade's entry, which is empty for a device not in it.
    setText(row, VersionColumn, QStringLiteral("PG:%1").arg(progressRate));
    if (progressRate >= 100) {
        setStatusText(row, tr("Upgrade successfully, waiting to restart"));
        setText(row, VersionColumn, pendingUpgrade.value(deviceId));
    }
}

int DeviceTableModel::acknowledgedRow(const QByteArray &deviceId, bool pending, int state)
{
    // Every answer's ID is recorded, pending or not, so sendGroups will not mark that device
    // failed. The row comes back only for a pending device reporting state 0; a nonzero state
    // marks the row failed instead.
    acknowledged.insert(deviceId);
    const int row = rowOfDevice(deviceId);
    if (row < 0 || !pending)
        return -1;
    if (state != 0) {
        setStatusText(row, tr("Setting failed"));
        return -1;
    }
    return row;
}

void DeviceTableModel::deviceIPAddressChanged(const QByteArray &deviceId, int state)
{
    qInfo("Device %s IP changed, result: %d", deviceId.constData(), state);
    // An answer for a device this operation did not address must not blank its address.
    const int row = acknowledgedRow(deviceId, pendingIP.contains(deviceId), state);
    if (row < 0)
        return;
    DeviceItem *cell = deviceItem(row);
    // The pending address becomes the row's address and accessibility returns to unknown, so
    // testSignIn tries the device again.
    cell->setIPAddress(pendingIP.value(deviceId).address);
    cell->setAccessibility(-1);
    setStatusText(row, tr("Successfully set"));
}

void DeviceTableModel::deviceNetcomChanged(const QByteArray &deviceId, int state)
{
    qInfo("Device %s NetCom changed, result: %d", deviceId.constData(), state);
    const int row = acknowledgedRow(deviceId, pendingNetcom.contains(deviceId), state);
    if (row < 0)
        return;
    setText(row, FullNetcomColumn, pendingNetcom.value(deviceId) ? tr("Enable") : tr("Disable"));
    setStatusText(row, tr("Successfully set"));
}

void DeviceTableModel::onLoginResult(const QByteArray &deviceId, int accessible, int reason)
{
    const int row = rowOfDevice(deviceId);
    if (row < 0)
        return;
    deviceItem(row)->setAccessibility(accessible);
    // Any value other than 1 shows Not Accessible. The reason is kept only for failures, so a
    // later success clears it.
    deviceItem(row)->setLoginReason(accessible == 1 ? 0 : reason);
    setStatusText(row, accessible == 1 ? tr("Accessible") : tr("Not Accessible"));
}

void DeviceTableModel::setCellText(const QByteArray &deviceId, int column, const QString &text)
{
    const int row = rowOfDevice(deviceId);
    // Column 0 is never written here, so the record cell keeps its text; vanished rows and columns
    // outside the table are ignored.
    if (row < 0 || column <= IPAddressColumn || column >= ColumnCount)
        return;
    setText(row, column, text);
    QCoreApplication::processEvents();
}

QHostAddress DeviceTableModel::bindAddressOf(const QByteArray &deviceId) const
{
    // An unknown ID gives a null address from the default entry.
    return deviceMap.value(deviceId).bindAddress;
}

template <typename Value>
void DeviceTableModel::sendGroups(const QMap<quint32, Group<Value>> &groups,
                                  int (NetSDKInstance::*send)(const Group<Value> &, const QHostAddress &))
{
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        // One send per bind address, with key 0 sent as a null QHostAddress. acknowledged is
        // emptied before each send. When a send returns nonzero, only the devices in that group
        // with no answer recorded by then are marked failed; a send returning 0 leaves their rows
        // to the acknowledgement handlers.
        const QHostAddress bindAddress = group.key() ? QHostAddress(group.key()) : QHostAddress();
        acknowledged.clear();
        if ((netSdk->*send)(group.value(), bindAddress) == 0)
            continue;
        for (auto device = group.value().cbegin(); device != group.value().cend(); ++device) {
            if (!acknowledged.contains(device.key()))
                setStatusText(rowOfDevice(device.key()), tr("Setting failed"));
        }
    }
    acknowledged.clear();
}

bool DeviceTableModel::setIPAddresses(const IP_SETTING &setting)
{
    qDebug("Set IPs Parameter(%s, %s, %s, %d)", qPrintable(setting.address.toString()),
           qPrintable(setting.gateway.toString()), qPrintable(setting.mask.toString()), setting.sameAddress);
    // Both the start address and the gateway must be usable hosts, or nothing is sent and false is
    // returned.
    if (!IPAddressPlan::isUsableHost(setting.address) || !IPAddressPlan::isUsableHost(setting.gateway))
        return false;
    // countUp is asked for one setting per checked row, handed out in checked-row order.
    setIPAddressList(IPAddressPlan::countUp(setting, checkedRows().size()));
    return true;
}

void DeviceTableModel::setIPAddressList(const QList<IP_SETTING> &list)
{
    if (list.isEmpty())
        return;
    // pendingIP is rebuilt for this send, so acknowledgements for devices from an earlier send are
    // no longer applied.
    pendingIP.clear();
    QMap<quint32, Group<IP_SETTING>> groups;
    int k = 0;
    for (int row : checkedRows()) {
        // Rows beyond the list get nothing and keep their status: with three checked rows and two
        // settings, only the first two rows change.
        if (k >= list.size())
            break;
        setStatusText(row, tr("Setting IP address"));
        const QByteArray deviceId = deviceItem(row)->deviceInfo().deviceId;
        // The key is the IPv4 form of the device's bind address. A null or unknown address gives
        // key 0.
        groups[bindAddressOf(deviceId).toIPv4Address()].insert(deviceId, list.at(k));
        pendingIP.insert(deviceId, list.at(k));
        ++k;
    }
    sendGroups(groups, &NetSDKInstance::setIPAddresses);
}

void DeviceTableModel::setFullNetcom(bool open)
{
    // Rebuilt for this send, so only the rows checked now take a later acknowledgement.
    pendingNetcom.clear();
    QMap<quint32, Group<bool>> groups;
    for (int row : checkedRows()) {
        setStatusText(row, tr("Setting full netcom"));
        const QByteArray deviceId = deviceItem(row)->deviceInfo().deviceId;
        groups[bindAddressOf(deviceId).toIPv4Address()].insert(deviceId, open);
        pendingNetcom.insert(deviceId, open);
    }
    sendGroups(groups, &NetSDKInstance::setFullNetcom);
}

// The device batch operations of DeviceTableModel: time, reboot, restore on this thread; OSD, accessibility
// test, firmware upgrade and audio upload as pool tasks that carry copies of what they need.
QList<DEVICE_INFO> DeviceTableModel::checkedDevices(bool localOnly) const
{
    // The cell is used without a null check, since checkedRows lists only rows whose column-0 cell
    // is a DeviceItem.
    QList<DEVICE_INFO> devices;
    for (int row : checkedRows()) {
        const DeviceItem *cell = deviceItem(row);
        if (!cell->hasDeviceInfo())
            continue;
        if (localOnly && !inLocalSegment(cell->ipAddress()))
            continue;
        devices.append(cell->deviceInfo());
    }
    return devices;
}

void DeviceTableModel::runRowByRow(bool localOnly, const QString &working, const QString &failed,
                                   const QString &succeeded, const std::function<int(const DEVICE_INFO &)> &operation)
{
    // Rows are found by device ID at every change: the events let through in between may have moved them.
    for (const DEVICE_INFO &record : checkedDevices(localOnly)) {
        setStatusText(rowOfDevice(record.deviceId), working);
        const int result = operation(record);
        // A failing operation only changes the status text; the loop goes on to the next device.
        setStatusText(rowOfDevice(record.deviceId), result == 0 ? succeeded : failed);
    }
}

void DeviceTableModel::syncTime(const QDateTime &dateTime)
{
    const qint64 seconds = dateTime.toSecsSinceEpoch();
    runRowByRow(true, tr("Setting the date and time"), tr("Setting failed"), tr("Successfully set"),
                [this, seconds](const DEVICE_INFO &record) { return netSdk->syncTime(record, seconds); });
}

void DeviceTableModel::reboot()
{
    // Passes false, so checked devices outside the local segments are restarted too.
    runRowByRow(false, tr("Restarting the device"), tr("Restart failed"),
                tr("Restart succeeded. Please wait a moment and refresh"),
                [this](const DEVICE_INFO &record) { return netSdk->reboot(record); });
}

int DeviceTableModel::restoreCount() const
{
    return checkedDevices(true).size();
}

void DeviceTableModel::restore()
{
    runRowByRow(true, tr("Restoring settings"), tr("Restore failed"),
                tr("Restore succeeded. Please wait a moment and refresh"),
                [this](const DEVICE_INFO &record) { return netSdk->restore(record); });
}

void DeviceTableModel::startTasks(const std::function<void()> &start)
{
    // With nothing queued, the idle check after the release is the only place tasksFinished is
    // emitted.
    tasks.hold();
    start();
    tasks.release();
    if (tasks.isIdle())
        emit tasksFinished();
}

void DeviceTableModel::startTask(const DEVICE_INFO &record, PoolTask::Work work)
{
    const QString address = record.ipAddress.toString();
    // This callback runs once per task. It emits tasksFinished only when the pool is idle after
    // that task, so the signal comes once the last outstanding task ends.
    tasks.start(std::move(work), [this, address] {
        emit threadOperationFinished(address);
        if (tasks.isIdle())
            emit tasksFinished();
    });
}

void DeviceTableModel::setOSD(bool enable, int formatIndex, const QString &title)
{
    // The OSD column will show this text, not the title as typed.
    const QString written = QString::fromUtf8(NetSDKInstance::osdTitleBytes(title));
    NetSDKInstance *sdk = netSdk;
    startTasks([&] {
        for (const DEVICE_INFO &record : checkedDevices(true)) {
            setStatusText(rowOfDevice(record.deviceId), tr("Setting the title"));
            startTask(record, [this, sdk, record, enable, formatIndex, written](TaskBoard &board) {
                const int result = sdk->setOSD(record, enable, formatIndex, written);
                const QByteArray id = record.deviceId;
                board.post([this, id, result, written] {
                    setCellText(id, StatusColumn, result == 0 ? tr("Successfully set") : tr("Setting failed"));
                    if (result == 0)
                        setCellText(id, OSDColumn, written);
                });
            });
        }
    });
}

void DeviceTableModel::testSignIn()
{
    NetSDKInstance *sdk = netSdk;
    QList<DEVICE_INFO> devices;
    // Unchecked rows are tried as well: the only filter is an accessibility still at -1.
    for (int row = 0; row < rowCount(); ++row) {
        const DeviceItem *cell = deviceItem(row);
        if (cell && cell->hasDeviceInfo() && cell->accessibility() == -1)
            devices.append(cell->deviceInfo());
    }
    startTasks([&] {
        for (const DEVICE_INFO &record : devices) {
            setStatusText(rowOfDevice(record.deviceId), tr("Try to sign in"));
            startTask(record, [this, sdk, record](TaskBoard &board) {
                // reason starts at 0 and testLogin may set it; onLoginResult keeps it only when
                // the device is not accessible.
                int reason = 0;
                const int accessible = sdk->testLogin(record, &reason);
                const QByteArray id = record.deviceId;
                board.post([this, id, accessible, reason] { onLoginResult(id, accessible, reason); });
            });
        }
    });
}

bool DeviceTableModel::upgradeFirmware(const QString &path, QString *error)
{
    if (QFile::encodeName(path).size() > NetSDKInstance::kPathBytes) {
        if (error)
            *error = tr("The path of the firmware file is too long: %1").arg(path);
        return false;
    }
    FirmwareInfo info;
    if (!readFirmwareInfo(path, &info, error))
        return false;
    pendingUpgrade.clear();
    NetSDKInstance *sdk = netSdk;
    startTasks([&] {
        for (const DEVICE_INFO &record : checkedDevices(true)) {
            const int row = rowOfDevice(record.deviceId);
            const QStandardItem *hardware = item(row, HardwareVersionColumn);
            // A row with no Hardware Version cell always mismatches, and the detail is then given
            // an empty text.
            if (!hardware || hardware->text() != info.hardware) {
                setStatusText(row, tr("%1 hardware mismatch, unable to upgrade!").arg(record.ipAddress.toString()) +
                                       QLatin1Char(' ') +
                                       hardwareMismatchDetail(info, hardware ? hardware->text() : QString()));
                continue;
            }
            setStatusText(row, tr("Upgrade to %1").arg(info.version));
            pendingUpgrade.insert(record.deviceId, info.version);
            startTask(record, [this, sdk, record, path](TaskBoard &board) {
                const QByteArray id = record.deviceId;
                // done stays -1 unless the callback reports 100 percent or more, and then only a
                // failure shows it.
                int done = -1;
                const int result = sdk->upgradeFirmware(record, path, [this, &board, id, &done](int percent) {
                    // The end (new version shown) waits for the result: the transfer may still fail after it.
                    if (percent >= 100)
                        done = percent;
                    else
                        board.post([this, id, percent] { upgradeProgress(id, percent); });
                    // A closing program stops following the device; the image is already with it.
                    return !board.isClosed();
                });
                if (result == 0) {
                    // Success posts 100 so the pending version replaces the progress text.
                    board.post([this, id] { upgradeProgress(id, 100); });
                    return;
                }
                board.post([this, id, done] {
                    if (done >= 0)
                        setCellText(id, VersionColumn, QStringLiteral("PG:%1").arg(done));
                    setCellText(id, StatusColumn, tr("Upgrade failed"));
                });
            });
        }
    });
    return true;
}

void DeviceTableModel::uploadAudio(const QString &path)
{
    NetSDKInstance *sdk = netSdk;
    startTasks([&] {
        for (const DEVICE_INFO &record : checkedDevices(true)) {
            setStatusText(rowOfDevice(record.deviceId), tr("Uploading audio file"));
            // path is copied into each task; the file must still exist when every task reads it.
            startTask(record, [this, sdk, record, path](TaskBoard &board) {
                const int result = sdk->uploadFile(record, path);
                const QByteArray id = record.deviceId;
                board.post([this, id, result] {
                    setCellText(id, StatusColumn, result == 0 ? tr("Upload successfully") : tr("Upload failed"));
                });
            });
        }
    });
}

int DeviceTableModel::outstandingTasks() const
{
    return tasks.outstanding();
}

bool DeviceTableModel::tasksIdle() const
{
    return tasks.isIdle();
}

bool DeviceTableModel::waitForTasks(int timeoutMs)
{
    // Forwards to the pool; setSdk calls this before deleting the old wrapper.
    return tasks.waitForTasks(timeoutMs);
}
