// Build-time step of the stream fixtures: takes ffmpeg's Annex B output and writes it back with every start code
// 4 bytes long, without SEI and access-unit delimiters, H.265 IDR pictures as type 19, and checks that every key
// picture is preceded by exactly its parameter sets in order ([VPS,] SPS, PPS, IDR).
// Usage: camsim_fixture_tool h264|h265 <in> <out>
#include "annexb.h"

#include <cstdio>
#include <cstring>

using namespace camsim;

namespace {

bool dropped(int type, VideoCodec codec)
{
    return codec == VideoCodec::H264 ? (type == 6 || type == 9) : (type == 35 || type == 39 || type == 40);
}

bool checkKeyUnits(const std::vector<NalUnit> &nals, VideoCodec codec, std::string *error)
{
    const std::vector<int> order =
        codec == VideoCodec::H264 ? std::vector<int>{7, 8, 5} : std::vector<int>{32, 33, 34, 19};
    size_t pictures = 0, keys = 0;
    for (size_t i = 0; i < nals.size(); ++i) {
        if (!isPictureNal(nals[i].type, codec))
            continue;
        ++pictures;
        if (!isIdrNal(nals[i].type, codec))
            continue;
        ++keys;
        if (i + 1 < order.size()) {
            *error = "key picture without parameter sets";
            return false;
        }
        for (size_t k = 0; k < order.size(); ++k) {
            if (nals[i + 1 - order.size() + k].type != order[k]) {
                *error = "key picture " + std::to_string(keys) + " is not parameter sets + IDR";
                return false;
            }
        }
    }
    if (pictures == 0 || keys == 0 || !isIdrNal(nals[order.size() - 1].type, codec)) {
        *error = "stream does not start with a key picture";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "h264") != 0 && std::strcmp(argv[1], "h265") != 0)) {
        std::fprintf(stderr, "usage: %s h264|h265 <in> <out>\n", argv[0]);
        return 2;
    }
    const VideoCodec codec = std::strcmp(argv[1], "h264") == 0 ? VideoCodec::H264 : VideoCodec::H265;
    std::vector<uint8_t> input;
    std::string error;
    if (!readFile(argv[2], &input, &error)) {
        std::fprintf(stderr, "camsim_fixture_tool: %s\n", error.c_str());
        return 1;
    }
    std::vector<NalUnit> nals;
    for (NalUnit &nal : splitNalUnits(input.data(), input.size(), codec)) {
        if (dropped(nal.type, codec))
            continue;
        // Without leading pictures the two IDR kinds share their syntax; cameras send IDR_W_RADL.
        if (codec == VideoCodec::H265 && nal.type == 20) {
            nal.type = 19;
            nal.bytes[0] = uint8_t((nal.bytes[0] & 0x81) | (19 << 1));
        }
        nals.push_back(std::move(nal));
    }
    if (nals.empty() || !checkKeyUnits(nals, codec, &error)) {
        std::fprintf(stderr, "camsim_fixture_tool: %s: %s\n", argv[2], nals.empty() ? "no NAL units" : error.c_str());
        return 1;
    }
    if (!writeNalUnits(argv[3], nals, &error)) {
        std::fprintf(stderr, "camsim_fixture_tool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
