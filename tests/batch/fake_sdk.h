#pragma once

#include "DeviceTableModel.h"
#include "NetSDKInstance.h"

#include <QList>
#include <QMap>

// Stands in for the cameras behind NetSDKInstance: records every search and SETNET call, and answers each
// SETNET entry with the status given for its device ID (no answer when none is given).
class FakeSdk : public NetSDKInstance
{
public:
    struct Call
    {
        QHostAddress bindAddress;
        QList<QByteArray> deviceIds;
        QList<DeviceRecord> records;
    };

    explicit FakeSdk(DeviceTableModel *model)
        : NetSDKInstance(model)
        , model(model)
    {
    }

    void searchDevice(const QHostAddress &bindAddress) override { searches.append(bindAddress); }

    int setFullNetcom(const QMap<QByteArray, bool> &devices, const QHostAddress &bindAddress) override
    {
        return answer(netcomRecords(devices), bindAddress, "deviceNetcomChanged");
    }

    int setIPAddresses(const QMap<QByteArray, IP_SETTING> &devices, const QHostAddress &bindAddress) override
    {
        return answer(ipRecords(devices), bindAddress, "deviceIPAddressChanged");
    }

    QList<QHostAddress> searches;
    QList<Call> calls;
    QMap<QByteArray, int> statuses; // device ID -> status of its acknowledgement
    int result = 0;                 // what NETSDK_SetDeviceConfig returns

private:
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
};
