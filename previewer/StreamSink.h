// What a live stream reports to, on the thread that plays it: the log-in, the stream handle's life, its frames and
// its loop's status events.
#pragma once

#include <QString>

#include <cstdint>

#include "NetSDKInstance.h"
#include "sdk/netsdk.h"

class StreamSink
{
public:
    virtual ~StreamSink() = default;
    // How the log-in before the stream went, with the SDK's reason (NetSDKInstance::login); nothing follows a failed
    // one.
    virtual void onLogin(NetSDKInstance::LoginResult result, int reason) = 0;
    // The stream handle, before its receive loop starts (false: the loop is not started) and after the loop has
    // ended, before the handle goes.
    virtual bool onStreamOpened(StreamHandle *handle) = 0;
    virtual void onStreamClosed(StreamHandle *handle) = 0;
    // type 2: a live frame (MediaHeader + payload, length counting both). The answer goes back to the SDK.
    virtual int onStreamData(StreamHandle *handle, int channel, int stream, int type, const uint8_t *data,
                             int length) = 0;
    // A non-zero answer ends the receive loop.
    virtual int onStreamStatus(int event, const QString &message) = 0;
};
