#pragma once

#include "DeviceInfo.h"
#include "IPSetting.h"

#include <QHostAddress>
#include <QMap>
#include <QObject>

#include <functional>
#include <vector>

#include "sdk/netsdk.h"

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
    // deviceFound during the call. A null address searches on any interface. Returns the number of datagrams
    // dropped at the search socket before the SDK handed them on (answers among them).
    virtual int searchDevice(const QHostAddress &bindAddress);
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

    // Device operations over the parameter protocol. Each logs in and out itself and
    // returns 0 on success, else the failing SDK call's result (-1 for a failed log-in). Safe to run for several
    // devices at once on pool threads.
    // 1 when the device accepts its credentials, else 0 with NETSDK_LoginEx's reason in *reason (0 when the address
    // or a credential could not be sent).
    virtual int testLogin(const DEVICE_INFO &record, int *reason = nullptr);
    // Sets the clock by hand to the low 32 bits of seconds (since 1970-01-01 UTC); the zone stays as read.
    virtual int syncTime(const DEVICE_INFO &record, qint64 seconds);
    // Date-time and title-0 overlays on or off, the date format index, and title 0 cut as osdTitleBytes does.
    virtual int setOSD(const DEVICE_INFO &record, bool enable, int formatIndex, const QString &title);
    // Logs in and reboots; when the log-in fails, a broadcast reboot through the bind address on which the
    // device was found, which counts only when the device acknowledges it with status 0.
    virtual int reboot(const DEVICE_INFO &record);
    virtual int restore(const DEVICE_INFO &record);
    // Blocks until the device reports 100 percent or the transfer fails. progress gets every report on the
    // calling thread; returning false from it stops following the device (the result is then non-zero).
    virtual int upgradeFirmware(const DEVICE_INFO &record, const QString &path,
                                const std::function<bool(int percent)> &progress);
    // Uploads the file as the device's OEM audio file (type 769) under its base name.
    virtual int uploadFile(const DEVICE_INFO &record, const QString &path);

    // The title as the OSD record holds it: UTF-8 up to the first NUL, cut to 128 bytes at a character boundary.
    static QByteArray osdTitleBytes(const QString &title);

    // The longest firmware path, in bytes of the local 8-bit encoding, that the upgrade takes.
    static constexpr int kPathBytes = 255;

private:
    // Null (with the warning "Login %s failed" left to the caller) when the log-in fails, with NETSDK_LoginEx's reason
    // in *reason, or when the address or a credential does not fit the SDK's field or the local 8-bit encoding (told
    // in a warning of its own; reason 0).
    LoginHandle *login(const DEVICE_INFO &record, int *reason = nullptr);
    // Logs in, runs operation with the handle and logs out; a failed log-in gives the warning "Login %s failed"
    // and -1 (its reason in *reason), and operation does not run.
    int runLoggedIn(const DEVICE_INFO &record, const std::function<int(LoginHandle *handle)> &operation,
                    int *reason = nullptr);
    static int onDeviceFound(int kind, const DeviceRecord *record, void *user);
    static void onDeviceIPAddressChanged(int status, const char *deviceId, void *user);
    static void onDeviceNetcomChanged(int status, const char *deviceId, void *user);
    int setDeviceConfig(SearchStatusCallback callback, const std::vector<DeviceRecord> &records,
                        const QHostAddress &bindAddress, const char *what);

    DeviceTableModel *model;
    QHostAddress currentBindAddress;
};
