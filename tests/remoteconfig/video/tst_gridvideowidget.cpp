// The motion detection grid offscreen: cell geometry with its gaps, the column-major selection, sizes clamped to
// the camera's cell array, toggling by clicks (not by a click given up with the window), the delayed re-layout after
// a resize, and the grid on the picture's letter-box, not on the bars beside it.
#include "common/LostRelease.h"
#include "video/GridVideoWidget.h"
#include "video/Overlay.h"
#include "window_away.h"

#include <QTest>

using namespace window_away;

namespace {

QBitArray bits(const QString &pattern)
{
    QBitArray result(pattern.size());
    for (int i = 0; i < pattern.size(); ++i)
        result.setBit(i, pattern.at(i) == QLatin1Char('1'));
    return result;
}

QString pattern(const QBitArray &array)
{
    QString text;
    for (int i = 0; i < array.size(); ++i)
        text += array.testBit(i) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

} // namespace

class TestGridVideoWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void geometry_data();
    void geometry();
    void selection_data();
    void selection();
    void sameSizeKeepsTheCells();
    void clicksToggle();
    void givenUpClickTogglesNothing_data();
    void givenUpClickTogglesNothing();
    void resizeMovesTheCells();
    void gridLiesOnThePicture_data();
    void gridLiesOnThePicture();
};

void TestGridVideoWidget::initTestCase()
{
    // As the program does: a press whose window goes is given up.
    korvane::endPressesOfHiddenWindows();
}

void TestGridVideoWidget::geometry_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QRect>("cell");
    QTest::newRow("8 x 6 first") << QSize(640, 360) << 6 << 8 << 0 << 0 << QRect(1, 1, 77, 57);
    QTest::newRow("8 x 6 last") << QSize(640, 360) << 6 << 8 << 5 << 7 << QRect(561, 301, 77, 57);
    QTest::newRow("3 x 3 rounded") << QSize(100, 100) << 3 << 3 << 1 << 1 << QRect(34, 34, 31, 31);
}

void TestGridVideoWidget::geometry()
{
    QFETCH(QSize, widget);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QRect, cell);
    GridVideoWidget grid;
    grid.resize(widget);
    grid.setGrid(rows, columns, QBitArray());
    QVERIFY(grid.cell(row, column));
    // Placed from the event loop, not at once.
    QCOMPARE(grid.cell(row, column)->pos(), QPoint(-1000, -1000));
    QTRY_COMPARE(grid.cell(row, column)->geometry(), cell);
    QCOMPARE(grid.cell(row, column)->borderWidth, 4);
    QCOMPARE(grid.cell(row, column)->color, QColor(255, 0, 0));
}

void TestGridVideoWidget::selection_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("given");
    QTest::addColumn<int>("expectRows");
    QTest::addColumn<int>("expectColumns");
    QTest::addColumn<QString>("shown");
    // Bit 1 is column 0, row 1; bit 2 is column 1, row 0.
    QTest::newRow("2 x 3 column-major") << 2 << 3 << "011001" << 2 << 3 << "011001";
    QTest::newRow("selection of another size") << 2 << 3 << "0110" << 2 << 3 << "111111";
    QTest::newRow("over the cell array") << 30 << 40 << "" << 24 << 32 << QString(24 * 32, QLatin1Char('1'));
    QTest::newRow("negative") << -2 << 5 << "" << 0 << 5 << "";
}

void TestGridVideoWidget::selection()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, given);
    QFETCH(int, expectRows);
    QFETCH(int, expectColumns);
    QFETCH(QString, shown);
    GridVideoWidget grid;
    grid.setGrid(rows, columns, bits(given));
    int gotRows = -1;
    int gotColumns = -1;
    QCOMPARE(pattern(grid.selection(&gotRows, &gotColumns)), shown);
    QCOMPARE(gotRows, expectRows);
    QCOMPARE(gotColumns, expectColumns);
    QCOMPARE(grid.findChildren<Overlay *>().size(), shown.size());
    if (expectRows == 2)
        QVERIFY(grid.cell(1, 0)->isHidden() == (shown.at(1) == QLatin1Char('0')));
}

void TestGridVideoWidget::sameSizeKeepsTheCells()
{
    GridVideoWidget grid;
    grid.setGrid(2, 3, bits("100000"));
    Overlay *first = grid.cell(0, 0);
    grid.setGrid(2, 3, bits("011111"));
    QCOMPARE(grid.cell(0, 0), first);
    QCOMPARE(pattern(grid.selection(nullptr, nullptr)), QStringLiteral("100000"));
    grid.setGrid(3, 2, bits("011111"));
    QCOMPARE(pattern(grid.selection(nullptr, nullptr)), QStringLiteral("011111"));
    QCOMPARE(grid.findChildren<Overlay *>().size(), 6);
}

// Six rows of eight empty cells, shown and placed.
static bool showEmptyGrid(GridVideoWidget *grid)
{
    grid->resize(640, 360);
    grid->setGrid(6, 8, bits(QString(48, QLatin1Char('0'))));
    grid->show();
    return QTest::qWaitForWindowExposed(grid) &&
           QTest::qWaitFor([grid] { return grid->cell(0, 1)->geometry() == QRect(81, 1, 77, 57); });
}

void TestGridVideoWidget::clicksToggle()
{
    GridVideoWidget grid;
    QVERIFY(showEmptyGrid(&grid));
    // Column 1, row 0 is cell 6.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(120, 30));
    QCOMPARE(pattern(grid.selection(nullptr, nullptr)), QString(6, '0') + '1' + QString(41, '0'));
    // A shown cell is a frame: its middle lets the click through to the grid, which hides it again.
    QCOMPARE(grid.childAt(120, 30), nullptr);
    QCOMPARE(grid.childAt(82, 2), grid.cell(0, 1));
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(120, 30));
    QCOMPARE(pattern(grid.selection(nullptr, nullptr)), QString(48, '0'));
    // The gap between columns 0 and 1 (x 78..80) belongs to no cell.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(79, 30));
    QCOMPARE(pattern(grid.selection(nullptr, nullptr)), QString(48, '0'));
}

void TestGridVideoWidget::givenUpClickTogglesNothing_data()
{
    QTest::addColumn<int>("away");
    QTest::addColumn<bool>("releaseSeen"); // the real release reaches the window while it is away
    QTest::newRow("minimised, release lost") << int(Minimised) << false;
    QTest::newRow("minimised, release seen while hidden") << int(Minimised) << true;
    QTest::newRow("hidden, release seen while hidden") << int(Hidden) << true;
    QTest::newRow("unmapped, release seen meanwhile") << int(Unmapped) << true;
}

void TestGridVideoWidget::givenUpClickTogglesNothing()
{
    QFETCH(int, away);
    QFETCH(bool, releaseSeen);
    GridVideoWidget grid;
    QVERIFY(showEmptyGrid(&grid));

    // Pressed on column 1, row 0 (cell 6); the window goes before the button is let go.
    const QPoint onCell(120, 30);
    systemMouse(&grid, QEvent::MouseButtonPress, onCell, Qt::LeftButton);
    goAway(&grid, Away(away));
    QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
    if (releaseSeen)
        systemMouse(&grid, QEvent::MouseButtonRelease, onCell, Qt::NoButton);
    QTest::qWait(50);
    QCOMPARE(pattern(grid.selection(nullptr, nullptr)), QString(48, '0'));

    // Given back, the next click toggles the cell once.
    QVERIFY(comeBack(&grid, Away(away)));
    systemMouse(&grid, QEvent::MouseButtonPress, onCell, Qt::LeftButton);
    systemMouse(&grid, QEvent::MouseButtonRelease, onCell, Qt::NoButton);
    QCOMPARE(pattern(grid.selection(nullptr, nullptr)), QString(6, '0') + '1' + QString(41, '0'));
}

void TestGridVideoWidget::resizeMovesTheCells()
{
    GridVideoWidget grid;
    grid.resize(640, 360);
    grid.setGrid(6, 8, QBitArray());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTRY_COMPARE(grid.cell(5, 7)->geometry(), QRect(561, 301, 77, 57));
    grid.resize(320, 180);
    QTRY_COMPARE(grid.cell(5, 7)->geometry(), QRect(281, 151, 37, 27));
}

void TestGridVideoWidget::gridLiesOnThePicture_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("resized");
    // A 16:9 stream in a view wider than the picture (bars left and right), and in one taller (bars above and
    // below); each then resized to the other shape.
    QTest::newRow("wider view") << QSize(1000, 360) << QSize(640, 600);
    QTest::newRow("taller view") << QSize(640, 600) << QSize(1000, 360);
}

void TestGridVideoWidget::gridLiesOnThePicture()
{
    QFETCH(QSize, view);
    QFETCH(QSize, resized);
    const QSize stream(1920, 1080);
    GridVideoWidget grid;
    grid.resize(view);
    grid.setVideoSize(stream);
    grid.setGrid(18, 22, QBitArray());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    for (const QSize &size : {view, resized}) {
        grid.resize(size);
        const QRect picture = VlcWidgetVideo::letterBox(size, stream).toAlignedRect();
        // The first and the last cell lie inside the picture, at its corners (within the gap between cells and a
        // pixel's rounding).
        QTRY_VERIFY2((grid.cell(0, 0)->geometry().topLeft() - picture.topLeft()).manhattanLength() <= 3,
                     qPrintable(QStringLiteral("%1,%2 in %3,%4")
                                    .arg(grid.cell(0, 0)->x())
                                    .arg(grid.cell(0, 0)->y())
                                    .arg(picture.x())
                                    .arg(picture.y())));
        QTRY_VERIFY((grid.cell(17, 21)->geometry().bottomRight() - picture.bottomRight()).manhattanLength() <= 6);
        QVERIFY(picture.contains(grid.cell(0, 0)->geometry()));
        QVERIFY(picture.contains(grid.cell(17, 21)->geometry()));
    }
}

QTEST_MAIN(TestGridVideoWidget)
#include "tst_gridvideowidget.moc"
