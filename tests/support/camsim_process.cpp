/*
 * Runs the camera simulator as a child process and reads the events it logs. launch() ends any
 * earlier run, writes the scenario into the object's temporary folder, points the event log at a
 * fresh file and waits for a READY line on standard output. CamsimEventLog reads that JSON-lines
 * file from a byte offset, caching complete events and holding back any unfinished line. The
 * static helpers build dotted-quad addresses from host-order numbers, per-process loopback
 * addresses and segment identities, and call the ip tool in the namespace harness.
 */
#include "camsim_process.h"

#include <QElapsedTimer>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThread>

#include <unistd.h>

bool CamsimEventFilter::matches(const QJsonObject &event) const
{
    // An event without the key yields an empty string, so it matches only a filter that leaves
    // that member empty.
    return (channel.isEmpty() || event.value(QStringLiteral("channel")).toString() == channel) &&
           (what.isEmpty() || event.value(QStringLiteral("what")).toString() == what) &&
           (camera.isEmpty() || event.value(QStringLiteral("camera")).toString() == camera);
}

CamsimEventLog::CamsimEventLog(const QString &path) : m_path(path) {}

void CamsimEventLog::setPath(const QString &path)
{
    // Without this reset a new file would be read from the old offset, and the earlier run's
    // events would stay in the list.
    m_path = path;
    m_offset = 0;
    m_partial.clear();
    m_events.clear();
}

QList<QJsonObject> CamsimEventLog::all()
{
    QFile file(m_path);
    // Reads only when the file has grown past m_offset; otherwise the cached events come back
    // unchanged.
    if (!m_path.isEmpty() && file.open(QIODevice::ReadOnly) && file.size() > m_offset && file.seek(m_offset)) {
        const QByteArray added = file.readAll();
        m_offset += added.size();
        // Bytes after the last newline wait here for the rest of their line: reading {"a":1}\n{"b"
        // adds one event and keeps {"b".
        m_partial += added;
        int end;
        while ((end = m_partial.indexOf('\n')) >= 0) {
            const QJsonDocument doc = QJsonDocument::fromJson(m_partial.left(end));
            // A line that is not a JSON object is dropped with a warning (first 200 bytes), but it
            // is still consumed.
            if (doc.isObject())
                m_events.append(doc.object());
            else
                qWarning("camsim event log: unreadable line: %s", m_partial.left(end).left(200).constData());
            m_partial.remove(0, end + 1);
        }
    }
    return m_events;
}

QList<QJsonObject> CamsimEventLog::find(const CamsimEventFilter &filter)
{
    QList<QJsonObject> result;
    // all() runs on every call, so each find also picks up lines appended since the last one.
    for (const QJsonObject &e : all()) {
        if (filter.matches(e))
            result.append(e);
    }
    return result;
}

bool CamsimEventLog::waitFor(const CamsimEventFilter &filter, int timeoutMs, QJsonObject *event, int count)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QList<QJsonObject> found = find(filter);
        // The count-th match is at index count - 1; with count 1 that is the first match.
        if (found.size() >= count) {
            if (event)
                *event = found.at(count - 1);
            return true;
        }
        if (deadline.hasExpired())
            return false;
        // Processing events while polling lets work queued on this thread's event loop keep
        // running during the wait.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}

CamsimProcess::CamsimProcess() = default;

CamsimProcess::~CamsimProcess()
{
    stop();
}

QString CamsimProcess::program()
{
    const QString binDir = qEnvironmentVariable("KORVANE_BIN_DIR");
    if (!binDir.isEmpty())
        return binDir + QStringLiteral("/camsim");
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/camsim");
    if (QFileInfo(beside).isExecutable())
        return beside; // benchmarks live in bin/ with camsim
    // The fallback is returned even if it does not exist; launch() then reports that the start
    // failed.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/camsim");
}

QList<QJsonObject> CamsimProcess::eventList() const
{
    // A fresh reader starts at offset 0, so the whole file is reread and the offset of m_events is
    // left untouched.
    CamsimEventLog log(logPath());
    return log.all();
}

int CamsimProcess::waitForEvent(const std::function<bool(const QJsonObject &)> &match, int from, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    // One reader for all polls, so each pass reads only new bytes; indices still count from the
    // start of the file.
    CamsimEventLog log(logPath());
    do {
        const QList<QJsonObject> list = log.all();
        // Passing a previous result plus one as from skips events already matched.
        for (int i = from; i < list.size(); ++i)
            if (match(list[i]))
                return i;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    } while (timer.elapsed() < timeoutMs);
    return -1;
}

bool CamsimProcess::inHarness()
{
    return !qEnvironmentVariable("KORVANE_NETNS_CAMERA").isEmpty();
}

namespace {

QString dotted(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg(address >> 16 & 255)
        .arg(address >> 8 & 255)
        .arg(address & 255);
}

} // namespace

bool CamsimProcess::addClientAddress(quint32 address, int prefixLength, QString *error)
{
    if (!inHarness()) {
        *error = QStringLiteral("not inside the namespace harness (KORVANE_NETNS_CAMERA is not set)");
        return false;
    }
    QProcess ip;
    // "ip addr replace" adds the address or updates it if already present; "brd +" derives the
    // broadcast address from the prefix.
    ip.start(QStringLiteral("ip"),
             {QStringLiteral("addr"), QStringLiteral("replace"),
              QStringLiteral("%1/%2").arg(dotted(address)).arg(prefixLength), QStringLiteral("brd"),
              QStringLiteral("+"), QStringLiteral("dev"), qEnvironmentVariable("KORVANE_NETNS_CLIENT_IF")});
    // A timeout after 10 s, a crash or a nonzero exit fails, and ip's error output goes into the
    // message.
    if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0) {
        *error = QStringLiteral("cannot add %1/%2 to the client namespace: %3")
                     .arg(dotted(address))
                     .arg(prefixLength)
                     .arg(QString::fromLocal8Bit(ip.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

QJsonArray CamsimProcess::segmentCameras(quint32 network, int prefixLength, int count, const QString &idPrefix)
{
    const QString mask = dotted(~((quint32(1) << (32 - prefixLength)) - 1));
    QJsonArray identities;
    for (int i = 0; i < count; ++i)
        identities.append(QJsonObject{{"id", QStringLiteral("%1%2").arg(idPrefix).arg(i + 1, 4, 10, QLatin1Char('0'))},
                                      {"address", dotted(network + 2 + quint32(i))},
                                      {"mask", mask},
                                      {"name", QStringLiteral("Camera %1").arg(i + 1)},
                                      {"firmwareVersion", "V5.2.1"},
                                      {"uuid", QString(31, QLatin1Char('C'))}});
    return identities;
}

QString CamsimProcess::loopbackAddress(int n)
{
    const unsigned pid = static_cast<unsigned>(::getpid());
    // pid 70000: 70000 >> 8 is 273, 273 % 254 + 1 is 20, and 70000 & 0xff is 112, giving
    // "127.20.112.n". The second octet stays in 1..254.
    return QStringLiteral("127.%1.%2.%3").arg(1 + (pid >> 8) % 254).arg(pid & 0xff).arg(n);
}

void CamsimProcess::setOption(const QString &key, const QString &value)
{
    // Options pile up, and each later launch passes all of them, because nothing clears m_extra.
    m_extra << QStringLiteral("--set") << key + QLatin1Char('=') + value;
}

bool CamsimProcess::start(const QJsonObject &scenario, QString *error, int timeoutMs)
{
    return launch(program(), {}, scenario, error, timeoutMs);
}

bool CamsimProcess::startInCameraNamespace(const QJsonObject &scenario, QString *error, int timeoutMs)
{
    if (!inHarness()) {
        *error = QStringLiteral("not inside the namespace harness (KORVANE_NETNS_CAMERA is not set)");
        return false;
    }
    // ip netns exec replaces itself with camsim, so signals reach camsim directly.
    const QString camsim = qEnvironmentVariable("KORVANE_CAMSIM", program());
    return launch(QStringLiteral("ip"),
                  {QStringLiteral("netns"), QStringLiteral("exec"), qEnvironmentVariable("KORVANE_NETNS_CAMERA"),
                   camsim, QStringLiteral("--manage-addresses"), qEnvironmentVariable("KORVANE_NETNS_CAMERA_IF")},
                  scenario, error, timeoutMs);
}

bool CamsimProcess::launch(const QString &program, QStringList arguments, const QJsonObject &scenario, QString *error,
                           int timeoutMs)
{
    // Ends a running camsim before its scenario and log files are rewritten.
    stop();
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString scenarioPath = m_dir.filePath(QStringLiteral("scenario.json"));
    QFile file(scenarioPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QJsonDocument(scenario).toJson()) < 0 ||
        !file.flush()) {
        *error = QStringLiteral("cannot write %1").arg(scenarioPath);
        return false;
    }
    file.close();
    // The reader is reset and the old log removed before the start, so no event from an earlier
    // run is read.
    m_events.setPath(logPath());
    QFile::remove(logPath());
    arguments << QStringLiteral("--scenario") << scenarioPath << QStringLiteral("--log") << logPath() << m_extra;

    m_process = std::make_unique<QProcess>();
    // Separate channels let READY be looked for on standard output alone and keep standard error
    // for the failure message.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(program, arguments);
    if (!m_process->waitForStarted(timeoutMs)) {
        *error = QStringLiteral("cannot start %1: %2").arg(program, m_process->errorString());
        m_process.reset();
        return false;
    }
    // This deadline starts after waitForStarted, so the whole launch can take up to twice
    // timeoutMs.
    QDeadlineTimer deadline(timeoutMs);
    QByteArray out;
    while (!out.contains("READY\n")) {
        // When camsim has exited or time is up, a short wait lets its error output be collected
        // before stop().
        if (m_process->state() != QProcess::Running || deadline.hasExpired()) {
            m_process->waitForFinished(100);
            *error = QStringLiteral("camsim did not become ready: %1")
                         .arg(QString::fromLocal8Bit(m_process->readAllStandardError()).trimmed());
            stop();
            return false;
        }
        // Waits in slices clamped to 1..100 ms: with 350 ms left it waits 100 ms, and with none
        // left 1 ms.
        m_process->waitForReadyRead(static_cast<int>(qBound<qint64>(1, deadline.remainingTime(), 100)));
        out += m_process->readAllStandardOutput();
    }
    return true;
}

void CamsimProcess::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        // terminate() sends SIGTERM. kill() follows only if camsim is still running after 10 s,
        // with a further 5 s bound.
        m_process->terminate();
        if (!m_process->waitForFinished(10000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    // After the reset isRunning() is false, and another stop() returns at once.
    m_process.reset();
}

bool CamsimProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString CamsimProcess::logPath() const
{
    // The same path in the same temporary folder for every launch of this object.
    return m_dir.filePath(QStringLiteral("events.jsonl"));
}
