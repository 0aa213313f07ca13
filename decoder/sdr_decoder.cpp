#include "sdr_decoder.h"

#include "media_service.h"

#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Handles are ids into this table. A call keeps its service alive by its own reference, so a service ended by
// another thread (or by its own callback) is freed only when the last call on it has returned.
struct ServiceTable {
    std::mutex lock;
    std::map<int, std::shared_ptr<sdr::MediaService>> services;
    int last = 0;
};

ServiceTable &table()
{
    static ServiceTable t;
    return t;
}

// Runs call on the live service of handle under the service's lock; SDR_ERR_HANDLE when there is none.
template <typename Call> int withService(int handle, Call call)
{
    std::shared_ptr<sdr::MediaService> service;
    {
        ServiceTable &t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        const auto it = t.services.find(handle);
        if (it == t.services.end())
            return SDR_ERR_HANDLE;
        service = it->second;
    }
    std::lock_guard<std::recursive_mutex> guard(service->lock());
    return service->alive() ? call(*service) : SDR_ERR_HANDLE;
}

} // namespace

int SDR_CreateMediaServices(int options)
{
    if (options != 0)
        return 0;
    ServiceTable &t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // The next free id after the last one given, so that a stale handle does not name a new service soon.
    int handle = t.last;
    do {
        handle = handle == INT_MAX ? 1 : handle + 1;
    } while (t.services.count(handle));
    std::shared_ptr<sdr::MediaService> service(new (std::nothrow) sdr::MediaService(handle));
    if (!service)
        return 0;
    t.services.emplace(handle, std::move(service));
    t.last = handle;
    return handle;
}

int SDR_SetDecoderCallback(int handle, SDR_DecoderCallback callback, void *user)
{
    if (!callback)
        return SDR_ERR_ARGUMENT;
    return withService(handle, [=](sdr::MediaService &service) {
        service.setCallback(callback, user);
        return int(SDR_OK);
    });
}

int SDR_DecodeStream(int handle, const uint8_t *buffer, int length)
{
    return withService(handle, [=](sdr::MediaService &service) {
        return service.decoding() ? int(SDR_ERR_BUSY) : service.decode(buffer, length);
    });
}

int SDR_GetRefusedShape(int handle, StreamShape *shape)
{
    if (!shape)
        return SDR_ERR_ARGUMENT;
    return withService(handle, [=](sdr::MediaService &service) {
        return service.refusedShape(shape) ? int(SDR_OK) : int(SDR_ERR_ARGUMENT);
    });
}

int SDR_DestroyMediaServices(int handle)
{
    std::shared_ptr<sdr::MediaService> service;
    {
        ServiceTable &t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        const auto it = t.services.find(handle);
        if (it == t.services.end())
            return SDR_ERR_HANDLE;
        service = std::move(it->second);
        t.services.erase(it);
    }
    std::lock_guard<std::recursive_mutex> guard(service->lock());
    service->end();
    return SDR_OK;
}
