// How services plug into camsim.
//
// A per-camera TCP service (HTTP, stream, upgrade, intercom, OSD, ...) is a small class in its own files:
//
//     class UpgradeService : public camsim::TcpService
//     {
//     public:
//         using TcpService::TcpService;                       // constructor (Camera&)
//         quint16 port() const override { return 8001; }      // read again at every (re)bind
//         void acceptConnection(QTcpSocket* socket) override; // socket is parented to this service
//     };
//     CAMSIM_REGISTER_TCP_SERVICE(UpgradeService)             // in the .cpp, at namespace scope
//
// and the .cpp is added to camsim_lib in camsim/CMakeLists.txt. One instance is made per camera; the registry
// listens on the camera's current address and the service's port, rebinds when the camera moves or a service asks
// (Camera::requestRebind), stops listening and aborts the service's open connections while the camera is away,
// and listens again when it is back. Services log each received message with camera().logEvent(...).
//
// A service that serves all cameras at once (the multicast search) derives from GlobalService and registers with
// CAMSIM_REGISTER_GLOBAL_SERVICE; it gets the Simulator and starts once, after the cameras exist.
//
// Everything runs on the main thread's Qt event loop; a service that needs a thread of its own keeps it private.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <vector>

namespace camsim {

class Camera;
class Simulator;

class TcpService : public QObject
{
    Q_OBJECT
public:
    explicit TcpService(Camera &camera);
    ~TcpService() override;

    // The port to listen on, queried at every (re)bind; 0 means "do not listen".
    virtual quint16 port() const = 0;
    // A new connection; the socket's parent is this service.
    virtual void acceptConnection(QTcpSocket *socket) = 0;
    // The camera went away: drop everything. The default aborts every QTcpSocket child of the service.
    virtual void dropConnections();

    Camera &camera() const { return m_camera; }

private:
    Camera &m_camera;
};

class GlobalService : public QObject
{
    Q_OBJECT
public:
    explicit GlobalService(Simulator &simulator);
    ~GlobalService() override;
    // Called once all cameras exist and their addresses are in place; false with a reason stops camsim.
    virtual bool start(QString *error) = 0;

    Simulator &simulator() const { return m_simulator; }

private:
    Simulator &m_simulator;
};

using TcpServiceFactory = std::function<std::unique_ptr<TcpService>(Camera &)>;
using GlobalServiceFactory = std::function<std::unique_ptr<GlobalService>(Simulator &)>;

struct ServiceRegistry {
    struct TcpEntry {
        const char *name;
        TcpServiceFactory make;
    };
    struct GlobalEntry {
        const char *name;
        GlobalServiceFactory make;
    };
    static bool addTcp(const char *name, TcpServiceFactory make);
    static bool addGlobal(const char *name, GlobalServiceFactory make);
    static const std::vector<TcpEntry> &tcpServices();
    static const std::vector<GlobalEntry> &globalServices();
};

} // namespace camsim

// camsim_lib is an object library, so these registrations are linked into every program that uses it.
#define CAMSIM_REGISTER_TCP_SERVICE(Class)                                                                             \
    static const bool camsimRegistered_##Class = ::camsim::ServiceRegistry::addTcp(                                    \
        #Class, [](::camsim::Camera &camera) -> std::unique_ptr<::camsim::TcpService> {                                \
            return std::make_unique<Class>(camera);                                                                    \
        });

#define CAMSIM_REGISTER_GLOBAL_SERVICE(Class)                                                                          \
    static const bool camsimRegistered_##Class = ::camsim::ServiceRegistry::addGlobal(                                 \
        #Class, [](::camsim::Simulator &simulator) -> std::unique_ptr<::camsim::GlobalService> {                       \
            return std::make_unique<Class>(simulator);                                                                 \
        });
