// The LAN search operations of the public interface.
#include "netsdk.h"
#include "sdk_log.h"
#include "search_client.h"

using namespace netsdk;

namespace {

using SendAll = int (*)(SearchClient *, const void *, int, int);

// Each thread's own, so that searches on several threads do not mix their counts.
thread_local uint32_t lastSearchLost = 0;

// SETNET and COMMAND: one request per element, then the wait. An unsent request must not look like success.
int sendRequests(const char *name, bool logInitAsNull, SearchStatusCallback status, void *user, const void *elements,
                 int count, int seconds, uint32_t localAddress, SendAll send)
{
    // A positive count with null elements is rejected before any client exists. A count of 0 with
    // null elements still goes on to the send function.
    if (count > 0 && !elements) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    // Reached with null elements only when count is not positive, so -1 with null is logged here
    // with its value.
    if (count < 0) {
        NETSDK_LOG_RESULT(name, 2, count);
        return -1;
    }
    // Each call creates its own client and exits it before returning, so no client outlives a
    // call.
    SearchClient *client = CLIENT_SEARCH_Init(localAddress);
    if (!client) {
        // SetDeviceConfig passes false and gets the plain log line; ProductCommand passes true and
        // gets the null-style log.
        if (logInitAsNull)
            NETSDK_LOG_NULL(name, 3);
        else
            sdk_log_line(name, 3, "Search Init failed.");
        return -1;
    }
    // Only the status callback is set; the found callback stays null.
    CLIENT_SEARCH_SetCallback(client, nullptr, status, user);
    int result = send(client, elements, count, seconds);
    CLIENT_SEARCH_Exit(client);
    // Every nonzero result from the send function becomes -1; the client has already been exited
    // at this point.
    return result == 0 ? 0 : -1;
}

} // namespace

extern "C" {

int NETSDK_SearchDevice(SearchFoundCallback found, void *user, int seconds, uint32_t localAddress)
{
    // Reset before Init, so a failed Init leaves 0 rather than an earlier search's count.
    lastSearchLost = 0;
    SearchClient *client = CLIENT_SEARCH_Init(localAddress);
    if (!client) {
        sdk_log_line("NETSDK_SearchDevice", 1, "Search Init failed.");
        return -1;
    }
    CLIENT_SEARCH_SetCallback(client, found, nullptr, user);
    // Start's result is ignored; once Init succeeds the function returns 0.
    CLIENT_SEARCH_Start(client, seconds);
    // Read while the client is still held, before Exit.
    lastSearchLost = client->core->dropped;
    CLIENT_SEARCH_Exit(client);
    return 0;
}

// Reports the dropped count of the calling thread's latest NETSDK_SearchDevice, or 0 if none has
// run on this thread.
int NETSDK_GetSearchLostCount(uint32_t *count)
{
    if (!count) {
        NETSDK_LOG_NULL("NETSDK_GetSearchLostCount", 1);
        return -1;
    }
    *count = lastSearchLost;
    return 0;
}

int NETSDK_SetDeviceConfig(SearchStatusCallback status, void *user, const DeviceRecord *records, int count, int seconds,
                           uint32_t localAddress)
{
    // The lambda captures nothing, so it converts to the SendAll pointer; it casts elements back
    // to DeviceRecord.
    return sendRequests("NETSDK_SetDeviceConfig", false, status, user, records, count, seconds, localAddress,
                        [](SearchClient *client, const void *elements, int n, int wait) {
                            return CLIENT_SEARCH_SetLanConfig(client, static_cast<const DeviceRecord *>(elements), n,
                                                              wait);
                        });
}

int NETSDK_ProductCommand(SearchStatusCallback status, void *user, const ProductCommandEntry *entries, int count,
                          int seconds, uint32_t localAddress)
{
    // Passes true so that an Init failure is logged as a null.
    return sendRequests("NETSDK_ProductCommand", true, status, user, entries, count, seconds, localAddress,
                        [](SearchClient *client, const void *elements, int n, int wait) {
                            return CLIENT_SEARCH_ProductCommand(
                                client, static_cast<const ProductCommandEntry *>(elements), n, wait);
                        });
}

} // extern "C"
