// Turns the RTP packets of one H.264 or H.265 stream (single NAL units, aggregation packets, fragmentation units)
// into access units in Annex B form (every NAL unit behind a 4-byte start code). A unit ends with the marker bit or
// when the timestamp changes. Filler units are dropped; a fragment whose start or a packet in between went missing is
// dropped with its NAL unit. A unit that grows past kMaxUnitBytes makes the stream unusable: a camera cannot make the
// preview hold more than that.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

enum class VideoCodec { H264, H265 };

struct AccessUnit {
    QByteArray bytes;
    bool key = false; // holds an IDR (H.264) or IRAP (H.265) picture
};

class RtpDepacketizer
{
public:
    static constexpr int kMaxUnitBytes = 4 * 1024 * 1024;

    RtpDepacketizer(VideoCodec codec, int payloadType);

    // One RTP packet. Packets of another payload type or that are no RTP are ignored. False once a unit passed the
    // bound; nothing is taken after that.
    bool addPacket(const uint8_t *data, size_t size);
    // The units completed so far, oldest first.
    std::vector<AccessUnit> takeUnits();
    bool failed() const { return m_failed; }

private:
    void addNal(const uint8_t *nal, size_t size);
    void addFragment(const uint8_t *header, size_t headerSize, const uint8_t *data, size_t size, bool start, bool end);
    bool isFiller(int type) const;
    bool isKey(int type) const;
    int nalType(const uint8_t *nal) const;
    bool grow(size_t size);
    void finishUnit();

    const VideoCodec m_codec;
    const int m_payloadType;
    AccessUnit m_unit;
    std::vector<AccessUnit> m_done;
    bool m_inUnit = false;
    uint32_t m_timestamp = 0;
    bool m_haveSequence = false;
    uint16_t m_sequence = 0;
    int m_fragmentStart = -1; // offset in m_unit.bytes of the NAL unit being reassembled, -1: none
    bool m_failed = false;
};
