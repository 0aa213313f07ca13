#pragma once

#include "DeviceTableModel.h"
#include "NetSDKInstance.h"

#include <QFile>
#include <QList>
#include <QMap>

#include <functional>
#include <mutex>

// Stands in for the cameras behind NetSDKInstance: records every search and SETNET call, and answers each
// SETNET entry with the status given for its device ID (no answer when none is given). A search finds the
// records in `found` and reports `lost` datagrams dropped; the device operations answer at once and record what they
// were asked.
class FakeSdk : public NetSDKInstance
{
public:
    struct Call {
        QHostAddress bindAddress;
        QList<QByteArray> deviceIds;
        QList<DeviceRecord> records;
    };

    explicit FakeSdk(DeviceTableModel *model) : NetSDKInstance(model), model(model) {}

    int searchDevice(const QHostAddress &bindAddress) override
    {
        searches.append(bindAddress);
        for (DEVICE_INFO record : found) {
            record.bindAddress = bindAddress;
            model->deviceFound(record);
        }
        return lost;
    }

    int setFullNetcom(const QMap<QByteArray, bool> &devices, const QHostAddress &bindAddress) override
    {
        runDuring();
        return answer(netcomRecords(devices), bindAddress, "deviceNetcomChanged");
    }

    int setIPAddresses(const QMap<QByteArray, IP_SETTING> &devices, const QHostAddress &bindAddress) override
    {
        runDuring();
        return answer(ipRecords(devices), bindAddress, "deviceIPAddressChanged");
    }

    // On this thread, one device after another.
    int syncTime(const DEVICE_INFO &record, qint64) override { return onThisThread("time", record); }
    int reboot(const DEVICE_INFO &record) override { return onThisThread("reboot", record); }
    int restore(const DEVICE_INFO &record) override { return onThisThread("restore", record); }

    // On pool threads.
    int testLogin(const DEVICE_INFO &record, int *) override
    {
        note("login", record.deviceId);
        return 1;
    }
    int setOSD(const DEVICE_INFO &record, bool, int, const QString &) override
    {
        note("osd", record.deviceId);
        return 0;
    }
    int upgradeFirmware(const DEVICE_INFO &record, const QString &, const std::function<bool(int)> &progress) override
    {
        note("upgrade", record.deviceId);
        for (int percent : upgradeSteps) {
            if (!progress(percent))
                return 1;
        }
        return upgradeResult;
    }
    // Reads the file as the camera would receive it; a file that is gone fails.
    int uploadFile(const DEVICE_INFO &record, const QString &path) override
    {
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        note("upload", record.deviceId, bytes);
        return bytes.isEmpty() ? -1 : 0;
    }

    // Device IDs an operation ("login", "time", "osd", "upload", ...) was called for, in call order.
    QList<QByteArray> asked(const QString &operation) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return operations.value(operation);
    }
    // What each device received by upload.
    QMap<QByteArray, QByteArray> uploads() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return uploaded;
    }

    QList<DEVICE_INFO> found;
    int lost = 0; // answers each search reports lost
    QList<QHostAddress> searches;
    QList<Call> calls;
    QMap<QByteArray, int> statuses; // device ID -> status of its acknowledgement
    int result = 0;                 // what NETSDK_SetDeviceConfig returns
    QList<int> upgradeSteps{50, 100};
    int upgradeResult = 0;
    // Runs once, on this thread, inside the next set-IP, netcom, time, reboot or restore call.
    std::function<void()> during;

private:
    void runDuring()
    {
        if (!during)
            return;
        const std::function<void()> hook = std::move(during);
        during = nullptr;
        hook();
    }

    int onThisThread(const QString &operation, const DEVICE_INFO &record)
    {
        note(operation, record.deviceId);
        runDuring();
        return 0;
    }

    void note(const QString &operation, const QByteArray &deviceId, const QByteArray &bytes = QByteArray())
    {
        std::lock_guard<std::mutex> lock(mutex);
        operations[operation].append(deviceId);
        if (operation == QLatin1String("upload"))
            uploaded.insert(deviceId, bytes);
    }

    int answer(const std::vector<DeviceRecord> &records, const QHostAddress &bindAddress, const char *slot)
    {
        Call call{bindAddress, {}, {}};
        for (const DeviceRecord &record : records) {
            const QByteArray id(record.DeviceID);
            call.deviceIds.append(id);
            call.records.append(record);
            if (statuses.contains(id))
                QMetaObject::invokeMethod(model, slot, Q_ARG(QByteArray, id), Q_ARG(int, statuses.value(id)));
        }
        calls.append(call);
        return result;
    }

    DeviceTableModel *model;
    mutable std::mutex mutex;
    QMap<QString, QList<QByteArray>> operations;
    QMap<QByteArray, QByteArray> uploaded;
};
