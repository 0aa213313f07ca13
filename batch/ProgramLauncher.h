#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

class QProcess;

// Starts the suite's other programs as child processes. Their output goes to this program's own standard output
// and error (nothing is collected), their standard input is closed, and a process object is released as soon
// as its program ends. The owner ends them with askToEnd, each by its own close; a program still running when the
// launcher is destroyed is asked to end, then killed after 2 s. Each program started with start inherits one end
// of a socket pair, named in its environment (common/CloseRefusal.h), on which it reports a refused close.
class ProgramLauncher : public QObject
{
    Q_OBJECT

public:
    // Told the exit code of a program that ended by itself (a normal exit, not a crash or a kill).
    using ExitHandler = std::function<void(int exitCode)>;

    explicit ProgramLauncher(QObject *parent = nullptr);
    ~ProgramLauncher() override;

    // False, with the reason, when the program is missing, not executable or could not be started.
    bool start(const QString &program, const QStringList &arguments, QString *error,
               const ExitHandler &onExit = ExitHandler());
    // Opens url with the desktop's helper, xdg-open on PATH; false, with the reason, when there is none or it cannot
    // be started. onExit as for start: a status other than 0 means nothing was opened. The helper may stay until
    // the browser that it started ends: it runs behind a shell, which is all that the launcher's end ends.
    // While a helper for the same url still runs, no second one starts: true, and onExit is not called.
    bool openUrl(const QUrl &url, QString *error, const ExitHandler &onExit);
    // Whether a helper started by openUrl for url still runs.
    bool isOpening(const QUrl &url) const;
    // Programs started and not yet ended.
    int running() const;
    // File names of the programs started with start that still run, in the order started, each once; the helper
    // of openUrl is none of them.
    QStringList runningPrograms() const;
    // Asks every program still running to end (SIGTERM), as its own close button would: one with unsaved work asks
    // its user first, and may stay (closeRefused). allEnded follows once none runs.
    void askToEnd();

signals:
    // The last program still running has ended.
    void allEnded();
    // A program that askToEnd asked has refused to close (its user kept it open); told once per askToEnd.
    void closeRefused(const QString &program);

private:
    QProcess *spawn(const QString &program, const QStringList &arguments, QString *error, const ExitHandler &onExit,
                    bool reportsRefusals);
    void readRefusals(QProcess *process, int fd);
};
