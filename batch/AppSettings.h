#pragma once

#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QString>

class QMainWindow;
class QSettings;

// The batch program's persistent settings (organisation "Korvane", application "Bastlane", native format), the
// paths of the three other programs beside the executable, and the languages on offer.
// "Ui/Language" is also read by the remote configuration program and the previewer at their start.
// Getters read the store at each call; setters write and sync at once.
class AppSettings
{
public:
    // The process-wide object, created on the first call (with the executable's folder as program folder).
    static AppSettings *instance();

    // Sets the application identity, opens the settings and copies the label template on first run; the template
    // key names the copy unless it names another template file that is there.
    // programDir is the folder of the executable and of the other programs (empty: the application's folder).
    explicit AppSettings(const QString &programDir = QString());
    ~AppSettings();
    AppSettings(const AppSettings &) = delete;
    AppSettings &operator=(const AppSettings &) = delete;

    QLocale language() const; // Chinese when absent or unreadable
    void setLanguage(const QLocale &locale);
    bool mainStreamPlay() const;
    void setMainStreamPlay(bool on);
    int searchTimeout() const; // seconds, 1..255; 2 when absent or out of range
    void setSearchTimeout(int seconds);
    QString labelTemplateFile() const;

    QString printerToolPath() const; // empty unless the label designer is there and executable
    QString previewerPath() const;
    QString configToolPath() const;

    void restoreWindowState(QMainWindow *window);
    void saveWindowState(QMainWindow *window);

    static QList<QLocale> languages();

    // Loads "qt" and "Bastlane" translations for the stored language from "<program folder>/translations".
    void installTranslators();

private:
    void installLabelTemplate();

    QString programDir;
    QSettings *settings;
    QFileInfo printerTool;
};
