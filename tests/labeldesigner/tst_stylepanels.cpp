/*
 * Tests the brush, pen and transform panels through their child spin boxes and combo boxes, and
 * the swatch pictures kept in the pixmap cache. Across these tests, setting a value from code
 * updates the controls without emitting the panel's change signal. A change made in a control
 * emits one signal per edit, carrying the whole brush, pen, angle or shear pair. The swatch test
 * checks the cache keys the pictures are stored under. The layout test checks each panel for
 * clipped or overlapping controls.
 */
#include "BrushWidget.h"
#include "PenWidget.h"
#include "Swatch.h"
#include "TransformWidget.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

class TestStylePanels : public QObject
{
    Q_OBJECT

private slots:
    void brushEntries();
    void brushStyle_data();
    void brushStyle();
    void brushShownQuietly();
    void penWidth_data();
    void penWidth();
    void penShownQuietly();
    void angle();
    void shear();
    void swatchCache();
    void layout_data();
    void layout();
};

void TestStylePanels::brushEntries()
{
    BrushWidget panel;
    auto *combo = panel.findChild<QComboBox *>();
    QVERIFY(combo);
    // Fourteen styles are listed; Dense7Pattern is left out, so findData returns -1 for it.
    QCOMPARE(combo->count(), 14);
    QCOMPARE(combo->itemText(12), QString("Diagonal \\"));
    QCOMPARE(combo->itemData(8).toInt(), int(Qt::HorPattern));
    QCOMPARE(combo->itemData(13).toInt(), int(Qt::DiagCrossPattern));
    QCOMPARE(combo->findData(int(Qt::Dense7Pattern)), -1);
    // The panel starts at its minimum size hint.
    QCOMPARE(panel.size(), panel.minimumSizeHint());
}

void TestStylePanels::brushStyle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::newRow("Dense #6") << "Dense #6" << int(Qt::Dense6Pattern);
    QTest::newRow("Solid") << "Solid" << int(Qt::SolidPattern);
    QTest::newRow("Diagonal \\") << "Diagonal \\" << int(Qt::FDiagPattern);
}

void TestStylePanels::brushStyle()
{
    QFETCH(QString, text);
    QFETCH(int, style);
    BrushWidget panel;
    // Starting from a red cross pattern, the emitted brush must keep the colour and change only
    // the style.
    panel.setBrush(QBrush(Qt::red, Qt::CrossPattern));
    QSignalSpy spy(&panel, &BrushWidget::brushChanged);
    panel.findChild<QComboBox *>()->setCurrentText(text);
    QCOMPARE(spy.size(), 1);
    const QBrush brush = spy.at(0).at(0).value<QBrush>();
    QCOMPARE(int(brush.style()), style);
    QCOMPARE(brush.color(), QColor(Qt::red));
}

void TestStylePanels::brushShownQuietly()
{
    BrushWidget panel;
    auto *combo = panel.findChild<QComboBox *>();
    QSignalSpy spy(&panel, &BrushWidget::brushChanged);
    panel.setBrush(QBrush(Qt::blue, Qt::VerPattern));
    QCOMPARE(combo->currentText(), QString("Vertical"));
    // Same style, other colour: the held brush takes the new colour even though the combo shows no
    // change.
    panel.setBrush(QBrush(Qt::green, Qt::VerPattern));
    QCOMPARE(panel.brush(), QBrush(Qt::green, Qt::VerPattern));
    panel.setBrush(QBrush(Qt::green, Qt::Dense7Pattern));
    // A style with no entry leaves the combo with no current item, and still nothing is emitted.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(spy.size(), 0);
}

void TestStylePanels::penWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");
    // Width 0 is shown as "1 px (fine)"; 25 is clamped to the spin box maximum of 20.
    QTest::newRow("fine") << 0 << "1 px (fine)";
    QTest::newRow("3") << 3 << "3 px";
    QTest::newRow("largest") << 20 << "20 px";
    QTest::newRow("above the range") << 25 << "20 px";
}

void TestStylePanels::penWidth()
{
    QFETCH(int, width);
    QFETCH(QString, shown);
    PenWidget panel;
    panel.setPen(QPen(Qt::blue, 5, Qt::DotLine));
    auto *spin = panel.findChild<QSpinBox *>();
    QSignalSpy spy(&panel, &PenWidget::penChanged);
    spin->setValue(width);
    QCOMPARE(spin->text(), shown);
    QCOMPARE(spy.size(), 1);
    const QPen pen = spy.at(0).at(0).value<QPen>();
    // The emitted width is clamped the same way, so 25 arrives as 20.
    QCOMPARE(pen.width(), qMin(width, 20));
    QCOMPARE(pen.style(), Qt::DotLine);
    QCOMPARE(pen.color(), QColor(Qt::blue));
}

void TestStylePanels::penShownQuietly()
{
    PenWidget panel;
    auto *spin = panel.findChild<QSpinBox *>();
    auto *combo = panel.findChild<QComboBox *>();
    QCOMPARE(combo->count(), 6);
    QCOMPARE(combo->currentText(), QString("Solid")); // the held default pen
    QSignalSpy spy(&panel, &PenWidget::penChanged);
    // setPen moves both the width and style controls without emitting.
    panel.setPen(QPen(Qt::black, 7, Qt::DashDotDotLine));
    QCOMPARE(spin->value(), 7);
    QCOMPARE(combo->currentText(), QString("Dash-Dot-Dotted"));
    QCOMPARE(spy.size(), 0);
    combo->setCurrentText("Dashed");
    QCOMPARE(spy.size(), 1);
    // Changing the style in the combo emits a pen that keeps the width and colour set earlier.
    QCOMPARE(spy.at(0).at(0).value<QPen>(), QPen(Qt::black, 7, Qt::DashLine));
}

void TestStylePanels::angle()
{
    TransformWidget panel;
    auto *spin = panel.findChild<QDoubleSpinBox *>();
    QSignalSpy spy(&panel, &TransformWidget::angleChanged);
    panel.setAngle(45.0);
    QCOMPARE(spin->value(), 45.0);
    QCOMPARE(spy.size(), 0);
    spin->clear();
    QTest::keyClicks(spin, "90");
    QCOMPARE(spy.size(), 2); // "9", then "90"
    QCOMPARE(spy.last().at(0).toDouble(), 90.0);
    QCOMPARE(spin->value(), 90.0);
}

void TestStylePanels::shear()
{
    TransformWidget panel;
    const QList<QSpinBox *> spins = panel.findChildren<QSpinBox *>();
    QCOMPARE(spins.size(), 2);
    QSignalSpy spy(&panel, &TransformWidget::shearChanged);
    panel.setShear(90, 30);
    // In the order findChildren returns them, the first spin box holds setShear's first argument
    // and the second its second.
    QCOMPARE(spins.at(0)->value(), 90);
    QCOMPARE(spins.at(1)->value(), 30);
    QCOMPARE(spy.size(), 0);
    spins.at(0)->stepUp();
    QCOMPARE(spy.size(), 1);
    // The signal carries both values, including the one left untouched.
    QCOMPARE(spy.at(0), (QVariantList{91, 30}));
    QCOMPARE(spins.at(0)->text(), QString("91 \u21C6"));
    QCOMPARE(spins.at(1)->text(), QString("30 \u21C5"));
}

void TestStylePanels::swatchCache()
{
    QPixmapCache::clear();
    const QPixmap first = brushSwatch(Qt::Dense4Pattern, QColor(Qt::red), QSize(24, 24));
    QPixmap cached;
    // The key is built from the style's number, the colour name and the size; Dense4Pattern is 5
    // in Qt::BrushStyle.
    QVERIFY(QPixmapCache::find("BRUSHSTYLESWATCH:5:#ff0000:24x24", &cached));
    // A second request returns the cached pixmap, with the same cacheKey.
    QCOMPARE(brushSwatch(Qt::Dense4Pattern, QColor(Qt::red), QSize(24, 24)).cacheKey(), first.cacheKey());
    const QPixmap line = penSwatch(Qt::DashLine, QColor(Qt::black), QSize(24, 24));
    QVERIFY(QPixmapCache::find("PENSTYLESWATCH:2:#000000:24x24", &cached));
    QCOMPARE(penSwatch(Qt::DashLine, QColor(Qt::black), QSize(24, 24)).cacheKey(), line.cacheKey());
    const QImage image = line.toImage();
    // The corner is transparent, and row 12, the middle of 24 pixels, holds the dashed line from x
    // = 1.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(1, 12), QColor(Qt::black));
}

void TestStylePanels::layout_data()
{
    QTest::addColumn<QString>("panel");
    QTest::newRow("brush") << "brush";
    QTest::newRow("pen") << "pen";
    QTest::newRow("transform") << "transform";
}

// No control is clipped or overlaps another.
void TestStylePanels::layout()
{
    QFETCH(QString, panel);
    QScopedPointer<QWidget> widget(panel == "brush" ? static_cast<QWidget *>(new BrushWidget)
                                   : panel == "pen" ? static_cast<QWidget *>(new PenWidget)
                                                    : static_cast<QWidget *>(new TransformWidget));
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.data()));
    // Only direct children are checked, so geometry() is already in the panel's own coordinates.
    QList<QWidget *> controls = widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
        QVERIFY(widget->rect().contains(control->geometry()));
        QVERIFY(control->width() >= control->minimumSizeHint().width());
        for (QWidget *other : controls)
            QVERIFY(other == control || !other->geometry().intersects(control->geometry()));
    }
    // When the grab-folder environment variable is set, a picture of each panel is saved there,
    // named after the row.
    if (!qEnvironmentVariableIsEmpty("KORVANE_GRAB_DIR"))
        widget->grab().save(qEnvironmentVariable("KORVANE_GRAB_DIR") + "/" + panel + ".png");
}

QTEST_MAIN(TestStylePanels)
#include "tst_stylepanels.moc"
