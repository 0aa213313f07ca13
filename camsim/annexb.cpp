/*
 * Scans a buffer for 00 00 01 start codes and cuts it into NAL units, reading each unit's type
 * from its first header byte. It groups the units into access units that each end at a picture
 * slice. It also reads and writes whole files through C stdio.
 */
#include "annexb.h"

#include <cstdio>

namespace camsim {

std::vector<NalUnit> splitNalUnits(const uint8_t *data, size_t size, VideoCodec codec)
{
    std::vector<NalUnit> out;
    size_t start = 0; // first byte of the current NAL, 0 = none yet
    bool open = false;
    // The closing step trims zero bytes before the next start code. This way the leading zero of a
    // 4-byte 00 00 00 01 code never ends up as the tail of the previous unit.
    auto close = [&](size_t end) {
        // Trailing zero bytes belong to the next start code (a 4-byte one).
        while (end > start && data[end - 1] == 0)
            --end;
        if (open && end > start) {
            NalUnit nal;
            nal.bytes.assign(data + start, data + end);
            // For H.264 the type is the low 5 bits of the first byte: 0x65 gives 5. For H.265 it
            // is bits 1 to 6: 0x26 gives (0x26 >> 1) & 0x3f = 19.
            nal.type = codec == VideoCodec::H264 ? (data[start] & 0x1f) : ((data[start] >> 1) & 0x3f);
            out.push_back(std::move(nal));
        }
    };
    // The bound i + 2 < size keeps the three-byte look inside the buffer.
    for (size_t i = 0; i + 2 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            close(i);
            start = i + 3;
            open = true;
            // Skips the rest of the start code; the loop's own ++i then lands on start.
            i += 2;
        }
    }
    // The last unit runs to the end of the buffer.
    close(size);
    return out;
}

bool isPictureNal(int type, VideoCodec codec)
{
    // Types 0 to 31 are the H.265 VCL (slice) types.
    return codec == VideoCodec::H264 ? (type >= 1 && type <= 5) : (type >= 0 && type <= 31);
}

bool isIdrNal(int type, VideoCodec codec)
{
    return codec == VideoCodec::H264 ? type == 5 : (type == 19 || type == 20);
}

std::vector<AccessUnit> groupAccessUnits(const std::vector<NalUnit> &nals, VideoCodec codec)
{
    std::vector<AccessUnit> out;
    AccessUnit pending;
    for (const NalUnit &nal : nals) {
        static const uint8_t startCode[4] = {0, 0, 0, 1};
        pending.bytes.insert(pending.bytes.end(), startCode, startCode + 4);
        pending.bytes.insert(pending.bytes.end(), nal.bytes.begin(), nal.bytes.end());
        // Non-picture units pile up in pending until a slice closes the unit. Anything after the
        // last slice is never pushed, so it is lost.
        if (isPictureNal(nal.type, codec)) {
            pending.key = isIdrNal(nal.type, codec);
            out.push_back(std::move(pending));
            pending = AccessUnit();
        }
    }
    return out;
}

bool readFile(const std::string &path, std::vector<uint8_t> *data, std::string *error)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot open " + path;
        return false;
    }
    data->clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        data->insert(data->end(), buffer, buffer + n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        *error = "cannot read " + path;
        return false;
    }
    return true;
}

bool writeNalUnits(const std::string &path, const std::vector<NalUnit> &nals, std::string *error)
{
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    static const uint8_t startCode[4] = {0, 0, 0, 1};
    bool ok = true;
    for (const NalUnit &nal : nals)
        ok = ok && std::fwrite(startCode, 1, 4, out) == 4 &&
             std::fwrite(nal.bytes.data(), 1, nal.bytes.size(), out) == nal.bytes.size();
    // fclose runs even after a failed write, so the file is always closed; its result joins ok.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        *error = "cannot write " + path;
        // The partial file is deleted, so a failure leaves nothing at path.
        std::remove(path.c_str());
    }
    return ok;
}

} // namespace camsim
