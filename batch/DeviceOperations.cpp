// The device batch operations of DeviceTableModel: time, reboot, restore on this thread; OSD, accessibility
// test, firmware upgrade and audio upload as pool tasks that carry copies of what they need.
#include "DeviceTableModel.h"

#include "DeviceItem.h"
#include "FirmwareInfo.h"
#include "IPAddressPlan.h"
#include "NetSDKInstance.h"

#include <QFile>

// Copies the records of checked rows in table order. Rows without a record are skipped. With
// localOnly, devices whose address lies outside every segment gathered by search are skipped too,
// so the list can be shorter than checkedRows().
QList<DEVICE_INFO> DeviceTableModel::checkedDevices(bool localOnly) const
{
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
        // The row is looked up again after the operation; a vanished row gives -1, which
        // setStatusText ignores.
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
    // The only row-by-row operation that passes false, so it also reaches checked devices outside
    // the local segments.
    runRowByRow(false, tr("Restarting the device"), tr("Restart failed"),
                tr("Restart succeeded. Please wait a moment and refresh"),
                [this](const DEVICE_INFO &record) { return netSdk->reboot(record); });
}

int DeviceTableModel::restoreCount() const
{
    // The same count restore() will go through, as long as the checks and segments stay unchanged
    // in between.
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
    // Between hold and release, start() queues its tasks. The check after the release emits
    // tasksFinished when nothing is outstanding, for example when start() queued no task at all.
    tasks.hold();
    start();
    tasks.release();
    if (tasks.isIdle())
        emit tasksFinished();
}

void DeviceTableModel::startTask(const DEVICE_INFO &record, PoolTask::Work work)
{
    // The address is taken as text now, so the completion callback reports the address the task
    // started with even if the row has moved or gone since.
    const QString address = record.ipAddress.toString();
    tasks.start(std::move(work), [this, address] {
        emit threadOperationFinished(address);
        if (tasks.isIdle())
            emit tasksFinished();
    });
}

void DeviceTableModel::setOSD(bool enable, int formatIndex, const QString &title)
{
    // The title passes through osdTitleBytes and is decoded as UTF-8. That same text is sent and,
    // on success, shown in the OSD column.
    const QString written = QString::fromUtf8(NetSDKInstance::osdTitleBytes(title));
    // The wrapper pointer is copied so each task uses the one current at start; setSdk waits for
    // tasks before deleting it.
    NetSDKInstance *sdk = netSdk;
    startTasks([&] {
        for (const DEVICE_INFO &record : checkedDevices(true)) {
            setStatusText(rowOfDevice(record.deviceId), tr("Setting the title"));
            // The task gets copies of the record and settings, and its result reaches the table
            // only through board.post, applied by device ID.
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
    // Only devices whose accessibility is still unknown (-1) are tried, checked or not; devices
    // outside the local segments were set to 0 when found and are left out.
    for (int row = 0; row < rowCount(); ++row) {
        const DeviceItem *cell = deviceItem(row);
        if (cell && cell->hasDeviceInfo() && cell->accessibility() == -1)
            devices.append(cell->deviceInfo());
    }
    startTasks([&] {
        for (const DEVICE_INFO &record : devices) {
            setStatusText(rowOfDevice(record.deviceId), tr("Try to sign in"));
            startTask(record, [this, sdk, record](TaskBoard &board) {
                const int accessible = sdk->testLogin(record);
                const QByteArray id = record.deviceId;
                board.post([this, id, accessible] { onLoginResult(id, accessible); });
            });
        }
    });
}

bool DeviceTableModel::upgradeFirmware(const QString &path, QString *error)
{
    // The path is measured in the local 8-bit encoding against NetSDKInstance::kPathBytes before
    // the file is read at all.
    if (QFile::encodeName(path).size() > NetSDKInstance::kPathBytes) {
        if (error)
            *error = tr("The path of the firmware file is too long: %1").arg(path);
        return false;
    }
    FirmwareInfo info;
    if (!readFirmwareInfo(path, &info, error))
        return false;
    // pendingUpgrade holds the version to show once a device reaches 100 percent. Clearing it
    // drops versions from an earlier run.
    pendingUpgrade.clear();
    NetSDKInstance *sdk = netSdk;
    startTasks([&] {
        for (const DEVICE_INFO &record : checkedDevices(true)) {
            const int row = rowOfDevice(record.deviceId);
            const QStandardItem *hardware = item(row, HardwareVersionColumn);
            // A device whose Hardware Version cell differs from the firmware's gets a message and
            // no task.
            if (!hardware || hardware->text() != info.hardware) {
                setStatusText(row, tr("%1 hardware mismatch, unable to upgrade!").arg(record.ipAddress.toString()));
                continue;
            }
            setStatusText(row, tr("Upgrade to %1").arg(info.version));
            pendingUpgrade.insert(record.deviceId, info.version);
            startTask(record, [this, sdk, record, path](TaskBoard &board) {
                const QByteArray id = record.deviceId;
                // done keeps a report of 100 percent or more from the callback. It is shown only
                // if the transfer then fails: 100 reported and then a nonzero result gives PG:100
                // followed by Upgrade failed.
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
                    // On success the final step goes through upgradeProgress, which replaces
                    // PG:100 with the pending version and marks the row.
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
            startTask(record, [this, sdk, record, path](TaskBoard &board) {
                // Only the status cell reflects the upload result; no other column changes.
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

// Blocks until the pool reports no outstanding task or timeoutMs passes, and returns the pool's
// answer.
bool DeviceTableModel::waitForTasks(int timeoutMs)
{
    return tasks.waitForTasks(timeoutMs);
}
