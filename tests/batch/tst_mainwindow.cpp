// The batch program's main window against camsim, inside the namespace pair of tests/netns/run.sh: the window
// searches as soon as it runs. Stand-ins for the other programs (launch_standin, installed beside this test as
// Fenwarp, Orlvue and Tamsel, and a script as xdg-open in a folder put first on PATH) record the command lines the
// window passes.
#include "AppSettings.h"
#include "DeviceItem.h"
#include "DeviceTableModel.h"
#include "MainWindow.h"
#include "ProgramLauncher.h"
#include "camsim_process.h"
#include "common/LostRelease.h"
#include "modal_answerer.h"
#include "settings_home.h"
#include "status_tip.h"
#include "window_away.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>

namespace {

const QString LogonFailed =
    QStringLiteral("Logon failed, please change the IP address to the same network segment on the host");

// How a test starts a program from the window.
enum class Trigger { RemoteConfigAction, ViewAction, DoubleClick, ImageTest, PlayChecked, LabelPrint };

// A control held down while the window goes, and how the window goes.
enum class Held { Reboot, Tick, IPHeader, SelectedRow };
enum class Away { Minimised, OtherDesktop };

// Lays out an item as the table's delegate does, to find its check box.
struct ItemLayout : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

} // namespace
Q_DECLARE_METATYPE(Trigger)
Q_DECLARE_METATYPE(Held)
Q_DECLARE_METATYPE(Away)

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void firstSearchFillsTheTable();
    void refreshDuringTheFirstSearchIsIgnored();
    void closingWhileBusyWaitsForTheOperations();
    void buttonsFollowTheCheckedRows_data();
    void buttonsFollowTheCheckedRows();
    void selectAllAndInverse();
    void launchPassesTheCommandLine_data();
    void launchPassesTheCommandLine();
    void configExitCodeOnlyOnNormalExit_data();
    void configExitCodeOnlyOnNormalExit();
    void labelWithoutCloudIdAsksFirst_data();
    void labelWithoutCloudIdAsksFirst();
    void unreachableDeviceIsTold_data();
    void unreachableDeviceIsTold();
    void contextActionsFollowTheDevice_data();
    void contextActionsFollowTheDevice();
    void browserOpensTheDeviceAddress();
    void browserFailureIsTold_data();
    void browserFailureIsTold();
    void browserOpensOnceWhileItsHelperRuns();
    void poolOperationKeepsThePanelsUntilTheLastReport();
    void missingProgramStartsNothing_data();
    void missingProgramStartsNothing();
    void upgradeWithoutUsableImage_data();
    void upgradeWithoutUsableImage();
    void recoveryAsksFirst_data();
    void recoveryAsksFirst();
    void closingAsksAboutRunningPrograms_data();
    void closingAsksAboutRunningPrograms();
    void closeCancelledInAProgramGivesTheWindowBack_data();
    void closeCancelledInAProgramGivesTheWindowBack();
    void pressGivenUpWithTheWindow_data();
    void pressGivenUpWithTheWindow();

private:
    std::unique_ptr<MainWindow> openWindow();
    bool waitForFirstSearch(MainWindow *w);
    int rowOf(const QByteArray &id) const;
    void checkOnly(const QList<QByteArray> &ids);
    void selectRow(const QByteArray &id);
    QPoint cellCentre(const QByteArray &id) const;
    QStringList standinLines();
    QStringList waitForLaunch(const QString &program);
    // Puts a stand-in xdg-open into a folder of its own and that folder first on PATH (alone, for no helper: a
    // negative exitCode); the stand-in logs its argument as the others do, waits for the file hold when one is
    // named, and ends with exitCode. The old PATH comes back with the guard.
    QScopeGuard<std::function<void()>> browserHelper(int exitCode, const QString &hold = QString());
    // The stand-in designer runs until the file release exists, and asks its user when told to end: it creates
    // answered + ".asked" and waits for answered (holding "keep": Cancel). Both files are made when the guard goes.
    QScopeGuard<std::function<void()>> askingDesigner(const QString &release, const QString &answered);
    QList<QProcess *> children() const;
    bool panelsEnabled() const;
    int factoryResets(const QByteArray &id);
    int reboots(const QByteArray &id);
    // The centre of the row's check box, in the table's viewport.
    QPoint checkBoxCentre(const QByteArray &id) const;
    // The window system's own mouse input to the window, at a point of widget; far apart in time, so that no two
    // presses make a double click.
    void windowInput(QWidget *widget, const QPoint &at, QEvent::Type type, Qt::MouseButtons buttons);
    // Shows the window normally and exposed again, with no button held; false when it is not exposed.
    bool giveWindowBack();
    // The device IDs of the table's selected rows, sorted.
    QStringList selectedIds() const;

    ModalAnswerer answerer;

    QTemporaryDir home;
    CamsimProcess camsim;
    std::unique_ptr<MainWindow> window;
    DeviceTableModel *model = nullptr;
    QTableView *table = nullptr;
    QString standinLog;
    QString templateCopy; // the copy of the label template in the per-user data folder
};

void TestMainWindow::initTestCase()
{
    if (!CamsimProcess::inHarness())
        QSKIP("builds the main window, which searches the network: runs only inside tests/netns/run.sh");
    QVERIFY(home.isValid());
    isolateSettings(home.path());
    // The template was copied on an earlier run; the settings name a file that is gone since.
    templateCopy = home.filePath("data/Korvane/Bastlane/4x2.tmz");
    QVERIFY(QDir().mkpath(QFileInfo(templateCopy).path()));
    // Opened for writing and closed at once, so the file exists and is empty; the command line
    // carries only its path.
    QFile copy(templateCopy);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.close();
    QSettings("Korvane", "Bastlane").setValue("Print/TemplateFile", home.filePath("gone/4x2.tmz"));
    // A search timeout of 1, so that the first search and every Refresh in the cases end soon.
    AppSettings::instance()->setSearchTimeout(1);
    // Sub stream by default; the launch cases that want the main stream tick mainStreamCheckBox
    // themselves, and init unticks it again.
    AppSettings::instance()->setMainStreamPlay(false);
    // As runBastlane installs it.
    korvane::endPressesOfHiddenWindows();

    for (const char *program : {"Fenwarp", "Orlvue", "Tamsel"}) {
        const QString path = QCoreApplication::applicationDirPath() + "/" + program;
        // A run that died while a stand-in was put away (missingProgramStartsNothing) left it aside.
        if (!QFile::exists(path))
            QFile::rename(path + ".away", path);
        QVERIFY2(QFileInfo(path).isExecutable(), qPrintable(path + " (the stand-in) is missing"));
    }
    standinLog = home.filePath("standin.log");
    qputenv("KORVANE_STANDIN_LOG", standinLog.toLocal8Bit());

    // C1 has its own ports and account, so that every value of a command line is told apart.
    const QJsonObject c1{{"id", "C1"},
                         {"address", "192.0.2.10"},
                         {"uuid", "cloud-C1"},
                         {"ports", QJsonObject{{"http", 8080}, {"stream", 1690}}},
                         {"accounts", QJsonArray{QJsonObject{{"user", "tech"}, {"password", "s3cret"}}}}};
    // C2 is rebooted by some cases: it is back soon.
    const QJsonObject c2{{"id", "C2"}, {"address", "192.0.2.11"}, {"uuid", ""}, {"awayMs", 300}};
    // F1's address lies outside the client's network segment, so the first search lists it as Not
    // Accessible although it has a cloud ID; recoveryAsksFirst and unreachableDeviceIsTold rely on
    // that.
    const QJsonObject f1{{"id", "F1"}, {"address", "198.51.100.7"}, {"uuid", "cloud-F1"}};
    QString error;
    QVERIFY2(camsim.startInCameraNamespace(QJsonObject{{"identities", QJsonArray{c1, c2, f1}}}, &error),
             qPrintable(error));

    // Opened only after camsim runs, so that its first search finds all three identities;
    // waitForFirstSearch then waits for the accessibility test too.
    window = openWindow();
    QVERIFY(waitForFirstSearch(window.get()));
    // Both pointers stay valid as long as the shared window lives, which is until cleanupTestCase;
    // the cases that open windows of their own use those windows' models instead.
    model = window->deviceModel();
    table = window->findChild<QTableView *>("tableView");
    QVERIFY(table);
}

void TestMainWindow::cleanupTestCase()
{
    // The window goes first, while the simulated cameras still answer, then camsim is stopped.
    window.reset();
    camsim.stop();
}

void TestMainWindow::init()
{
    // The window is null only when initTestCase did not get to open it; then there is nothing to
    // reset.
    if (window) {
        // Nothing left over from the previous case: no message box, no child, no checked row.
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        QTRY_VERIFY_WITH_TIMEOUT(children().isEmpty(), 30000);
        QFile::remove(standinLog);
        checkOnly({});
        window->findChild<QCheckBox *>("mainStreamCheckBox")->setChecked(false);
    }
}

// The caller owns the window; like the shared one, it is shown at once and begins its own search
// against the same camsim.
std::unique_ptr<MainWindow> TestMainWindow::openWindow()
{
    auto w = std::make_unique<MainWindow>();
    w->show();
    return w;
}

// Polls every 20 ms for up to 60 s. Three rows alone would return too early: C1's status turns
// Accessible only when the accessibility test has written it, and isBusy must be false as well, so
// the panels are back by then.
bool TestMainWindow::waitForFirstSearch(MainWindow *w)
{
    // Three rows, and the accessibility test that follows the search has ended.
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (w->deviceModel()->rowCount() == 3 && !w->isBusy() &&
            w->deviceModel()->item(w->deviceModel()->rowOfDevice("C1"), DeviceTableModel::StatusColumn)->text() ==
                QLatin1String("Accessible"))
            return true;
        QTest::qWait(20);
    }
    return false;
}

int TestMainWindow::rowOf(const QByteArray &id) const
{
    // The row in the source model; the table shows it through a sorting proxy, so the view helpers
    // below map it before use.
    return model->rowOfDevice(id);
}

void TestMainWindow::checkOnly(const QList<QByteArray> &ids)
{
    // Sets column 0 of every row, checking each listed ID and unchecking every other; an empty
    // list unchecks all. The counters and buttons follow later, after the window's queued update.
    for (int row = 0; row < model->rowCount(); ++row)
        model->item(row, 0)->setCheckState(ids.contains(model->deviceItem(row)->deviceInfo().deviceId) ? Qt::Checked
                                                                                                       : Qt::Unchecked);
}

void TestMainWindow::selectRow(const QByteArray &id)
{
    // The view sorts through a QSortFilterProxyModel, so the source row has to be mapped to the
    // proxy's row before selecting.
    const auto *proxy = qobject_cast<QSortFilterProxyModel *>(table->model());
    table->selectRow(proxy->mapFromSource(model->index(rowOf(id), 0)).row());
}

QPoint TestMainWindow::cellCentre(const QByteArray &id) const
{
    const auto *proxy = qobject_cast<QSortFilterProxyModel *>(table->model());
    // The centre of the row's cell in column 1, in the viewport's coordinates, where the mouse
    // helpers of QTest expect their point.
    return table->visualRect(proxy->mapFromSource(model->index(rowOf(id), 1))).center();
}

QStringList TestMainWindow::standinLines()
{
    QFile file(standinLog);
    // No log file means nothing has started since init removed it: an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One line per start: the program's name, then its arguments, all separated by tabs.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList TestMainWindow::waitForLaunch(const QString &program)
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        for (const QString &line : standinLines()) {
            QStringList fields = line.split('\t');
            if (fields.takeFirst() == program)
                return fields;
        }
        QTest::qWait(20);
    }
    return {QStringLiteral("(%1 was not started)").arg(program)};
}

QScopeGuard<std::function<void()>> TestMainWindow::askingDesigner(const QString &release, const QString &answered)
{
    // Leftover files from an earlier case would release or answer the designer at once, so all
    // three are removed before the variables name them.
    for (const QString &file : {release, answered, answered + ".asked"})
        QFile::remove(file);
    qputenv("KORVANE_STANDIN_HOLD_Tamsel", release.toLocal8Bit());
    qputenv("KORVANE_STANDIN_ASK_Tamsel", answered.toLocal8Bit());
    // The guard creates both files, so a designer still held or asking ends even when a case fails
    // halfway, and then clears the variables for later launches.
    return qScopeGuard(std::function<void()>([release, answered] {
        // Opening a QFile for writing creates the empty file; the temporary closes it at once.
        QFile(release).open(QIODevice::WriteOnly);
        QFile(answered).open(QIODevice::WriteOnly);
        qunsetenv("KORVANE_STANDIN_HOLD_Tamsel");
        qunsetenv("KORVANE_STANDIN_ASK_Tamsel");
    }));
}

QList<QProcess *> TestMainWindow::children() const
{
    // Every QProcess below the window, at any depth; init waits for this list to be empty between
    // cases.
    return window->findChildren<QProcess *>();
}

bool TestMainWindow::panelsEnabled() const
{
    // True only when both the operation panel and the firmware panel are enabled; the window
    // disables them while a search or an operation runs.
    return window->findChild<QWidget *>("OperationForm")->isEnabled() &&
           window->findChild<QWidget *>("FirmwareUpgradeForm")->isEnabled();
}

void TestMainWindow::firstSearchFillsTheTable()
{
    // Column 0 shows each device's address, and the status column tells the in-segment cameras
    // from F1, which is outside the segment.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(window->findChild<QSpinBox *>("totalDeviceSpinBox")->value(), 3);
    QCOMPARE(window->findChild<QSpinBox *>("checkedDeviceSpinBox")->value(), 0);
    QCOMPARE(model->item(rowOf("C1"), 0)->text(), QStringLiteral("192.0.2.10"));
    QCOMPARE(model->item(rowOf("C2"), DeviceTableModel::StatusColumn)->text(), QStringLiteral("Accessible"));
    QCOMPARE(model->item(rowOf("F1"), DeviceTableModel::StatusColumn)->text(), QStringLiteral("Not Accessible"));
    // The panels are back once the accessibility test has ended.
    QVERIFY(window->findChild<QWidget *>("OperationForm")->isEnabled());
    QVERIFY(window->findChild<QWidget *>("FirmwareUpgradeForm")->isEnabled());
}

void TestMainWindow::refreshDuringTheFirstSearchIsIgnored()
{
    // A second window, so that its first search can be watched from the start; it is destroyed at
    // the end of the case.
    auto w = openWindow();
    int resets = 0;
    bool clickedWhileSearching = false;
    bool enabledWhileSearching = true;
    // Counts the model resets of this window; the case ends expecting exactly one.
    connect(w->deviceModel(), &QAbstractItemModel::modelAboutToBeReset, this, [&resets] { ++resets; });
    // The first device arrives while the first search still runs.
    QMetaObject::Connection hook = connect(w->deviceModel(), &QAbstractItemModel::rowsInserted, this, [&] {
        // Only the first inserted row acts; later inserts of the same search return at once.
        if (clickedWhileSearching)
            return;
        // Records whether the window was still busy when the clicks came, so that the case proves
        // they came during the search.
        clickedWhileSearching = w->isBusy();
        auto *refresh = w->findChild<QPushButton *>("searchPushButton");
        // It does not look as if it would do anything, as during a Refresh.
        enabledWhileSearching = refresh->isEnabled();
        refresh->click();
        // Calls the window's load slot by name, going around the disabled button, to show that a
        // direct request during the search is ignored as well.
        QMetaObject::invokeMethod(w.get(), "load");
    });
    QVERIFY(waitForFirstSearch(w.get()));
    // The hook captures w by reference, so it is disconnected before the window goes at the end of
    // the case.
    disconnect(hook);
    QVERIFY(clickedWhileSearching);
    QVERIFY(!enabledWhileSearching);
    // One reset in all: neither the click nor the direct load call started a second search.
    QCOMPARE(resets, 1);
}

void TestMainWindow::closingWhileBusyWaitsForTheOperations()
{
    auto w = openWindow();
    bool refused = false;
    bool visibleAfter = false;
    // Tries to close the window as its first row arrives, that is while the search still runs.
    QMetaObject::Connection hook = connect(w->deviceModel(), &QAbstractItemModel::rowsInserted, this, [&] {
        if (refused)
            return;
        // close() returns false when the window refuses the close event; it must refuse while busy
        // and stay visible.
        refused = !w->close();
        visibleAfter = w->isVisible();
    });
    QTRY_VERIFY_WITH_TIMEOUT(refused, 30000);
    disconnect(hook);
    QVERIFY(visibleAfter);
    // Once the search and the accessibility test it starts are over, the window closes by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 60000);
    QVERIFY(!w->isBusy());
    QCOMPARE(w->deviceModel()->rowCount(), 3);
}

void TestMainWindow::buttonsFollowTheCheckedRows_data()
{
    // Each row gives the checked devices, the two file fields, and whether the operation buttons,
    // Upgrade and Upload should then be enabled.
    QTest::addColumn<QList<QByteArray>>("checked");
    QTest::addColumn<QString>("upgradeFile");
    QTest::addColumn<QString>("uploadFile");
    QTest::addColumn<bool>("operations");
    QTest::addColumn<bool>("upgrade");
    QTest::addColumn<bool>("upload");

    using Ids = QList<QByteArray>;
    // The named files need not exist: the buttons follow whether a field has text, as
    // upgradeWithoutUsableImage also shows with a missing file.
    QTest::newRow("nothing checked") << Ids{} << ""
                                     << "" << false << false << false;
    QTest::newRow("nothing checked, both files named") << Ids{} << "/tmp/a.rom"
                                                       << "/tmp/a.mp3" << false << false << false;
    QTest::newRow("one checked, no files") << Ids{"C2"} << ""
                                           << "" << true << false << false;
    QTest::newRow("one checked, firmware named") << Ids{"C2"} << "/tmp/a.rom"
                                                 << "" << true << true << false;
    QTest::newRow("one checked, audio named") << Ids{"C2"} << ""
                                              << "/tmp/a.mp3" << true << false << true;
    QTest::newRow("all checked, both named") << Ids{"C1", "C2", "F1"} << "/tmp/a.rom"
                                             << "/tmp/a.mp3" << true << true << true;
}

void TestMainWindow::buttonsFollowTheCheckedRows()
{
    QFETCH(QList<QByteArray>, checked);
    QFETCH(QString, upgradeFile);
    QFETCH(QString, uploadFile);
    QFETCH(bool, operations);
    QFETCH(bool, upgrade);
    QFETCH(bool, upload);

    // The file fields are set before the rows are checked, so the buttons' final state reflects
    // both at once.
    window->findChild<QLineEdit *>("upgradeFileLineEdit")->setText(upgradeFile);
    window->findChild<QLineEdit *>("uploadFileLineEdit")->setText(uploadFile);
    checkOnly(checked);
    // The counters and buttons follow after the queued update.
    QTRY_COMPARE(window->findChild<QSpinBox *>("checkedDeviceSpinBox")->value(), checked.size());
    QCOMPARE(window->findChild<QSpinBox *>("totalDeviceSpinBox")->value(), 3);
    // Every operation control follows only whether any row is checked, whatever the file fields
    // hold.
    for (const char *name :
         {"setIPPushButton", "syncIPPushButton", "netcomOpenPushButton", "netcomClosePushButton", "syncTimepushButton",
          "rebootPushButton", "recoveryPushButton", "playCheckedDevicePushButton", "setOSDPushButton",
          "enableOSDCheckBox", "imageTestPushButton", "labelPrintingPushButton"}) {
        QWidget *widget = window->findChild<QWidget *>(name);
        QVERIFY2(widget, name);
        QTRY_COMPARE(widget->isEnabled(), operations);
    }
    QTRY_COMPARE(window->findChild<QPushButton *>("upgradePushButton")->isEnabled(), upgrade);
    QTRY_COMPARE(window->findChild<QPushButton *>("uploadPushButton")->isEnabled(), upload);
    // Refresh stays enabled in every row while the window is idle.
    QVERIFY(window->findChild<QPushButton *>("searchPushButton")->isEnabled());

    // Cleared so that later cases start with empty file fields and Upgrade and Upload disabled.
    window->findChild<QLineEdit *>("upgradeFileLineEdit")->clear();
    window->findChild<QLineEdit *>("uploadFileLineEdit")->clear();
}

void TestMainWindow::selectAllAndInverse()
{
    checkOnly({"C2"});
    // Inverse flips each row: with only C2 checked, C1 and F1 become checked and C2 unchecked, so
    // 2 checked. The check states change at once, the counter only after the queued update.
    window->findChild<QPushButton *>("checkInversePushButton")->click();
    QCOMPARE(model->item(rowOf("C1"), 0)->checkState(), Qt::Checked);
    QCOMPARE(model->item(rowOf("C2"), 0)->checkState(), Qt::Unchecked);
    QTRY_COMPARE(window->findChild<QSpinBox *>("checkedDeviceSpinBox")->value(), 2);

    window->findChild<QPushButton *>("checkAllPushButton")->click();
    QTRY_COMPARE(window->findChild<QSpinBox *>("checkedDeviceSpinBox")->value(), 3);
    // After Check All, Inverse leaves nothing checked, and with no checked row the operations,
    // Reboot among them, are disabled.
    window->findChild<QPushButton *>("checkInversePushButton")->click();
    QTRY_COMPARE(window->findChild<QSpinBox *>("checkedDeviceSpinBox")->value(), 0);
    QVERIFY(!window->findChild<QPushButton *>("rebootPushButton")->isEnabled());
}

void TestMainWindow::launchPassesTheCommandLine_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<bool>("mainStream");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    // C1's address and its own account come first in the three programs that sign in to the
    // camera.
    const QStringList login{"-i", "192.0.2.10", "-u", "tech", "-p", "s3cret"};
    // Remote configuration adds C1's HTTP port after -s and its stream port after -e.
    QTest::newRow("remote configuration")
        << Trigger::RemoteConfigAction << false << "Fenwarp" << login + QStringList{"-s", "8080", "-e", "1690"};
    // View and the double click give -s 0 for the main stream and -s 1 for the sub stream, then
    // the HTTP port after -t.
    QTest::newRow("view, main stream") << Trigger::ViewAction << true << "Orlvue"
                                       << login + QStringList{"-s", "0", "-t", "8080"};
    QTest::newRow("view, sub stream") << Trigger::ViewAction << false << "Orlvue"
                                      << login + QStringList{"-s", "1", "-t", "8080"};
    QTest::newRow("double click, main stream")
        << Trigger::DoubleClick << true << "Orlvue" << login + QStringList{"-s", "0", "-t", "8080"};
    QTest::newRow("double click, sub stream")
        << Trigger::DoubleClick << false << "Orlvue" << login + QStringList{"-s", "1", "-t", "8080"};
    // Image Test and Play Checked Device ask for the main stream (-s 0) and add -f, with
    // mainStreamCheckBox unticked.
    QTest::newRow("image test, always main stream")
        << Trigger::ImageTest << false << "Orlvue" << login + QStringList{"-s", "0", "-t", "8080", "-f"};
    QTest::newRow("play checked device") << Trigger::PlayChecked << false << "Orlvue"
                                         << login + QStringList{"-s", "0", "-t", "8080", "-f"};
    // The designer gets C1's cloud ID as both code and serial, and the per-user copy of the
    // template, not the stale file the settings named in initTestCase.
    QTest::newRow("label printing") << Trigger::LabelPrint << false << "Tamsel"
                                    << QStringList{"--code",   "cloud-C1", "--serial",
                                                   "cloud-C1", "--config", templateCopy};
}

void TestMainWindow::launchPassesTheCommandLine()
{
    QFETCH(Trigger, trigger);
    QFETCH(bool, mainStream);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);

    window->findChild<QCheckBox *>("mainStreamCheckBox")->setChecked(mainStream);
    // The batch buttons act on the first checked row, the table actions on the selected one.
    checkOnly({"C1"});
    // Waiting for a batch button to be enabled makes sure the check has reached the window before
    // a button is clicked.
    QTRY_VERIFY(window->findChild<QPushButton *>("imageTestPushButton")->isEnabled());
    selectRow("C1");
    switch (trigger) {
    case Trigger::RemoteConfigAction:
        window->findChild<QAction *>("remoteConfigAction")->trigger();
        break;
    case Trigger::ViewAction:
        window->findChild<QAction *>("viewAction")->trigger();
        break;
    case Trigger::DoubleClick:
        // The first press on a fresh window does not begin a double click in QtTest: a plain click first.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellCentre("C1"));
        // With the plain click just before it, the double click arrives as a second click on a
        // window that has already seen one.
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cellCentre("C1"));
        break;
    case Trigger::ImageTest:
        window->findChild<QPushButton *>("imageTestPushButton")->click();
        break;
    case Trigger::PlayChecked:
        window->findChild<QPushButton *>("playCheckedDevicePushButton")->click();
        break;
    case Trigger::LabelPrint:
        window->findChild<QPushButton *>("labelPrintingPushButton")->click();
        break;
    }
    // Only the first line of the program is compared; the next two checks prove there was no other
    // start.
    QCOMPARE(waitForLaunch(program), arguments);
    QTRY_VERIFY_WITH_TIMEOUT(children().isEmpty(), 30000);
    // Exactly one line: the trigger started its program once, and the plain click before the
    // double click started nothing.
    QCOMPARE(standinLines().size(), 1);
}

void TestMainWindow::configExitCodeOnlyOnNormalExit_data()
{
    QTest::addColumn<QByteArray>("exit");
    QTest::addColumn<bool>("held"); // still running after the window has gone back to its event loop
    QTest::addColumn<bool>("logonFailed");

    QTest::newRow("exit 13") << QByteArray("13") << false << true;
    QTest::newRow("exit 13 after staying open") << QByteArray("13") << true << true;
    QTest::newRow("exit 0") << QByteArray("0") << false << false;
    QTest::newRow("exit 1") << QByteArray("1") << false << false;
    QTest::newRow("killed") << QByteArray("kill") << false << false;
}

void TestMainWindow::configExitCodeOnlyOnNormalExit()
{
    QFETCH(QByteArray, exit);
    QFETCH(bool, held);
    QFETCH(bool, logonFailed);

    const QString release = home.filePath("release");
    QFile::remove(release);
    qputenv("KORVANE_STANDIN_EXIT_Fenwarp", exit);
    if (held)
        qputenv("KORVANE_STANDIN_HOLD_Fenwarp", release.toLocal8Bit());
    else
        qunsetenv("KORVANE_STANDIN_HOLD_Fenwarp");

    // C2 is used, and its status is set to a marker first, so that any text the window writes
    // shows.
    const int row = rowOf("C2");
    model->setStatusText(row, QStringLiteral("before"));
    selectRow("C2");
    window->findChild<QAction *>("remoteConfigAction")->trigger();
    // The second field is the value after -i, so it proves the launch went for C2 and not for a
    // checked row.
    QCOMPARE(waitForLaunch(QStringLiteral("Fenwarp")).value(1), QStringLiteral("192.0.2.11"));
    if (held) {
        QVERIFY(!children().isEmpty());
        QCOMPARE(model->item(row, DeviceTableModel::StatusColumn)->text(), QStringLiteral("before"));
        QFile marker(release);
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
    }
    QTRY_VERIFY_WITH_TIMEOUT(children().isEmpty(), 30000);
    qunsetenv("KORVANE_STANDIN_EXIT_Fenwarp");
    qunsetenv("KORVANE_STANDIN_HOLD_Fenwarp");
    // Only a normal exit with code 13 writes the logon failure text; exit 0, exit 1 and the killed
    // row leave the marker as it was.
    QCOMPARE(model->item(row, DeviceTableModel::StatusColumn)->text(),
             logonFailed ? LogonFailed : QStringLiteral("before"));
}

void TestMainWindow::labelWithoutCloudIdAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("no: nothing starts") << int(QMessageBox::No);
    QTest::newRow("yes: the designer starts") << int(QMessageBox::Yes);
}

void TestMainWindow::labelWithoutCloudIdAsksFirst()
{
    QFETCH(int, answer);

    // C2's identity has an empty cloud ID, which is what makes the window ask before starting the
    // designer.
    checkOnly({"C2"});
    QTRY_VERIFY(window->findChild<QPushButton *>("labelPrintingPushButton")->isEnabled());
    QString question;
    // Armed before the click: the box opens inside the click, so the question is already recorded
    // when click() returns.
    answerer.pressNext(QMessageBox::StandardButton(answer), &question);
    window->findChild<QPushButton *>("labelPrintingPushButton")->click();
    QCOMPARE(question, QStringLiteral("192.0.2.11 dose not contain a valid cloud ID, so the printed tag serial "
                                      "number is unpredictable, continue anyway?"));
    if (answer == QMessageBox::No) {
        QVERIFY(children().isEmpty());
        QVERIFY(standinLines().isEmpty());
        return;
    }
    // With Yes, the code and serial are empty, and the template comes from the application's
    // setting.
    QCOMPARE(waitForLaunch(QStringLiteral("Tamsel")),
             (QStringList{"--code", "", "--serial", "", "--config", AppSettings::instance()->labelTemplateFile()}));
}

void TestMainWindow::unreachableDeviceIsTold_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<int>("accessibility");
    // Each row sets accessibility and the sign-in reason on the item directly, without a new
    // search.
    QTest::addColumn<int>("reason"); // the sign-in's, as the accessibility test keeps it
    QTest::addColumn<QString>("told");

    // With accessibility 0 and no reason, the text depends on whether the address is in a segment
    // of this computer: F1 is outside, C2 inside.
    QTest::newRow("beyond the segments")
        << QByteArray("F1") << 0 << 0
        << "198.51.100.7 is not reachable: it is not in a network segment of this computer. Sync IP can move it into "
           "the segment chosen under Network Segment.";
    QTest::newRow("in the segment, sign-in failed")
        << QByteArray("C2") << 0 << 0
        << "192.0.2.11 could not be signed in to (no answer, or its user name and password were refused), so its "
           "video cannot be shown. Press Refresh to try again.";
    QTest::newRow("in the segment, camera answered 503")
        << QByteArray("C2") << 0 << 503
        << "192.0.2.11 answered the log-in with an error (HTTP 503 Service Unavailable): try again later, or check "
           "the camera.\nIts video cannot be shown. Press Refresh to try again.";
    QTest::newRow("in the segment, password refused")
        << QByteArray("C2") << 0 << 401
        << "192.0.2.11 refused the user name or password: check them and enter them again.\nIts video cannot be "
           "shown. Press Refresh to try again.";
    // Accessibility -1 stands for a device not signed in to yet; it gets its own text, whatever
    // the reason holds.
    QTest::newRow("not signed in to yet")
        << QByteArray("C2") << -1 << 0
        << "192.0.2.11 has not been signed in to yet. Wait until its status shows whether it is accessible.";
}

void TestMainWindow::unreachableDeviceIsTold()
{
    QFETCH(QByteArray, device);
    QFETCH(int, accessibility);
    QFETCH(int, reason);
    QFETCH(QString, told);

    // The item's values are kept and set back at the end, so that later cases see C2 and F1 as the
    // search left them.
    DeviceItem *item = model->deviceItem(rowOf(device));
    const int was = item->accessibility();
    item->setAccessibility(accessibility);
    item->setLoginReason(reason);
    QStringList shown;
    // Every box is recorded and answered with OK, so that none blocks the clicks that follow.
    answerer.answerEach<QMessageBox>([&shown](QMessageBox *box) {
        shown << box->text();
        box->button(QMessageBox::Ok)->click();
    });
    selectRow(device);
    // The plain click shows nothing; the double click and the View action each show the same box,
    // hence exactly two texts.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellCentre(device));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cellCentre(device));
    // The View action goes the same way.
    window->findChild<QAction *>("viewAction")->trigger();
    answerer.stop();
    // Accessibility goes back to its value from before the case, and the reason to 0.
    item->setAccessibility(was);
    item->setLoginReason(0);

    QCOMPARE(shown, (QStringList{told, told}));
    // No program was started for a device that cannot be reached.
    QVERIFY(children().isEmpty());
    QVERIFY(standinLines().isEmpty());
}

void TestMainWindow::contextActionsFollowTheDevice_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<bool>("accessible");
    QTest::addColumn<bool>("cloudId");

    QTest::newRow("accessible, with cloud ID") << QByteArray("C1") << true << true;
    QTest::newRow("accessible, without cloud ID") << QByteArray("C2") << true << false;
    QTest::newRow("not accessible, with cloud ID") << QByteArray("F1") << false << true;
}

void TestMainWindow::contextActionsFollowTheDevice()
{
    QFETCH(QByteArray, device);
    QFETCH(bool, accessible);
    QFETCH(bool, cloudId);

    // A left press changes nothing.
    for (QAction *action : table->actions())
        action->setEnabled(!accessible);
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, cellCentre(device));
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, cellCentre(device));
    QCOMPARE(window->findChild<QAction *>("viewAction")->isEnabled(), !accessible);

    // A right press sets each action for the device under it: View, Remote Configuration and Open
    // Browser follow accessibility, View QR Codes follows the cloud ID.
    QTest::mousePress(table->viewport(), Qt::RightButton, {}, cellCentre(device));
    QTest::mouseRelease(table->viewport(), Qt::RightButton, {}, cellCentre(device));
    QCOMPARE(window->findChild<QAction *>("viewAction")->isEnabled(), accessible);
    QCOMPARE(window->findChild<QAction *>("remoteConfigAction")->isEnabled(), accessible);
    QCOMPARE(window->findChild<QAction *>("openBrowserAction")->isEnabled(), accessible);
    QCOMPARE(window->findChild<QAction *>("viewQRCodesAction")->isEnabled(), cloudId);
    const QStringList texts{"View", "Remote Configuration", "Open Browser", "View QR Codes"};
    QStringList shown;
    for (QAction *action : table->actions())
        shown << action->text();
    // The table's actions keep this order and these texts, whatever the device.
    QCOMPARE(shown, texts);
    // All enabled again, so that later cases can trigger any of them.
    for (QAction *action : table->actions())
        action->setEnabled(true);
}

QScopeGuard<std::function<void()>> TestMainWindow::browserHelper(int exitCode, const QString &hold)
{
    const QString folder = home.filePath("helper");
    // Removed and made anew on each call, so that a script from an earlier call never stays on
    // PATH.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QByteArray path = qgetenv("PATH");
    if (exitCode >= 0) {
        QFile script(folder + "/xdg-open");
        script.open(QIODevice::WriteOnly);
        // With a hold file, the script polls every 0.05 s for it, at most 600 times, roughly 30 s,
        // before it exits.
        const QString wait =
            hold.isEmpty()
                ? QString()
                : QStringLiteral("i=0; while [ ! -e '%1' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n")
                      .arg(hold);
        // arg(exitCode) fills %1 and arg(wait) fills %2: e.g. for exit code 3 and no hold, the
        // script logs "xdg-open", a tab and its first argument, then runs "exit 3".
        script.write(
            QStringLiteral("#!/bin/sh\nprintf 'xdg-open\\t%s\\n' \"$1\" >> \"$KORVANE_STANDIN_LOG\"\n%2exit %1\n")
                .arg(exitCode)
                .arg(wait)
                .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(folder) + ':' + path);
    } else {
        // A PATH of just the empty folder: no xdg-open can be found at all.
        qputenv("PATH", QFile::encodeName(folder));
    }
    // The guard puts back the PATH captured before this call.
    return qScopeGuard(std::function<void()>([path] { qputenv("PATH", path); }));
}

void TestMainWindow::browserOpensTheDeviceAddress()
{
    const auto restore = browserHelper(0);
    selectRow("C1");
    window->findChild<QAction *>("openBrowserAction")->trigger();
    // The window hands xdg-open the URL made from C1's address alone.
    QCOMPARE(waitForLaunch("xdg-open"), QStringList{"http://192.0.2.10"});
    // The helper ended with status 0: nothing to tell.
    QTRY_VERIFY_WITH_TIMEOUT(children().isEmpty(), 30000);
    // Lets any queued report of the helper's end be handled before checking that no box opened.
    QCoreApplication::processEvents();
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMainWindow::browserFailureIsTold_data()
{
    QTest::addColumn<int>("helper"); // its exit code; -1: none on PATH
    QTest::addColumn<QString>("told");
    QTest::newRow("no helper") << -1
                               << "No web browser could be started for http://192.0.2.10: the helper xdg-open (package "
                                  "xdg-utils), which opens the desktop's web browser, was not found.";
    // As on a desktop without a web browser.
    QTest::newRow("helper fails") << 3
                                  << "No web browser could open http://192.0.2.10: xdg-open ended with exit status 3.";
}

void TestMainWindow::browserFailureIsTold()
{
    QFETCH(int, helper);
    QFETCH(QString, told);
    const auto restore = browserHelper(helper);
    selectRow("C1");
    QString shown;
    // The box appears only after the helper has ended or failed to start, after the trigger
    // returns, so the case polls for its text.
    answerer.pressNext(QMessageBox::Ok, &shown);
    if (helper < 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot open http://192.0.2.10: "));
    window->findChild<QAction *>("openBrowserAction")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 30000);
    answerer.stop();
    QCOMPARE(shown, told);
}

void TestMainWindow::browserOpensOnceWhileItsHelperRuns()
{
    const QString release = home.filePath("release-browser");
    QFile::remove(release);
    // A helper that fails with code 3, but only after the release file exists, so that it is still
    // running during the clicks below.
    const auto restore = browserHelper(3, release);
    selectRow("C1");
    QStringList shown;
    answerer.answerEach<QMessageBox>([&shown](QMessageBox *box) {
        shown << box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QAction *open = window->findChild<QAction *>("openBrowserAction");
    open->trigger();
    QCOMPARE(waitForLaunch("xdg-open"), QStringList{"http://192.0.2.10"});
    // Three more clicks while the helper still runs, as an impatient technician gives them.
    for (int click = 0; click < 3; ++click) {
        QTest::qWait(100);
        open->trigger();
    }
    // The extra clicks start nothing and tell on the status bar that the address is still being
    // opened.
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("http://192.0.2.10 is still being opened in the web browser."));
    // Leaves time for any late second start, then proves one log line and one child.
    QTest::qWait(500);
    QCOMPARE(standinLines().size(), 1);
    QCOMPARE(children().size(), 1);

    QFile marker(release);
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    // Releasing the helper lets it end; its child goes, and its failure is then told.
    QTRY_VERIFY_WITH_TIMEOUT(children().isEmpty(), 30000);
    // One helper, one box for its failure.
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
    // Leaves time for any second box to appear before the answerer stops.
    QTest::qWait(200);
    answerer.stop();
    QCOMPARE(shown, QStringList{"No web browser could open http://192.0.2.10: xdg-open ended with exit status 3."});
    // Still one line: nothing started after the helper ended either.
    QCOMPARE(standinLines().size(), 1);
}

void TestMainWindow::poolOperationKeepsThePanelsUntilTheLastReport()
{
    // Two checked cameras make two tasks, each with its own report.
    checkOnly({"C1", "C2"});
    QTRY_VERIFY(window->findChild<QPushButton *>("setOSDPushButton")->isEnabled());
    window->findChild<QCheckBox *>("enableOSDCheckBox")->setChecked(true);
    // The OSD check box drives the button's text: Set while ticked, Clear while not, as the end of
    // the case checks.
    QCOMPARE(window->findChild<QPushButton *>("setOSDPushButton")->text(), QStringLiteral("Set"));
    window->findChild<QLineEdit *>("titleLineEdit")->setText(QStringLiteral("Gate"));
    int reports = 0;
    bool panelsWhileRunning = true;
    // Counts the model's reports of finished tasks; at the first one, one task is still out and
    // the panels must still be disabled.
    QMetaObject::Connection hook = connect(model, &DeviceTableModel::threadOperationFinished, this, [&] {
        // The window has seen this report already; after the first one a task is still out.
        if (++reports == 1)
            panelsWhileRunning = panelsEnabled();
    });
    window->findChild<QPushButton *>("setOSDPushButton")->click();
    // Disabled at once, on the click itself, not only once a task starts.
    QVERIFY(!panelsEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(panelsEnabled(), 30000);
    disconnect(hook);
    // Both reports came, and the panels came back only after the second one.
    QCOMPARE(reports, 2);
    QVERIFY(!panelsWhileRunning);
    QCOMPARE(model->item(rowOf("C1"), DeviceTableModel::OSDColumn)->text(), QStringLiteral("Gate"));
    QCOMPARE(model->item(rowOf("C2"), DeviceTableModel::StatusColumn)->text(), QStringLiteral("Successfully set"));
    window->findChild<QCheckBox *>("enableOSDCheckBox")->setChecked(false);
    QCOMPARE(window->findChild<QPushButton *>("setOSDPushButton")->text(), QStringLiteral("Clear"));
}

void TestMainWindow::upgradeWithoutUsableImage_data()
{
    // An empty value means the file is not created at all; otherwise the content is written to it.
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<bool>("told");
    QTest::newRow("no file: nothing happens") << QByteArray() << false;
    QTest::newRow("unreadable header: the reason is shown") << QByteArray("short") << true;
}

void TestMainWindow::upgradeWithoutUsableImage()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, told);

    const QString path = home.filePath("image.rom");
    QFile::remove(path);
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    checkOnly({"C1"});
    // The path is set even when the file does not exist: the button follows the text.
    window->findChild<QLineEdit *>("upgradeFileLineEdit")->setText(path);
    QTRY_VERIFY(window->findChild<QPushButton *>("upgradePushButton")->isEnabled());
    const QString before = model->item(rowOf("C1"), DeviceTableModel::StatusColumn)->text();
    QString reason;
    // Armed before the click, since any box opens inside it; with no file the answerer records
    // nothing.
    answerer.pressNext(QMessageBox::Ok, &reason);
    window->findChild<QPushButton *>("upgradePushButton")->click();
    answerer.stop();
    QCOMPARE(!reason.isEmpty(), told);
    // In both rows no upgrade started: the panels stay enabled and C1's status is unchanged.
    QVERIFY(panelsEnabled());
    QCOMPARE(model->item(rowOf("C1"), DeviceTableModel::StatusColumn)->text(), before);
    window->findChild<QLineEdit *>("upgradeFileLineEdit")->clear();
}

void TestMainWindow::missingProgramStartsNothing_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QString>("name");
    QTest::newRow("remote configuration program")
        << "Fenwarp" << Trigger::RemoteConfigAction << "remote configuration program";
    QTest::newRow("previewer") << "Orlvue" << Trigger::ViewAction << "previewer";
    QTest::newRow("label designer") << "Tamsel" << Trigger::LabelPrint << "label designer";
}

void TestMainWindow::missingProgramStartsNothing()
{
    QFETCH(QString, program);
    QFETCH(Trigger, trigger);
    QFETCH(QString, name);

    const QString path = QCoreApplication::applicationDirPath() + "/" + program;
    QVERIFY(QFile::rename(path, path + ".away"));
    // The destructor renames it back, also when a failed check returns from the case early.
    struct PutBack {
        QString path;
        ~PutBack() { QFile::rename(path + ".away", path); }
    } putBack{path};

    checkOnly({"C1"});
    // Waiting for the label button also makes sure the check of C1 has reached the window.
    QTRY_VERIFY(window->findChild<QPushButton *>("labelPrintingPushButton")->isEnabled());
    selectRow("C1");
    const QString before = model->item(rowOf("C1"), DeviceTableModel::StatusColumn)->text();
    // Nothing is shown; the reason is logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot start the " + name + ": "));
    if (trigger == Trigger::RemoteConfigAction)
        window->findChild<QAction *>("remoteConfigAction")->trigger();
    else if (trigger == Trigger::ViewAction)
        window->findChild<QAction *>("viewAction")->trigger();
    else
        window->findChild<QPushButton *>("labelPrintingPushButton")->click();

    // Lets anything the start queued be handled before checking that no box, no child, no status
    // change and no log line appeared.
    QCoreApplication::processEvents();
    QVERIFY(!window->findChild<QMessageBox *>());
    QVERIFY(children().isEmpty());
    QCOMPARE(model->item(rowOf("C1"), DeviceTableModel::StatusColumn)->text(), before);
    QVERIFY(standinLines().isEmpty());
}

int TestMainWindow::factoryResets(const QByteArray &id)
{
    // camsim's events accumulate over the whole run, so callers compare with a count taken before
    // the action.
    int resets = 0;
    // Each HTTP request camsim saw for the device counts once if it went to the factory reset
    // path.
    for (const QJsonObject &event : camsim.events().find({"http", "request", QString::fromLatin1(id)}))
        resets += event.value("path").toString() == QLatin1String("/NetSDK/System/DefaultFactory");
    return resets;
}

int TestMainWindow::reboots(const QByteArray &id)
{
    int count = 0;
    // Counts, in the same way, the device's requests to the reboot path.
    for (const QJsonObject &event : camsim.events().find({"http", "request", QString::fromLatin1(id)}))
        count += event.value("path").toString() == QLatin1String("/NetSDK/System/Reboot");
    return count;
}

QPoint TestMainWindow::checkBoxCentre(const QByteArray &id) const
{
    // Lays the cell out as the table's delegate does: viewport state, the table's font and
    // metrics, the cell's rectangle, then the delegate's own initStyleOption fills in the item's
    // check state and features.
    const auto *proxy = qobject_cast<QSortFilterProxyModel *>(table->model());
    const QModelIndex index = proxy->mapFromSource(model->index(rowOf(id), DeviceTableModel::IPAddressColumn));
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.font = table->font();
    option.fontMetrics = table->fontMetrics();
    option.rect = table->visualRect(index);
    ItemLayout().initStyleOption(&option, index);
    // The style places the check indicator inside that layout; its centre is where a press on the
    // row's tick lands.
    return table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table).center();
}

void TestMainWindow::windowInput(QWidget *widget, const QPoint &at, QEvent::Type type, Qt::MouseButtons buttons)
{
    // The point is mapped from the widget to the window, since the window system's input is given
    // in the window's own coordinates.
    window_away::windowMouse(window->windowHandle(), type, widget->mapTo(window.get(), at), buttons);
}

QStringList TestMainWindow::selectedIds() const
{
    // The selection is held in proxy rows, so each is mapped back to the source row to find its
    // device.
    const auto *proxy = qobject_cast<QSortFilterProxyModel *>(table->model());
    QStringList ids;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        ids << QString::fromLatin1(model->deviceItem(proxy->mapToSource(index).row())->deviceInfo().deviceId);
    // Sorted, so that comparisons do not depend on the table's sort order or the order of
    // selection.
    ids.sort();
    return ids;
}

bool TestMainWindow::giveWindowBack()
{
    QWindow *handle = window->windowHandle();
    // Undoes a minimise, and remaps a handle that was unmapped as if another desktop were shown.
    if (window->isMinimized())
        window->showNormal();
    if (!handle->isExposed())
        setMapped(handle, true);
    // A button still held from a failed row is released at a point above and left of the window's
    // origin, outside every control.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        windowInput(window.get(), QPoint(-50, -50), QEvent::MouseButtonRelease, Qt::NoButton);
    return QTest::qWaitForWindowExposed(window.get());
}

void TestMainWindow::recoveryAsksFirst_data()
{
    QTest::addColumn<QList<QByteArray>>("checked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QList<QByteArray>>("reset");

    using Ids = QList<QByteArray>;
    // F1 lies beyond the client's segment: the operation leaves it alone, and the question does not count it.
    QTest::newRow("no: nothing is sent")
        << Ids{"C1", "C2", "F1"} << int(QMessageBox::No)
        << "Restore the factory settings of 2 checked camera(s)? Everything set on them will be lost." << Ids{};
    QTest::newRow("yes: the checked cameras only")
        << Ids{"C2", "F1"} << int(QMessageBox::Yes)
        << "Restore the factory settings of 1 checked camera(s)? Everything set on them will be lost." << Ids{"C2"};
}

void TestMainWindow::recoveryAsksFirst()
{
    QFETCH(QList<QByteArray>, checked);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QList<QByteArray>, reset);

    const QList<QByteArray> all{"C1", "C2", "F1"};
    QMap<QByteArray, int> before;
    QMap<QByteArray, QString> statusBefore;
    // Counts and statuses are taken for all three devices, so that the case can tell which of them
    // the operation touched.
    for (const QByteArray &id : all) {
        before.insert(id, factoryResets(id));
        statusBefore.insert(id, model->item(rowOf(id), DeviceTableModel::StatusColumn)->text());
    }
    checkOnly(checked);
    QTRY_VERIFY(window->findChild<QPushButton *>("recoveryPushButton")->isEnabled());
    QString asked;
    // Armed before the click: the question opens inside it, and the answer decides whether
    // anything is sent.
    answerer.pressNext(QMessageBox::StandardButton(answer), &asked);
    window->findChild<QPushButton *>("recoveryPushButton")->click();
    answerer.stop();
    QCOMPARE(asked, question);

    for (const QByteArray &id : reset) {
        // Polled, since the requests go out after the click has returned.
        QTRY_COMPARE(factoryResets(id), before.value(id) + 1);
        QCOMPARE(model->item(rowOf(id), DeviceTableModel::StatusColumn)->text(),
                 QStringLiteral("Restore succeeded. Please wait a moment and refresh"));
    }
    // Every device not in the reset list got no reset request and kept its status, also when it
    // was checked, as F1 was.
    for (const QByteArray &id : all) {
        if (reset.contains(id))
            continue;
        QCOMPARE(factoryResets(id), before.value(id));
        QCOMPARE(model->item(rowOf(id), DeviceTableModel::StatusColumn)->text(), statusBefore.value(id));
    }
}

void TestMainWindow::closingAsksAboutRunningPrograms_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("no: everything stays open") << int(QMessageBox::No);
    QTest::newRow("yes: the program closes by its own close") << int(QMessageBox::Yes);
}

void TestMainWindow::closingAsksAboutRunningPrograms()
{
    QFETCH(int, answer);

    const QString release = home.filePath("release");
    const QString answered = home.filePath("answered");
    const auto restore = askingDesigner(release, answered);

    // A fresh window, so that the close under test does not end the shared one.
    auto w = openWindow();
    DeviceTableModel *m = w->deviceModel();
    // Waits only for C1 and the end of the busy state, not for the accessibility test's status
    // text as waitForFirstSearch does.
    QTRY_VERIFY_WITH_TIMEOUT(m->rowOfDevice("C1") >= 0 && !w->isBusy(), 60000);
    m->item(m->rowOfDevice("C1"), 0)->setCheckState(Qt::Checked);
    QTRY_VERIFY(w->findChild<QPushButton *>("labelPrintingPushButton")->isEnabled());
    w->findChild<QPushButton *>("labelPrintingPushButton")->click();
    QCOMPARE(waitForLaunch("Tamsel").value(0), QStringLiteral("--code"));
    // The designer is the only program this fresh window has started, so its one QProcess is the
    // designer's.
    QProcess *designer = w->findChild<QProcess *>();
    QVERIFY(designer);
    // Registered so that the spy can store the ExitStatus argument of finished.
    qRegisterMetaType<QProcess::ExitStatus>();
    QSignalSpy ended(designer, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));

    QString question;
    answerer.pressNext(QMessageBox::StandardButton(answer), &question);
    // close() returns false in both rows: with No the window stays, and with Yes it waits for the
    // designer to end.
    QVERIFY(!w->close());
    answerer.stop();
    QCOMPARE(question, QStringLiteral("Programs started from this window are still open: Tamsel. They will be closed "
                                      "with it; one with unsaved changes asks first. Close the window?"));
    if (answer == QMessageBox::No) {
        QTest::qWait(500);
        QVERIFY(w->isVisible());
        QCOMPARE(designer->state(), QProcess::Running);
        // With No the designer was never told to end, so it has not asked its user.
        QVERIFY(!QFile::exists(answered + ".asked"));
        // Asked again at the next close, and kept again.
        answerer.pressNext(QMessageBox::No);
        QVERIFY(!w->close());
        answerer.stop();
        // Releasing the hold file ends the designer by itself; the window stays visible
        // afterwards.
        QFile(release).open(QIODevice::WriteOnly);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
        QVERIFY(w->isVisible());
        return;
    }
    // The designer asks its user; the window waits for it however long that takes, and kills nothing.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(answered + ".asked"), 30000);
    // Three seconds of waiting show that the window neither kills the asking designer nor closes
    // without it.
    QTest::qWait(3000);
    QCOMPARE(designer->state(), QProcess::Running);
    QVERIFY(w->isVisible());
    const QString waiting = QStringLiteral("The window closes when the programs started from it have closed.");
    QCOMPARE(w->statusBar()->currentMessage(), waiting);
    // The pointer passing over a control with a status tip does not take the reason away.
    auto *syncIP = w->findChild<QPushButton *>("syncIPPushButton");
    // The control's tip shows while the pointer is over it, and the waiting message is back once
    // it has left.
    QCOMPARE(passPointerOver(syncIP), syncIP->statusTip());
    QCOMPARE(w->statusBar()->currentMessage(), waiting);
    // An empty answer file is not "keep", so the designer ends normally with code 0 and the window
    // then closes.
    QFile(answered).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 30000);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().value(1).value<QProcess::ExitStatus>(), QProcess::NormalExit);
    QCOMPARE(ended.first().value(0).toInt(), 0);
}

void TestMainWindow::closeCancelledInAProgramGivesTheWindowBack_data()
{
    QTest::addColumn<bool>("busy"); // closed while a Refresh runs, so that the close first waits for it
    QTest::newRow("closed while idle") << false;
    QTest::newRow("closed during a Refresh") << true;
}

// The designer asks its user about an unsaved label, and the user keeps it open (Cancel): the window's close is
// over, and the window works as before, also once the designer is closed later.
void TestMainWindow::closeCancelledInAProgramGivesTheWindowBack()
{
    QFETCH(bool, busy);

    const QString release = home.filePath("release");
    const QString answered = home.filePath("answered");
    const auto restore = askingDesigner(release, answered);
    // Written to a ".part" file and then renamed, so that the designer never sees the answer file
    // before its content is in it.
    const auto answer = [](const QString &path, const QByteArray &what) {
        QFile file(path + ".part");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(what);
        file.close();
        QVERIFY(file.rename(path));
    };

    auto w = openWindow();
    DeviceTableModel *m = w->deviceModel();
    QVERIFY(waitForFirstSearch(w.get()));
    m->item(m->rowOfDevice("C1"), 0)->setCheckState(Qt::Checked);
    auto *labelPrint = w->findChild<QPushButton *>("labelPrintingPushButton");
    QTRY_VERIFY(labelPrint->isEnabled());
    labelPrint->click();
    QCOMPARE(waitForLaunch("Tamsel").value(0), QStringLiteral("--code"));
    QPointer<QProcess> designer = w->findChild<QProcess *>();
    QVERIFY(designer);

    auto *refresh = w->findChild<QPushButton *>("searchPushButton");
    QString question;
    answerer.pressNext(QMessageBox::Yes, &question);
    // With busy, Refresh is clicked, and the close comes as the Refresh lists its first camera.
    if (busy) {
        // Closed while the Refresh lists the first camera: the close waits for the search and the test after it.
        bool closed = true;
        QMetaObject::Connection hook = connect(m, &QAbstractItemModel::rowsInserted, this, [&] {
            // The hook removes itself first, so that only the first inserted row tries the close.
            disconnect(hook);
            closed = w->close();
        });
        refresh->click();
        // Disconnected again, also for the case where no row was inserted and the hook never ran.
        disconnect(hook);
        // The close was refused: the window waits for the search and the test after it before
        // asking the designer.
        QVERIFY(!closed);
    } else {
        QVERIFY(!w->close());
    }
    answerer.stop();
    QVERIFY(question.startsWith(QStringLiteral("Programs started from this window are still open: Tamsel.")));
    // The designer is asked once the window has nothing else to wait for; its user keeps it open.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(answered + ".asked"), 60000);
    answer(answered, "keep");
    const QString cancelled = QStringLiteral("Closing was cancelled in Tamsel: the window stays open.");
    QTRY_COMPARE_WITH_TIMEOUT(w->statusBar()->currentMessage(), cancelled, 30000);
    // The accessibility test that a search starts runs, close or not: one skipped for the close starts once the
    // close is cancelled, an event later, so the window can be idle for a moment before it.
    const auto tested = [m] {
        const int row = m->rowOfDevice("C2");
        return row >= 0 && m->item(row, DeviceTableModel::StatusColumn)->text() == QLatin1String("Accessible");
    };
    QTRY_VERIFY_WITH_TIMEOUT(tested() && !w->isBusy() && w->findChild<QWidget *>("OperationForm")->isEnabled() &&
                                 w->findChild<QWidget *>("FirmwareUpgradeForm")->isEnabled(),
                             60000);
    QVERIFY(w->isVisible());
    QCOMPARE(designer->state(), QProcess::Running);
    // The picture is named by the row and saved in the working folder; its full path goes to the
    // log.
    const QString shot = QStringLiteral("bastlane_close_cancelled%1.png").arg(busy ? "_busy" : "");
    QVERIFY(w->grab().save(shot));
    qInfo("window saved to %s", qPrintable(QFileInfo(shot).absoluteFilePath()));

    // Refresh searches again.
    const int searches = camsim.events().count({"search", "SEARCH", "C2"});
    QVERIFY(refresh->isEnabled());
    refresh->click();
    QTRY_VERIFY_WITH_TIMEOUT(camsim.events().count({"search", "SEARCH", "C2"}) > searches, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isBusy() && m->rowOfDevice("C2") >= 0 &&
                                 m->item(m->rowOfDevice("C2"), DeviceTableModel::StatusColumn)->text() ==
                                     QLatin1String("Accessible"),
                             60000);
    // A batch operation sends its writes: Sync Time sets the camera's time (property 12).
    const auto timeWrites = [this] {
        int writes = 0;
        for (const QJsonObject &e : camsim.events().find({"http", "request", "C2"}))
            writes += e.value("method").toString() == "PUT" && e.value("property").toInt(-1) == 12 ? 1 : 0;
        return writes;
    };
    const int before = timeWrites();
    m->item(m->rowOfDevice("C2"), 0)->setCheckState(Qt::Checked);
    auto *syncTime = w->findChild<QPushButton *>("syncTimepushButton");
    QTRY_VERIFY(syncTime->isEnabled());
    syncTime->click();
    QTRY_COMPARE_WITH_TIMEOUT(timeWrites(), before + 1, 30000);
    QTRY_COMPARE(m->item(m->rowOfDevice("C2"), DeviceTableModel::StatusColumn)->text(),
                 QStringLiteral("Successfully set"));

    // The designer closed later does not take the window with it.
    qRegisterMetaType<QProcess::ExitStatus>();
    // Spies on the designer only now; the QPointer shows it still exists after the cancelled
    // close.
    QSignalSpy ended(designer, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));
    QFile(release).open(QIODevice::WriteOnly);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
    // Leaves time for any late close the designer's end could have set off, then checks the window
    // is still there.
    QTest::qWait(1500);
    QVERIFY(w->isVisible());
    // A close now asks nothing and closes.
    QVERIFY(w->close());
}

void TestMainWindow::pressGivenUpWithTheWindow_data()
{
    QTest::addColumn<Held>("held");
    QTest::addColumn<Away>("away");
    QTest::addColumn<bool>("releaseSeen"); // a release reaches the hidden window at the control afterwards

    // Four controls, two ways for the window to go, and release seen or lost: 16 rows, named e.g.
    // "reboot, minimised, release lost".
    const QList<QPair<Held, QString>> controls{{Held::Reboot, "reboot"},
                                               {Held::Tick, "a row's tick"},
                                               {Held::IPHeader, "the IP column's header"},
                                               {Held::SelectedRow, "one of two selected rows"}};
    const QList<QPair<Away, QString>> aways{{Away::Minimised, "minimised"}, {Away::OtherDesktop, "on another desktop"}};
    for (const auto &control : controls) {
        for (const auto &away : aways) {
            for (const bool seen : {false, true}) {
                const QString name = QStringLiteral("%1, %2, release %3")
                                         .arg(control.second, away.second, seen ? "seen while hidden" : "lost");
                QTest::newRow(qPrintable(name)) << control.first << away.first << seen;
            }
        }
    }
}

// The window goes while a control is held down: nothing that the control does on a click happens, neither then nor
// when a release reaches the hidden window; the next click on the window given back acts once.
void TestMainWindow::pressGivenUpWithTheWindow()
{
    QFETCH(Held, held);
    QFETCH(Away, away);
    QFETCH(bool, releaseSeen);

    QWindow *handle = window->windowHandle();
    // Each row starts from a window shown and exposed with no button held.
    QVERIFY(giveWindowBack()); // also after a failed row
    // Registered so that the spy on sortIndicatorChanged can store its Qt::SortOrder argument.
    qRegisterMetaType<Qt::SortOrder>();
    const QByteArray id("C2");
    auto *reboot = window->findChild<QPushButton *>("rebootPushButton");
    QHeaderView *header = table->horizontalHeader();
    const auto *proxy = qobject_cast<QSortFilterProxyModel *>(table->model());
    QWidget *target = nullptr;
    QPoint at;
    switch (held) {
    case Held::Reboot:
        // Only for Reboot is C2 checked, and the case waits until Reboot is enabled and the window
        // idle.
        checkOnly({id});
        QTRY_VERIFY(reboot->isEnabled() && !window->isBusy());
        target = reboot;
        at = reboot->rect().center();
        break;
    case Held::Tick:
        target = table->viewport();
        at = checkBoxCentre(id);
        break;
    case Held::IPHeader:
        target = header->viewport();
        // The middle of the IP column's section, in the header viewport's coordinates, wherever
        // the column sits.
        at = QPoint(header->sectionViewportPosition(DeviceTableModel::IPAddressColumn) +
                        header->sectionSize(DeviceTableModel::IPAddressColumn) / 2,
                    header->height() / 2);
        break;
    case Held::SelectedRow:
        target = table->viewport();
        at = cellCentre("C1");
        break;
    }
    // Any selection from earlier rows is dropped; for SelectedRow, C1 is selected, then C2 is
    // added as a whole row, so the press lands on one of two selected rows.
    table->clearSelection();
    if (held == Held::SelectedRow) {
        selectRow("C1");
        table->selectionModel()->select(proxy->mapFromSource(model->index(rowOf(id), 0)),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(selectedIds(), (QStringList{"C1", "C2"}));
    }
    const QString untouched = QStringLiteral("untouched");
    // A marker status, so that a reboot written to C2's row would show.
    model->setStatusText(rowOf(id), untouched);
    // Counters and sort state are taken before the press, to prove later that nothing happened
    // while the window was away.
    const int rebootsBefore = reboots(id);
    const int backsBefore = camsim.events().count({"state", "back", QString::fromLatin1(id)});
    const Qt::SortOrder shownOrder = header->sortIndicatorOrder();
    const int sortedColumn = proxy->sortColumn();
    const Qt::SortOrder sortedOrder = proxy->sortOrder();
    QSignalSpy sorts(header, &QHeaderView::sortIndicatorChanged);

    // The press comes through the window system, as a real one would.
    windowInput(target, at, QEvent::MouseButtonPress, Qt::LeftButton);
    if (held == Held::Reboot)
        QVERIFY(reboot->isDown());
    // Taken after the press, since the press alone may change the selection; only what follows it
    // counts.
    const QStringList selected = selectedIds(); // as the press left it
    if (away == Away::Minimised)
        window->showMinimized();
    else
        setMapped(handle, false); // another desktop shown
    // Waits until the application holds no button, so the press has been given up with the window.
    QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
    // In these rows the release still reaches the hidden window at the same control.
    if (releaseSeen)
        windowInput(target, at, QEvent::MouseButtonRelease, Qt::NoButton);
    QTest::qWait(300); // nothing acts, also not late

    QCOMPARE(reboots(id), rebootsBefore);
    QCOMPARE(selectedIds(), selected);
    QCOMPARE(model->item(rowOf(id), DeviceTableModel::StatusColumn)->text(), untouched);
    // Only the Reboot row had C2 checked; in the others the tick stays unchecked, also the one
    // that was pressed.
    QCOMPARE(model->item(rowOf(id), DeviceTableModel::IPAddressColumn)->checkState(),
             held == Held::Reboot ? Qt::Checked : Qt::Unchecked);
    QCOMPARE(sorts.count(), 0);
    QCOMPARE(header->sortIndicatorOrder(), shownOrder);
    QCOMPARE(proxy->sortColumn(), sortedColumn);
    QCOMPARE(proxy->sortOrder(), sortedOrder);

    // Given back, the window takes the next click as before: the control acts once.
    QVERIFY(giveWindowBack());
    windowInput(target, at, QEvent::MouseButtonPress, Qt::LeftButton);
    windowInput(target, at, QEvent::MouseButtonRelease, Qt::NoButton);
    switch (held) {
    case Held::Reboot:
        QTRY_COMPARE(model->item(rowOf(id), DeviceTableModel::StatusColumn)->text(),
                     QStringLiteral("Restart succeeded. Please wait a moment and refresh"));
        // The reboot is also seen by camsim: C2 goes away and comes back a new time.
        QVERIFY(camsim.events().waitFor({"state", "back", QString::fromLatin1(id)}, 30000, nullptr, backsBefore + 1));
        QCOMPARE(reboots(id), rebootsBefore + 1);
        break;
    case Held::Tick:
        QCOMPARE(model->item(rowOf(id), DeviceTableModel::IPAddressColumn)->checkState(), Qt::Checked);
        break;
    case Held::IPHeader:
        QCOMPARE(sorts.count(), 1);
        QCOMPARE(proxy->sortColumn(), int(DeviceTableModel::IPAddressColumn));
        QCOMPARE(proxy->sortOrder(), header->sortIndicatorOrder());
        // The sort changed: either the IP column was not the sorted one before, or its order
        // flipped.
        QVERIFY(sortedColumn != DeviceTableModel::IPAddressColumn || proxy->sortOrder() != sortedOrder);
        break;
    case Held::SelectedRow:
        // A click on one of the selected rows selects it alone.
        QCOMPARE(selectedIds(), QStringList{"C1"});
        break;
    }
    // Only the Reboot row sent a reboot, and exactly one.
    QCOMPARE(reboots(id), rebootsBefore + (held == Held::Reboot ? 1 : 0));
}

// QtTest runs the private slots in the order declared, calling init before each case and each data
// row, so all cases share the window of initTestCase in that order.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
