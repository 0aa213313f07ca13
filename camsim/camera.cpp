/*
 * Copies the scenario configuration into a CameraState guarded by a mutex, with an away flag
 * beside it. Each getter takes the lock for one copy, so it sees a consistent snapshot. goAway
 * sets the flag and starts a single-shot timer, whose timeout runs comeBack to clear it. Away
 * changes and address moves are reported both as signals and as "state" lines in the event log.
 * Signals are emitted after the lock is released, so connected slots can call the getters on the
 * same thread without blocking on the non-recursive mutex.
 */
#include "camera.h"

namespace camsim {

QString endpointText(const QHostAddress &address, quint16 port)
{
    return QStringLiteral("%1:%2").arg(address.toString()).arg(port);
}

Camera::Camera(const IdentityConfig &config, EventLog *log, QObject *parent)
    : QObject(parent), m_config(config), m_log(log)
{
    m_state.address = config.address;
    m_state.mask = config.mask;
    m_state.gateway = config.gateway;
    m_state.allNetConnect = config.allNetConnect;
    m_state.httpPort = config.httpPort;
    m_state.streamPort = config.streamPort;
    m_state.name = config.name;
    m_state.firmwareVersion = config.firmwareVersion;
    m_state.hardwareVersion = config.hardwareVersion;
    m_state.accounts = config.accounts;
    m_state.faults = config.faults;
    m_state.params = config.params;
    // Single shot: each away period ends with exactly one comeBack.
    m_awayTimer.setSingleShot(true);
    connect(&m_awayTimer, &QTimer::timeout, this, &Camera::comeBack);
}

QHostAddress Camera::address() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state.address;
}

CameraState Camera::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

bool Camera::acceptsCredentials(const QString &user, const QString &password) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Account &a : m_state.accounts) {
        if (a.user == user && a.password == password)
            return true;
    }
    return false;
}

QJsonObject Camera::fault(const QString &channel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state.faults.value(channel).toObject();
}

bool Camera::faultFlag(const QString &channel, const QString &key) const
{
    // A missing or non-boolean switch reads as false.
    return fault(channel).value(key).toBool(false);
}

int Camera::faultInt(const QString &channel, const QString &key, int fallback) const
{
    const QJsonValue v = fault(channel).value(key);
    // Only a JSON number counts; a string such as "5" yields fallback.
    return v.isDouble() ? v.toInt(fallback) : fallback;
}

bool Camera::isAway() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_away;
}

void Camera::goAway(int ms, const QString &reason)
{
    // A negative value selects the scenario's awayMs.
    if (ms < 0)
        ms = m_config.awayMs;
    bool wasAway;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wasAway = m_away;
        m_away = true;
    }
    logEvent(QStringLiteral("state"), QStringLiteral("away"), QString(),
             {{QStringLiteral("ms"), ms}, {QStringLiteral("reason"), reason}});
    // A second goAway while away restarts the timer from now, which lengthens the period.
    // awayChanged(true) fires only on the first call, so listeners close once.
    m_awayTimer.start(ms);
    if (!wasAway)
        emit awayChanged(true);
}

void Camera::comeBack()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_away = false;
    }
    // Emitted before the log line, so listeners are already reopening when a test sees "back".
    emit awayChanged(false);
    logEvent(QStringLiteral("state"), QStringLiteral("back"), QString(),
             {{QStringLiteral("address"), address().toString()}});
}

void Camera::moveTo(const QHostAddress &newAddress, const QHostAddress &mask)
{
    QHostAddress old;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old = m_state.address;
        m_state.address = newAddress;
        // A null mask keeps the previous mask.
        if (!mask.isNull())
            m_state.mask = mask;
    }
    // When the address is unchanged (only the mask may have changed), no signal and no log line
    // follow.
    if (old == newAddress)
        return;
    emit addressChanged(old, newAddress);
    logEvent(QStringLiteral("state"), QStringLiteral("address"), QString(),
             {{QStringLiteral("old"), old.toString()}, {QStringLiteral("address"), newAddress.toString()}});
}

void Camera::logEvent(const QString &channel, const QString &what, const QString &from, const QJsonObject &fields) const
{
    // Without a log every event is dropped silently.
    if (m_log)
        m_log->write(m_config.id, channel, what, from, fields);
}

} // namespace camsim
