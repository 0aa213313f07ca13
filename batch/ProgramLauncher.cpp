#include "ProgramLauncher.h"

#include "common/CloseRefusal.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QVariant>
#include <QtDebug>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kStartWaitMs = 5000;
const int kEndWaitMs = 2000;
// The file name of a program started with start; the helper of openUrl has none.
const char *const kProgramProperty = "korvaneProgram";
// The address that a helper of openUrl opens.
const char *const kOpeningProperty = "korvaneOpening";
// Set by askToEnd until the program ends or refuses.
const char *const kAskedProperty = "korvaneAsked";

// Every descriptor of this program is closed on exec; a started program keeps its end of the refusal pair.
class ChildProcess : public QProcess
{
public:
    using QProcess::QProcess;
    int inheritedFd = -1;

protected:
    // Runs in the child between fork and exec.
    void setupChildProcess() override
    {
        if (inheritedFd >= 0)
            ::fcntl(inheritedFd, F_SETFD, 0);
    }
};

// This program's end of a started program's refusal pair, closed with the process object.
class RefusalEnd : public QObject
{
public:
    RefusalEnd(int fd, QProcess *process) : QObject(process), fd(fd), notifier(fd, QSocketNotifier::Read, this) {}
    ~RefusalEnd() override { ::close(fd); }

    const int fd;
    QSocketNotifier notifier;
};

} // namespace

ProgramLauncher::ProgramLauncher(QObject *parent) : QObject(parent) {}

ProgramLauncher::~ProgramLauncher()
{
    for (QProcess *process : findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Nothing may report into an owner that is going away.
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(kEndWaitMs))
                process->kill();
        }
        delete process;
    }
}

bool ProgramLauncher::start(const QString &program, const QStringList &arguments, QString *error,
                            const ExitHandler &onExit)
{
    QProcess *process = spawn(program, arguments, error, onExit, true);
    if (process)
        process->setProperty(kProgramProperty, QFileInfo(program).fileName());
    return process != nullptr;
}

QProcess *ProgramLauncher::spawn(const QString &program, const QStringList &arguments, QString *error,
                                 const ExitHandler &onExit, bool reportsRefusals)
{
    const QFileInfo info(program);
    if (program.isEmpty() || !info.exists()) {
        *error = tr("%1 does not exist.").arg(program.isEmpty() ? tr("The program") : program);
        return nullptr;
    }
    if (!info.isFile() || !info.isExecutable()) {
        *error = tr("%1 is not an executable program.").arg(program);
        return nullptr;
    }

    auto *process = new ChildProcess(this);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QLatin1String(korvane::kCloseRefusalFdVariable));
    int pair[2] = {-1, -1};
    if (reportsRefusals) {
        // Without the pair the program still starts; its refused closes are then not seen here.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) == 0) {
            process->inheritedFd = pair[1];
            environment.insert(QLatin1String(korvane::kCloseRefusalFdVariable), QString::number(pair[1]));
        } else {
            qWarning("No socket pair for %s's refused closes: %s", qPrintable(program), std::strerror(errno));
        }
    }
    process->setProcessEnvironment(environment);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, process, onExit](int exitCode, QProcess::ExitStatus status) {
                process->deleteLater();
                if (status == QProcess::NormalExit && onExit)
                    onExit(exitCode);
                if (running() == 0)
                    emit allEnded();
            });
    process->start(program, arguments, QIODevice::ReadWrite);
    const bool started = process->waitForStarted(kStartWaitMs);
    if (pair[1] >= 0)
        ::close(pair[1]);
    if (!started) {
        *error = tr("%1 could not be started: %2").arg(program, process->errorString());
        if (pair[0] >= 0)
            ::close(pair[0]);
        process->disconnect(this);
        process->kill();
        delete process;
        return nullptr;
    }
    if (pair[0] >= 0)
        readRefusals(process, pair[0]);
    // The programs take nothing on their standard input; an open pipe would only keep a reader waiting.
    process->closeWriteChannel();
    return process;
}

void ProgramLauncher::readRefusals(QProcess *process, int fd)
{
    auto *end = new RefusalEnd(fd, process);
    connect(&end->notifier, &QSocketNotifier::activated, this, [this, process, end] {
        char bytes[64];
        bool refused = false;
        ssize_t n;
        while ((n = ::recv(end->fd, bytes, sizeof bytes, 0)) > 0)
            refused = true;
        // The program closed its end (it has ended, or it takes no close requests): nothing more comes.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            end->notifier.setEnabled(false);
        if (refused && process->property(kAskedProperty).toBool()) {
            process->setProperty(kAskedProperty, false);
            emit closeRefused(process->property(kProgramProperty).toString());
        }
    });
}

bool ProgramLauncher::openUrl(const QUrl &url, QString *error, const ExitHandler &onExit)
{
    if (isOpening(url))
        return true;
    const QString helper = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (helper.isEmpty()) {
        *error = tr("the helper xdg-open (package xdg-utils), which opens the desktop's web browser, was not found.");
        return false;
    }
    const QString address = url.toString(QUrl::FullyEncoded);
    // Ending the shell leaves its background job, the helper, running.
    QProcess *process =
        spawn(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" & wait $!"), helper, address}, error, onExit, false);
    if (process)
        process->setProperty(kOpeningProperty, address);
    return process != nullptr;
}

bool ProgramLauncher::isOpening(const QUrl &url) const
{
    const QString address = url.toString(QUrl::FullyEncoded);
    for (const QProcess *process : findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (process->state() != QProcess::NotRunning && process->property(kOpeningProperty).toString() == address)
            return true;
    }
    return false;
}

int ProgramLauncher::running() const
{
    int count = 0;
    for (const QProcess *process : findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (process->state() != QProcess::NotRunning)
            ++count;
    }
    return count;
}

QStringList ProgramLauncher::runningPrograms() const
{
    QStringList names;
    for (const QProcess *process : findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString name = process->property(kProgramProperty).toString();
        if (process->state() != QProcess::NotRunning && !name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

void ProgramLauncher::askToEnd()
{
    for (QProcess *process : findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (process->state() != QProcess::NotRunning) {
            process->setProperty(kAskedProperty, true);
            process->terminate();
        }
    }
}
