// Controls that show a camera value and give it back unchanged when the user left them alone. Combo boxes: where the
// form has no entry for the value, an entry of its own (the number as text) carries it, so that the user sees what
// the camera holds and a save writes it back unchanged. Such entries follow the form's own entries.
#pragma once

#include <cstdint>

class ControlAssignmentGroup;
class QAbstractSlider;
class QComboBox;
class QSpinBox;
class QTimeEdit;

namespace remoteconfig {

// The entry for a camera value: the form's entry formIndex when it has one, else the entry carrying value (added on
// first use).
int valueEntry(QComboBox *combo, int formIndex, int value);
// The value of the current entry when it is one that carries a value; false for a form entry or no entry.
bool carriedValue(const QComboBox *combo, int *value);
// Removes the entries added for values, before a page is filled again.
void dropCarriedValues(QComboBox *combo);

// Combos whose form entries stand for offset, offset + 1, ... in order.
int codeEntry(QComboBox *combo, int value, int offset = 0);
// The value of the current entry; fallback when there is none.
int codeOf(const QComboBox *combo, int fallback, int offset = 0);
// A loader's line for such a combo: shows the entry of current and records the entry of defaultValue in group (an
// entry that either needs is added, current's first).
void fillCode(ControlAssignmentGroup *group, QComboBox *combo, int current, int defaultValue, int offset = 0);

// A spin box still showing what the load put into it gives the camera's own value back, also when that lay outside
// the box's range and shows clamped. After a restore of defaults it gives what it shows: the restore is the user's
// change (ControlAssignmentGroup::setByRestore).
int spinValue(const QSpinBox *box, int loaded);
// The same for a slider.
int sliderValue(const QAbstractSlider *slider, int loaded);
// The same for a time edit and seconds after midnight: the end of the day (86400) or a time outside the day, which a
// time of day shows wrapped, goes back as the camera held it; after a restore, the time shown.
int32_t timeValue(const QTimeEdit *edit, int32_t loaded);

} // namespace remoteconfig
