/*
 * Checks the device table's sorting, its progress-bar delegate and its striped rows. ProxyModel is
 * sorted over plain QStandardItemModel data, and columnTexts reads each row's display text in view
 * order. Delegate output is painted into white images of one fixed cell size. Each is compared
 * pixel for pixel with either a plain QStyledItemDelegate or a progress bar drawn directly by the
 * style, so both sides must get the same option, rect and palette. The two view tests build a
 * shown QTableView through TableViewSetup::apply and need a window system.
 */
#include "DeviceTableModel.h"
#include "ProgressBarItemDelegate.h"
#include "ProxyModel.h"
#include "TableViewSetup.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionProgressBar>
#include <QTableView>
#include <QTest>

namespace {

// Every option rect and image uses this size, so delegate and reference renderings can be compared
// pixel for pixel.
const QSize Cell(160, 28);

// The state is only Enabled, never Selected, and the palette is the application's, so the tested
// delegate and the plain QStyledItemDelegate get identical input.
QStyleOptionViewItem cellOption()
{
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), Cell);
    option.state = QStyle::State_Enabled;
    option.palette = QApplication::palette();
    return option;
}

// An opaque white starting image, which barsDiffer also uses as the untouched-cell reference.
QImage blank()
{
    QImage image(Cell, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// The delegate under test and the plain delegate both go through this helper, so any pixel
// difference comes from the delegate alone.
QImage paintCell(const QStyledItemDelegate &delegate, const QModelIndex &index)
{
    QImage image = blank();
    QPainter painter(&image);
    delegate.paint(&painter, cellOption(), index);
    return image;
}

// This is the rendering a bar cell must reproduce exactly. It draws a 0 to 100 bar inset 3 pixels
// on each side, 154×22 inside the 160×28 cell, with centred text such as "40%", using the
// application style.
QImage paintBar(int progress)
{
    QImage image = blank();
    QPainter painter(&image);
    QStyleOptionProgressBar bar;
    bar.rect = QRect(QPoint(0, 0), Cell).adjusted(3, 3, -3, -3);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = progress;
    bar.text = QStringLiteral("%1%").arg(progress);
    bar.textAlignment = Qt::AlignCenter;
    bar.textVisible = true;
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, &painter);
    return image;
}

// Rows are read in the model's own order, so on a proxy the list shows the sorted order.
QStringList columnTexts(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row, column).data().toString());
    return texts;
}

} // namespace

class TestDeviceTableView : public QObject
{
    Q_OBJECT

private slots:
    void sortByAddress_data();
    void sortByAddress();
    void otherColumnsSortAsText();
    void headerClickSorts();
    void delegate_data();
    void delegate();
    void barsDiffer();
    void rowsAlternateColours();
};

void TestDeviceTableView::sortByAddress_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("ascending");

    QTest::newRow("numeric, not text order") << QStringList{"192.168.1.10", "10.0.0.2", "192.168.1.2"}
                                             << QStringList{"10.0.0.2", "192.168.1.2", "192.168.1.10"};
    QTest::newRow("9 before 10") << QStringList{"192.168.1.10", "192.168.1.9"}
                                 << QStringList{"192.168.1.9", "192.168.1.10"};
    QTest::newRow("non-addresses first") << QStringList{"192.168.1.2", "", "camera", "1.0.0.1"}
                                         << QStringList{"", "camera", "1.0.0.1", "192.168.1.2"};
    QTest::newRow("high addresses compare unsigned")
        << QStringList{"223.1.1.1", "127.0.0.1", "200.0.0.1"} << QStringList{"127.0.0.1", "200.0.0.1", "223.1.1.1"};
}

void TestDeviceTableView::sortByAddress()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, ascending);

    QStandardItemModel model;
    for (const QString &text : texts)
        model.appendRow(new QStandardItem(text));
    ProxyModel proxy;
    proxy.setSourceModel(&model);
    // Column 0 is the one compared as addresses; otherColumnsSortAsText covers the rest.
    proxy.sort(0, Qt::AscendingOrder);
    // The sort is stable, so texts that are no address (all 0) keep their order.
    QCOMPARE(columnTexts(proxy, 0), ascending);
}

void TestDeviceTableView::otherColumnsSortAsText()
{
    QStandardItemModel model;
    for (const char *version : {"1.10", "1.9", "1.2"})
        model.appendRow({new QStandardItem("x"), new QStandardItem(version)});
    ProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(1, Qt::AscendingOrder);
    // Column 1 compares as plain text, so "1.10" comes before "1.2" and "1.9" whatever the numbers
    // say.
    QCOMPARE(columnTexts(proxy, 1), (QStringList{"1.10", "1.2", "1.9"}));
}

void TestDeviceTableView::headerClickSorts()
{
    DeviceTableModel model;
    for (const char *address : {"192.168.1.10", "10.0.0.2", "192.168.1.2"}) {
        QList<QStandardItem *> row;
        for (int column = 0; column < DeviceTableModel::ColumnCount; ++column)
            row.append(new QStandardItem(column == 0 ? QString(address) : QString()));
        model.appendRow(row);
    }
    QTableView table;
    // The returned proxy is what the view shows, so the sorted order is read from it and not from
    // the model.
    ProxyModel *proxy = TableViewSetup::apply(&table, &model, &table);
    table.resize(900, 300);
    table.show();
    // Header section positions only mean something once the window is shown and laid out, so the
    // clicks wait for exposure.
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QVERIFY(table.verticalHeader()->isHidden());
    QVERIFY(table.alternatingRowColors());
    QVERIFY(qobject_cast<ProgressBarItemDelegate *>(table.itemDelegateForColumn(DeviceTableModel::VersionColumn)));
    QVERIFY(!table.itemDelegateForColumn(DeviceTableModel::StatusColumn));

    QHeaderView *header = table.horizontalHeader();
    // The click lands five pixels inside the first section's left edge, at half the header's
    // height.
    const QPoint first(header->sectionViewportPosition(0) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, first);
    const QStringList once = columnTexts(*proxy, 0);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, first);
    const QStringList twice = columnTexts(*proxy, 0);
    // The two clicks give both orders, whichever the header starts with.
    const QStringList up{"10.0.0.2", "192.168.1.2", "192.168.1.10"};
    const QStringList down{"192.168.1.10", "192.168.1.2", "10.0.0.2"};
    QVERIFY2((once == up && twice == down) || (once == down && twice == up), qPrintable(once.join(' ')));
}

void TestDeviceTableView::delegate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bar"); // the progress drawn, -1 for plain text

    QTest::newRow("PG:40 is a bar at 40") << "PG:40" << 40;
    QTest::newRow("PG:100 is a full bar") << "PG:100" << 100;
    QTest::newRow("PG:0 is an empty bar") << "PG:0" << 0;
    // Matching is case-sensitive, and the text after "PG" need not be a number. "PGxx" is expected
    // as a bar at 0, while "PG:" with nothing after it stays text.
    QTest::newRow("PGxx is a bar at 0") << "PGxx" << 0;
    QTest::newRow("PG: alone is text") << "PG:" << -1;
    QTest::newRow("lower-case pg is text") << "pg:40" << -1;
    QTest::newRow("version is text") << "1.2.3_20230101" << -1;
    QTest::newRow("empty is text") << "" << -1;
}

void TestDeviceTableView::delegate()
{
    QFETCH(QString, text);
    QFETCH(int, bar);

    QStandardItemModel model;
    model.appendRow(new QStandardItem(text));
    const QModelIndex index = model.index(0, 0);
    ProgressBarItemDelegate delegate;
    const QImage painted = paintCell(delegate, index);
    // A text row must look exactly like the default delegate's cell, and a bar row exactly like
    // paintBar at the same progress.
    if (bar < 0)
        QCOMPARE(painted, paintCell(QStyledItemDelegate(), index));
    else
        QCOMPARE(painted, paintBar(bar));
}

void TestDeviceTableView::barsDiffer()
{
    // The comparison above would be empty if bars of different progress looked alike.
    QVERIFY(paintBar(40) != paintBar(100));
    // A bar must also differ from an untouched white cell, so a delegate that painted nothing
    // could not match a bar.
    QVERIFY(paintBar(40) != blank());
}

void TestDeviceTableView::rowsAlternateColours()
{
    QStandardItemModel model;
    // Four rows of empty cells across all columns, so only the row background shows at each cell's
    // centre.
    for (int row = 0; row < 4; ++row) {
        QList<QStandardItem *> items;
        for (int column = 0; column < DeviceTableModel::ColumnCount; ++column)
            items.append(new QStandardItem());
        model.appendRow(items);
    }
    QTableView table;
    // Indexes are later taken from table.model(), the model the view shows after apply, not from
    // the source model.
    TableViewSetup::apply(&table, &model, &table);
    table.resize(900, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // Grabbing the viewport renders the current view into a pixmap, whatever is on screen.
    const QImage image = table.viewport()->grab().toImage();
    for (int row = 0; row < 4; ++row) {
        const QPoint centre = table.visualRect(table.model()->index(row, 2)).center();
        // Rows 0 and 2 must be white and rows 1 and 3 exactly (217, 225, 242). QColor built from a
        // QRgb ignores alpha, so only the colour channels are compared.
        const QColor expected = row % 2 ? QColor(217, 225, 242) : QColor(Qt::white);
        QCOMPARE(QColor(image.pixel(centre)), expected);
    }
}

// QTEST_MAIN creates the QApplication that the widgets, the style and the shown tables need.
QTEST_MAIN(TestDeviceTableView)
#include "tst_devicetableview.moc"
