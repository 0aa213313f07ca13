/*
 * Maps camera values onto combo entries and bounded controls, and back again. Entries that
 * valueEntry adds for values the form lacks are appended after the form's own entries and hold
 * their value in kCarriedRole, so the first such entry marks where the form ends. codeEntry and
 * codeOf read form entries as offset, offset + 1, and so on. The spin, slider and time readers
 * give back the loaded value while the control still shows it and no restore set it.
 */
#include "pages/ComboEntries.h"

#include "session/ControlAssignmentGroup.h"
#include "session/PageFields.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QSpinBox>
#include <QTimeEdit>

namespace remoteconfig {

namespace {

const int kCarriedRole = Qt::UserRole + 1;

// The form's entry count is the index of the first carried entry, or count() when there is none.
// This holds only while carried entries are always appended after the form's.
int formEntries(const QComboBox *combo)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i, kCarriedRole).isValid())
            return i;
    }
    return combo->count();
}

// What a bounded control shows of loaded is loaded bounded to its range.
int shownOrLoaded(int shown, int minimum, int maximum, int loaded)
{
    // With range 0..100 and loaded 150, a shown 100 gives back 150, while a shown 80 (the user
    // moved it) gives 80.
    return shown == qBound(minimum, loaded, maximum) ? loaded : shown;
}

} // namespace

int valueEntry(QComboBox *combo, int formIndex, int value)
{
    if (formIndex >= 0 && formIndex < formEntries(combo))
        return formIndex;
    const int carried = combo->findData(value, kCarriedRole);
    if (carried >= 0)
        return carried;
    combo->addItem(QString::number(value));
    combo->setItemData(combo->count() - 1, value, kCarriedRole);
    return combo->count() - 1;
}

bool carriedValue(const QComboBox *combo, int *value)
{
    const QVariant carried =
        combo->currentIndex() < 0 ? QVariant() : combo->itemData(combo->currentIndex(), kCarriedRole);
    if (!carried.isValid())
        return false;
    *value = carried.toInt();
    return true;
}

void dropCarriedValues(QComboBox *combo)
{
    for (int i = combo->count() - 1; i >= formEntries(combo); --i)
        combo->removeItem(i);
}

int codeEntry(QComboBox *combo, int value, int offset)
{
    const qint64 index = qint64(value) - offset;
    // If offset is 1 and value is 0, index is -1, and the value goes through a carried entry "0".
    // An index equal to count() also ends there, because valueEntry accepts only indexes below
    // formEntries.
    return valueEntry(combo, index >= 0 && index <= combo->count() ? int(index) : -1, value);
}

int codeOf(const QComboBox *combo, int fallback, int offset)
{
    int value = 0;
    if (carriedValue(combo, &value))
        return value;
    // A carried entry wins over the offset arithmetic, so a value outside the form goes back as it
    // was read.
    return combo->currentIndex() < 0 ? fallback : combo->currentIndex() + offset;
}

void fillCode(ControlAssignmentGroup *group, QComboBox *combo, int current, int defaultValue, int offset)
{
    const int currentEntry = codeEntry(combo, current, offset);
    group->fill(combo, currentEntry, codeEntry(combo, defaultValue, offset));
}

// After a restore the control holds the user's value, the one it shows.
int spinValue(const QSpinBox *box, int loaded)
{
    if (ControlAssignmentGroup::setByRestore(box))
        return box->value();
    return shownOrLoaded(box->value(), box->minimum(), box->maximum(), loaded);
}

int sliderValue(const QAbstractSlider *slider, int loaded)
{
    if (ControlAssignmentGroup::setByRestore(slider))
        return slider->value();
    return shownOrLoaded(slider->value(), slider->minimum(), slider->maximum(), loaded);
}

int32_t timeValue(const QTimeEdit *edit, int32_t loaded)
{
    const QTime shown = edit->time();
    if (ControlAssignmentGroup::setByRestore(edit))
        return secondsOfDay(shown);
    return shown == timeOfDay(loaded) ? loaded : secondsOfDay(shown);
}

} // namespace remoteconfig
