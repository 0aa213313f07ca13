// One simulated camera (one identity of the scenario): its configuration, its current address, its mutable state,
// its away time and fault switches, and its entry into the event log.
//
// Threads: the Camera object lives on the main thread. state(), update(), isAway(), fault*() and logEvent() are
// thread-safe; moveTo(), goAway() and requestRebind() must run on the main thread (post them with
// QMetaObject::invokeMethod from another thread).
#pragma once

#include "event_log.h"
#include "scenario.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <mutex>

namespace camsim {

// What a camera can change about itself while it runs. Services keep their own data in params.
struct CameraState {
    QHostAddress address;
    QHostAddress mask;
    QHostAddress gateway;
    int allNetConnect = 0; // 0 not given, 1 on, 2 off
    quint16 httpPort = 80;
    quint16 streamPort = 1680;
    QString name;
    QString firmwareVersion;
    QString hardwareVersion;
    QList<Account> accounts;
    QJsonObject faults; // channel -> switches, starts as the scenario's
    QJsonObject params; // starts as the scenario's "params"
};

class Camera : public QObject
{
    Q_OBJECT
public:
    Camera(const IdentityConfig &config, EventLog *log, QObject *parent = nullptr);

    const IdentityConfig &config() const { return m_config; }
    const QString &id() const { return m_config.id; }
    QHostAddress address() const;

    // A copy of the state, taken under the lock.
    CameraState state() const;
    // Runs f(CameraState&) under the lock and returns its result. Do not change the address here (use moveTo).
    template <typename F> auto update(F &&f) -> decltype(f(std::declval<CameraState &>()))
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f(m_state);
    }

    // True when user and password match one of the accounts (what Basic authorization accepts).
    bool acceptsCredentials(const QString &user, const QString &password) const;

    // Fault switches of a channel ({} when none), and typed look-ups of one switch.
    QJsonObject fault(const QString &channel) const;
    bool faultFlag(const QString &channel, const QString &key) const;
    int faultInt(const QString &channel, const QString &key, int fallback = 0) const;

    // Away: reboot and factory reset make the camera answer nothing (its listeners are closed and, when camsim
    // manages addresses, its address is removed) for ms milliseconds (the scenario's awayMs when negative).
    bool isAway() const;
    void goAway(int ms = -1, const QString &reason = QString());

    // Gives the camera a new address (SETNET): listeners are rebound, the managed address moves.
    void moveTo(const QHostAddress &address, const QHostAddress &mask);

    // Asks the registry to rebind this camera's listeners (after a service changed its port).
    void requestRebind() { emit rebindRequested(); }

    // One event-log line for this camera; from is "ip:port" of the sender.
    void logEvent(const QString &channel, const QString &what, const QString &from,
                  const QJsonObject &fields = QJsonObject()) const;

signals:
    void addressChanged(const QHostAddress &oldAddress, const QHostAddress &newAddress);
    // away true: listeners must close; false: the camera is back and listens again.
    void awayChanged(bool away);
    void rebindRequested();

private:
    void comeBack();

    IdentityConfig m_config;
    EventLog *m_log;
    mutable std::mutex m_mutex;
    CameraState m_state;
    bool m_away = false;
    QTimer m_awayTimer;
};

// "ip:port" as the event log writes senders.
QString endpointText(const QHostAddress &address, quint16 port);

} // namespace camsim
