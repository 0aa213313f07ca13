// Combo boxes that show a camera value: where the form has no entry for the value, an entry of its own (the number
// as text) carries it, so that the user sees what the camera holds and a save writes it back unchanged. Such entries
// follow the form's own entries.
#pragma once

class QComboBox;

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

} // namespace remoteconfig
