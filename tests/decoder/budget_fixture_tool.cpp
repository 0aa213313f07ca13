// Build-time step of the picture budget fixtures: rewrites an H.264 stream that libx264 made into one whose
// parameter sets say other things than the original's, and that libavcodec decodes all the same.
//   profile144 <in> <out>: every sequence parameter set claims the profile 144 (High 4:4:4 of the first edition)
//       and an explicit scaling matrix that is flat, so the pictures decode as before.
//   reorder <in> <out>: the sequence parameter sets declare a reorder depth of 4, and each run of non-reference B
//       pictures gets its picture order counts in reverse, so the decoder holds them all for output order.
//   order1 <in> <out>: a stream without B pictures (picture order type 2) counts its pictures by type 1, two per
//       frame number, with the largest offset for non-reference pictures (2^31 - 1, of which it has none).
// Usage: budget_fixture_tool profile144|reorder|order1 <in> <out>
#include "annexb.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace camsim;

namespace {

std::vector<uint8_t> unescaped(const std::vector<uint8_t> &nal)
{
    std::vector<uint8_t> out;
    int zeros = 0;
    for (uint8_t byte : nal) {
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        out.push_back(byte);
    }
    return out;
}

std::vector<uint8_t> escaped(const std::vector<uint8_t> &payload)
{
    std::vector<uint8_t> out;
    int zeros = 0;
    for (uint8_t byte : payload) {
        if (zeros >= 2 && byte <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return out;
}

// Reads the bits of a NAL payload and writes them out again, changed where the caller says.
class Rewriter
{
public:
    explicit Rewriter(const std::vector<uint8_t> &payload) : m_in(payload) {}

    bool failed() const { return m_failed; }

    uint32_t read(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_pos >= m_in.size() * 8) {
                m_failed = true;
                return 0;
            }
            value = (value << 1) | ((m_in[m_pos / 8] >> (7 - m_pos % 8)) & 1);
            ++m_pos;
        }
        return value;
    }
    uint32_t readUe()
    {
        int zeros = 0;
        while (!m_failed && read(1) == 0)
            ++zeros;
        return zeros > 31 ? (m_failed = true, 0) : (uint32_t(1) << zeros) - 1 + read(zeros);
    }
    void write(int count, uint32_t value)
    {
        for (int i = count - 1; i >= 0; --i)
            m_out.push_back((value >> i) & 1);
    }
    void writeUe(uint32_t value)
    {
        const uint64_t coded = uint64_t(value) + 1;
        int bits = 0;
        while (coded >> bits)
            ++bits;
        write(bits - 1, 0);
        write(bits, uint32_t(coded));
    }
    void writeSe(int32_t value)
    {
        writeUe(value > 0 ? uint32_t(2 * int64_t(value) - 1) : uint32_t(-2 * int64_t(value)));
    }
    uint32_t copy(int count)
    {
        const uint32_t value = read(count);
        write(count, value);
        return value;
    }
    uint32_t copyUe()
    {
        const uint32_t value = readUe();
        writeUe(value);
        return value;
    }
    // The rest of the payload as it stands, its stop bit and alignment made anew.
    std::vector<uint8_t> finish()
    {
        std::vector<bool> rest;
        while (m_pos < m_in.size() * 8)
            rest.push_back(read(1));
        while (!rest.empty() && !rest.back())
            rest.pop_back();
        if (!rest.empty())
            rest.pop_back();
        m_out.insert(m_out.end(), rest.begin(), rest.end());
        m_out.push_back(true);
        while (m_out.size() % 8)
            m_out.push_back(false);
        std::vector<uint8_t> bytes(m_out.size() / 8);
        for (size_t i = 0; i < m_out.size(); ++i)
            bytes[i / 8] |= uint8_t(m_out[i] << (7 - i % 8));
        return bytes;
    }

private:
    const std::vector<uint8_t> &m_in;
    size_t m_pos = 0;
    bool m_failed = false;
    std::vector<bool> m_out;
};

// What the slice headers need of a sequence parameter set.
struct Sequence {
    bool separatePlanes = false;
    uint32_t frameNumBits = 0;
    uint32_t orderType = 0;
    uint32_t orderBits = 0;
    bool framesOnly = true;
};

void copyHrd(Rewriter &r)
{
    const uint32_t count = r.copyUe() + 1;
    r.copy(8);
    for (uint32_t i = 0; i < count; ++i) {
        r.copyUe();
        r.copyUe();
        r.copy(1);
    }
    r.copy(20);
}

enum class Rewrite { Profile144, Reorder, Order1 };
const uint32_t kReorder = 4;

// Copies a sequence parameter set with the rewrite made. False when it holds what is not handled.
bool rewriteSequence(Rewriter &r, Rewrite rewrite, Sequence *sequence)
{
    const bool profile144 = rewrite == Rewrite::Profile144;
    r.copy(8); // NAL header
    const uint32_t profile = r.read(8);
    if (profile144 && profile != 100 && profile != 110 && profile != 122 && profile != 244)
        return false;
    r.write(8, profile144 ? 144 : profile);
    r.copy(16); // constraint flags, level
    r.copyUe();
    if (profile == 100 || profile == 110 || profile == 122 || profile == 244) {
        const uint32_t chroma = r.copyUe();
        if (chroma == 3)
            sequence->separatePlanes = r.copy(1);
        r.copyUe(); // bit depths
        r.copyUe();
        r.copy(1); // transform bypass
        if (r.read(1))
            return false; // x264 writes no scaling matrix
        r.write(1, profile144 ? 1 : 0);
        for (int i = 0; profile144 && i < (chroma == 3 ? 12 : 8); ++i) {
            // Every list present and flat: 16 each (8 + 8, then no change).
            r.write(1, 1);
            r.writeSe(8);
            for (int j = 1; j < (i < 6 ? 16 : 64); ++j)
                r.writeSe(0);
        }
    }
    sequence->frameNumBits = r.copyUe() + 4;
    if (rewrite == Rewrite::Order1) {
        if (r.readUe() != 2)
            return false;
        r.writeUe(1);
        r.write(1, 1); // the slices carry no order count
        r.writeSe(INT32_MAX);
        r.writeSe(0);
        r.writeUe(1);
        r.writeSe(2);
        return !r.failed();
    }
    sequence->orderType = r.copyUe();
    if (sequence->orderType == 0) {
        sequence->orderBits = r.copyUe() + 4;
    } else if (sequence->orderType == 1) {
        return false;
    }
    if (rewrite != Rewrite::Reorder)
        return !r.failed();
    r.copyUe(); // reference frames
    r.copy(1);
    r.copyUe(); // width and height
    r.copyUe();
    sequence->framesOnly = r.copy(1);
    if (!sequence->framesOnly)
        r.copy(1);
    r.copy(1);
    if (r.copy(1)) {
        for (int i = 0; i < 4; ++i)
            r.copyUe();
    }
    if (!r.copy(1))
        return false; // no VUI
    if (r.copy(1) && r.copy(8) == 255)
        r.copy(32);
    if (r.copy(1))
        r.copy(1);
    if (r.copy(1)) {
        r.copy(4);
        if (r.copy(1))
            r.copy(24);
    }
    if (r.copy(1)) {
        r.copyUe();
        r.copyUe();
    }
    if (r.copy(1)) { // timing
        r.copy(32);
        r.copy(32);
        r.copy(1);
    }
    const bool nalHrd = r.copy(1);
    if (nalHrd)
        copyHrd(r);
    const bool vclHrd = r.copy(1);
    if (vclHrd)
        copyHrd(r);
    if (nalHrd || vclHrd)
        r.copy(1);
    r.copy(1);
    if (!r.copy(1))
        return false; // no bitstream restriction
    r.copy(1);
    for (int i = 0; i < 4; ++i)
        r.copyUe();
    r.readUe();
    r.writeUe(kReorder);
    const uint32_t buffering = r.readUe();
    r.writeUe(std::max(buffering, kReorder));
    return !r.failed();
}

struct Slice {
    size_t nal = 0;
    bool reference = false;
    bool bidirectional = false;
    uint32_t order = 0;
};

// Reads a slice header up to its picture order count.
bool readSlice(Rewriter &r, const Sequence &sequence, int type, Slice *slice)
{
    r.copy(8);
    r.copyUe(); // first macroblock
    slice->bidirectional = r.copyUe() % 5 == 1;
    r.copyUe();
    if (sequence.separatePlanes)
        r.copy(2);
    r.copy(int(sequence.frameNumBits));
    if (!sequence.framesOnly && r.copy(1))
        r.copy(1);
    if (type == 5)
        r.copyUe();
    if (sequence.orderType != 0)
        return false;
    slice->order = r.read(int(sequence.orderBits));
    return !r.failed();
}

} // namespace

int main(int argc, char **argv)
{
    const char *const kNames[] = {"profile144", "reorder", "order1"};
    int mode = 0;
    while (argc == 4 && mode < 3 && std::strcmp(argv[1], kNames[mode]) != 0)
        ++mode;
    if (argc != 4 || mode == 3) {
        std::fprintf(stderr, "usage: %s profile144|reorder|order1 <in> <out>\n", argv[0]);
        return 2;
    }
    const Rewrite rewrite = Rewrite(mode);
    const bool reorder = rewrite == Rewrite::Reorder;
    std::vector<uint8_t> input;
    std::string error;
    if (!readFile(argv[2], &input, &error)) {
        std::fprintf(stderr, "budget_fixture_tool: %s\n", error.c_str());
        return 1;
    }
    std::vector<NalUnit> nals = splitNalUnits(input.data(), input.size(), VideoCodec::H264);
    Sequence sequence;
    std::vector<Slice> slices;
    for (size_t i = 0; i < nals.size(); ++i) {
        NalUnit &nal = nals[i];
        const std::vector<uint8_t> payload = unescaped(nal.bytes);
        Rewriter r(payload);
        if (nal.type == 7) {
            if (!rewriteSequence(r, rewrite, &sequence)) {
                std::fprintf(stderr, "budget_fixture_tool: %s: a sequence parameter set it cannot rewrite\n", argv[2]);
                return 1;
            }
            nal.bytes = escaped(r.finish());
        } else if (reorder && (nal.type == 1 || nal.type == 5)) {
            Slice slice;
            slice.nal = i;
            slice.reference = (nal.bytes[0] & 0x60) != 0;
            if (!readSlice(r, sequence, nal.type, &slice)) {
                std::fprintf(stderr, "budget_fixture_tool: %s: a slice it cannot read\n", argv[2]);
                return 1;
            }
            slices.push_back(slice);
        }
    }
    // Each run of non-reference B pictures (one slice each) in falling order.
    for (size_t begin = 0; begin < slices.size();) {
        size_t end = begin;
        while (end < slices.size() && !slices[end].reference && slices[end].bidirectional)
            ++end;
        for (size_t i = begin; i < end; ++i) {
            NalUnit &nal = nals[slices[i].nal];
            const std::vector<uint8_t> payload = unescaped(nal.bytes);
            Rewriter r(payload);
            Slice ignored;
            readSlice(r, sequence, nal.type, &ignored);
            r.write(int(sequence.orderBits), slices[begin + end - 1 - i].order);
            nal.bytes = escaped(r.finish());
        }
        begin = end == begin ? begin + 1 : end;
    }
    if (!writeNalUnits(argv[3], nals, &error)) {
        std::fprintf(stderr, "budget_fixture_tool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
