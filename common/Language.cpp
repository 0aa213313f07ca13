#include "Language.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTranslator>

#include <memory>

namespace korvane {

QLocale readLanguage(const QSettings &store)
{
    const QVariant value = store.value(QLatin1String(LanguageKey));
    if (value.userType() != QMetaType::QLocale)
        return QLocale(QLocale::Chinese, QLocale::AnyCountry);
    return value.toLocale();
}

QList<QTranslator *> installTranslators(const QLocale &locale, const QStringList &baseNames, const QString &programDir)
{
    const QString folder = programDir + QLatin1String("/translations");
    QList<QTranslator *> installed;
    for (const QString &name : baseNames) {
        auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
        if (!translator->load(locale, name, QStringLiteral("_"), folder))
            continue;
        QCoreApplication::installTranslator(translator.get());
        installed.append(translator.release());
    }
    return installed;
}

} // namespace korvane
