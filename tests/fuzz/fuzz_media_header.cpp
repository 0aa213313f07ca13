// The MediaHeader maker and the parameter-set scan on arbitrary bytes.
// Input: 20 bytes of media information, 20 bytes of frame head, then the payload.
#include "sdk/stream_wire.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace netsdk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 40)
        return 0;
    const uint8_t *info = data;
    const uint8_t *frameHead = data + 20;
    // An exact-size copy, so that a read past the payload is caught.
    std::vector<uint8_t> payload(data + 40, data + size);
    uint8_t header[MEDIA_HEADER_SIZE];
    std::memset(header, 0xee, sizeof header);
    if (MakeMediaHeader(info, frameHead, header) == 0) {
        for (int i = 52; i < MEDIA_HEADER_SIZE; ++i)
            if (header[i] != 0)
                std::abort(); // parameter-set blocks start empty
    }
    for (uint32_t codec : {uint32_t(CODEC_H264), uint32_t(CODEC_H265)}) {
        StreamParamSets sets;
        const int r = stream_scan_param_sets(payload.data(), payload.size(), codec, &sets);
        for (int32_t n : {sets.vpsLength, sets.ppsLength, sets.spsLength})
            if (n < 0 || n > PARAM_SET_MAX || (r != 0 && n != 0))
                std::abort();
        uint8_t out[MEDIA_HEADER_SIZE] = {};
        stream_put_param_sets(sets, out);
    }
    return 0;
}
