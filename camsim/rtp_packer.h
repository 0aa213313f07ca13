// RTP packing of the video fixtures: H.264 (RFC 6184) and H.265 (RFC 7798). A NAL unit that fits goes into one
// packet as it is; a larger one is cut into fragmentation units (FU-A for H.264, FU for H.265). The last packet of
// an access unit carries the marker bit. Plain functions over bytes, shared by the RTSP service and its tests.
#pragma once

#include "annexb.h"

#include <QByteArray>
#include <QList>

namespace camsim {

constexpr int kRtpHeadSize = 12;
constexpr int kRtpMaxPayload = 1400;

struct RtpStream {
    quint8 payloadType = 96;
    quint16 sequence = 0; // of the next packet
    quint32 ssrc = 0;
};

// The packets (head + payload) of one access unit held as Annex B bytes, all with the same timestamp; advances
// stream->sequence by the number of packets. maxPayload is at least 4 (a fragment carries one byte or more).
QList<QByteArray> packAccessUnit(const std::vector<uint8_t> &annexB, VideoCodec codec, quint32 timestamp,
                                 RtpStream *stream, int maxPayload = kRtpMaxPayload);

// The parameter sets of an access unit (H.264: SPS, PPS; H.265: VPS, SPS, PPS), without start codes, in that
// order; empty entries for the ones it lacks.
QList<QByteArray> parameterSets(const std::vector<uint8_t> &annexB, VideoCodec codec);

} // namespace camsim
