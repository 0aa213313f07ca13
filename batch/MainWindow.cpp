#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "AppSettings.h"
#include "ColumnFitter.h"
#include "DecodeMp3.h"
#include "DeviceItem.h"
#include "DeviceTableModel.h"
#include "FirmwareUpgradeForm.h"
#include "FreeAddressFinder.h"
#include "LaunchArguments.h"
#include "ModifyIPDialog.h"
#include "OperationForm.h"
#include "OptionDialog.h"
#include "ProgramLauncher.h"
#include "ProxyModel.h"
#include "QrcodeDialog.h"
#include "TableViewSetup.h"
#include "WaitFor.h"
#include "common/ExitCodes.h"
#include "common/LoginTexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QMetaMethod>
#include <QNetworkInterface>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <utility>

#include <unistd.h>

namespace {

// A camera given a new address answers there after a moment.
const int kAccessTestDelayMs = 500;
// How often an accessibility test that came due while the window was busy looks again.
const int kAccessRetryMs = 100;

QString windowTitleName()
{
    static const QHash<QString, const char *> names{
        {QStringLiteral("Bastlane"), QT_TRANSLATE_NOOP("MainWindow", "ZEMRO")}};
    const char *name = names.value(QCoreApplication::applicationName());
    return name ? QCoreApplication::translate("MainWindow", name) : QString();
}

} // namespace

class MainWindow::Running
{
public:
    explicit Running(MainWindow *window) : window(window)
    {
        ++window->runningHere;
        // Working on is the answer to the note.
        window->endStatusNote(window->closeCancelledText);
    }
    ~Running()
    {
        --window->runningHere;
        window->closeIfRequested();
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    MainWindow *window;
};

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), launcher(new ProgramLauncher(this)),
      accessTestTimer(new QTimer(this))
{
    accessTestTimer->setSingleShot(true);
    connect(accessTestTimer, &QTimer::timeout, this, &MainWindow::testDevicesAccessible);
    setupUi();
    setupTableView();
    createActions();
    scanNetworkInterfaces();
    createConnections();

    AppSettings::instance()->restoreWindowState(this);
    ui->mainStreamCheckBox->setChecked(AppSettings::instance()->mainStreamPlay());

    statusBar()->showMessage(tr("Ready", "main"), 10000);
    QMetaObject::invokeMethod(this, "load", Qt::QueuedConnection);
}

MainWindow::~MainWindow()
{
    // Children still running end first, so that no exit report reaches a half-destroyed window.
    delete launcher;
    launcher = nullptr;
    // Pool tasks work on the model's devices until they have reported.
    model->waitForTasks();
    keptWait.reset();
    decoder.reset();
}

void MainWindow::setupUi()
{
    ui->setupUi(this);
    retranslateUi();
}

void MainWindow::retranslateUi()
{
    ui->retranslateUi(this);
    setWindowTitle(QStringLiteral("%1 - V%2").arg(windowTitleName(), QCoreApplication::applicationVersion()));
    // A long status is elided in its column: the column is as wide as the widest status of a search.
    if (columns)
        columns->setCapText(DeviceTableModel::tr("Unknown Accessibility"));
    if (viewAction) {
        viewAction->setText(tr("View"));
        remoteConfigAction->setText(tr("Remote Configuration"));
        openBrowserAction->setText(tr("Open Browser"));
        viewQRCodesAction->setText(tr("View QR Codes"));
    }
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QMainWindow::changeEvent(event);
}

void MainWindow::setupTableView()
{
    model = new DeviceTableModel(this);
    proxy = TableViewSetup::apply(ui->tableView, model, this);
    columns = new ColumnFitter(ui->tableView, DeviceTableModel::StatusColumn, this);
    columns->setCapText(DeviceTableModel::tr("Unknown Accessibility"));

    operationForm = new OperationForm(ui->operationFormRegion);
    auto *operationLayout = new QHBoxLayout(ui->operationFormRegion);
    operationLayout->setContentsMargins(0, 0, 0, 0);
    operationLayout->addWidget(operationForm);
    operationForm->setLightAgingVisible(false);

    firmwareForm = new FirmwareUpgradeForm(ui->firmwareUpgradeFormRegion);
    auto *firmwareLayout = new QHBoxLayout(ui->firmwareUpgradeFormRegion);
    firmwareLayout->setContentsMargins(0, 0, 0, 0);
    firmwareLayout->addWidget(firmwareForm);
}

void MainWindow::createActions()
{
    viewAction = new QAction(this);
    viewAction->setObjectName(QStringLiteral("viewAction"));
    remoteConfigAction = new QAction(this);
    remoteConfigAction->setObjectName(QStringLiteral("remoteConfigAction"));
    openBrowserAction = new QAction(this);
    openBrowserAction->setObjectName(QStringLiteral("openBrowserAction"));
    viewQRCodesAction = new QAction(this);
    viewQRCodesAction->setObjectName(QStringLiteral("viewQRCodesAction"));
    retranslateUi();
}

void MainWindow::scanNetworkInterfaces()
{
    ui->tableView->addActions({viewAction, remoteConfigAction, openBrowserAction, viewQRCodesAction});

    bindAddresses.clear();
    const QHostAddress none(QHostAddress::Broadcast);
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        QHostAddress candidate = none;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (entry.broadcast().isNull() || ip == QHostAddress(QHostAddress::LocalHost) ||
                ip.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            candidate = ip;
            ui->networkSegmentComboBox->addItem(ip.toString());
            qInfo("Found host address: %s", qPrintable(ip.toString()));
        }
        if (candidate != none)
            bindAddresses.append(candidate);
    }
}

void MainWindow::createConnections()
{
    connect(ui->tableView, &QTableView::doubleClicked, this, &MainWindow::tableViewDoubleClicked);
    connect(ui->tableView, &QTableView::pressed, this, &MainWindow::tableViewPressed);
    connect(model, &DeviceTableModel::itemChanged, this, &MainWindow::onItemChanged);
    connect(model, &DeviceTableModel::threadOperationFinished, this, &MainWindow::modelThreadFinished);
    // The last report may come while the operation still starts tasks; the model says when all is over.
    connect(model, &DeviceTableModel::tasksFinished, this, &MainWindow::modelThreadFinished);
    connect(ui->checkAllPushButton, &QPushButton::clicked, this, &MainWindow::setDeviceCheckState);
    connect(ui->checkInversePushButton, &QPushButton::clicked, this, &MainWindow::setDeviceCheckState);
    connect(ui->optionsPushButton, &QPushButton::clicked, this, &MainWindow::optionsSetting);

    connect(operationForm, &OperationForm::searchRequested, this, &MainWindow::load);
    connect(operationForm, &OperationForm::setIPRequested, this, &MainWindow::setIP);
    connect(operationForm, &OperationForm::syncIPRequested, this, &MainWindow::syncIP);
    connect(operationForm, &OperationForm::netcomOpenRequested, this, &MainWindow::setFullNetcomState);
    connect(operationForm, &OperationForm::netcomCloseRequested, this, &MainWindow::setFullNetcomState);
    connect(operationForm, &OperationForm::syncTimeRequested, this, &MainWindow::syncTime);
    connect(operationForm, &OperationForm::rebootRequested, this, &MainWindow::rebootDevice);
    connect(operationForm, &OperationForm::recoveryRequested, this, &MainWindow::recoveryDevice);
    connect(operationForm, &OperationForm::setOSDRequested, this, &MainWindow::setOSD);
    connect(operationForm, &OperationForm::imageTestRequested, this, &MainWindow::imageTest);
    connect(operationForm, &OperationForm::labelPrintRequested, this, &MainWindow::labelPrint);
    connect(operationForm, &OperationForm::playCheckedRequested, this, &MainWindow::playCheckedDevices);

    connect(viewAction, &QAction::triggered, this, &MainWindow::devicePlay);
    connect(remoteConfigAction, &QAction::triggered, this, &MainWindow::deviceConfig);
    connect(openBrowserAction, &QAction::triggered, this, &MainWindow::webBrowser);
    connect(viewQRCodesAction, &QAction::triggered, this, &MainWindow::deviceQRCode);

    connect(firmwareForm, &FirmwareUpgradeForm::filesChanged, this, &MainWindow::updateUi, Qt::QueuedConnection);
    connect(firmwareForm, &FirmwareUpgradeForm::upgradeRequested, this, &MainWindow::upgradeFirmware);
    connect(firmwareForm, &FirmwareUpgradeForm::uploadRequested, this, &MainWindow::uploadFile);
    connect(launcher, &ProgramLauncher::allEnded, this, [this] {
        if (closingPrograms)
            QTimer::singleShot(0, this, &QWidget::close);
    });
    connect(launcher, &ProgramLauncher::closeRefused, this, &MainWindow::cancelClose);
    // A status tip that ends (a control passed over, an item of the table's menu picked) or a message that times
    // out leaves the bar empty: the note comes back.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString &message) {
        if (message.isEmpty() && !statusNote.isEmpty())
            statusBar()->showMessage(statusNote);
    });
}

void MainWindow::setStatusNote(const QString &text)
{
    const QString ended = std::exchange(statusNote, text);
    if (!text.isEmpty())
        statusBar()->showMessage(text);
    else if (statusBar()->currentMessage() == ended)
        statusBar()->clearMessage();
}

void MainWindow::endStatusNote(const QString &text)
{
    if (!text.isEmpty() && statusNote == text)
        setStatusNote(QString());
}

QString MainWindow::searchLossNote(int dropped, bool privileged)
{
    if (dropped <= 0)
        return QString();
    // Only a process that may enlarge its receive buffer keeps what an ordinary user's loses.
    return privileged ? tr("Datagrams dropped in this search: %1 (they came faster than this PC took them in). "
                           "Refresh to search again.")
                            .arg(dropped)
                      : tr("Datagrams dropped in this search: %1 (they came faster than this PC took them in). "
                           "Refresh, or run Bastlane as root to keep them.")
                            .arg(dropped);
}

QList<QStandardItem *> MainWindow::checkedItems() const
{
    QList<QStandardItem *> items;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem *item = model->item(row, DeviceTableModel::IPAddressColumn);
        if (item && item->checkState() == Qt::Checked)
            items.append(item);
    }
    return items;
}

DeviceItem *MainWindow::currentDevice() const
{
    if (!ui->tableView->selectionModel() || !ui->tableView->selectionModel()->hasSelection())
        return nullptr;
    const QModelIndex index = proxy->mapToSource(ui->tableView->selectionModel()->currentIndex());
    return index.isValid() ? model->deviceItem(index.row()) : nullptr;
}

DeviceItem *MainWindow::firstCheckedDevice() const
{
    const QList<QStandardItem *> items = checkedItems();
    if (items.isEmpty() || items.first()->type() != DeviceItem::Type)
        return nullptr;
    return static_cast<DeviceItem *>(items.first());
}

bool MainWindow::isBusy() const
{
    return searching || runningHere > 0 || waits > 0 || !model->tasksIdle();
}

bool MainWindow::mayStart() const
{
    // Operations let events through; one started meanwhile, or after a close was asked for, would work on rows
    // that are still in use.
    return !isBusy() && !closeRequested;
}

void MainWindow::enterWait()
{
    if (waits++ == 0) {
        operationForm->setEnabled(false);
        firmwareForm->setEnabled(false);
    }
}

void MainWindow::leaveWait()
{
    if (--waits == 0) {
        operationForm->setEnabled(true);
        firmwareForm->setEnabled(true);
    }
}

void MainWindow::keepWait()
{
    // The new wait state exists before the old one ends, so the panels stay disabled throughout.
    auto next = std::make_unique<WaitFor>(this, WaitFor::Runs::InTasks);
    keptWait = std::move(next);
}

void MainWindow::scheduleIdleCheck()
{
    QTimer::singleShot(100, this, &MainWindow::modelThreadFinished);
}

void MainWindow::closeIfRequested()
{
    if (closeRequested && !isBusy())
        QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::cancelClose(const QString &program)
{
    // A program asked to close that its user kept open ends the close: the window works on as before.
    if (!closingPrograms && !closeRequested)
        return;
    closingPrograms = false;
    closeRequested = false;
    if (accessTestSkipped)
        QMetaObject::invokeMethod(this, "testDevicesAccessible", Qt::QueuedConnection);
    closeCancelledText = tr("Closing was cancelled in %1: the window stays open.").arg(program);
    setStatusNote(closeCancelledText);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The programs started from here end with the window, each by its own close, which may ask about unsaved work.
    // Asked once: the closes that follow, when operations or the programs are done, do not ask again.
    const QStringList programs = launcher->runningPrograms();
    if (!programs.isEmpty() && !closingPrograms) {
        const QString question = tr("Programs started from this window are still open: %1. They will be closed with "
                                    "it; one with unsaved changes asks first. Close the window?")
                                     .arg(programs.join(QLatin1String(", ")));
        if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
            QMessageBox::Yes) {
            event->ignore();
            return;
        }
        closingPrograms = true;
    }
    // Tasks and blocking operations still work on the table; the window closes once they are done.
    if (isBusy()) {
        closeRequested = true;
        event->ignore();
        setStatusNote(tr("The window closes when the running operations have finished."));
        return;
    }
    // The operations are over: from here on only the programs hold the close, and a refusal of theirs ends it.
    closeRequested = false;
    // Never killed: a program that asks its user stays until answered (or kept open), and so does this window.
    if (launcher->running() > 0) {
        closingPrograms = true;
        launcher->askToEnd();
        event->ignore();
        setStatusNote(tr("The window closes when the programs started from it have closed."));
        return;
    }
    closingPrograms = false;
    closeRequested = false;
    AppSettings::instance()->saveWindowState(this);
    AppSettings::instance()->setMainStreamPlay(ui->mainStreamCheckBox->isChecked());
    QMainWindow::closeEvent(event);
}

bool MainWindow::launch(const QString &program, const QString &name, const QStringList &arguments,
                        const std::function<void(int)> &onExit)
{
    // Starting a program while the window waits for the others to close means working on: the window stays.
    if (closingPrograms) {
        closingPrograms = false;
        setStatusNote(QString());
    }
    QString error;
    if (launcher->start(program, arguments, &error, onExit))
        return true;
    // A program that is not installed shows nothing; the reason goes to the log only.
    qWarning("Cannot start the %s: %s", qPrintable(name), qPrintable(error));
    return false;
}

void MainWindow::startPreviewer(const DeviceItem *device, bool mainStream, bool fullScreen)
{
    launch(AppSettings::instance()->previewerPath(), tr("previewer"),
           LaunchArguments::startPreviewer(device->deviceInfo(), mainStream, fullScreen));
}

void MainWindow::optionsSetting()
{
    OptionDialog dialog(this);
    dialog.exec();
}

void MainWindow::load()
{
    // A search lets events through while it waits; a second one started then would clear the table under
    // the first (or under running tasks).
    if (!mayStart())
        return;
    Running running(this);
    // The first search too: Refresh would do nothing meanwhile, so it does not look as if it would; input given
    // while the search blocks reaches no control.
    std::unique_ptr<WaitFor> wait = std::make_unique<WaitFor>(this);
    QStringList localAddresses;
    for (int i = 0; i < ui->networkSegmentComboBox->count(); ++i)
        localAddresses << ui->networkSegmentComboBox->itemText(i);
    endStatusNote(searchLossText);
    searching = true;
    const int dropped = model->search(bindAddresses, localAddresses);
    searching = false;
    // Cameras whose answers were dropped are missing from the table; the note stays until the next search.
    searchLossText = searchLossNote(dropped, ::geteuid() == 0);
    if (!searchLossText.isEmpty())
        setStatusNote(searchLossText);
    columns->fit();
    ui->tableView->setFocus();
    wait.reset();
    updateUi();
    QMetaObject::invokeMethod(this, "testDevicesAccessible", Qt::QueuedConnection);
}

void MainWindow::testDevicesAccessible()
{
    // Not for a window about to close; one whose close is cancelled tests then.
    if (closeRequested) {
        accessTestSkipped = true;
        return;
    }
    accessTestSkipped = false;
    // A test may come due while a search or another operation runs, also a pool batch started after the address
    // change (its tasks would work on the same cameras and its statuses be overwritten): tested once all is over,
    // once however many came due meanwhile.
    if (isBusy()) {
        if (!accessTestTimer->isActive())
            accessTestTimer->start(kAccessRetryMs);
        return;
    }
    accessTestTimer->stop();
    keepWait();
    model->testSignIn();
    scheduleIdleCheck();
}

void MainWindow::setIP()
{
    DeviceItem *first = firstCheckedDevice();
    if (!first || !mayStart())
        return;
    Running running(this);
    ModifyIPDialog dialog(this);
    dialog.setStartAddress(QHostAddress(first->text()));
    // The dialog names addresses that other rows hold and refuses this computer's own.
    QList<IPAddressPlan::Holder> checked;
    QList<IPAddressPlan::Holder> others;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (const DeviceItem *device = model->deviceItem(row))
            (device->checkState() == Qt::Checked ? checked : others)
                .append({device->ipAddress(), QString::fromUtf8(device->deviceInfo().deviceId)});
    }
    dialog.setDevices(checked, others);
    dialog.setLocalAddresses(QNetworkInterface::allAddresses());
    if (dialog.exec() != QDialog::Accepted)
        return;
    IP_SETTING setting;
    if (!dialog.values(&setting))
        return;
    WaitFor wait(this);
    if (model->setIPAddresses(setting))
        accessTestTimer->start(kAccessTestDelayMs);
}

void MainWindow::syncIP()
{
    const int count = checkedItems().size();
    if (count == 0 || !mayStart())
        return;
    Running running(this);
    const QHostAddress local(ui->networkSegmentComboBox->currentText());
    if (local.protocol() != QAbstractSocket::IPv4Protocol) {
        statusBar()->showMessage(tr("No local network segment to take addresses from."), 10000);
        return;
    }
    QProgressDialog progress(tr("Searching for available IPs..."), tr("Abort Search"), 0, 255, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QList<IP_SETTING> found;
    QString error;
    const bool ok = FreeAddressFinder().find(
        local, count,
        [&progress](int step) {
            progress.setValue(step);
            return !progress.wasCanceled();
        },
        &found, &error);
    progress.setValue(255);
    if (!ok) {
        QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    WaitFor wait(this);
    model->setIPAddressList(found);
    accessTestTimer->start(kAccessTestDelayMs);
}

void MainWindow::setFullNetcomState()
{
    // Both netcom buttons lead here; only the open button's signal opens, any other caller closes.
    const bool open = sender() == operationForm &&
                      senderSignalIndex() == QMetaMethod::fromSignal(&OperationForm::netcomOpenRequested).methodIndex();
    if (!mayStart())
        return;
    Running running(this);
    WaitFor wait(this);
    model->setFullNetcom(open);
}

void MainWindow::syncTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    if (!mayStart())
        return;
    Running running(this);
    WaitFor wait(this);
    model->syncTime(now);
}

void MainWindow::rebootDevice()
{
    if (!mayStart())
        return;
    Running running(this);
    WaitFor wait(this);
    model->reboot();
}

void MainWindow::recoveryDevice()
{
    if (!mayStart())
        return;
    Running running(this);
    // Every setting of every camera it reaches is lost: asked first, naming how many.
    const int count = model->restoreCount();
    if (count == 0)
        return;
    const QString question =
        tr("Restore the factory settings of %1 checked camera(s)? Everything set on them will be lost.").arg(count);
    if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    WaitFor wait(this);
    model->restore();
}

void MainWindow::setOSD()
{
    if (!mayStart())
        return;
    Running running(this);
    keepWait();
    const bool enable = operationForm->osdEnabled();
    const QString title = enable ? operationForm->osdTitle() : QStringLiteral(" ");
    model->setOSD(enable, operationForm->dateFormat(), title);
    scheduleIdleCheck();
}

void MainWindow::imageTest()
{
    if (const DeviceItem *device = firstCheckedDevice())
        startPreviewer(device, true, true);
}

void MainWindow::labelPrint()
{
    const DeviceItem *device = firstCheckedDevice();
    if (!device)
        return;
    const DEVICE_INFO info = device->deviceInfo();
    if (info.cloudId.isEmpty()) {
        const QString text = tr("%1 dose not contain a valid cloud ID, so the printed tag serial number is "
                                "unpredictable, continue anyway?")
                                 .arg(info.ipAddress.toString());
        if (QMessageBox::warning(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::NoButton) != QMessageBox::Yes)
            return;
    }
    launch(AppSettings::instance()->printerToolPath(), tr("label designer"),
           LaunchArguments::labelPrint(info, AppSettings::instance()->labelTemplateFile()));
}

void MainWindow::playCheckedDevices()
{
    imageTest();
}

void MainWindow::upgradeFirmware()
{
    const QString path = firmwareForm->upgradeFile();
    if (!QFileInfo(path).isFile() || !mayStart())
        return;
    Running running(this);
    QString error;
    keepWait();
    if (!model->upgradeFirmware(path, &error)) {
        keptWait.reset();
        QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    scheduleIdleCheck();
}

void MainWindow::modelThreadFinished()
{
    // The model counts its tasks down as their last reports arrive, whether or not their threads are back in
    // the pool yet, and holds the count while an operation is still starting its tasks. A late check that falls
    // into a search would fit the columns to the rows found so far; the search fits them when it ends.
    if (!model->tasksIdle() || searching)
        return;
    keptWait.reset();
    decoder.reset();
    columns->fit();
    ui->tableView->setFocus();
    closeIfRequested();
}

void MainWindow::uploadFile()
{
    if (!mayStart())
        return;
    Running running(this);
    // The converter may ask first, letting events through: it is kept only once it is done, so nothing that
    // comes due meanwhile can delete it. The previous one's uploads have all ended.
    auto next = std::make_unique<DecodeMp3>();
    const bool converted = next->setSource(firmwareForm->uploadFile()) && next->decode();
    decoder = std::move(next);
    if (!converted)
        return;
    keepWait();
    model->uploadAudio(decoder->output());
    scheduleIdleCheck();
}

void MainWindow::updateUi()
{
    const int total = model->rowCount();
    int checked = 0;
    for (int row = 0; row < total; ++row) {
        const QStandardItem *item = model->item(row, DeviceTableModel::IPAddressColumn);
        if (item && item->checkState() != Qt::Unchecked)
            ++checked;
    }
    ui->totalDeviceSpinBox->setValue(total);
    ui->checkedDeviceSpinBox->setValue(checked);

    // Nothing starts on the table while a search fills it.
    const int usable = searching ? 0 : checked;
    operationForm->enableForCheckedRows(usable);
    firmwareForm->enableForCheckedRows(usable);
}

void MainWindow::devicePlay()
{
    if (ui->tableView->selectionModel() && ui->tableView->selectionModel()->hasSelection())
        tableViewDoubleClicked(ui->tableView->selectionModel()->currentIndex());
}

void MainWindow::deviceConfig()
{
    const DeviceItem *device = currentDevice();
    if (!device)
        return;
    const DEVICE_INFO info = device->deviceInfo();
    const QByteArray deviceId = info.deviceId;
    // The program reports a failed login by its exit code, after its own warning; it may end at any time.
    launch(AppSettings::instance()->configToolPath(), tr("remote configuration program"),
           LaunchArguments::deviceConfig(info), [this, deviceId](int exitCode) {
               if (exitCode != korvane::kExitLoginFailed)
                   return;
               qWarning("二级菜单不能打开IPC");
               const int row = model->rowOfDevice(deviceId);
               if (row >= 0)
                   model->setStatusText(row, QCoreApplication::translate(
                                                 "DeviceTableModel", "Logon failed, please change the IP address to "
                                                                     "the same network segment on the host"));
           });
}

void MainWindow::webBrowser()
{
    const DeviceItem *device = currentDevice();
    if (!device)
        return;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(device->text(), QUrl::TolerantMode);
    const QString address = url.toString();
    // Clicked again while the helper still opens the address: it is on its way, and one is enough.
    if (launcher->isOpening(url)) {
        statusBar()->showMessage(tr("%1 is still being opened in the web browser.").arg(address), 10000);
        return;
    }
    QString error;
    // The helper tells by its exit status whether a browser took the address, often after the call has returned.
    const bool started = launcher->openUrl(url, &error, [this, address](int exitCode) {
        if (exitCode != 0)
            QMessageBox::warning(
                this, windowTitle(),
                tr("No web browser could open %1: xdg-open ended with exit status %2.").arg(address).arg(exitCode));
    });
    if (!started) {
        qWarning("Cannot open %s: %s", qPrintable(address), qPrintable(error));
        QMessageBox::warning(this, windowTitle(), tr("No web browser could be started for %1: %2").arg(address, error));
    }
}

void MainWindow::deviceQRCode()
{
    const DeviceItem *device = currentDevice();
    if (!device)
        return;
    const QStandardItem *mac = model->item(device->row(), DeviceTableModel::MACColumn);
    if (!mac)
        return;
    QrcodeDialog dialog(mac->text().remove(QLatin1Char(':')), this);
    dialog.exec();
}

void MainWindow::setDeviceCheckState()
{
    const bool all = sender() == ui->checkAllPushButton;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem *item = model->item(row, DeviceTableModel::IPAddressColumn);
        if (!item)
            continue;
        if (all)
            item->setCheckState(Qt::Checked);
        else
            item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    }
}

void MainWindow::onItemChanged(QStandardItem *item)
{
    // Column widths follow the texts by themselves (ColumnFitter).
    if (item->column() == DeviceTableModel::IPAddressColumn)
        QMetaObject::invokeMethod(this, "updateUi", Qt::QueuedConnection);
}

void MainWindow::tableViewDoubleClicked(const QModelIndex &index)
{
    const QModelIndex source = proxy->mapToSource(index);
    if (!source.isValid())
        return;
    const DeviceItem *device = model->deviceItem(source.row());
    if (!device)
        return;
    const QString address = device->text();
    switch (device->accessibility()) {
    case 1:
        startPreviewer(device, ui->mainStreamCheckBox->isChecked(), false);
        return;
    case 0:
        if (!model->inLocalSegment(device->ipAddress()))
            QMessageBox::information(this, windowTitle(),
                                     tr("%1 is not reachable: it is not in a network segment of this computer. Sync "
                                        "IP can move it into the segment chosen under Network Segment.")
                                         .arg(address));
        else if (device->loginReason() != 0)
            QMessageBox::information(
                this, windowTitle(),
                tr("%1\nIts video cannot be shown. Press Refresh to try again.")
                    .arg(korvane::loginFailureText(device->loginReason(), address, device->deviceInfo().sessionPort)));
        else
            QMessageBox::information(this, windowTitle(),
                                     tr("%1 could not be signed in to (no answer, or its user name and password were "
                                        "refused), so its video cannot be shown. Press Refresh to try again.")
                                         .arg(address));
        return;
    default:
        QMessageBox::information(
            this, windowTitle(),
            tr("%1 has not been signed in to yet. Wait until its status shows whether it is accessible.").arg(address));
        return;
    }
}

void MainWindow::tableViewPressed(const QModelIndex &index)
{
    if (!(QApplication::mouseButtons() & Qt::RightButton))
        return;
    const QModelIndex source = proxy->mapToSource(index);
    if (!source.isValid())
        return;
    const DeviceItem *device = model->deviceItem(source.row());
    if (!device)
        return;
    const DEVICE_INFO info = device->deviceInfo();
    viewQRCodesAction->setEnabled(!info.cloudId.isEmpty());
    const bool accessible = device->accessibility() == 1;
    viewAction->setEnabled(accessible);
    remoteConfigAction->setEnabled(accessible);
    openBrowserAction->setEnabled(accessible);
}
