// Annex B elementary streams as the stream fixtures hold them: NAL units behind start codes, grouped into access
// units (one picture each, with the parameter sets in front of a key picture). Plain C++, shared by the build-time
// fixture tool and camsim's stream service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace camsim {

enum class VideoCodec { H264, H265 };

struct NalUnit {
    int type = 0;
    std::vector<uint8_t> bytes; // without start code
};

struct AccessUnit {
    std::vector<uint8_t> bytes; // every NAL behind a 4-byte start code
    bool key = false;           // holds an IDR picture
};

// Splits at 3- and 4-byte start codes; bytes before the first start code are dropped.
std::vector<NalUnit> splitNalUnits(const uint8_t *data, size_t size, VideoCodec codec);

// One access unit per picture: the non-picture NAL units in front of a picture belong to it. Assumes one slice per
// picture, as the fixtures are encoded.
std::vector<AccessUnit> groupAccessUnits(const std::vector<NalUnit> &nals, VideoCodec codec);

// True for NAL types that carry a picture (slices).
bool isPictureNal(int type, VideoCodec codec);
bool isIdrNal(int type, VideoCodec codec);

// Reads a whole file; false with a reason.
bool readFile(const std::string &path, std::vector<uint8_t> *data, std::string *error);
// Writes the NAL units, each behind a 4-byte start code; false with a reason (nothing is left at path then).
bool writeNalUnits(const std::string &path, const std::vector<NalUnit> &nals, std::string *error);

} // namespace camsim
