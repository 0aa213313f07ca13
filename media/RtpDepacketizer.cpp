/*
 * Reassembles RTP payloads into Annex B access units. addPacket() checks the fixed header and
 * skips CSRCs, any extension and padding. It ends the current unit on a timestamp change, and
 * passes each NAL unit to addNal() or each fragment to addFragment(). Both append to m_unit behind
 * a start code, with grow() keeping the unit under kMaxUnitBytes. m_fragmentStart marks a fragment
 * being reassembled so it can be cut off again when it cannot be completed. finishUnit() moves a
 * non-empty unit to m_done, which takeUnits() hands over; after a marker bit the unit is finished
 * at once.
 */
#include "RtpDepacketizer.h"

namespace {

const char kStartCode[4] = {0, 0, 0, 1};

uint16_t be16(const uint8_t *p)
{
    // Big-endian reads of 16 and 32 bits.
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t be32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

RtpDepacketizer::RtpDepacketizer(VideoCodec codec, int payloadType) : m_codec(codec), m_payloadType(payloadType) {}

bool RtpDepacketizer::addPacket(const uint8_t *data, size_t size)
{
    // Once failed, every further packet is refused.
    if (m_failed)
        return false;
    // Shorter than the 12-byte fixed header, with a version other than 2, or of another payload
    // type: ignored, with true so the stream goes on.
    if (size < 12 || (data[0] >> 6) != 2 || (data[1] & 0x7f) != m_payloadType)
        return true;
    const bool marker = data[1] & 0x80;
    const uint16_t sequence = be16(data + 2);
    const uint32_t timestamp = be32(data + 4);
    // 12 bytes plus four per CSRC: a CSRC count of 2 gives 20.
    size_t offset = 12 + size_t(data[0] & 0x0f) * 4;
    if (data[0] & 0x10) {
        if (offset + 4 > size)
            return true;
        // The extension has a 4-byte header whose second 16-bit word counts 32-bit words, so a
        // length of 3 adds 16 bytes.
        offset += 4 + size_t(be16(data + offset + 2)) * 4;
    }
    size_t end = size;
    if (data[0] & 0x20) {
        // The last byte counts the padding, itself included; a count of 0 or one beyond the packet
        // makes the packet ignored.
        const size_t padding = data[size - 1];
        if (padding == 0 || padding > end)
            return true;
        end -= padding;
    }
    // This also rejects a CSRC count or extension length that points past the packet.
    if (offset >= end)
        return true;

    // A gap loses whatever NAL unit was being reassembled.
    if (m_haveSequence && sequence != uint16_t(m_sequence + 1) && m_fragmentStart >= 0) {
        m_unit.bytes.truncate(m_fragmentStart);
        m_fragmentStart = -1;
    }
    m_haveSequence = true;
    m_sequence = sequence;
    // A new timestamp finishes the previous unit even when its marker packet was lost.
    if (m_inUnit && timestamp != m_timestamp)
        finishUnit();
    m_inUnit = true;
    m_timestamp = timestamp;

    const uint8_t *payload = data + offset;
    const size_t length = end - offset;
    if (m_codec == VideoCodec::H264) {
        const int type = payload[0] & 0x1f;
        // Types 1 to 23 are single NAL units.
        if (type >= 1 && type <= 23) {
            addNal(payload, length);
        } else if (type == 24) { // STAP-A
            // Each aggregated NAL unit comes behind a 16-bit size, after the one-byte STAP-A
            // header. Reading stops at a size of 0, at one that runs past the payload, or once a
            // unit has overrun the bound.
            for (size_t at = 1; at + 2 <= length && !m_failed;) {
                const size_t nalSize = be16(payload + at);
                at += 2;
                if (nalSize == 0 || at + nalSize > length)
                    break;
                addNal(payload + at, nalSize);
                at += nalSize;
            }
        } else if (type == 28 && length > 2) { // FU-A
            // The rebuilt NAL header takes the F and NRI bits from the indicator and the type from
            // the FU header, whose 0x80 bit marks the start and 0x40 the end.
            const uint8_t header = uint8_t((payload[0] & 0xe0) | (payload[1] & 0x1f));
            addFragment(&header, 1, payload + 2, length - 2, payload[1] & 0x80, payload[1] & 0x40);
        }
    } else if (length >= 2) {
        const int type = (payload[0] >> 1) & 0x3f;
        // Types 0 to 47 are single NAL units.
        if (type <= 47) {
            addNal(payload, length);
        } else if (type == 48) { // aggregation packet
            // Sizes start after the 2-byte aggregation header, and a size below 2 cannot hold a
            // NAL header.
            for (size_t at = 2; at + 2 <= length && !m_failed;) {
                const size_t nalSize = be16(payload + at);
                at += 2;
                if (nalSize < 2 || at + nalSize > length)
                    break;
                addNal(payload + at, nalSize);
                at += nalSize;
            }
        } else if (type == 49 && length > 3) { // fragmentation unit
            // The rebuilt 2-byte header keeps the F bit and the top layer-id bit of the payload
            // header, puts the FU header's 6-bit type into bits 1 to 6, and copies the second
            // byte.
            const uint8_t header[2] = {uint8_t((payload[0] & 0x81) | (payload[2] & 0x3f) << 1), payload[1]};
            addFragment(header, 2, payload + 3, length - 3, payload[2] & 0x80, payload[2] & 0x40);
        }
    }
    // Not after a failure: grow() has already discarded the unit.
    if (marker && !m_failed)
        finishUnit();
    return !m_failed;
}

std::vector<AccessUnit> RtpDepacketizer::takeUnits()
{
    std::vector<AccessUnit> units;
    units.swap(m_done);
    return units;
}

int RtpDepacketizer::nalType(const uint8_t *nal) const
{
    // H.265 carries the type in bits 1 to 6 of the first header byte.
    return m_codec == VideoCodec::H264 ? nal[0] & 0x1f : (nal[0] >> 1) & 0x3f;
}

bool RtpDepacketizer::isFiller(int type) const
{
    return m_codec == VideoCodec::H264 ? type == 12 : type == 38;
}

bool RtpDepacketizer::isKey(int type) const
{
    // H.265 types 16 to 23 are the IRAP range.
    return m_codec == VideoCodec::H264 ? type == 5 : type >= 16 && type <= 23;
}

bool RtpDepacketizer::grow(size_t size)
{
    // Checked before anything is appended. Passing the bound empties the unit and sets m_failed
    // for good.
    if (size_t(m_unit.bytes.size()) + size > size_t(kMaxUnitBytes)) {
        m_failed = true;
        m_unit = AccessUnit();
        m_fragmentStart = -1;
        return false;
    }
    return true;
}

void RtpDepacketizer::addNal(const uint8_t *nal, size_t size)
{
    // A single unit ends a fragment that never got its end.
    if (m_fragmentStart >= 0) {
        m_unit.bytes.truncate(m_fragmentStart);
        m_fragmentStart = -1;
    }
    const int type = nalType(nal);
    if (isFiller(type) || !grow(sizeof kStartCode + size))
        return;
    m_unit.bytes.append(kStartCode, sizeof kStartCode);
    m_unit.bytes.append(reinterpret_cast<const char *>(nal), int(size));
    m_unit.key = m_unit.key || isKey(type);
}

void RtpDepacketizer::addFragment(const uint8_t *header, size_t headerSize, const uint8_t *data, size_t size,
                                  bool start, bool end)
{
    if (start) {
        if (m_fragmentStart >= 0)
            m_unit.bytes.truncate(m_fragmentStart);
        m_fragmentStart = -1;
        if (isFiller(nalType(header)) || !grow(sizeof kStartCode + headerSize + size))
            return;
        m_fragmentStart = m_unit.bytes.size();
        m_unit.bytes.append(kStartCode, sizeof kStartCode);
        m_unit.bytes.append(reinterpret_cast<const char *>(header), int(headerSize));
    } else if (m_fragmentStart < 0 || !grow(size)) {
        return; // its start is missing (or a filler's)
    }
    m_unit.bytes.append(reinterpret_cast<const char *>(data), int(size));
    if (end) {
        // The unit counts as key only once the whole fragment has arrived.
        m_unit.key = m_unit.key || isKey(nalType(header));
        m_fragmentStart = -1;
    }
}

void RtpDepacketizer::finishUnit()
{
    // A fragment still open when the unit ends is dropped with its start code.
    if (m_fragmentStart >= 0)
        m_unit.bytes.truncate(m_fragmentStart);
    m_fragmentStart = -1;
    m_inUnit = false;
    if (!m_unit.bytes.isEmpty())
        m_done.push_back(std::move(m_unit));
    m_unit = AccessUnit();
}
