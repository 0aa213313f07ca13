// What a live stream reports to: its frames and its loop's status events, on the receive loop's thread.
#pragma once

#include <QString>

#include <cstdint>

#include "netsdk.h"

class StreamSink
{
public:
    virtual ~StreamSink() = default;
    // type 2: a live frame (MediaHeader + payload, length counting both). The answer goes back to the SDK.
    virtual int onStreamData(StreamHandle *handle, int channel, int stream, int type, const uint8_t *data,
                             int length) = 0;
    // A non-zero answer ends the receive loop.
    virtual int onStreamStatus(int event, const QString &message) = 0;
};
