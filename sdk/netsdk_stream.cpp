// The stream operations of the public interface: argument checks over the stream client.
#include "client_stream.h"
#include "netsdk.h"
#include "sdk_log.h"

using namespace netsdk;

extern "C" {

int NETSDK_DestoryRealPlay(StreamHandle *stream)
{
    return CORE_STREAM_Destory(stream);
}

int NETSDK_DestoryPlayback(StreamHandle *stream)
{
    return CORE_STREAM_Destory(stream);
}

int NETSDK_SetRealStreamStatus(StreamHandle *stream, StreamStatusCallback callback, void *user)
{
    return CORE_STREAM_SetStatusCallBack(stream, callback, user);
}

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
