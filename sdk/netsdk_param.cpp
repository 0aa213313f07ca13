// Log-in handles and the parameter, JSON command and snapshot operations of the public interface.
#include "netsdk.h"
#include "param_session.h"
#include "sdk_log.h"

#include <cstdlib>
#include <cstring>
#include <new>

using namespace netsdk;

namespace {

// Equals sizeof(DeviceInfoConfig), which netsdk_records.h asserts as 1552, so the probe buffer
// holds a whole command-20 record.
constexpr int kDeviceInfoBytes = 1552;

// The log-in of both exports; *reason as NETSDK_LoginEx tells it.
LoginHandle *logIn(const char *address, int httpPort, int streamPort, const char *user, const char *password,
                   void *extra, int *reason)
{
    // Both exports log under this one name. The step codes 1 to 4 in the log tell which step
    // failed.
    static const char *const name = "NETSDK_Login";
    *reason = -1;
    // Missing arguments and failed allocations leave *reason at -1. Only a failed
    // device-information read takes its reason from the session.
    if (!address || !user || !password) {
        NETSDK_LOG_NULL(name, 1);
        return nullptr;
    }
    // Zeroed so that fields set later, such as the status callback and its user pointer, start
    // empty.
    auto *handle = static_cast<LoginHandle *>(std::calloc(1, sizeof(LoginHandle)));
    if (!handle) {
        NETSDK_LOG_NULL(name, 2);
        return nullptr;
    }
    HttpParamSession *session = CORE_HTTP_CreateParamClient(address, httpPort, user, password);
    if (!session) {
        NETSDK_LOG_NULL(name, 3);
        std::free(handle);
        return nullptr;
    }
    session->extra = extra;
    // The log-in test: one device-information read that must come back whole and well-formed.
    auto *probe = static_cast<uint8_t *>(std::calloc(1, kDeviceInfoBytes));
    // If the probe buffer cannot be allocated, no request is sent. The log-in fails with reason -1
    // instead of a session failure code.
    const bool asked = probe != nullptr;
    int result = asked ? CORE_HTTP_GetParam(session, 0, 0, PARAM_DEVICE_INFO, probe, kDeviceInfoBytes) : -1;
    // Only the result code matters; the device information read is discarded.
    std::free(probe);
    // On failure the session is destroyed and the handle freed, so the caller gets nullptr and
    // nothing to release.
    if (result != 0) {
        NETSDK_LOG_RESULT(name, 4, result);
        *reason = asked ? param_session_failure(session) : -1;
        CORE_HTTP_Destory(session);
        std::free(handle);
        return nullptr;
    }
    // The same text the session connects to, so that HTTP and streams reach the same host.
    param_session_copy_text(handle->address, session->host);
    param_session_copy_text(handle->user, user);
    param_session_copy_text(handle->password, password);
    handle->httpPort = httpPort;
    handle->streamPort = streamPort;
    handle->session = session;
    *reason = 0;
    return handle;
}

} // namespace

extern "C" {

LoginHandle *NETSDK_Login(const char *address, int httpPort, int streamPort, const char *user, const char *password,
                          void *extra)
{
    // Same log-in as NETSDK_LoginEx with the failure reason dropped.
    return NETSDK_LoginEx(address, httpPort, streamPort, user, password, extra, nullptr);
}

LoginHandle *NETSDK_LoginEx(const char *address, int httpPort, int streamPort, const char *user, const char *password,
                            void *extra, int *reason)
{
    // logIn always writes its reason, so a local receives it and the caller's pointer is filled
    // only when given.
    int why;
    LoginHandle *handle = logIn(address, httpPort, streamPort, user, password, extra, &why);
    if (reason)
        *reason = why;
    return handle;
}

int NETSDK_Logout(LoginHandle *handle)
{
    if (!handle) {
        NETSDK_LOG_NULL("NETSDK_Logout", 1);
        return -1;
    }
    // The session is destroyed before the handle is wiped and freed; the handle must not be used
    // after this call.
    if (handle->session)
        CORE_HTTP_Destory(handle->session);
    std::memset(handle, 0, sizeof *handle); // wipes the password copy as well
    std::free(handle);
    return 0;
}

int NETSDK_SetStatusEvent(LoginHandle *handle, StatusEventCallback callback, void *user)
{
    if (!handle || !handle->session) {
        NETSDK_LOG_NULL("NETSDK_SetStatusEvent", 1);
        return -1;
    }
    // Only stored on the handle; passing a null callback clears it.
    handle->statusCallback = callback;
    handle->statusUser = user;
    return 0;
}

int NETSDK_GetParam(LoginHandle *handle, StreamSelector *selector, int command, void *block, int size)
{
    static const char *const name = "NETSDK_GetParam";
    // The selector supplies the channel and stream numbers. A nonzero core result is logged with
    // step code 2 and returned unchanged, as in the setter, product test and snapshot below.
    if (!handle || !selector || !handle->session) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    int result = CORE_HTTP_GetParam(handle->session, selector->channel, selector->stream, command, block, size);
    if (result != 0)
        NETSDK_LOG_RESULT(name, 2, result);
    return result;
}

int NETSDK_SetParam(LoginHandle *handle, StreamSelector *selector, int command, void *block, int size)
{
    static const char *const name = "NETSDK_SetParam";
    if (!handle || !selector || !handle->session) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    int result = CORE_HTTP_SetParam(handle->session, selector->channel, selector->stream, command, block, size);
    if (result != 0)
        NETSDK_LOG_RESULT(name, 2, result);
    return result;
}

int NETSDK_ProductTest(LoginHandle *handle, int command, ProductTestCallback callback, const char *json, void *user)
{
    static const char *const name = "NETSDK_ProductTest";
    if (!handle || !handle->session) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    // The callback and json text reach the core call unchecked; only the handle and session are
    // tested.
    int result = CORE_HTTP_ProductTest(handle->session, command, callback, json, user);
    if (result != 0)
        NETSDK_LOG_RESULT(name, 2, result);
    return result;
}

int NETSDK_Snapshot(LoginHandle *handle, StreamSelector *selector, SnapshotCallback callback, void *user)
{
    static const char *const name = "NETSDK_Snapshot";
    // Unlike NETSDK_ProductTest, a null callback is refused here, and the whole selector is passed
    // instead of its two numbers.
    if (!handle || !selector || !callback || !handle->session) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    int result = CORE_HTTP_Snapshot(handle->session, selector, callback, user);
    if (result != 0)
        NETSDK_LOG_RESULT(name, 2, result);
    return result;
}

} // extern "C"
