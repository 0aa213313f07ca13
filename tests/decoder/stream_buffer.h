// Stream buffers as the SDK hands them to the previewer: the MediaHeader made by the SDK's own MakeMediaHeader
// from a media information block and a frame head, followed by the payload.
#pragma once

#include "sdk/byte_order.h"
#include "sdk/stream_wire.h"

#include <QByteArray>

#include <cstring>

struct MediaInfo {
    int channels = 1;
    int bits = 16;
    int sampleRate = 8000;
    int width = 0;
    int height = 0;
    int fps = 25;
};

// payloadType: 0 G.711 mu-law, 8 A-law, 96 H.264, 97 H.265, 104 data. Empty when the SDK refuses the type.
inline QByteArray streamBuffer(int payloadType, bool key, const QByteArray &payload, const MediaInfo &info = {})
{
    using namespace netsdk;
    uint8_t mediaInfo[STREAM_MEDIA_INFO_SIZE] = {};
    mediaInfo[2] = uint8_t(info.channels);
    mediaInfo[3] = uint8_t(info.bits);
    put_be32(mediaInfo + 4, uint32_t(info.sampleRate));
    put_be32(mediaInfo + 8, uint32_t(info.width));
    put_be32(mediaInfo + 12, uint32_t(info.height));
    put_be32(mediaInfo + 16, uint32_t(info.fps));
    uint8_t frameHead[STREAM_FRAME_HEAD_SIZE] = {};
    frameHead[0] = '$';
    frameHead[2] = uint8_t(payloadType);
    frameHead[3] = key ? 1 : 0;
    put_be32(frameHead + 16, uint32_t(payload.size()));
    QByteArray buffer(MEDIA_HEADER_SIZE + payload.size(), '\0');
    if (MakeMediaHeader(mediaInfo, frameHead, reinterpret_cast<uint8_t *>(buffer.data())) != 0)
        return QByteArray();
    if (!payload.isEmpty())
        std::memcpy(buffer.data() + MEDIA_HEADER_SIZE, payload.constData(), size_t(payload.size()));
    return buffer;
}
