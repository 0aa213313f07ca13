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

// The label designer's persistent settings (organisation "Korvane", application "Tamsel", native format) and the
// MIME table behind the export dialog's bitmap filter.
// Getters read the store at each call; setters write and sync at once.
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

    QLocale language() const; // Chinese when absent or unreadable; never written by this program
    void restoreWindowState(QMainWindow *window);
    void saveWindowState(QMainWindow *window);
    bool showGrid() const;
    void setShowGrid(bool show);
    QSizeF pageSizeMM() const;
    void setPageSizeMM(const QSizeF &size);
    int printDPI() const;
    void setPrintDPI(int dpi);
    QString mostRecentFile() const; // tr("Unnamed") when absent
    void setMostRecentFile(const QString &path);

    // MIME type name -> its file extensions, filled on the first call that finds it empty.
    const QHash<QString, QSet<QString>> &mimeTypes();
    // "<name> (*.ext1 *.ext2 ...)" from the extensions of the given MIME types, sorted; "<name> (*.*)" when none.
    QString fileFilter(const QString &name, const QList<QByteArray> &keys);

private:
    void readMimeFile(const QString &path);
    void setValue(const QString &key, const QVariant &value);

    const QStringList m_mimeSources;
    QSettings *m_settings;
    QHash<QString, QSet<QString>> m_mimeTypes;
};
