// The column widths of the device table on a table of its own, offscreen: texts show whole except in the capped
// column, which keeps the width of its cap text; long headers break at spaces; cells only widen until fit(); the
// widths survive the model being cleared and refilled; the sort arrow's column gives its room back when the arrow
// leaves.
#include "ColumnFitter.h"
#include "table_fit.h"

#include <QStandardItemModel>
#include <QTest>

#include <memory>

namespace {

// Column index of "Status", the third header; the fitter is built with it as its capped column.
const int kCapped = 2;
const QStringList kHeaders = {QStringLiteral("Address"), QStringLiteral("Firmware version number"),
                              QStringLiteral("Status")};
// Used both as the fitter's cap and as a status cell, so a cell holding exactly this text must
// still show whole.
const QString kCapText = QStringLiteral("Unknown Accessibility");

} // namespace

class TestColumnFitter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void textsShowWhole_data();
    void textsShowWhole();
    void cappedColumnElidesLongerTexts();
    void headerBreaksAtSpaces();
    void cellsOnlyWidenUntilFit();
    void widthsSurviveRefill();
    void sortArrowGivesRoomBack();

private:
    void addRow(const QString &address, const QString &firmware, const QString &status);
    // The texts of the table's header and cells that are cut.
    QStringList cutTexts() const;

    std::unique_ptr<QTableView> m_table;
    // Parented to the table, so resetting m_table in cleanup() also deletes the model.
    QStandardItemModel *m_model = nullptr;
    ColumnFitter *m_fitter = nullptr;
};

void TestColumnFitter::init()
{
    // QTest runs init() before every test function, so each test starts from a fresh table that
    // has headers but no rows.
    m_table.reset(new QTableView);
    m_model = new QStandardItemModel(m_table.get());
    m_model->setHorizontalHeaderLabels(kHeaders);
    m_table->setModel(m_model);
    m_fitter = new ColumnFitter(m_table.get(), kCapped, m_table.get());
    m_fitter->setCapText(kCapText);
    // fit() runs before any row exists, so the widths the tests read first come from the headers
    // and the cap text.
    m_fitter->fit();
    m_table->resize(1000, 400);
    m_table->show();
    // Until the window is exposed, header and cell geometry may not be laid out, and
    // headerFits/cellFits would measure nothing real.
    QVERIFY(QTest::qWaitForWindowExposed(m_table.get()));
}

void TestColumnFitter::cleanup()
{
    m_table.reset();
}

void TestColumnFitter::addRow(const QString &address, const QString &firmware, const QString &status)
{
    m_model->appendRow({new QStandardItem(address), new QStandardItem(firmware), new QStandardItem(status)});
}

// Walks column by column, checking the header and then each row, so a failure lists the cut texts
// in column order; an empty list means every text fits.
QStringList TestColumnFitter::cutTexts() const
{
    QStringList cut;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (!headerFits(m_table->horizontalHeader(), column))
            cut << m_model->headerData(column, Qt::Horizontal).toString();
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (!cellFits(m_table.get(), m_model->index(row, column)))
                cut << m_model->index(row, column).data().toString();
        }
    }
    return cut;
}

void TestColumnFitter::textsShowWhole_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");

    QTest::newRow("short cells") << QStringList{"1", "1.0", "OK"} << QStringList{"2", "2.0", "OK"};
    QTest::newRow("growing cells") << QStringList{"10.0.0.1", "1.0", "OK"}
                                   << QStringList{"192.168.100.200", "V5.2.1_20240101_build_ABCDEFG", "OK"};
    QTest::newRow("Chinese") << QStringList{"192.168.1.2", "固件版本号很长的文本", "在线"}
                             << QStringList{"192.168.1.3", "版本", "升级失败"};
    QTest::newRow("status as wide as the cap text")
        << QStringList{"1", "1.0", kCapText} << QStringList{"2", "2.0", "OK"};
}

void TestColumnFitter::textsShowWhole()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);

    addRow(first.at(0), first.at(1), first.at(2));
    // QTRY_COMPARE polls until its timeout, because layout after appendRow may settle only once
    // events are processed.
    QTRY_COMPARE(cutTexts(), QStringList());
    addRow(second.at(0), second.at(1), second.at(2));
    QTRY_COMPARE(cutTexts(), QStringList());
}

void TestColumnFitter::cappedColumnElidesLongerTexts()
{
    addRow("1", "1.0", kCapText);
    // Read while the capped column holds only the cap text, so this is the width the cap alone
    // gives.
    const int width = m_table->columnWidth(kCapped);
    QVERIFY(cellFits(m_table.get(), m_model->index(0, kCapped)));

    const QString longStatus = QStringLiteral("192.0.2.10 hardware mismatch, unable to upgrade!");
    addRow("2", "1.0", longStatus);
    // Row 0 gets the long text too, so every capped cell exceeds the cap; fit() must still keep
    // the width it had.
    m_model->setData(m_model->index(0, kCapped), longStatus);
    m_fitter->fit();
    QCOMPARE(m_table->columnWidth(kCapped), width);
    QVERIFY(!cellFits(m_table.get(), m_model->index(1, kCapped)));
    // The other columns still show whole.
    m_model->setData(m_model->index(0, kCapped), kCapText);
    // Restoring row 0 and dropping row 1 leaves only texts that fit, so cutTexts() then checks the
    // remaining columns and the capped header.
    m_model->removeRow(1);
    QTRY_COMPARE(cutTexts(), QStringList());
}

void TestColumnFitter::headerBreaksAtSpaces()
{
    addRow("1", "1.0", "OK");
    QFont bold = m_table->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Narrower than the header on one line, yet the header shows whole on more lines.
    QVERIFY2(m_table->columnWidth(1) < metrics.horizontalAdvance(kHeaders.at(1)),
             qPrintable(QString::number(m_table->columnWidth(1))));
    QTRY_VERIFY(headerFits(m_table->horizontalHeader(), 1));
    // A height of two line spacings or more shows the header wrapped onto at least a second line.
    QVERIFY(m_table->horizontalHeader()->height() >= 2 * metrics.lineSpacing());

    // One-word headers keep the header on one line.
    m_model->setHorizontalHeaderLabels({"Address", "Firmware", "Status"});
    QTRY_VERIFY(m_table->horizontalHeader()->height() < 2 * metrics.lineSpacing());
    QTRY_COMPARE(cutTexts(), QStringList());
}

void TestColumnFitter::cellsOnlyWidenUntilFit()
{
    addRow("1", "1.0", "OK");
    const int narrow = m_table->columnWidth(1);
    // No fit() follows, so the column must widen right away for the longer text.
    m_model->setData(m_model->index(0, 1), "V5.2.1_20240101_build_ABCDEFG_long");
    const int wide = m_table->columnWidth(1);
    QVERIFY2(wide > narrow, qPrintable(QStringLiteral("%1 > %2").arg(wide).arg(narrow)));

    m_model->setData(m_model->index(0, 1), "1.0");
    // Shortening the text alone must not narrow the column.
    QCOMPARE(m_table->columnWidth(1), wide);
    m_fitter->fit();
    // After fit() the width must return exactly to the one measured for "1.0".
    QCOMPARE(m_table->columnWidth(1), narrow);
    QTRY_COMPARE(cutTexts(), QStringList());
}

void TestColumnFitter::widthsSurviveRefill()
{
    addRow("192.168.100.200", "V5.2.1_20240101_build_ABCDEFG", "OK");
    const QList<int> before = widths(m_table.get());

    // As a refresh does: the model cleared, its header set again, shorter texts arriving.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(kHeaders);
    addRow("1", "1.0", "OK");
    // An exact comparison: neither clear() nor the shorter row may narrow any column.
    QCOMPARE(widths(m_table.get()), before);
}

void TestColumnFitter::sortArrowGivesRoomBack()
{
    addRow("1", "1.0", "OK");
    QHeaderView *header = m_table->horizontalHeader();
    const int plain = m_table->columnWidth(0);

    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::AscendingOrder);
    // Column 0 must widen as soon as the indicator appears there, without calling fit().
    QVERIFY2(m_table->columnWidth(0) > plain,
             qPrintable(QStringLiteral("%1 > %2").arg(m_table->columnWidth(0)).arg(plain)));
    QTRY_COMPARE(cutTexts(), QStringList());

    header->setSortIndicator(1, Qt::DescendingOrder);
    // Moving the indicator to column 1 must give column 0 back exactly its width without the
    // arrow.
    QCOMPARE(m_table->columnWidth(0), plain);
    QTRY_COMPARE(cutTexts(), QStringList());
}

// QTEST_MAIN creates the QApplication that the widget tests need.
QTEST_MAIN(TestColumnFitter)
#include "tst_columnfitter.moc"
