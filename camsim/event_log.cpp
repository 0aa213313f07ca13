/*
 * Writes one compact JSON object per line to a file opened without buffering. A mutex serializes
 * open and write, so lines from different threads never interleave.
 */
#include "event_log.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>

namespace camsim {

bool EventLog::open(const QString &path, QString *error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty path leaves the file closed, so every later write is skipped.
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = QStringLiteral("cannot write the event log %1: %2").arg(path, m_file.errorString());
        return false;
    }
    return true;
}

void EventLog::write(const QString &camera, const QString &channel, const QString &what, const QString &from,
                     const QJsonObject &fields)
{
    // The fields are copied first, so the fixed keys inserted after them replace any same-named
    // members.
    QJsonObject line = fields;
    line.insert(QStringLiteral("t"), static_cast<double>(QDateTime::currentMSecsSinceEpoch()));
    line.insert(QStringLiteral("camera"), camera.isEmpty() ? QJsonValue() : QJsonValue(camera));
    line.insert(QStringLiteral("channel"), channel);
    line.insert(QStringLiteral("what"), what);
    line.insert(QStringLiteral("from"), from);
    // The line is serialized before the lock is taken, so the lock covers only the file write.
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file.isOpen())
        m_file.write(text); // unbuffered and whole: a reader never sees half a line for long
}

QString EventLog::md5Hex(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

} // namespace camsim
