/*
 * Turns one Annex B access unit into RTP packets sharing one timestamp, using the caller's
 * RtpStream for payload type, SSRC and a running sequence number. Each NAL unit is split out
 * first; one that fits maxPayload becomes a single packet, otherwise it is carried in fragments.
 * parameterSets walks the same NAL units to pick out the codec's parameter sets.
 */
#include "rtp_packer.h"

#include <QtEndian>

namespace camsim {

namespace {

// Fixed 12-byte head, big-endian: sequence at byte 2, timestamp at 4, SSRC at 8. The payload type
// is cut to 7 bits so that it cannot touch the marker bit.
QByteArray rtpHead(const RtpStream &stream, bool marker, quint32 timestamp)
{
    QByteArray head(kRtpHeadSize, '\0');
    head[0] = char(0x80); // version 2, no padding, extension or CSRC
    head[1] = char((marker ? 0x80 : 0) | (stream.payloadType & 0x7f));
    qToBigEndian(stream.sequence, head.data() + 2);
    qToBigEndian(timestamp, head.data() + 4);
    qToBigEndian(stream.ssrc, head.data() + 8);
    return head;
}

} // namespace

QList<QByteArray> packAccessUnit(const std::vector<uint8_t> &annexB, VideoCodec codec, quint32 timestamp,
                                 RtpStream *stream, int maxPayload)
{
    const std::vector<NalUnit> nals = splitNalUnits(annexB.data(), annexB.size(), codec);
    const int nalHeadSize = codec == VideoCodec::H264 ? 1 : 2;
    QList<QByteArray> packets;
    for (size_t n = 0; n < nals.size(); ++n) {
        const std::vector<uint8_t> &nal = nals[n].bytes;
        // Only the final packet of the final NAL gets the marker bit.
        const bool lastNal = n + 1 == nals.size();
        if (int(nal.size()) <= maxPayload) {
            QByteArray packet = rtpHead(*stream, lastNal, timestamp);
            packet.append(reinterpret_cast<const char *>(nal.data()), int(nal.size()));
            packets.append(packet);
            ++stream->sequence;
            continue;
        }
        // Fragmentation: the NAL header is replaced by the FU indicator (H.264) or payload header (H.265) and an
        // FU header carrying the start and end bits and the original type.
        QByteArray fuHead;
        if (codec == VideoCodec::H264) {
            // The FU indicator keeps the F and NRI bits and sets type 28; the FU header carries
            // the original 5-bit type.
            fuHead.append(char((nal[0] & 0xe0) | 28));
            fuHead.append(char(nal[0] & 0x1f));
        } else {
            // The payload header keeps the F bit and the high layer-id bit, puts type 49 in bits 1
            // to 6, and copies the second header byte. The FU header holds the original 6-bit
            // type.
            fuHead.append(char((nal[0] & 0x81) | (49 << 1)));
            fuHead.append(char(nal[1]));
            fuHead.append(char((nal[0] >> 1) & 0x3f));
        }
        const int chunk = maxPayload - fuHead.size();
        // The payload starts after the original 1- or 2-byte NAL header, which fuHead already
        // encodes. For an H.264 NAL of 3000 bytes with a 1400-byte limit, chunk is 1398, so the
        // fragments carry 1398, 1398 and 203 bytes.
        for (size_t at = size_t(nalHeadSize); at < nal.size(); at += size_t(chunk)) {
            const int length = int(qMin(nal.size() - at, size_t(chunk)));
            const bool first = at == size_t(nalHeadSize);
            const bool last = at + size_t(length) == nal.size();
            QByteArray packet = rtpHead(*stream, lastNal && last, timestamp);
            QByteArray head = fuHead;
            // The start (0x80) and end (0x40) bits go into the last fuHead byte, which is the FU
            // header.
            head[head.size() - 1] = char(head.back() | (first ? 0x80 : 0) | (last ? 0x40 : 0));
            packet.append(head);
            packet.append(reinterpret_cast<const char *>(nal.data() + at), length);
            packets.append(packet);
            ++stream->sequence;
        }
    }
    return packets;
}

QList<QByteArray> parameterSets(const std::vector<uint8_t> &annexB, VideoCodec codec)
{
    const QList<int> types = codec == VideoCodec::H264 ? QList<int>{7, 8} : QList<int>{32, 33, 34};
    QList<QByteArray> sets;
    for (int i = 0; i < types.size(); ++i)
        sets.append(QByteArray());
    for (const NalUnit &nal : splitNalUnits(annexB.data(), annexB.size(), codec)) {
        const int index = types.indexOf(nal.type);
        // Only the first NAL of each type is kept, in the slot matching its position in types.
        if (index >= 0 && sets[index].isEmpty())
            sets[index] = QByteArray(reinterpret_cast<const char *>(nal.bytes.data()), int(nal.bytes.size()));
    }
    return sets;
}

} // namespace camsim
