/*
 * Reads the interface language that the batch program stored and installs translators for it.
 * readBatchLanguage checks the batch store's file with checkSettingsFile before any value is read
 * from it. If the file fails the check, it returns the same default that readLanguage gives for a
 * missing or wrongly typed value. installTranslators takes a locale and loads one translator per
 * base name.
 */
#include "Language.h"

#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QTranslator>

#include <memory>

namespace korvane {

namespace {

QLocale defaultLanguage()
{
    return QLocale(QLocale::Chinese, QLocale::AnyCountry);
}

} // namespace

QLocale readLanguage(const QSettings &store)
{
    const QVariant value = store.value(QLatin1String(kLanguageKey));
    // A value stored in another form, such as a locale name saved as a string, is not converted:
    // only a QLocale counts.
    if (value.userType() != QMetaType::QLocale)
        return defaultLanguage();
    return value.toLocale();
}

QLocale readBatchLanguage()
{
    // Opening the store reads no value yet: Qt loads values when they are asked for.
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Korvane"),
                          QStringLiteral("Bastlane"));
    QString why;
    if (!checkSettingsFile(store.fileName(), &why)) {
        qWarning().noquote() << QStringLiteral("Settings file %1 is damaged (%2); it is left to its program and the "
                                               "default language is used")
                                    .arg(QDir::toNativeSeparators(store.fileName()), why);
        return defaultLanguage();
    }
    return readLanguage(store);
}

QList<QTranslator *> installTranslators(const QLocale &locale, const QStringList &baseNames, const QString &programDir)
{
    const QString folder = programDir + QLatin1String("/translations");
    QList<QTranslator *> installed;
    for (const QString &name : baseNames) {
        // Held by unique_ptr so that a failed load deletes it at the continue. release hands it to
        // its application parent only once it is installed.
        auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
        if (!translator->load(locale, name, QStringLiteral("_"), folder))
            continue;
        QCoreApplication::installTranslator(translator.get());
        installed.append(translator.release());
    }
    return installed;
}

} // namespace korvane
