// The batch program's window as a technician first meets it, on a 1366 x 768 screen (a virtual X display of the
// test's own, tests/xvfb.sh) with six cameras of camsim inside the namespace pair of tests/netns/run.sh (the window
// searches as soon as it runs): it opens within the screen, also from a stored geometry that does not fit, and at
// its default width, in English and in Chinese, the device table shows all its columns without scrolling, each with
// its header and its texts whole, before, while and after a refresh, except a long status, which is elided with the
// whole text as its tooltip; the controls of the panels beside and below it show their texts whole. Pictures of the
// window are saved to look at (bastlane_layout_*.png in the working folder).
#include "AppSettings.h"
#include "DeviceTableModel.h"
#include "MainWindow.h"
#include "camsim_process.h"
#include "settings_home.h"
#include "table_fit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

const QString kLongStatus = QStringLiteral("192.0.2.10 hardware mismatch, unable to upgrade!");

// What does not fit its column, as "column: text"; the status column's texts are left out when statusMayElide.
QStringList cutTexts(const QTableView *table, bool statusMayElide = false)
{
    QStringList cut;
    const QAbstractItemModel *model = table->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (!headerFits(table->horizontalHeader(), column))
            cut << QStringLiteral("%1: header %2")
                       .arg(column)
                       .arg(model->headerData(column, Qt::Horizontal).toString());
        if (statusMayElide && column == DeviceTableModel::StatusColumn)
            continue;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            if (!cellFits(table, index))
                cut << QStringLiteral("%1: %2").arg(column).arg(index.data().toString());
        }
    }
    return cut;
}

// The columns need no horizontal scrolling: together they are no wider than the table's viewport.
QString scrolling(const QTableView *table)
{
    const int columns = table->horizontalHeader()->length();
    if (columns <= table->viewport()->width() && !table->horizontalScrollBar()->isVisible())
        return QString();
    return QStringLiteral("the columns need %1 pixels, the table shows %2")
        .arg(columns)
        .arg(table->viewport()->width());
}

// The controls of the window outside the table that are smaller than their texts need.
QStringList cutControls(const QMainWindow *window)
{
    QStringList cut;
    for (const QWidget *control : window->centralWidget()->findChildren<QWidget *>()) {
        if (!control->isVisible() ||
            !(qobject_cast<const QAbstractButton *>(control) || qobject_cast<const QComboBox *>(control) ||
              qobject_cast<const QLabel *>(control)))
            continue;
        const QSize hint = control->sizeHint();
        if (control->width() < hint.width() || control->height() < hint.height())
            cut << QStringLiteral("%1 %2x%3 < %4x%5")
                       .arg(control->objectName())
                       .arg(control->width())
                       .arg(control->height())
                       .arg(hint.width())
                       .arg(hint.height());
    }
    return cut;
}

// Everything that a technician would find cut or out of sight at the window's present size.
QStringList layoutFaults(QMainWindow *window, QTableView *table, bool statusMayElide = false)
{
    QStringList faults = cutTexts(table, statusMayElide) + cutControls(window);
    const QString scroll = scrolling(table);
    if (!scroll.isEmpty())
        faults << scroll;
    return faults;
}

bool withinScreen(QMainWindow *window)
{
    const QRect available = window->screen()->availableGeometry();
    const QRect bar(window->statusBar()->mapToGlobal(QPoint(0, 0)), window->statusBar()->size());
    return available.contains(window->frameGeometry()) && available.contains(bar);
}

} // namespace

class TestMainWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowOpensWithinTheScreen();
    void columnsFitTheirTexts();
    void longStatusIsElided();
    void refreshKeepsTheWidths();
    void sortArrowGetsRoom();
    void fillsTheScreen();
    void columnsFitInChinese();
    void storedGeometryIsFitted();

private:
    void openWindow();
    bool settle(MainWindow *window) const;
    void savePicture(MainWindow *window, const QString &name) const;

    QTemporaryDir m_home;
    CamsimProcess m_camsim;
    std::unique_ptr<MainWindow> m_window;
    QTableView *m_table = nullptr;
};

void TestMainWindowLayout::initTestCase()
{
    if (!CamsimProcess::inHarness())
        QSKIP("builds the main window, which searches the network: runs only inside tests/netns/run.sh");
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs the 1366 x 768 virtual display of tests/xvfb.sh");
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    QVERIFY2(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/translations/Bastlane_zh_CN.qm"),
             "the build links the translations folder beside this test");
    AppSettings::instance()->setSearchTimeout(3); // six answers, also from a camera simulator on a loaded machine

    // Five cameras on the client's segment, one beyond it, as in the demo, with texts as long as a site has them.
    QJsonArray identities;
    const QStringList names{"Front Door", QString::fromUtf8("前门摄像机"), "Warehouse", "Car Park", "Loading Bay 2"};
    for (int k = 0; k < 5; ++k)
        identities.append(QJsonObject{{"id", QStringLiteral("KV2301A000%1").arg(k + 1)},
                                      {"address", QStringLiteral("192.0.2.%1").arg(10 + k)},
                                      {"name", names.at(k)},
                                      {"uuid", k == 3 ? QString() : QStringLiteral("KVCLOUD000%1").arg(k + 1)},
                                      {"uid", QStringLiteral("SN23010000%1").arg(k + 1)},
                                      {"hardwareVersion", k == 2 ? "HW-K2-V1.20" : "HW-K2"},
                                      {"firmwareVersion", k == 2 ? "2.3.12_B1130" : "2.3.1_B0412"}});
    identities.append(QJsonObject{{"id", "KV2301A0006"},
                                  {"address", "198.51.100.7"},
                                  {"name", "Office"},
                                  {"uuid", "KVCLOUD0006"},
                                  {"hardwareVersion", "HW-K2"},
                                  {"firmwareVersion", "2.3.1_B0412"}});
    QString error;
    QVERIFY2(m_camsim.startInCameraNamespace(QJsonObject{{"identities", identities}}, &error), qPrintable(error));

    openWindow();
}

void TestMainWindowLayout::cleanupTestCase()
{
    m_window.reset();
    m_camsim.stop();
    qDeleteAll(qApp->findChildren<QTranslator *>());
}

void TestMainWindowLayout::openWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_table = m_window->findChild<QTableView *>(QStringLiteral("tableView"));
    QVERIFY(m_table);
    QTRY_VERIFY_WITH_TIMEOUT(settle(m_window.get()), 60000);
}

bool TestMainWindowLayout::settle(MainWindow *window) const
{
    // Six rows, and the accessibility test that follows the search has ended. A search lists the answers that came
    // within its time; on a loaded machine one can come later, and then the window searches again, as a technician
    // would.
    const DeviceTableModel *model = window->deviceModel();
    if (window->isBusy())
        return false;
    if (model->rowCount() != 6) {
        window->findChild<QPushButton *>(QStringLiteral("searchPushButton"))->click();
        return false;
    }
    for (int row = 0; row < 6; ++row) {
        if (model->item(row, DeviceTableModel::StatusColumn)->text() == DeviceTableModel::tr("Unknown Accessibility"))
            return false;
    }
    return true;
}

void TestMainWindowLayout::savePicture(MainWindow *window, const QString &name) const
{
    const QString picture = QStringLiteral("bastlane_layout_%1.png").arg(name);
    QVERIFY(window->grab().save(picture));
    qInfo("window saved to %s", qPrintable(QFileInfo(picture).absoluteFilePath()));
}

void TestMainWindowLayout::windowOpensWithinTheScreen()
{
    QCOMPARE(m_window->screen()->size(), QSize(1366, 768));
    // The default width; the height gives way to the screen.
    QCOMPARE(m_window->width(), 1280);
    QVERIFY(withinScreen(m_window.get()));
    QVERIFY(m_window->statusBar()->isVisible());
}

void TestMainWindowLayout::columnsFitTheirTexts()
{
    savePicture(m_window.get(), QStringLiteral("default_size"));
    const QStringList faults = layoutFaults(m_window.get(), m_table);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestMainWindowLayout::sortArrowGetsRoom()
{
    // The arrow moves to the header clicked last, which then needs room for it beside its text; clicked one after
    // the other, the headers still leave the columns room without scrolling.
    QHeaderView *header = m_table->horizontalHeader();
    for (int column = DeviceTableModel::DeviceIdColumn; column >= DeviceTableModel::IPAddressColumn; --column) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
        QCOMPARE(header->sortIndicatorSection(), column);
        const QStringList faults = layoutFaults(m_window.get(), m_table);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
}

void TestMainWindowLayout::longStatusIsElided()
{
    DeviceTableModel *model = m_window->deviceModel();
    const QList<int> before = widths(m_table);
    const int row = model->rowOfDevice("KV2301A0001");
    model->setStatusText(row, kLongStatus);

    // The others stay where they were; the text is elided, and whole in the tooltip.
    QCOMPARE(widths(m_table), before);
    const QStringList faults = layoutFaults(m_window.get(), m_table, true);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    const auto *proxy = qobject_cast<QSortFilterProxyModel *>(m_table->model());
    const QModelIndex cell = proxy->mapFromSource(model->index(row, DeviceTableModel::StatusColumn));
    QVERIFY(!cellFits(m_table, cell));
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), kLongStatus);
    savePicture(m_window.get(), QStringLiteral("long_status"));
}

void TestMainWindowLayout::refreshKeepsTheWidths()
{
    const QList<int> before = widths(m_table);
    QStringList cutWhileRefreshing;
    bool narrowerWhileRefreshing = false;
    int rowsSeen = 0;
    const QMetaObject::Connection hook = connect(m_table->model(), &QAbstractItemModel::rowsInserted, this, [&] {
        ++rowsSeen;
        cutWhileRefreshing << cutTexts(m_table);
        const QList<int> now = widths(m_table);
        for (int column = 0; column < now.size(); ++column)
            narrowerWhileRefreshing = narrowerWhileRefreshing || now.at(column) < before.value(column);
    });
    m_window->findChild<QPushButton *>(QStringLiteral("searchPushButton"))->click();
    disconnect(hook);
    QVERIFY(rowsSeen > 0);
    QVERIFY2(cutWhileRefreshing.isEmpty(), qPrintable(cutWhileRefreshing.join(QStringLiteral("; "))));
    QVERIFY(!narrowerWhileRefreshing);

    QTRY_VERIFY_WITH_TIMEOUT(settle(m_window.get()), 60000);
    const QStringList faults = layoutFaults(m_window.get(), m_table);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QCOMPARE(widths(m_table), before);
    savePicture(m_window.get(), QStringLiteral("after_refresh"));
}

void TestMainWindowLayout::fillsTheScreen()
{
    // Enlarged to the whole screen, the table takes the room; nothing is cut.
    const QRect available = m_window->screen()->availableGeometry();
    m_window->setGeometry(available);
    QTRY_COMPARE(m_window->frameGeometry().size(), available.size());
    QTRY_VERIFY2(layoutFaults(m_window.get(), m_table).isEmpty(),
                 qPrintable(layoutFaults(m_window.get(), m_table).join(QStringLiteral("; "))));
    savePicture(m_window.get(), QStringLiteral("whole_screen"));
}

void TestMainWindowLayout::columnsFitInChinese()
{
    // The program's first language, installed as at its start.
    m_window.reset();
    AppSettings::instance()->setLanguage(QLocale(QLocale::Chinese, QLocale::AnyCountry));
    qDeleteAll(qApp->findChildren<QTranslator *>());
    AppSettings::instance()->installTranslators();
    openWindow();
    QCOMPARE(m_window->width(), 1280);
    QCOMPARE(m_window->deviceModel()->horizontalHeaderItem(DeviceTableModel::DeviceIdColumn)->text(),
             QString::fromUtf8("设备 ID"));
    savePicture(m_window.get(), QStringLiteral("default_size_zh_CN"));
    QStringList faults = layoutFaults(m_window.get(), m_table);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

    m_window->findChild<QPushButton *>(QStringLiteral("searchPushButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(settle(m_window.get()), 60000);
    faults = layoutFaults(m_window.get(), m_table);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestMainWindowLayout::storedGeometryIsFitted()
{
    // Stored by a run on a larger screen: larger than this one and partly beyond its right edge.
    {
        QMainWindow stored;
        stored.setObjectName(QStringLiteral("MainWindow"));
        stored.setGeometry(300, 200, 1700, 1000);
        AppSettings::instance()->saveWindowState(&stored);
    }
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(withinScreen(&window));
    savePicture(&window, QStringLiteral("stored_geometry"));
}

QTEST_MAIN(TestMainWindowLayout)
#include "tst_mainwindow_layout.moc"
