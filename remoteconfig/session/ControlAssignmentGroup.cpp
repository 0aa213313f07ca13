/*
 * Keeps one hash per control type, mapping each control to the value a restore gives it, and
 * applies every hash when an added button is clicked. record replaces any earlier entry and
 * removes a dynamic mark from the control. applyTable sets that mark after calling the setter, and
 * setByRestore reads it. fill calls the setter before recording, so the change signals from the
 * load fire while the control's earlier entry and mark still stand.
 */
#include "session/ControlAssignmentGroup.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Set to true on a control once a restore has applied its value; an invalid QVariant removes it
// again.
const char kRestoredProperty[] = "korvane_setByRestore";

// Iterates over a copy: a slot reacting to a setter may record into the table being applied.
template <typename Control, typename Value, typename Setter>
void applyTable(const QHash<Control *, Value> &table, Setter set)
{
    // QHash is implicitly shared, so the copy costs almost nothing unless a slot writes into the
    // table.
    const QHash<Control *, Value> copy = table;
    for (auto it = copy.cbegin(); it != copy.cend(); ++it) {
        set(it.key(), it.value());
        // The mark is set after the setter, so on the first restore after a load, slots fired by
        // the setter still read setByRestore as false.
        it.key()->setProperty(kRestoredProperty, true);
    }
}

// A control recorded anew shows the camera's value again.
template <typename Control, typename Value> void record(QHash<Control *, Value> &table, Control *control, Value value)
{
    table.insert(control, value);
    // Setting an invalid QVariant removes the dynamic property, so setByRestore reads false.
    control->setProperty(kRestoredProperty, QVariant());
}

} // namespace

ControlAssignmentGroup::ControlAssignmentGroup(QObject *parent) : QObject(parent) {}

ControlAssignmentGroup::~ControlAssignmentGroup() = default;

void ControlAssignmentGroup::assign(QLineEdit *edit, const QString &text)
{
    record(m_lineEdits, edit, text);
}

void ControlAssignmentGroup::assign(QSpinBox *spinBox, int value)
{
    record(m_spinBoxes, spinBox, value);
}

void ControlAssignmentGroup::assign(QComboBox *comboBox, int index)
{
    record(m_comboBoxes, comboBox, index);
}

void ControlAssignmentGroup::assign(QDoubleSpinBox *spinBox, double value)
{
    record(m_doubleSpinBoxes, spinBox, value);
}

void ControlAssignmentGroup::assign(QAbstractButton *button, bool checked)
{
    record(m_buttons, button, checked);
}

void ControlAssignmentGroup::assign(QGroupBox *groupBox, bool checked)
{
    record(m_groupBoxes, groupBox, checked);
}

void ControlAssignmentGroup::assign(QAbstractSlider *slider, int value)
{
    record(m_sliders, slider, value);
}

void ControlAssignmentGroup::assign(QDateTimeEdit *edit, const QTime &time)
{
    record(m_timeEdits, edit, time);
}

void ControlAssignmentGroup::assignRadio(QAbstractButton *button, bool checked)
{
    record(m_exclusiveButtons, button, checked);
}

void ControlAssignmentGroup::fill(QSpinBox *spinBox, int current, int defaultValue)
{
    // The control is set before it is recorded, so the setter's signals fire while the previous
    // entry and mark are still in place.
    spinBox->setValue(current);
    assign(spinBox, defaultValue);
}

void ControlAssignmentGroup::fill(QComboBox *comboBox, int currentIndex, int defaultIndex)
{
    comboBox->setCurrentIndex(currentIndex);
    assign(comboBox, defaultIndex);
}

void ControlAssignmentGroup::fill(QDoubleSpinBox *spinBox, double current, double defaultValue)
{
    spinBox->setValue(current);
    assign(spinBox, defaultValue);
}

void ControlAssignmentGroup::fill(QAbstractButton *button, bool checked, bool defaultChecked)
{
    button->setChecked(checked);
    assign(button, defaultChecked);
}

void ControlAssignmentGroup::fill(QGroupBox *groupBox, bool checked, bool defaultChecked)
{
    groupBox->setChecked(checked);
    assign(groupBox, defaultChecked);
}

void ControlAssignmentGroup::fill(QAbstractSlider *slider, int current, int defaultValue)
{
    slider->setValue(current);
    assign(slider, defaultValue);
}

void ControlAssignmentGroup::fill(QDateTimeEdit *edit, const QTime &current, const QTime &defaultTime)
{
    edit->setTime(current);
    assign(edit, defaultTime);
}

void ControlAssignmentGroup::addButton(QAbstractButton *button)
{
    // UniqueConnection turns a repeated addButton of the same button into a no-op, so one click
    // never triggers two restores.
    connect(button, SIGNAL(clicked(bool)), this, SLOT(onButtonClicked(bool)), Qt::UniqueConnection);
}

void ControlAssignmentGroup::onButtonClicked(bool)
{
    // The checked argument of the click is ignored; every recorded table is applied in full.
    applyTable(m_spinBoxes, [](QSpinBox *c, int v) { c->setValue(v); });
    applyTable(m_doubleSpinBoxes, [](QDoubleSpinBox *c, double v) { c->setValue(v); });
    applyTable(m_lineEdits, [](QLineEdit *c, const QString &v) { c->setText(v); });
    applyTable(m_comboBoxes, [](QComboBox *c, int v) { c->setCurrentIndex(v); });
    applyTable(m_buttons, [](QAbstractButton *c, bool v) { c->setChecked(v); });
    applyTable(m_exclusiveButtons, [](QAbstractButton *c, bool v) { c->setChecked(v); });
    applyTable(m_groupBoxes, [](QGroupBox *c, bool v) { c->setChecked(v); });
    applyTable(m_sliders, [](QAbstractSlider *c, int v) { c->setValue(v); });
    applyTable(m_timeEdits, [](QDateTimeEdit *c, const QTime &v) { c->setTime(v); });
}

void ControlAssignmentGroup::onButtonClicked()
{
    // For buttons whose clicked signal has no argument; it behaves like the bool overload.
    onButtonClicked(false);
}

bool ControlAssignmentGroup::setByRestore(const QObject *control)
{
    // A null control, one never restored, or one recorded again since its last restore gives
    // false.
    return control && control->property(kRestoredProperty).toBool();
}
