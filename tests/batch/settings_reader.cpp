// Reads "Ui/Language" as the remote configuration program and the previewer do at their start, and prints
// the language's number and the locale's name.
#include "common/SettingsFile.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Bastlane"));
    korvane::guardSettingsStore();
    const QVariant value = QSettings().value(QStringLiteral("Ui/Language"));
    QTextStream out(stdout);
    if (value.userType() != QMetaType::QLocale) {
        out << "none\n";
        return 1;
    }
    out << int(value.toLocale().language()) << ' ' << value.toLocale().name() << '\n';
    return 0;
}
