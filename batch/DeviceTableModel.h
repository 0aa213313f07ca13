#pragma once

#include "DeviceInfo.h"
#include "IPSetting.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStandardItemModel>

class DeviceItem;
class NetSDKInstance;

// The cameras found on the LAN, one row per device ID, eleven columns; carries the network batch operations over
// the checked rows. Everything here runs on the GUI thread; pool tasks report through queued invocations of the
// slots, naming their device by its ID.
class DeviceTableModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Column {
        IPAddressColumn = 0,
        CloudIdColumn = 1,
        FullNetcomColumn = 2,
        LampBoardColumn = 3,
        StatusColumn = 4,
        VersionColumn = 5,
        OSDColumn = 6,
        MACColumn = 7,
        SerialNumberColumn = 8,
        HardwareVersionColumn = 9,
        DeviceIdColumn = 10,
        ColumnCount = 11
    };

    explicit DeviceTableModel(QObject *parent = nullptr);
    ~DeviceTableModel() override;

    NetSDKInstance *sdk() const;
    // Replaces the SDK wrapper (made with this model as its model), deleting the old one; tests use it to
    // stand in for the cameras.
    void setSdk(NetSDKInstance *sdk);

    // Clears the table and searches on every bind address in turn (each blocks for the search timeout);
    // localAddresses are all local IPv4 addresses, whose /24 segments count as reachable.
    void search(const QList<QHostAddress> &bindAddresses, const QStringList &localAddresses);
    // Removes every row and the device bookkeeping; the header labels stay.
    void clear();
    void setHeaderLabels();
    void setStatusText(int row, const QString &text);

    // The column-0 item of a row, null when the row has none.
    DeviceItem *deviceItem(int row) const;
    // The row of a device ID, -1 when it is not in the table.
    int rowOfDevice(const QByteArray &deviceId) const;
    // Rows whose column-0 device item is fully checked, in model order.
    QList<int> checkedRows() const;

    // Set IP: addresses counted up from setting over the checked rows (IPAddressPlan::countUp). Returns false,
    // changing nothing, when the start address or gateway is not a usable host address.
    bool setIPAddresses(const IP_SETTING &setting);
    // Sync IP: list[k] for the k-th checked row; checked rows beyond the list are left alone.
    void setIPAddressList(const QList<IP_SETTING> &list);
    void setFullNetcom(bool open);

signals:
    // Emitted once by every pool task when its device is done, with the row's address text.
    void threadOperationFinished(const QString &ipAddress);

public slots:
    void deviceFound(const DEVICE_INFO &record);
    void upgradeProgress(const QByteArray &deviceId, int progressRate);
    void deviceIPAddressChanged(const QByteArray &deviceId, int state);
    void deviceNetcomChanged(const QByteArray &deviceId, int state);
    void onLoginResult(const QByteArray &deviceId, int accessible);
    // A pool task's text for one cell (Status or OSD) of its device's row.
    void setCellText(const QByteArray &deviceId, int column, const QString &text);

private:
    struct DeviceEntry
    {
        QString user;
        QString password;
        QHostAddress bindAddress;
    };

    template <typename Value> using Group = QMap<QByteArray, Value>;

    QHostAddress bindAddressOf(const QByteArray &deviceId) const;
    // Notes a SETNET acknowledgement; the row to update for a successful one, -1 when there is nothing more to
    // do (device not in the table or not addressed by the operation, or failure, which is shown at once).
    int acknowledgedRow(const QByteArray &deviceId, bool pending, int state);
    void setText(int row, int column, const QString &text);
    // Sends each bind address's group; rows of a group whose request could not be sent and that got no
    // acknowledgement end as "Setting failed".
    template <typename Value>
    void sendGroups(const QMap<quint32, Group<Value>> &groups,
                    int (NetSDKInstance::*send)(const Group<Value> &, const QHostAddress &));

    NetSDKInstance *netSdk;
    QMap<QByteArray, DeviceEntry> deviceMap;
    QList<QHostAddress> bindList;
    QSet<quint32> localSegments;
    QMap<QByteArray, IP_SETTING> pendingIP;
    QMap<QByteArray, bool> pendingNetcom;
    QMap<QByteArray, QString> pendingUpgrade;
    QSet<QByteArray> acknowledged; // devices that answered during the running SETNET call
};
