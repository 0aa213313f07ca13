/*
 * Wraps one QSettings store behind typed getters and setters, and builds file-dialog filters from
 * a MIME table read from text files. The constructor sets the application identity and opens the
 * store. Every setter goes through setValue, which writes the value and saves at once. Getters
 * read the store on each call and replace a wrongly typed or out-of-range value with a default.
 * mimeTypes fills the table from each source in turn on first use, and fileFilter reads it.
 */
#include "AppSettings.h"

#include "common/Language.h"
#include "common/SettingsFile.h"
#include "common/WindowState.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTextStream>

namespace {

const char *const kShowGridKey = "Ui/ShowGrid";
const char *const kPageSizeKey = "Printer/PageSizeMM";
const char *const kPrintDpiKey = "Printer/PrintDPI";
const char *const kRecentFileKey = "Ui/MostRecentFile";

} // namespace

// A function-local static, built on the first call with the default MIME sources and destroyed at
// program exit, which deletes the store.
AppSettings *AppSettings::instance()
{
    static AppSettings settings;
    return &settings;
}

AppSettings::AppSettings(const QStringList &mimeSources) : m_mimeSources(mimeSources)
{
    // The library is static: its resources register only when asked to.
    Q_INIT_RESOURCE(labeldesigner);
    // The identity is set before the store is guarded and opened; the application name also
    // appears in LabelDocument's messages about files.
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamsel"));
    QCoreApplication::setApplicationVersion(
        QStringLiteral("1, 0, 1, 2").replace(QLatin1String(", "), QLatin1String(".")));
    // A file that Qt would fail to load is moved aside before anything reads it.
    korvane::guardSettingsStore();
    // The object owns the returned store and deletes it in the destructor.
    m_settings = korvane::openUserSettings();
}

AppSettings::~AppSettings()
{
    delete m_settings;
}

QStringList AppSettings::defaultMimeSources()
{
    return {QStringLiteral("/etc/mime.types"), QStringLiteral(":/mime.types")};
}

// The value is set in memory first, so later reads see it even when saving fails and false comes
// back with *error filled.
bool AppSettings::setValue(const QString &key, const QVariant &value, QString *error)
{
    m_settings->setValue(key, value);
    return korvane::saveSettings(*m_settings, error);
}

QString AppSettings::fileName() const
{
    return m_settings->fileName();
}

QLocale AppSettings::language() const
{
    return korvane::readLanguage(*m_settings);
}

void AppSettings::restoreWindowState(QMainWindow *window)
{
    korvane::restoreWindowState(*m_settings, window);
}

bool AppSettings::saveWindowState(QMainWindow *window, QString *error)
{
    return korvane::saveWindowState(*m_settings, window, error);
}

bool AppSettings::showGrid() const
{
    // With no stored key, the grid is shown.
    return m_settings->value(QLatin1String(kShowGridKey), true).toBool();
}

bool AppSettings::setShowGrid(bool show, QString *error)
{
    return setValue(QLatin1String(kShowGridKey), show, error);
}

QSizeF AppSettings::pageSizeMM() const
{
    const QVariant value = m_settings->value(QLatin1String(kPageSizeKey));
    // A stored value of another type would read as an empty page; a huge one would make a huge scene and view.
    const QSizeF size = value.toSizeF();
    // The ranges are written negated so that a NaN side, which fails every comparison, also takes
    // the default; 101.6 mm is 4 inches a side.
    if (value.userType() != QMetaType::QSizeF || !(size.width() > 0 && size.width() <= kMaxPageSideMM) ||
        !(size.height() > 0 && size.height() <= kMaxPageSideMM))
        return QSizeF(101.6, 101.6);
    return size;
}

bool AppSettings::setPageSizeMM(const QSizeF &size, QString *error)
{
    return setValue(QLatin1String(kPageSizeKey), size, error);
}

int AppSettings::printDPI() const
{
    bool ok = false;
    // toInt sets ok to false for a value that is not a number, such as a stored "abc". That case,
    // zero, a negative value or one above kMaxPrintDpi gives 300.
    const int dpi = m_settings->value(QLatin1String(kPrintDpiKey), 300).toInt(&ok);
    return ok && dpi > 0 && dpi <= kMaxPrintDpi ? dpi : 300;
}

bool AppSettings::setPrintDPI(int dpi, QString *error)
{
    return setValue(QLatin1String(kPrintDpiKey), dpi, error);
}

QString AppSettings::mostRecentFile() const
{
    const QString path = m_settings->value(QLatin1String(kRecentFileKey)).toString();
    // Earlier versions stored the translated word for an unnamed document as if it were a path.
    if (path == QLatin1String("Unnamed") || path == QStringLiteral("\u672a\u547d\u540d"))
        return QString();
    return path;
}

bool AppSettings::setMostRecentFile(const QString &path, QString *error)
{
    return setValue(QLatin1String(kRecentFileKey), path, error);
}

const QHash<QString, QSet<QString>> &AppSettings::mimeTypes()
{
    // An empty table means nothing has been read yet. When no source opens, it stays empty and the
    // sources are tried again on the next call.
    if (m_mimeTypes.isEmpty()) {
        for (const QString &path : m_mimeSources)
            readMimeFile(path);
    }
    return m_mimeTypes;
}

void AppSettings::readMimeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Static, so the pattern is compiled once for all files.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line)) {
        const QStringList parts = line.split(blanks);
        // The first field is the type name. operator[] creates its entry even when the line lists
        // no extension, and a later line for the same type adds to the same set: "image/png png"
        // then "image/png apng" gives {png, apng}.
        QSet<QString> &extensions = m_mimeTypes[parts.first()];
        // Blanks at the end of a line would otherwise give an empty extension, a bare "*." in the filters.
        for (int i = 1; i < parts.size(); ++i)
            if (!parts.at(i).isEmpty())
                extensions.insert(parts.at(i));
    }
}

QString AppSettings::fileFilter(const QString &name, const QList<QByteArray> &keys)
{
    const QHash<QString, QSet<QString>> &table = mimeTypes();
    QSet<QString> extensions;
    // value() of a type that is not in the table is an empty set, so an unknown key adds nothing;
    // the union merges extensions that several types share.
    for (const QByteArray &key : keys)
        extensions.unite(table.value(QString::fromUtf8(key)));
    QStringList list = extensions.values();
    // Sorted so that the filter reads the same on every run whatever the hash order; with no
    // extension the pattern is "*", giving "(*.*)".
    if (list.isEmpty())
        list.append(QStringLiteral("*"));
    else
        list.sort(Qt::CaseSensitive);
    // For example, name "Images" with {png, jpg} gives "Images (*.jpg *.png)".
    return QStringLiteral("%1 (*.").arg(name) + list.join(QLatin1String(" *.")) + QLatin1Char(')');
}
