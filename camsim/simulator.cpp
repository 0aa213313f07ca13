/*
 * Builds one Camera per scenario identity, adds their addresses through the address manager, and
 * then creates every registered TCP service for each camera, with a QTcpServer bound to the
 * camera's address and the service's port. Global services start last, once every camera and
 * listener exists. Afterwards, camera signals drive the work: an address change, leaving or
 * returning, or a rebind request each adjusts the managed addresses and rebinds or closes that
 * camera's listeners.
 */
#include "simulator.h"

namespace camsim {

namespace {

// Address failures are only logged as camera state events with no sender; they never stop the
// simulator.
void reportAddressFailure(Camera *camera, const QHostAddress &address, const QString &why)
{
    camera->logEvent(QStringLiteral("state"), QStringLiteral("addressFailed"), QString(),
                     {{QStringLiteral("address"), address.toString()}, {QStringLiteral("error"), why}});
}

} // namespace

Simulator::Simulator(Scenario scenario, SimulatorOptions options, QObject *parent)
    : QObject(parent), m_scenario(std::move(scenario)), m_options(std::move(options)),
      m_addresses(m_options.manageInterface)
{}

Simulator::~Simulator()
{
    // Global services go first, then the listeners are closed, and only then are the TCP services
    // destroyed, because each owns its server.
    m_globalServices.clear();
    for (Listener &l : m_listeners)
        l.server->close();
    m_tcpServices.clear(); // the servers are children of their services
}

bool Simulator::start(QString *error)
{
    // The event log must be open before address preparation, so later failures can be logged;
    // either failure aborts the start.
    if (!m_log.open(m_options.logPath, error) || !m_addresses.prepare(error))
        return false;
    QList<QPair<QHostAddress, int>> addresses;
    for (const IdentityConfig &config : m_scenario.identities) {
        auto *camera = new Camera(config, &m_log, this);
        m_cameras.push_back(camera);
        // The address and prefix length of every identity are collected and added in a single call
        // after all cameras exist.
        addresses.append({config.address, prefixLength(config.mask)});
        connect(camera, &Camera::addressChanged, this,
                [this, camera](const QHostAddress &o, const QHostAddress &n) { onAddressChanged(camera, o, n); });
        connect(camera, &Camera::awayChanged, this, [this, camera](bool away) { onAwayChanged(camera, away); });
        connect(camera, &Camera::rebindRequested, this, [this, camera] { rebindCamera(camera); });
    }
    if (!m_addresses.addAll(addresses, error))
        return false;

    for (Camera *camera : m_cameras) {
        for (const ServiceRegistry::TcpEntry &entry : ServiceRegistry::tcpServices()) {
            std::unique_ptr<TcpService> service = entry.make(*camera);
            // The server is parented to its service, so destroying the service also destroys the
            // server.
            auto *server = new QTcpServer(service.get());
            TcpService *raw = service.get();
            connect(server, &QTcpServer::newConnection, raw, [server, raw] {
                // One newConnection signal can cover several pending sockets, so they are drained
                // in a loop. Reparenting each socket to the service lets dropConnections find it.
                while (QTcpSocket *socket = server->nextPendingConnection()) {
                    socket->setParent(raw);
                    raw->acceptConnection(socket);
                }
            });
            m_listeners.push_back({camera, raw, server, entry.name});
            m_tcpServices.push_back(std::move(service));
            bind(m_listeners.back());
            // At startup, a service with a non-zero port that fails to listen is fatal; later bind
            // failures are only logged.
            if (raw->port() != 0 && !server->isListening()) {
                *error = QStringLiteral("%1 of camera %2 cannot listen on %3: %4")
                             .arg(QLatin1String(entry.name), camera->id(), endpointText(camera->address(), raw->port()),
                                  server->errorString());
                return false;
            }
        }
    }
    for (const ServiceRegistry::GlobalEntry &entry : ServiceRegistry::globalServices()) {
        m_globalServices.push_back(entry.make(*this));
        if (!m_globalServices.back()->start(error)) {
            *error = QStringLiteral("%1: %2").arg(QLatin1String(entry.name), *error);
            return false;
        }
    }
    return true;
}

void Simulator::bind(Listener &l)
{
    // Closing first lets the same server listen again on a new address or port; port 0 or an away
    // camera leaves it closed.
    l.server->close();
    const quint16 port = l.service->port();
    if (port == 0 || l.camera->isAway())
        return;
    if (!l.server->listen(l.camera->address(), port)) {
        l.camera->logEvent(QStringLiteral("state"), QStringLiteral("listenFailed"), QString(),
                           {{QStringLiteral("service"), QLatin1String(l.name)},
                            {QStringLiteral("address"), endpointText(l.camera->address(), port)},
                            {QStringLiteral("error"), l.server->errorString()}});
    }
}

void Simulator::rebindCamera(Camera *camera)
{
    for (Listener &l : m_listeners) {
        if (l.camera == camera)
            bind(l);
    }
}

void Simulator::onAddressChanged(Camera *camera, const QHostAddress &oldAddress, const QHostAddress &newAddress)
{
    QString why;
    // While a camera is away, its address is not managed here; the new address is added before
    // rebinding so that listen can bind to it.
    if (!camera->isAway() && !m_addresses.add(newAddress, prefixLength(camera->state().mask), &why))
        reportAddressFailure(camera, newAddress, why);
    rebindCamera(camera);
    for (Listener &l : m_listeners) {
        if (l.camera == camera)
            l.service->dropConnections();
    }
    // The old address is removed only after listeners have moved and old connections are dropped.
    if (!camera->isAway() && !m_addresses.remove(oldAddress, &why))
        reportAddressFailure(camera, oldAddress, why);
}

void Simulator::onAwayChanged(Camera *camera, bool away)
{
    QString why;
    const CameraState s = camera->state();
    if (away) {
        // Going away closes the camera's listeners and aborts their connections before its address
        // is removed.
        for (Listener &l : m_listeners) {
            if (l.camera == camera) {
                l.server->close();
                l.service->dropConnections();
            }
        }
        if (!m_addresses.remove(s.address, &why))
            reportAddressFailure(camera, s.address, why);
        return;
    }
    // On return, the address is restored first so that rebinding can listen on it.
    if (!m_addresses.add(s.address, prefixLength(s.mask), &why))
        reportAddressFailure(camera, s.address, why);
    rebindCamera(camera);
}

} // namespace camsim
