// The whole simulated site: the cameras of a scenario, their services and listeners, the managed addresses and the
// event log. main.cpp makes one; tests may make one in-process too.
#pragma once

#include "address_manager.h"
#include "camera.h"
#include "event_log.h"
#include "scenario.h"
#include "service.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>

#include <memory>
#include <vector>

namespace camsim {

struct SimulatorOptions {
    QString logPath;                // empty: no event log
    QString manageInterface;        // empty: addresses are not added (127.0.0.N)
    QHash<QString, QString> values; // free "--set key=value" options for services
};

class Simulator : public QObject
{
    Q_OBJECT
public:
    Simulator(Scenario scenario, SimulatorOptions options, QObject *parent = nullptr);
    ~Simulator() override;

    // Adds the addresses, makes every service, binds every listener. False with the first reason on failure.
    bool start(QString *error);

    const Scenario &scenario() const { return m_scenario; }
    const SimulatorOptions &options() const { return m_options; }
    const std::vector<Camera *> &cameras() const { return m_cameras; }
    EventLog &log() { return m_log; }
    AddressManager &addresses() { return m_addresses; }

private:
    struct Listener {
        Camera *camera;
        TcpService *service;
        QTcpServer *server;
        const char *name;
    };

    void bind(Listener &listener);
    void rebindCamera(Camera *camera);
    void onAddressChanged(Camera *camera, const QHostAddress &oldAddress, const QHostAddress &newAddress);
    void onAwayChanged(Camera *camera, bool away);

    Scenario m_scenario;
    SimulatorOptions m_options;
    EventLog m_log;
    AddressManager m_addresses;
    std::vector<Camera *> m_cameras; // children of this object
    std::vector<std::unique_ptr<TcpService>> m_tcpServices;
    std::vector<std::unique_ptr<GlobalService>> m_globalServices;
    std::vector<Listener> m_listeners;
};

} // namespace camsim
