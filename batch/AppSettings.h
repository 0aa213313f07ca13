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
// Getters read the store at each call; setters write the file at once and return false, with the reason, when it could
// not be written (the file keeps what it held, the value holds until the program ends).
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
    bool setLanguage(const QLocale &locale, QString *error = nullptr);
    bool mainStreamPlay() const;
    bool setMainStreamPlay(bool on, QString *error = nullptr);
    int searchTimeout() const; // seconds, 1..255; 2 when absent or out of range
    bool setSearchTimeout(int seconds, QString *error = nullptr);
    QString labelTemplateFile() const;
    // The settings file.
    QString fileName() const;

    QString printerToolPath() const; // empty unless the label designer is there and executable
    QString previewerPath() const;
    QString configToolPath() const;

    void restoreWindowState(QMainWindow *window);
    bool saveWindowState(QMainWindow *window, QString *error = nullptr);

    static QList<QLocale> languages();

    // Loads "qt" and "Bastlane" translations for the stored language from "<program folder>/translations".
    void installTranslators();

private:
    void installLabelTemplate();

    QString programDir;
    QSettings *settings;
    QFileInfo printerTool;
};
