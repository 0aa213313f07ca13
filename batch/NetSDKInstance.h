#pragma once

#include "DeviceInfo.h"
#include "IPSetting.h"

#include <QHostAddress>
#include <QMap>
#include <QObject>

#include <vector>

#include "netsdk.h"

class DeviceTableModel;

// The batch program's one object over the device SDK: brackets the SDK's lifetime, turns rows into SDK calls
// and the SDK's callbacks into invocations of the model's slots (direct on the model's thread, queued from
// others). Keeps no per-call state besides the bind address of the running search.
class NetSDKInstance : public QObject
{
    Q_OBJECT

public:
    // Calls NETSDK_Init; the model is also the parent.
    explicit NetSDKInstance(DeviceTableModel *model);
    ~NetSDKInstance() override;

    // Searches the LAN on one local address for "Search/Timeout" seconds; found devices reach the model's
    // deviceFound during the call. A null address searches on any interface.
    virtual void searchDevice(const QHostAddress &bindAddress);
    // One SETNET per entry, on the bind address of the group; acknowledgements reach deviceNetcomChanged /
    // deviceIPAddressChanged during the call. Return the SDK's result (-1: not every request was sent).
    virtual int setFullNetcom(const QMap<QByteArray, bool> &devices, const QHostAddress &bindAddress);
    virtual int setIPAddresses(const QMap<QByteArray, IP_SETTING> &devices, const QHostAddress &bindAddress);

    // The zero-filled SETNET records of the two operations, in the map's order; device IDs are copied as bytes.
    static std::vector<DeviceRecord> netcomRecords(const QMap<QByteArray, bool> &devices);
    static std::vector<DeviceRecord> ipRecords(const QMap<QByteArray, IP_SETTING> &devices);

    // The application's copy of a search record; texts are read within their field width.
    static DEVICE_INFO deviceInfoFromRecord(const DeviceRecord &record, const QHostAddress &bindAddress);
    // What the SDK's found callback does with each record: copy it and hand it to the model.
    void buildDeviceInfo(const DeviceRecord &record);

private:
    static int onDeviceFound(int kind, const DeviceRecord *record, void *user);
    static void onDeviceIPAddressChanged(int status, const char *deviceId, void *user);
    static void onDeviceNetcomChanged(int status, const char *deviceId, void *user);
    int setDeviceConfig(SearchStatusCallback callback, const std::vector<DeviceRecord> &records,
                        const QHostAddress &bindAddress, const char *what);

    DeviceTableModel *model;
    QHostAddress currentBindAddress;
};
