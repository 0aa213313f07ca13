// Public bodies of the firmware upgrade, the file upload and the intercom and OSD-refresh channels.
#include "client_channels.h"
#include "client_upgrade.h"
#include "client_upload.h"
#include "netsdk.h"
#include "sdk_log.h"

extern "C" {

// Forwards straight to the client upgrade layer; unlike NETSDK_UploadFile it needs no log-in
// handle and checks no argument here.
int NETSDK_UpgradeFirmware(const char *address, const char *path, UpgradeProgressCallback progress, void *user)
{
    return netsdk::CLIENT_UPGRADE_Firmware(address, path, progress, user);
}

int NETSDK_UploadFile(LoginHandle *handle, const char *fileName, const void *data, int length, int fileType)
{
    // A handle without a session fails with -1 before any transfer, logged under step code 1; the
    // data pointer and length go unchecked to the core call.
    if (!handle || !handle->session) {
        NETSDK_LOG_NULL("NETSDK_UploadFile", 1);
        return -1;
    }
    return netsdk::CORE_HTTP_UploadFile(handle->session, fileName, data, length, fileType);
}

// The intercom and OSD-refresh exports below forward unchanged; the ChannelHandle returned by the
// start call is the one to pass to the matching send and stop calls.
ChannelHandle NETSDK_IntercomCalled(const char *address)
{
    return netsdk::CLIENT_INTERCOM_Called(address);
}

int NETSDK_IntercomSend(ChannelHandle channel, const void *data, int length)
{
    return netsdk::CLIENT_INTERCOM_Send(channel, data, length);
}

int NETSDK_IntercomHungUp(ChannelHandle channel)
{
    return netsdk::CLIENT_INTERCOM_HungUp(channel);
}

ChannelHandle NETSDK_OsdRefreshStart(const char *address)
{
    return netsdk::CLIENT_OSDREFRESH_Start(address);
}

int NETSDK_OsdRefreshSend(ChannelHandle channel, const OsdRefreshRecord *record)
{
    return netsdk::CLIENT_OSDREFRESH_Send(channel, record);
}

int NETSDK_OsdRefreshStop(ChannelHandle channel)
{
    return netsdk::CLIENT_OSDREFRESH_Stop(channel);
}

} // extern "C"
