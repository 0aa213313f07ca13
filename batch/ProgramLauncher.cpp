#include "ProgramLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const int kStartWaitMs = 5000;
const int kEndWaitMs = 2000;
// The address a helper process opens, on the process object.
const char kOpeningProperty[] = "openingUrl";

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
    const QFileInfo info(program);
    if (program.isEmpty() || !info.exists()) {
        *error = tr("%1 does not exist.").arg(program.isEmpty() ? tr("The program") : program);
        return false;
    }
    if (!info.isFile() || !info.isExecutable()) {
        *error = tr("%1 is not an executable program.").arg(program);
        return false;
    }

    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [process, onExit](int exitCode, QProcess::ExitStatus status) {
                process->deleteLater();
                if (status == QProcess::NormalExit && onExit)
                    onExit(exitCode);
            });
    process->start(program, arguments, QIODevice::ReadWrite);
    if (!process->waitForStarted(kStartWaitMs)) {
        *error = tr("%1 could not be started: %2").arg(program, process->errorString());
        process->disconnect(this);
        process->kill();
        delete process;
        return false;
    }
    // The programs take nothing on their standard input; an open pipe would only keep a reader waiting.
    process->closeWriteChannel();
    return true;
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
    if (!start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" & wait $!"), helper, address}, error, onExit))
        return false;
    // start() has just made it: the newest child.
    findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly).constLast()->setProperty(kOpeningProperty, address);
    return true;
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
