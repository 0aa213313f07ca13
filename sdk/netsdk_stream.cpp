// The stream operations of the public interface: argument checks over the stream client.
#include "client_stream.h"
#include "netsdk.h"
#include "param_session.h"
#include "sdk_log.h"

using namespace netsdk;

extern "C" {

StreamHandle *NETSDK_CreateRealPlay(LoginHandle *handle, StreamSelector *selector)
{
    // Only the two create calls check for null and log; the operations below hand the stream
    // pointer on unchecked.
    if (!handle || !selector) {
        NETSDK_LOG_NULL("NETSDK_CreateRealPlay", 1);
        return nullptr;
    }
    return CORE_STREAM_Create(handle->address, handle->streamPort, selector->channel, selector->stream);
}

StreamHandle *NETSDK_CreatePlayback(LoginHandle *handle, PlaybackSelector *selector)
{
    if (!handle || !selector) {
        NETSDK_LOG_NULL("NETSDK_CreatePlayback", 1);
        return nullptr;
    }
    return CORE_STREAM_Create2(handle->address, handle->streamPort, selector);
}

int NETSDK_DestoryRealPlay(StreamHandle *stream)
{
    return CORE_STREAM_Destory(stream);
}

// Real play and playback handles are released by the same call.
int NETSDK_DestoryPlayback(StreamHandle *stream)
{
    return CORE_STREAM_Destory(stream);
}

int NETSDK_SetRealStreamStatus(StreamHandle *stream, StreamStatusCallback callback, void *user)
{
    return CORE_STREAM_SetStatusCallBack(stream, callback, user);
}

// inlineLoop is forwarded unchanged.
int NETSDK_StartRealPlay(StreamHandle *stream, StreamDataCallback callback, void *user, int inlineLoop)
{
    return CORE_STREAM_Start(stream, callback, user, inlineLoop);
}

int NETSDK_StartPlayback(StreamHandle *stream, StreamDataCallback dataCallback, StreamStatusCallback statusCallback,
                         void *user)
{
    return CORE_STREAM_Start2(stream, dataCallback, statusCallback, user);
}

int NETSDK_StopRealPlay(StreamHandle *stream)
{
    return CORE_STREAM_Stop(stream);
}

int NETSDK_SetPauseRealPlay(StreamHandle *stream)
{
    return CORE_STREAM_SetPause(stream);
}

int NETSDK_SetPlayRealPlay(StreamHandle *stream)
{
    return CORE_STREAM_SetPlay(stream);
}

} // extern "C"
