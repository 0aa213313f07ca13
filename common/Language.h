// The user-interface language that the batch program stores and the other programs follow, and the loading of a
// program's translations.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class QSettings;
class QTranslator;

namespace korvane {

// Key of the language in the batch program's store, a QVariant holding a QLocale.
inline constexpr char kLanguageKey[] = "Ui/Language";

// The language held in store under kLanguageKey; Chinese when the key is absent or holds anything but a locale.
QLocale readLanguage(const QSettings &store);

// The language in the batch program's store (organisation "Korvane", application "Bastlane", native format), for
// the programs that follow it and only read that store. A file that QSettings could not load is not read and is
// left as it is, for the batch program to move aside at its next start: a warning names it and the reason, and the
// language is Chinese.
QLocale readBatchLanguage();

// For each base name, loads "<programDir>/translations/<base name>_<locale>.qm" (with QTranslator's fallbacks to
// shorter locale names) and installs it in the application, which owns it. A file that does not load installs
// nothing. Returns the translators installed, in the order of baseNames.
QList<QTranslator *> installTranslators(const QLocale &locale, const QStringList &baseNames, const QString &programDir);

} // namespace korvane
