// Restore-defaults groups: every kind of control gets its recorded value on a click, in the fixed order (a value
// recorded by a change slot into a later table counts in the same click, into the running one from the next), a
// button added at every load applies once per click, a combo default of -1 leaves no current item, and a restore is
// the user's change of what it sets until the next load (a save then writes the default, not the camera's value).
#include "pages/ComboEntries.h"
#include "session/ControlAssignmentGroup.h"
#include "session/PageFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

namespace {

// A page with one control of each kind; the group is its child, as on the pages.
struct Page {
    QWidget widget;
    QSpinBox *spin = new QSpinBox(&widget);
    QDoubleSpinBox *doubleSpin = new QDoubleSpinBox(&widget);
    QLineEdit *edit = new QLineEdit(&widget);
    QComboBox *combo = new QComboBox(&widget);
    QCheckBox *check = new QCheckBox(&widget);
    QRadioButton *radioA = new QRadioButton(&widget);
    QRadioButton *radioB = new QRadioButton(&widget);
    QGroupBox *group = new QGroupBox(&widget);
    QSlider *slider = new QSlider(&widget);
    QTimeEdit *time = new QTimeEdit(&widget);
    QPushButton *restore = new QPushButton(&widget);
    ControlAssignmentGroup *defaults = new ControlAssignmentGroup(&widget);

    Page()
    {
        spin->setRange(0, 100);
        doubleSpin->setRange(0, 10);
        combo->addItems({"H.264", "H.265", "MJPEG"});
        group->setCheckable(true);
        slider->setRange(0, 255);
    }

    // What a page's loader records: the device defaults.
    void load()
    {
        defaults->assign(spin, 250); // beyond the range: clamped by the spin box
        defaults->assign(doubleSpin, 2.5);
        defaults->assign(edit, QStringLiteral("Camera"));
        defaults->assign(combo, 2);
        defaults->assign(check, true);
        defaults->assignRadio(radioA, false);
        defaults->assignRadio(radioB, true);
        defaults->assign(group, false);
        defaults->assign(slider, 128);
        defaults->assign(time, QTime(8, 30, 15));
        defaults->addButton(restore);
    }

    QVariantList state() const
    {
        return {spin->value(),       doubleSpin->value(), edit->text(),       combo->currentIndex(), check->isChecked(),
                radioA->isChecked(), radioB->isChecked(), group->isChecked(), slider->value(),       time->time()};
    }
};

const QVariantList kDefaults{100, 2.5, QStringLiteral("Camera"), 2, true, false, true, false, 128, QTime(8, 30, 15)};

} // namespace

class TestControlAssignmentGroup : public QObject
{
    Q_OBJECT

private slots:
    void appliesEveryKind_data();
    void appliesEveryKind();
    void nothingRecorded();
    void comboMinusOne();
    void recordedAgain();
    void applyOrder();
    void restoreIsTheUsersChange();
};

void TestControlAssignmentGroup::appliesEveryKind_data()
{
    QTest::addColumn<int>("loads");
    QTest::addColumn<int>("clicks");
    QTest::newRow("one load, one click") << 1 << 1;
    QTest::newRow("one load, two clicks") << 1 << 2;
    QTest::newRow("three loads, one click") << 3 << 1;
}

void TestControlAssignmentGroup::appliesEveryKind()
{
    QFETCH(int, loads);
    QFETCH(int, clicks);
    Page page;
    for (int k = 0; k < loads; ++k)
        page.load();
    // Records into the running step's table: a second application within the same click would take it up.
    connect(page.combo, QOverload<int>::of(&QComboBox::currentIndexChanged),
            [&] { page.defaults->assign(page.combo, 0); });
    page.restore->click();
    QCOMPARE(page.state(), kDefaults);
    for (int k = 1; k < clicks; ++k) {
        page.restore->click();
        QCOMPARE(page.combo->currentIndex(), 0);
        page.defaults->assign(page.combo, 2);
        page.restore->click();
        QCOMPARE(page.state(), kDefaults);
    }
}

void TestControlAssignmentGroup::nothingRecorded()
{
    Page page;
    page.defaults->addButton(page.restore);
    page.spin->setValue(7);
    page.edit->setText(QStringLiteral("typed"));
    const QVariantList before = page.state();
    page.restore->click();
    QCOMPARE(page.state(), before);
}

void TestControlAssignmentGroup::comboMinusOne()
{
    Page page;
    page.combo->setCurrentIndex(1);
    page.defaults->assign(page.combo, -1);
    page.defaults->addButton(page.restore);
    page.restore->click();
    QCOMPARE(page.combo->currentIndex(), -1);
    QCOMPARE(page.combo->currentText(), QString());
}

void TestControlAssignmentGroup::recordedAgain()
{
    Page page;
    page.load();
    page.restore->click();
    page.defaults->assign(page.edit, QStringLiteral("Yard"));
    page.edit->clear();
    page.restore->click();
    QCOMPARE(page.edit->text(), QStringLiteral("Yard"));
}

void TestControlAssignmentGroup::applyOrder()
{
    Page page;
    QStringList order;
    // A combo that governs a spin box: it records the spin box's default again when it changes (the running step's
    // table counts from the next click) and the slider's (a later table: used in this click).
    connect(page.spin, QOverload<int>::of(&QSpinBox::valueChanged), [&] { order << QStringLiteral("spin"); });
    connect(page.doubleSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
            [&] { order << QStringLiteral("double"); });
    connect(page.edit, &QLineEdit::textChanged, [&] { order << QStringLiteral("edit"); });
    connect(page.combo, QOverload<int>::of(&QComboBox::currentIndexChanged), [&](int index) {
        order << QStringLiteral("combo");
        page.defaults->assign(page.combo, 0);
        page.defaults->assign(page.slider, 10 * index);
    });
    connect(page.check, &QCheckBox::toggled, [&] { order << QStringLiteral("check"); });
    connect(page.radioB, &QRadioButton::toggled, [&] { order << QStringLiteral("radio"); });
    connect(page.group, &QGroupBox::toggled, [&] { order << QStringLiteral("group"); });
    connect(page.slider, &QSlider::valueChanged, [&] { order << QStringLiteral("slider"); });
    connect(page.time, &QTimeEdit::timeChanged, [&] { order << QStringLiteral("time"); });
    page.group->setChecked(true);
    page.load();
    order.clear();
    page.restore->click();
    QCOMPARE(order, QStringList({"spin", "double", "edit", "combo", "check", "radio", "group", "slider", "time"}));
    QCOMPARE(page.combo->currentIndex(), 2);
    QCOMPARE(page.slider->value(), 20);
    page.restore->click();
    QCOMPARE(page.combo->currentIndex(), 0);
    QCOMPARE(page.slider->value(), 0);
}

void TestControlAssignmentGroup::restoreIsTheUsersChange()
{
    // The camera holds 150 (shown as the box's 100) at the end of the day (shown as 00:00); the defaults are 250
    // (shown as 100 too) and 08:30:15. Restored, the boxes give what they show, as after the user's own change.
    Page page;
    page.load();
    page.spin->setValue(150);
    page.time->setTime(remoteconfig::timeOfDay(86400));
    QCOMPARE(remoteconfig::spinValue(page.spin, 150), 150);
    QCOMPARE(remoteconfig::timeValue(page.time, 86400), 86400);
    QVERIFY(!ControlAssignmentGroup::setByRestore(page.spin));
    page.restore->click();
    QVERIFY(ControlAssignmentGroup::setByRestore(page.spin));
    QCOMPARE(page.spin->value(), 100);
    QCOMPARE(remoteconfig::spinValue(page.spin, 150), 100);
    QCOMPARE(remoteconfig::sliderValue(page.slider, 300), 128);
    QCOMPARE(remoteconfig::timeValue(page.time, 86400), 8 * 3600 + 30 * 60 + 15);
    // Read again, the boxes show the camera's values once more.
    page.load();
    page.spin->setValue(150);
    QVERIFY(!ControlAssignmentGroup::setByRestore(page.spin));
    QCOMPARE(remoteconfig::spinValue(page.spin, 150), 150);
}

QTEST_MAIN(TestControlAssignmentGroup)
#include "tst_controlassignmentgroup.moc"
