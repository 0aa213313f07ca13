#pragma once

#include "DeviceInfo.h"
#include "IPSetting.h"
#include "PoolTasks.h"

#include <QDateTime>
#include <QElapsedTimer>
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

    // The Status column's text is also its tooltip: the view elides a long status.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    NetSDKInstance *sdk() const;
    // Replaces the SDK wrapper (made with this model as its model), deleting the old one; tests use it to
    // stand in for the cameras.
    void setSdk(NetSDKInstance *sdk);

    // Clears the table and searches on every bind address in turn (each blocks for the search timeout);
    // localAddresses are all local IPv4 addresses, whose /24 segments count as reachable. Returns the number of
    // datagrams dropped at the search socket (answers among them), summed over the bind addresses.
    int search(const QList<QHostAddress> &bindAddresses, const QStringList &localAddresses);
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
    // Whether an address lies in a /24 segment of this computer (as of the last search).
    bool inLocalSegment(const QHostAddress &address) const;
    // The checked rows that restore() acts on: those in a local segment.
    int restoreCount() const;

    // Set IP: addresses counted up from setting over the checked rows (IPAddressPlan::countUp). Returns false,
    // changing nothing, when the start address or gateway is not a usable host address.
    bool setIPAddresses(const IP_SETTING &setting);
    // Sync IP: list[k] for the k-th checked row; checked rows beyond the list are left alone.
    void setIPAddressList(const QList<IP_SETTING> &list);
    void setFullNetcom(bool open);

    // Device batch operations. Time, reboot and restore work through the rows one after
    // another on this thread; the others start one pool task per device, whose results come back queued and find
    // their row by device ID. All but reboot and the accessibility test skip rows outside the local segments.
    // Time: the same instant for every device.
    void syncTime(const QDateTime &dateTime);
    void reboot();
    void restore();
    // Column 6 shows the title as written (cut to the record's 128 bytes at a character boundary).
    void setOSD(bool enable, int formatIndex, const QString &title);
    // Every row whose accessibility is still unknown.
    void testSignIn();
    // False with the reason, no camera touched, when the image's header cannot be read or the path does not fit.
    // A device shows the new version only once its transfer has succeeded; a failure keeps the last progress.
    bool upgradeFirmware(const QString &path, QString *error);
    // path: the converted PCM file, which must outlive the tasks (until tasksFinished).
    void uploadAudio(const QString &path);

    // Pool tasks started and not yet reported back. Every pool operation above (a refused upgrade aside) ends
    // with exactly one tasksFinished: after its last task's report, or on return when it started none or all
    // have already reported.
    int outstandingTasks() const;
    // No task outstanding and no operation still starting its tasks: the moment tasksFinished marks.
    bool tasksIdle() const;
    // Blocks until no pool task of this model is queued or running; their last reports may still be queued.
    // False when timeoutMs (>= 0) ran out first. Destroying the model waits the same way.
    bool waitForTasks(int timeoutMs = -1);

signals:
    // Emitted once for every pool task, on this thread, after its last report, with the row's address text.
    void threadOperationFinished(const QString &ipAddress);
    // Emitted after the threadOperationFinished that brought the outstanding tasks down to zero.
    void tasksFinished();

public slots:
    void deviceFound(const DEVICE_INFO &record);
    void upgradeProgress(const QByteArray &deviceId, int progressRate);
    void deviceIPAddressChanged(const QByteArray &deviceId, int state);
    void deviceNetcomChanged(const QByteArray &deviceId, int state);
    // A sign-in test's result: accessible 1 or 0, and NETSDK_LoginEx's reason when it failed.
    void onLoginResult(const QByteArray &deviceId, int accessible, int reason = 0);
    // A pool task's text for one cell (Status or OSD) of its device's row.
    void setCellText(const QByteArray &deviceId, int column, const QString &text);

private:
    struct DeviceEntry {
        QString user;
        QString password;
        QHostAddress bindAddress;
    };

    template <typename Value> using Group = QMap<QByteArray, Value>;

    QHostAddress bindAddressOf(const QByteArray &deviceId) const;
    // Records of the checked rows, in model order; only those in a local segment when localOnly.
    QList<DEVICE_INFO> checkedDevices(bool localOnly) const;
    // One row after another on this thread: the status before, the operation, the status by its result.
    void runRowByRow(bool localOnly, const QString &working, const QString &failed, const QString &succeeded,
                     const std::function<int(const DEVICE_INFO &)> &operation);
    // Runs start, which starts the tasks of one operation, then emits tasksFinished if they are all done.
    void startTasks(const std::function<void()> &start);
    // A pool task for one device; its final report emits threadOperationFinished with the address text.
    void startTask(const DEVICE_INFO &record, PoolTask::Work work);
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
    // Since deviceFound last processed events.
    QElapsedTimer eventsLetThrough;
    // Last member: destroyed first, it waits for running tasks while everything they use is still intact.
    TaskSet tasks;
};
