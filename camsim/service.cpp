/*
 * Keeps the lists of registered per-camera TCP services and global services, and supplies the
 * base-class bodies. The registration macros append to these lists during static initialization,
 * and the simulator later reads them to build every service once the cameras exist.
 */
#include "service.h"

#include "camera.h"
#include "simulator.h"

namespace camsim {

namespace {

// A function-local static is built on first use, so the vector exists even when a registration in
// another file runs first during static initialization.
std::vector<ServiceRegistry::TcpEntry> &tcpEntries()
{
    static std::vector<ServiceRegistry::TcpEntry> entries;
    return entries;
}

std::vector<ServiceRegistry::GlobalEntry> &globalEntries()
{
    static std::vector<ServiceRegistry::GlobalEntry> entries;
    return entries;
}

} // namespace

TcpService::TcpService(Camera &camera) : m_camera(camera) {}

TcpService::~TcpService() = default;

void TcpService::dropConnections()
{
    // Only direct QTcpSocket children are affected. deleteLater postpones deletion to the event
    // loop, so a socket that is still inside one of its own signal handlers is not freed under it.
    for (QTcpSocket *socket : findChildren<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly)) {
        socket->abort();
        socket->deleteLater();
    }
}

GlobalService::GlobalService(Simulator &simulator) : m_simulator(simulator) {}

GlobalService::~GlobalService() = default;

bool ServiceRegistry::addTcp(const char *name, TcpServiceFactory make)
{
    tcpEntries().push_back({name, std::move(make)});
    return true;
}

bool ServiceRegistry::addGlobal(const char *name, GlobalServiceFactory make)
{
    globalEntries().push_back({name, std::move(make)});
    return true;
}

const std::vector<ServiceRegistry::TcpEntry> &ServiceRegistry::tcpServices()
{
    return tcpEntries();
}

const std::vector<ServiceRegistry::GlobalEntry> &ServiceRegistry::globalServices()
{
    return globalEntries();
}

} // namespace camsim
