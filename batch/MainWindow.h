#pragma once

#include <QHostAddress>
#include <QList>
#include <QMainWindow>
#include <QModelIndex>
#include <QScopedPointer>

#include <functional>
#include <memory>

namespace Ui {
class MainWindow;
}

class ColumnFitter;
class DecodeMp3;
class DeviceItem;
class DeviceTableModel;
class FirmwareUpgradeForm;
class OperationForm;
class ProgramLauncher;
class ProxyModel;
class QAction;
class QStandardItem;
class QTimer;
class WaitFor;

// The batch program's window: the device table, the selection tool row, the operation and firmware panels, and
// the launching of the remote configuration program, the previewer and the label designer for a device.
// It searches once, queued, after construction.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    DeviceTableModel *deviceModel() const { return model; }
    // The status bar's note after a search that lost datagrams at its socket (empty for none); privileged: this
    // process may enlarge its receive buffer (root), so running as root is no advice.
    static QString searchLossNote(int dropped, bool privileged);
    // True while a search, a batch operation on this thread or a pool operation runs.
    bool isBusy() const;

public slots:
    void optionsSetting();
    void load();
    // Signs in to the rows whose accessibility is unknown; while the window is busy, once it is idle again (calls
    // made meanwhile make one test).
    void testDevicesAccessible();
    void setIP();
    void syncIP();
    void setFullNetcomState();
    void syncTime();
    void rebootDevice();
    void recoveryDevice();
    void setOSD();
    void imageTest();
    void labelPrint();
    void playCheckedDevices();
    void upgradeFirmware();
    void modelThreadFinished();
    void uploadFile();
    void updateUi();
    void devicePlay();
    void deviceConfig();
    void webBrowser();
    void deviceQRCode();
    void setDeviceCheckState();
    void onItemChanged(QStandardItem *item);
    void tableViewDoubleClicked(const QModelIndex &index);
    void tableViewPressed(const QModelIndex &index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class WaitFor;
    // Counts a batch operation that runs on this thread for as long as it lives.
    class Running;

    void setupUi();
    void retranslateUi();
    void setupTableView();
    void createActions();
    void scanNetworkInterfaces();
    void createConnections();
    QList<QStandardItem *> checkedItems() const;

    DeviceItem *currentDevice() const;
    DeviceItem *firstCheckedDevice() const;
    void startPreviewer(const DeviceItem *device, bool mainStream, bool fullScreen);
    bool launch(const QString &program, const QString &name, const QStringList &arguments,
                const std::function<void(int)> &onExit = {});
    // Not busy and no close waiting: a batch operation may begin.
    bool mayStart() const;
    void keepWait();
    void scheduleIdleCheck();
    void enterWait();
    void leaveWait();
    void closeIfRequested();
    // Shows text in the status bar until the next note, coming back whenever the bar is left empty; an empty text
    // ends the note.
    void setStatusNote(const QString &text);
    // Ends the note if it is text.
    void endStatusNote(const QString &text);
    // A program asked to close with the window refused: the close is over.
    void cancelClose(const QString &program);

    const QScopedPointer<Ui::MainWindow> ui;
    DeviceTableModel *model;
    ProxyModel *proxy;
    OperationForm *operationForm;
    FirmwareUpgradeForm *firmwareForm;
    std::unique_ptr<WaitFor> keptWait;
    std::unique_ptr<DecodeMp3> decoder;
    QList<QHostAddress> bindAddresses;
    QAction *viewAction = nullptr;
    QAction *remoteConfigAction = nullptr;
    QAction *openBrowserAction = nullptr;
    QAction *viewQRCodesAction = nullptr;

    ProgramLauncher *launcher;
    // The accessibility test due after an address change, or waiting for the window to be idle: one at a time.
    QTimer *accessTestTimer;
    ColumnFitter *columns = nullptr;
    int waits = 0;
    int runningHere = 0; // batch operations and searches running on this thread
    bool searching = false;
    QString searchLossText;     // the status bar's note of the last search's lost answers, until the next search
    QString closeCancelledText; // the note of a close that a program refused, until the next operation
    QString statusNote;
    bool closeRequested = false;
    bool accessTestSkipped = false; // the accessibility test that a search starts did not run for a close
    // The user agreed that the programs started from here close with the window; it closes once they have.
    bool closingPrograms = false;
};
