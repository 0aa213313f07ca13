#include "ProgramLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QVariant>

namespace {

const int kStartWaitMs = 5000;
const int kEndWaitMs = 2000;
// The file name of a program started with start; the helper of openUrl has none.
const char *const kProgramProperty = "korvaneProgram";
// The address that a helper of openUrl opens.
const char *const kOpeningProperty = "korvaneOpening";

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
    QProcess *process = spawn(program, arguments, error, onExit);
    if (process)
        process->setProperty(kProgramProperty, QFileInfo(program).fileName());
    return process != nullptr;
}

QProcess *ProgramLauncher::spawn(const QString &program, const QStringList &arguments, QString *error,
                                 const ExitHandler &onExit)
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

    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, process, onExit](int exitCode, QProcess::ExitStatus status) {
                process->deleteLater();
                if (status == QProcess::NormalExit && onExit)
                    onExit(exitCode);
                if (running() == 0)
                    emit allEnded();
            });
    process->start(program, arguments, QIODevice::ReadWrite);
    if (!process->waitForStarted(kStartWaitMs)) {
        *error = tr("%1 could not be started: %2").arg(program, process->errorString());
        process->disconnect(this);
        process->kill();
        delete process;
        return nullptr;
    }
    // The programs take nothing on their standard input; an open pipe would only keep a reader waiting.
    process->closeWriteChannel();
    return process;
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
              {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" & wait $!"), helper, address}, error, onExit);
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
        if (process->state() != QProcess::NotRunning)
            process->terminate();
    }
}
