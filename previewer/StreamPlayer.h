// The player of one camera's live stream: its task logs in with the device record and runs the SDK's receive loop,
// each live frame going to the decoder unchanged; the loop ends at the first status event after stop.
#pragma once

#include "CustomPlayer.h"
#include "DeviceInfo.h"
#include "StreamSink.h"

class StreamPlayer : public CustomPlayer, public StreamSink
{
    Q_OBJECT

public:
    explicit StreamPlayer(const DEVICE_INFO &device, QObject *parent = nullptr);
    ~StreamPlayer() override;

    const DEVICE_INFO &device() const { return m_device; }

    int onStreamData(StreamHandle *handle, int channel, int stream, int type, const uint8_t *data, int length) override;
    int onStreamStatus(int event, const QString &message) override;

protected:
    void run() override;

private:
    const DEVICE_INFO m_device;
};
