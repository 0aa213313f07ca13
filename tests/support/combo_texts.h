// The entries of a combo box as the user reads them, for the tests of the pages that fill combo boxes.
#pragma once

#include <QComboBox>
#include <QStringList>

inline QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}
