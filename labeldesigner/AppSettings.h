#pragma once

#include <QHash>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QMainWindow;
class QSettings;

// Bounds of the stored printing settings: label sizes, not posters, and resolutions that label printers have. A stored
// value outside them reads as the default.
constexpr double kMaxPageSideMM = 1000;
constexpr int kMaxPrintDpi = 4000;

// The label designer's persistent settings (organisation "Korvane", application "Tamsel", native format) and the
// MIME table behind the export dialog's bitmap filter.
// Getters read the store at each call; setters write the file at once and return false, with the reason, when it could
// not be written (the file keeps what it held, the value holds until the program ends).
class AppSettings
{
public:
    // The process-wide object, created on the first call.
    static AppSettings *instance();

    // Sets the application identity and opens the settings, after moving a damaged store aside. The MIME table is read,
    // on first need, from mimeSources in order; a source that cannot be opened adds nothing.
    explicit AppSettings(const QStringList &mimeSources = defaultMimeSources());
    ~AppSettings();
    AppSettings(const AppSettings &) = delete;
    AppSettings &operator=(const AppSettings &) = delete;

    // "/etc/mime.types", then the table compiled in.
    static QStringList defaultMimeSources();

    // The settings file.
    QString fileName() const;
    QLocale language() const; // Chinese when absent or unreadable; never written by this program
    void restoreWindowState(QMainWindow *window);
    bool saveWindowState(QMainWindow *window, QString *error = nullptr);
    bool showGrid() const;
    bool setShowGrid(bool show, QString *error = nullptr);
    QSizeF pageSizeMM() const; // each side above 0 and at most kMaxPageSideMM
    bool setPageSizeMM(const QSizeF &size, QString *error = nullptr);
    int printDPI() const; // 1..kMaxPrintDpi
    bool setPrintDPI(int dpi, QString *error = nullptr);
    // Empty when absent: an unnamed document has no path. The word "Unnamed" that earlier versions stored, in either
    // language, reads as empty too.
    QString mostRecentFile() const;
    bool setMostRecentFile(const QString &path, QString *error = nullptr);

    // MIME type name -> its file extensions, filled on the first call that finds it empty.
    const QHash<QString, QSet<QString>> &mimeTypes();
    // "<name> (*.ext1 *.ext2 ...)" from the extensions of the given MIME types, sorted; "<name> (*.*)" when none.
    QString fileFilter(const QString &name, const QList<QByteArray> &keys);

private:
    void readMimeFile(const QString &path);
    bool setValue(const QString &key, const QVariant &value, QString *error);

    const QStringList m_mimeSources;
    QSettings *m_settings;
    QHash<QString, QSet<QString>> m_mimeTypes;
};
