// Start-up, shut-down and the operations kept only for callers of the interface.
#include "netsdk.h"

extern "C" {

int NETSDK_Init(void)
{
    // Nothing to start on Linux: every send passes MSG_NOSIGNAL, so no signal disposition is changed here.
    return 0;
}

int NETSDK_Cleanup(void)
{
    return 0;
}

#define NETSDK_NOOP(name)                                                                                              \
    int name(void *, void *, void *, void *)                                                                           \
    {                                                                                                                  \
        return 0;                                                                                                      \
    }

NETSDK_NOOP(NETSDK_CloseLog)
NETSDK_NOOP(NETSDK_OpenLog)
NETSDK_NOOP(NETSDK_SetLogFile)
NETSDK_NOOP(NETSDK_GetSdkVersion)
NETSDK_NOOP(NETSDK_GetBuildVersion)
NETSDK_NOOP(NETSDK_GetAudioParam)
NETSDK_NOOP(NETSDK_GetVideoParam)
NETSDK_NOOP(NETSDK_PTZControl)
NETSDK_NOOP(NETSDK_PTZPreset)
NETSDK_NOOP(NETSDK_SetAutoReconnect)
NETSDK_NOOP(NETSDK_SetReconnect)

} // extern "C"
