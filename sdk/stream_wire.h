// Bytes of the stream protocol (requests, acknowledgement, message and frame heads) and the 448-byte MediaHeader
// put in front of every payload. Pure functions on bytes; no sockets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netsdk {

enum {
    STREAM_BUFFER_SIZE = 2097152, // frame buffer: MediaHeader + payload
    MEDIA_HEADER_SIZE = 448,
    STREAM_LIVE_REQUEST_SIZE = 120,
    STREAM_PLAYBACK_REQUEST_SIZE = 192,
    STREAM_ACK_SIZE = 40,
    STREAM_MESSAGE_HEAD_SIZE = 20,
    STREAM_FRAME_HEAD_SIZE = 20,
    STREAM_MEDIA_INFO_SIZE = 20,
    STREAM_PLAYBACK_HEAD_LENGTH = 60, // message head + frame head + media information of a playback frame
    PARAM_SET_MAX = 128               // bytes of one parameter-set block
};

// Message types at offset 10 of every message head.
enum StreamMessageType {
    STREAM_MSG_LIVE_REQUEST = 0,
    STREAM_MSG_LIVE_ACK = 1,
    STREAM_MSG_LIVE_FRAME = 2,
    STREAM_MSG_PLAYBACK_REQUEST = 4,
    STREAM_MSG_PLAYBACK_ACK = 5,
    STREAM_MSG_PLAYBACK_FRAME = 6
};

// Payload types of the frame head and the codec ids of the MediaHeader.
enum StreamPayloadType {
    PAYLOAD_G711U = 0,
    PAYLOAD_G711A = 8,
    PAYLOAD_H264 = 96,
    PAYLOAD_H265 = 97,
    PAYLOAD_DATA = 104
};
enum : uint32_t {
    CODEC_H264 = 0,
    CODEC_H265 = 1,
    CODEC_G711A = 0x80000001u,
    CODEC_G711U = 0x80000002u,
    CODEC_DATA = 0x80000003u
};

// MediaHeader offsets (little-endian throughout).
enum {
    MH_CODEC = 0,
    MH_TIMESTAMP = 8,
    MH_TIMESTAMP2 = 16,
    MH_LENGTH = 24,
    MH_WORD32 = 32, // video: key flag; audio: media information word at 4
    MH_WORD36 = 36,
    MH_WORD40 = 40,
    MH_WORD44 = 44,
    MH_WORD48 = 48,
    MH_VPS = 52,
    MH_VPS_LENGTH = 180,
    MH_PPS = 184,
    MH_PPS_LENGTH = 312,
    MH_SPS = 316,
    MH_SPS_LENGTH = 444
};

// The live (120 bytes) and playback (192 bytes) requests. begin and end go out little-endian as given; the file
// name is cut to 63 characters (and read no further than 64 bytes).
void stream_make_live_request(uint8_t out[STREAM_LIVE_REQUEST_SIZE], int channel, int stream);
void stream_make_playback_request(uint8_t out[STREAM_PLAYBACK_REQUEST_SIZE], int channel, int stream, int32_t begin,
                                  int32_t end, const char *fileName);

// The acknowledgement is accepted when count is 40, its length field is 40, the magic matches and its type is
// the one expected (1 live, 5 playback).
bool stream_ack_ok(const uint8_t *ack, int count, int expectedType);

struct StreamMessageHead {
    bool magic;      // "KWVM"
    uint32_t length; // big-endian on the wire
    uint16_t type;
    uint8_t skipFlag;  // playback only
    uint8_t skipCount; // playback only
};
StreamMessageHead stream_parse_message_head(const uint8_t head[STREAM_MESSAGE_HEAD_SIZE]);

struct StreamFrameHead {
    bool dollar; // first byte is '$'
    uint8_t payloadType;
    uint8_t key; // 1 = key frame
    uint64_t timestamp;
    uint32_t number;
    uint32_t length; // payload bytes
};
StreamFrameHead stream_parse_frame_head(const uint8_t head[STREAM_FRAME_HEAD_SIZE]);

// Fills the 448-byte MediaHeader from the acknowledgement's (or a playback frame's) media information and the
// frame head. Returns 0, or -1 for a payload type other than 0, 8, 96, 97, 104 or a null argument (out is then
// left as it was).
int MakeMediaHeader(const uint8_t *mediaInfo, const uint8_t *frameHead, uint8_t *out);

// Parameter sets cut from the start of a key frame; a block is kept only when 0 < length <= 128.
struct StreamParamSets {
    uint8_t vps[PARAM_SET_MAX];
    int32_t vpsLength;
    uint8_t pps[PARAM_SET_MAX];
    int32_t ppsLength;
    uint8_t sps[PARAM_SET_MAX];
    int32_t spsLength;
};

// Scans payload[0 .. length) of a key frame with codec 0 (H.264) or 1 (H.265) for the parameter sets in front of
// its IDR slice. Returns 0 when an IDR slice was found: sets then holds the blocks that fit (the others with length
// 0), or none at all when the parameter sets were not all there in order. -1 when no IDR slice was found (sets all
// zero). Never reads outside the payload.
int stream_scan_param_sets(const uint8_t *payload, size_t length, uint32_t codec, StreamParamSets *sets);

// Copies every non-empty block of sets into the MediaHeader with its length.
void stream_put_param_sets(const StreamParamSets &sets, uint8_t *mediaHeader);

} // namespace netsdk
