/*
 * Encodes the stream requests, checks acknowledgements and decodes message and frame heads, which
 * carry big-endian fields behind the "KWVM" magic. MakeMediaHeader turns a frame head and the
 * media information into the little-endian MediaHeader. For key frames, stream_scan_param_sets
 * cuts parameter-set blocks from the payload and stream_put_param_sets writes them into the same
 * header at 52..447.
 */
#include "stream_wire.h"

#include "byte_order.h"

#include <cstring>

namespace netsdk {

namespace {

const uint8_t kMagic[4] = {'K', 'W', 'V', 'M'};

// The common start of both requests: magic, length, 0x0100, type, channel and stream.
void putRequestHead(uint8_t *out, uint32_t length, uint16_t type, int channel, int stream)
{
    // Zeroing first leaves bytes 12..19 and everything after 21 at 0 unless a caller sets them.
    std::memset(out, 0, length);
    std::memcpy(out, kMagic, 4);
    put_be32(out + 4, length);
    put_be16(out + 8, 0x0100);
    put_be16(out + 10, type);
    out[20] = uint8_t(channel);
    out[21] = uint8_t(stream);
}

// Copies payload[from .. to) into a block when the length fits it.
void takeBlock(const uint8_t *payload, long from, long to, uint8_t *block, int32_t *blockLength)
{
    long n = to - from;
    // A rejected block leaves only its length at 0; its bytes stay as the caller's memset left
    // them.
    if (from < 0 || n <= 0 || n > PARAM_SET_MAX) {
        *blockLength = 0;
        return;
    }
    std::memcpy(block, payload + from, size_t(n));
    *blockLength = int32_t(n);
}

} // namespace

void stream_make_live_request(uint8_t out[STREAM_LIVE_REQUEST_SIZE], int channel, int stream)
{
    putRequestHead(out, STREAM_LIVE_REQUEST_SIZE, STREAM_MSG_LIVE_REQUEST, channel, stream);
}

void stream_make_playback_request(uint8_t out[STREAM_PLAYBACK_REQUEST_SIZE], int channel, int stream, int32_t begin,
                                  int32_t end, const char *fileName)
{
    putRequestHead(out, STREAM_PLAYBACK_REQUEST_SIZE, STREAM_MSG_PLAYBACK_REQUEST, channel, stream);
    // Only the playback request sets bytes 12 and 13; the live request keeps them 0.
    out[12] = 0x01;
    out[13] = 0x01;
    // Unlike the big-endian head fields, begin and end are written little-endian.
    put_le32(out + 120, uint32_t(begin));
    put_le32(out + 124, uint32_t(end));
    // 63 characters at most land in the 64 zeroed bytes 128..191, so the name stays
    // NUL-terminated.
    if (fileName)
        std::memcpy(out + 128, fileName, strnlen(fileName, 63));
}

bool stream_ack_ok(const uint8_t *ack, int count, int expectedType)
{
    // Both the received count and the length field inside the acknowledgement must be 40.
    return ack && count == STREAM_ACK_SIZE && get_be32(ack + 4) == STREAM_ACK_SIZE &&
           std::memcmp(ack, kMagic, 4) == 0 && get_be16(ack + 10) == expectedType;
}

StreamMessageHead stream_parse_message_head(const uint8_t head[STREAM_MESSAGE_HEAD_SIZE])
{
    StreamMessageHead h;
    // The magic is only reported here; the caller decides what a mismatch means. Byte 1 and bytes
    // 14..19 of the head are not read.
    h.magic = std::memcmp(head, kMagic, 4) == 0;
    h.length = get_be32(head + 4);
    h.type = get_be16(head + 10);
    h.skipFlag = head[12];
    h.skipCount = head[13];
    return h;
}

StreamFrameHead stream_parse_frame_head(const uint8_t head[STREAM_FRAME_HEAD_SIZE])
{
    StreamFrameHead h;
    h.dollar = head[0] == '$';
    h.payloadType = head[2];
    h.key = head[3];
    h.timestamp = get_be64(head + 4);
    h.number = get_be32(head + 12);
    h.length = get_be32(head + 16);
    return h;
}

int MakeMediaHeader(const uint8_t *mediaInfo, const uint8_t *frameHead, uint8_t *out)
{
    if (!mediaInfo || !frameHead || !out)
        return -1;
    StreamFrameHead f = stream_parse_frame_head(frameHead);
    // The header is built in a local copy and copied out only on success, which is what leaves out
    // untouched on -1.
    uint8_t h[MEDIA_HEADER_SIZE] = {};
    switch (f.payloadType) {
    case PAYLOAD_H264:
    case PAYLOAD_H265:
        put_le32(h + MH_CODEC, f.payloadType == PAYLOAD_H264 ? CODEC_H264 : CODEC_H265);
        // Any key value other than 1 is stored as 0.
        put_le32(h + MH_WORD32, f.key == 1 ? 1 : 0);
        put_le32(h + MH_WORD36, f.number);
        put_le32(h + MH_WORD40, get_be32(mediaInfo + 8));
        put_le32(h + MH_WORD44, get_be32(mediaInfo + 12));
        put_le32(h + MH_WORD48, get_be32(mediaInfo + 16));
        break;
    case PAYLOAD_G711U:
    case PAYLOAD_G711A:
        put_le32(h + MH_CODEC, f.payloadType == PAYLOAD_G711U ? CODEC_G711U : CODEC_G711A);
        // Audio takes the big-endian word at 4 and the single bytes 3 and 2 of the media
        // information; video takes the words at 8, 12 and 16.
        put_le32(h + MH_WORD32, get_be32(mediaInfo + 4));
        put_le32(h + MH_WORD36, mediaInfo[3]);
        put_le32(h + MH_WORD40, mediaInfo[2]);
        break;
    case PAYLOAD_DATA:
        put_le32(h + MH_CODEC, CODEC_DATA);
        break;
    default:
        return -1;
    }
    // Bytes 52..447 are left at 0 for stream_put_param_sets.
    put_le64(h + MH_TIMESTAMP, f.timestamp);
    put_le64(h + MH_TIMESTAMP2, f.timestamp);
    put_le32(h + MH_LENGTH, f.length);
    std::memcpy(out, h, sizeof h);
    return 0;
}

int stream_scan_param_sets(const uint8_t *payload, size_t length, uint32_t codec, StreamParamSets *sets)
{
    std::memset(sets, 0, sizeof *sets);
    if (!payload || length < 2 || (codec != CODEC_H264 && codec != CODEC_H265))
        return -1;
    // Offsets are relative to the first parameter set's NAL header, and the blocks are cut from the payload's
    // start: this gives each block its start code when the frame opens with the parameter sets in order.
    // Blocks are taken only when every set was seen, in order; otherwise the cuts would be meaningless.
    long v = 0, s = 0, p = 0;
    long atV = -1, atS = -1, atP = -1;
    // Starting at 3 and stopping at length - 2 keeps both payload[i - 3] and payload[i + 1] inside
    // the payload. The start code matched is 00 00 01, and a byte of 0x80 or more after it
    // (forbidden bit set) is not treated as a NAL header.
    for (size_t i = 3; i + 1 < length; ++i) {
        if (payload[i - 3] != 0 || payload[i - 2] != 0 || payload[i - 1] != 1 || payload[i] >= 0x80)
            continue;
        long at = long(i);
        if (codec == CODEC_H264) {
            switch (payload[i] & 0x1f) {
            case 7:
                s = at;
                atS = at;
                break;
            case 8:
                p = at - s;
                atP = at;
                break;
            case 5:
                if (atS >= 0 && atS < atP) {
                    takeBlock(payload, 0, p, sets->sps, &sets->spsLength);
                    takeBlock(payload, p, at - s, sets->pps, &sets->ppsLength);
                }
                return 0;
            }
        } else {
            // A set forbidden bit or a non-zero layer id in the two-byte H.265 NAL header ends the
            // scan with -1.
            if ((payload[i] & 0x81) || (payload[i + 1] & 0xf8))
                break;
            switch ((payload[i] >> 1) & 0x3f) {
            case 32:
                v = at;
                atV = at;
                break;
            case 33:
                s = at - v;
                atS = at;
                break;
            case 34:
                p = at - v;
                atP = at;
                break;
            case 19:
                // Example: VPS header at 4, SPS at 30, PPS at 80, IDR at 100 gives v = 4, s = 26,
                // p = 76; blocks are [0, 26), [26, 76) and [76, 96), each opening with the start
                // code 00 00 00 01.
                if (atV >= 0 && atV < atS && atS < atP) {
                    takeBlock(payload, 0, s, sets->vps, &sets->vpsLength);
                    takeBlock(payload, s, p, sets->sps, &sets->spsLength);
                    takeBlock(payload, p, at - v, sets->pps, &sets->ppsLength);
                }
                return 0;
            }
        }
    }
    // Reached when no IDR slice was found before the payload ran out.
    return -1;
}

void stream_put_param_sets(const StreamParamSets &sets, uint8_t *mediaHeader)
{
    // Each block takes 128 bytes followed by its 4-byte length: VPS 52..179 and 180, PPS 184..311
    // and 312, SPS 316..443 and 444, which ends exactly at 448.
    auto put = [mediaHeader](const uint8_t *block, int32_t n, int at, int lengthAt) {
        if (n <= 0 || n > PARAM_SET_MAX)
            return;
        std::memcpy(mediaHeader + at, block, size_t(n));
        put_le32(mediaHeader + lengthAt, uint32_t(n));
    };
    put(sets.vps, sets.vpsLength, MH_VPS, MH_VPS_LENGTH);
    put(sets.pps, sets.ppsLength, MH_PPS, MH_PPS_LENGTH);
    put(sets.sps, sets.spsLength, MH_SPS, MH_SPS_LENGTH);
}

} // namespace netsdk
