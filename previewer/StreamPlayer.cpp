#include "StreamPlayer.h"

#include "NetSDKInstance.h"

StreamPlayer::StreamPlayer(const DEVICE_INFO &device, QObject *parent) : CustomPlayer(parent), m_device(device) {}

StreamPlayer::~StreamPlayer()
{
    // The task reads the record and calls back into this class: it ends before either goes.
    endTask();
}

void StreamPlayer::run()
{
    NetSDKInstance::instance()->realPlay(m_device, m_device.stream, this);
}

int StreamPlayer::onStreamStatus(int, const QString &)
{
    return stopRequested() ? -1 : 0;
}

int StreamPlayer::onStreamData(StreamHandle *, int, int, int type, const uint8_t *data, int length)
{
    if (type == 2)
        decode(data, length);
    return 0;
}
