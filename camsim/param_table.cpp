/*
 * Builds the simulated camera's table of binary properties once and provides the helpers that read
 * and write their little-endian wire images. Each property is assembled by a chained Builder,
 * which appends WireValue runs at fixed offsets; done() then derives the spans a write merges,
 * unless noDerivedWrites was called. propertyTable keeps the vector in a function-local static,
 * and both lookups return pointers into it. seedImage fills a zeroed image of wireLength bytes
 * through putWord and putList, whose bounds checks skip anything past the image end.
 */
#include "param_table.h"

#include <cstring>

namespace camsim {

namespace {

// Run sizes: an item is four words (16 bytes); Item24 adds two limit words (24). An item list is
// 16 + a count word + 32 list words = 148, and a range list is 24 + 132 = 156. A period is one
// item plus four ranges, 16 + 4 * 156 = 640.
constexpr uint32_t kItem = 16, kItem24 = 24, kItemList = 148, kRangeList = 156, kPeriod = 640;

// Accumulates one PropertySpec; the order of the chained calls is the wire order of values, which
// seedImage numbers by position.
class Builder
{
public:
    Builder(int command, int property, uint32_t wire, bool perStream = false, bool writable = true)
    {
        m_spec.command = command;
        m_spec.property = property;
        m_spec.wireLength = wire;
        m_spec.perStream = perStream;
        m_spec.writable = writable;
    }
    // ro marks the run read-only, so done() leaves it out of the written spans.
    Builder &item(uint32_t at, bool isFloat = false, bool ro = false)
    {
        return add({at, WireValue::Item, kItem, isFloat, ro});
    }
    Builder &itemList(uint32_t at, bool ro = false) { return add({at, WireValue::ItemList, kItemList, false, ro}); }
    Builder &range(uint32_t at, bool isFloat = false, bool ro = false)
    {
        return add({at, WireValue::RangeList, kRangeList, isFloat, ro});
    }
    Builder &item24(uint32_t at) { return add({at, WireValue::Item24, kItem24, false, false}); }
    Builder &word(uint32_t at, bool ro = false) { return add({at, WireValue::Word, 4, false, ro}); }
    Builder &bytes(uint32_t at, uint32_t length, bool ro = false)
    {
        return add({at, WireValue::Bytes, length, false, ro});
    }
    // ArmingPeriod: enabled item, begin, end, repeat type, further value.
    Builder &period(uint32_t at, bool ro = false)
    {
        item(at, false, ro);
        // The four ranges sit at at+16, +172, +328 and +484, ending at at+640, so consecutive
        // periods use the kPeriod stride.
        for (uint32_t j = 0; j < 4; ++j)
            range(at + 16 + kRangeList * j, false, ro);
        return *this;
    }
    // ArmingArea: enabled item, repeat count, area index, alarm tone.
    Builder &area(uint32_t at, bool ro = false)
    {
        // item (16 bytes), two ranges (ending at +328) and an item list (ending at +476);
        // schedule() places each period right after this 476-byte area.
        item(at, false, ro);
        range(at + 16, false, ro);
        range(at + 172, false, ro);
        return itemList(at + 328, ro);
    }
    // Keeps written empty, so the state has to merge writes to this property itself.
    Builder &noDerivedWrites()
    {
        m_custom = true;
        return *this;
    }
    PropertySpec done()
    {
        // Read-only properties get no written spans. Word and Bytes runs contribute their whole
        // extent, and item kinds contribute only the current-value word at offset+8. For example,
        // item(740) yields {748, 4}.
        if (m_spec.writable && !m_custom) {
            for (const WireValue &v : m_spec.values) {
                if (v.readOnly)
                    continue;
                if (v.kind == WireValue::Word || v.kind == WireValue::Bytes)
                    m_spec.written.push_back({v.offset, v.length});
                else
                    m_spec.written.push_back({v.offset + 8, 4});
            }
        }
        return m_spec;
    }

private:
    Builder &add(WireValue value)
    {
        m_spec.values.push_back(value);
        return *this;
    }
    PropertySpec m_spec{};
    bool m_custom = false;
};

PropertySpec deviceInfo()
{
    return Builder(20, 0, 1552, false, false)
        .word(0, true)
        .bytes(4, 32, true)
        .bytes(36, 16, true)
        .bytes(52, 32, true)
        .bytes(84, 32, true)
        .bytes(116, 64, true)
        .bytes(180, 64, true)
        .bytes(244, 1300, true)
        .done();
}

PropertySpec systemTime()
{
    // Which fields a write carries depends on the sync type; the state merges it itself.
    return Builder(21, 12, 880)
        .itemList(0)
        .word(148)
        .word(152)
        .word(156)
        .bytes(172, 129)
        .bytes(301, 129, true)
        .word(432, true)
        .item(568)
        .item(724)
        .noDerivedWrites()
        .done();
}

PropertySpec light()
{
    // Five item lists at stride 148 end at 740, where the item sits; the six ranges from 756 end
    // at 756 + 936 = 1692, where the next group starts.
    Builder b(25, 20, 3564);
    for (uint32_t at : {0u, 148u, 296u, 444u, 592u})
        b.itemList(at);
    b.item(740);
    for (uint32_t j = 0; j < 6; ++j)
        b.range(756 + kRangeList * j);
    b.itemList(1692).range(1840).range(1996).range(2152);
    b.itemList(2308).range(2456).range(2612).range(2768);
    b.item(2924).range(2940).range(3096).range(3252).range(3408);
    return b.done();
}

PropertySpec roi()
{
    // Four blocks of 2980 bytes, each an item plus 19 ranges (16 + 19 * 156); ranges from the
    // fourth on carry float values. 4 * 2980 gives the 11920-byte wire length.
    Builder b(27, 10, 11920);
    for (uint32_t k = 0; k < 4; ++k) {
        uint32_t at = 2980 * k;
        b.item(at);
        for (uint32_t j = 0; j < 19; ++j)
            b.range(at + 16 + kRangeList * j, j >= 3);
    }
    return b.done();
}

PropertySpec schedule(int command, int property, bool ro)
{
    // writable is the inverse of ro, and with ro every run is also read-only. Each of the four
    // blocks is a 476-byte area plus a 640-byte period, which gives 1116 bytes and 4464 in total.
    Builder b(command, property, 4464, false, !ro);
    for (uint32_t k = 0; k < 4; ++k) {
        b.area(1116 * k, ro);
        b.period(1116 * k + 476, ro);
    }
    return b.done();
}

PropertySpec motion()
{
    // The four periods from 2072 end at 2072 + 4 * 640 = 4632, where the last four items end the
    // image at 4696.
    Builder b(29, 13, 4696);
    b.item(0).range(16).range(172).item(328).bytes(344, 16, true).range(360).range(516);
    b.bytes(672, 156, true).bytes(828, 156, true).range(984).range(1140);
    b.word(1296).word(1300).bytes(1304, 768);
    for (uint32_t k = 0; k < 4; ++k)
        b.period(2072 + kPeriod * k);
    for (uint32_t k = 0; k < 4; ++k)
        b.item(4632 + 16 * k);
    return b.done();
}

PropertySpec masks()
{
    // Blocks of 796 bytes (16 + 5 * 156): the first range holds an integer and the next four hold
    // floats.
    Builder b(30, 4, 3184);
    for (uint32_t k = 0; k < 4; ++k) {
        uint32_t at = 796 * k;
        b.item(at).range(at + 16);
        for (uint32_t j = 1; j < 5; ++j)
            b.range(at + 16 + kRangeList * j, true);
    }
    return b.done();
}

PropertySpec osd()
{
    Builder b(31, 5, 5372);
    b.itemList(0, true);
    for (uint32_t k = 0; k < 4; ++k) {
        uint32_t at = 148 + 1060 * k;
        // Each 1060-byte block runs from the item through ranges ending at +640 and an Item24 to
        // +664. It continues with two 129-byte texts to +922, a word at +924, and a 132-byte block
        // ending at +1060. The four blocks end at 148 + 4240 = 4388.
        b.item(at).range(at + 16, true).range(at + 172, true).range(at + 328).range(at + 484).item24(at + 640);
        b.bytes(at + 664, 129).bytes(at + 793, 129, true).word(at + 924, true).bytes(at + 928, 132, true);
    }
    b.item(4388);
    for (uint32_t j = 0; j < 4; ++j)
        b.range(4404 + kRangeList * j, j < 2);
    b.item(5028).item(5044).item(5060).itemList(5076).itemList(5224);
    return b.done();
}

PropertySpec encoder()
{
    // perStream is set, so seedImage gives each stream its own image and the stream number shifts
    // the seeded values.
    return Builder(32, 3, 1060, true)
        .itemList(0)
        .itemList(148)
        .itemList(296)
        .itemList(444)
        .range(592)
        .range(748)
        .range(904)
        .done();
}

PropertySpec capture()
{
    Builder b(33, 21, 3016);
    for (uint32_t j = 0; j < 6; ++j)
        b.range(kRangeList * j);
    b.itemList(936).item(1084).item(1100).item(1116).range(1132).range(1288).itemList(1444);
    b.item(1592).item(1608).range(1624).range(1780).item(1936).item(1952).range(1968);
    b.item(2124).item(2140).range(2156).item(2312).item(2328).range(2344).itemList(2500);
    b.item(2648).item(2664).item(2680).item(2696).range(2712).itemList(2868);
    return b.done();
}

PropertySpec network()
{
    Builder b(37, 6, 3072);
    b.bytes(0, 404, true).bytes(404, 404, true);
    b.item(808);
    b.bytes(824, 16, true); // further words; the MAC sits at 832..837
    b.bytes(840, 36);       // address, mask, gateway (three words each)
    b.bytes(876, 28, true).bytes(904, 132, true).bytes(1036, 64, true).bytes(1100, 20, true);
    b.bytes(1120, 132, true).bytes(1684, 1388, true);
    return b.done();
}

PropertySpec gb28181()
{
    // With the item at 0, this derives the spans {8, 4} and {16, 3288}.
    return Builder(39, 22, 3304).item(0).bytes(16, 3288).done();
}

PropertySpec cover()
{
    Builder b(44, 25, 3576);
    b.item(0);
    for (uint32_t j = 0; j < 6; ++j)
        b.range(16 + kRangeList * j, j >= 2);
    for (uint32_t k = 0; k < 4; ++k)
        b.period(952 + kPeriod * k);
    for (uint32_t k = 0; k < 4; ++k)
        b.item(3512 + 16 * k);
    return b.done();
}

// Commands are pushed in order 20 to 44, and every property id occurs once, so each lookup has at
// most one match.
std::vector<PropertySpec> buildTable()
{
    std::vector<PropertySpec> table;
    table.push_back(deviceInfo());
    table.push_back(systemTime());
    // The item at 0 and the item list at 16 end at 164, where the trailing word fills the 168
    // bytes.
    table.push_back(Builder(22, 15, 168).item(0).itemList(16).word(164).done());
    table.push_back(schedule(23, 18, true));
    table.push_back(Builder(24, 19, 48, false, false).bytes(0, 48, true).done());
    table.push_back(light());
    table.push_back(Builder(26, 9, 172).item(0).range(16).done());
    table.push_back(roi());
    table.push_back(schedule(28, 11, false));
    table.push_back(motion());
    table.push_back(masks());
    table.push_back(osd());
    table.push_back(encoder());
    table.push_back(capture());
    table.push_back(Builder(34, 1, 772).range(0).range(156).range(312).range(468).itemList(624).done());
    table.push_back(Builder(35, 2, 164).item(0).itemList(16).done());
    table.push_back(Builder(36, 23, 164).item(0).itemList(16).done());
    table.push_back(network());
    table.push_back(Builder(38, 7, 24).bytes(0, 24).done());
    table.push_back(gb28181());
    table.push_back(Builder(40, 8, 20).item(0).word(16, true).done());
    table.push_back(Builder(41, 17, 64).item(0).item(16).item(32).item(48).done());
    // Users: the operation word and ten accounts of 72 bytes, merged by the state itself.
    table.push_back(Builder(42, 14, 724).bytes(0, 724).noDerivedWrites().done());
    table.push_back(Builder(43, 24, 16).word(8).done());
    table.push_back(cover());
    return table;
}

// Copies the float's four bytes into an integer, so float values travel in the same word slots as
// integers.
uint32_t floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

} // namespace

// A list follows the 16-byte item head, or the 24-byte head of a range with its two limit words.
// Because a list never starts below 16, a result of 0 can only mean "no list".
uint32_t WireValue::listOffset() const
{
    switch (kind) {
    case ItemList:
        return offset + 16;
    case RangeList:
        return offset + 24;
    default:
        return 0;
    }
}

const std::vector<PropertySpec> &propertyTable()
{
    // Built on the first call, with thread-safe static initialisation. Pointers returned by the
    // lookups stay valid for the rest of the program.
    static const std::vector<PropertySpec> table = buildTable();
    return table;
}

const PropertySpec *propertyById(int property)
{
    for (const PropertySpec &spec : propertyTable())
        if (spec.property == property)
            return &spec;
    return nullptr;
}

const PropertySpec *propertyByCommand(int command)
{
    for (const PropertySpec &spec : propertyTable())
        if (spec.command == command)
            return &spec;
    return nullptr;
}

void putWord(std::string &image, uint32_t offset, uint32_t value)
{
    // Widened to 64 bits so that an offset near the 32-bit limit cannot wrap past the size check.
    if (uint64_t(offset) + 4 > image.size())
        return;
    // Low byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        image[offset + i] = char((value >> (8 * i)) & 0xff);
}

uint32_t getWord(const std::string &image, uint32_t offset)
{
    if (uint64_t(offset) + 4 > image.size())
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(uint8_t(image[offset + i])) << (8 * i);
    return value;
}

void putText(std::string &image, uint32_t offset, uint32_t field, const std::string &text)
{
    // A zero field is rejected because field - 1 below would wrap around.
    if (field == 0 || uint64_t(offset) + field > image.size())
        return;
    // The whole field is zeroed and at most field - 1 bytes are copied, so the text always ends
    // with a NUL. A 20-character text in a 16-byte field keeps 15 characters.
    std::memset(&image[offset], 0, field);
    std::memcpy(&image[offset], text.data(), std::min<size_t>(text.size(), field - 1));
}

std::string getText(const std::string &image, uint32_t offset, uint32_t field)
{
    if (uint64_t(offset) + field > image.size())
        return std::string();
    const char *begin = image.data() + offset;
    // Stops at the first NUL, or after field bytes when the field has none.
    return std::string(begin, strnlen(begin, field));
}

void putList(std::string &image, uint32_t offset, const std::vector<uint32_t> &values)
{
    // At most 32 entries are kept. The count word and all 32 slots are always written, with unused
    // slots zeroed, for exactly 132 bytes.
    size_t count = std::min<size_t>(values.size(), 32);
    putWord(image, offset, uint32_t(count));
    for (size_t i = 0; i < 32; ++i)
        putWord(image, offset + 4 + 4 * uint32_t(i), i < count ? values[i] : 0);
}

// n numbers every run, including skipped Bytes runs, and Word runs get 10 + n (the first run gets
// 11). For an integer item with n = 3 and stream 0: default 4, current 5, list {4, 5, 6, 4, 7}.
// For a float with n = 1: default 6.0 and current 16.5.
std::string seedImage(const PropertySpec &spec, int stream)
{
    std::string image(spec.wireLength, '\0');
    uint32_t n = 0;
    for (const WireValue &v : spec.values) {
        ++n;
        if (v.kind == WireValue::Word) {
            putWord(image, v.offset, 10 + n);
            continue;
        }
        if (v.kind == WireValue::Bytes)
            continue; // texts and blocks are seeded by the state
        // A default that differs from the current value and a list that holds both, so that restoring defaults
        // and filling lists both show.
        uint32_t def, cur;
        std::vector<uint32_t> list;
        if (v.isFloat) {
            float d = float(5 + (n + uint32_t(stream)) % 40), c = d + 10.5f;
            def = floatBits(d);
            cur = floatBits(c);
            list = {def, cur, floatBits(d + 1), floatBits(-0.0f)};
        } else {
            def = 1 + (n + uint32_t(stream)) % 5;
            cur = def + 1;
            list = {def, cur, def + 2, def, def + 3};
        }
        // The head words get 0, 1, the current value and the default, in that order. The current
        // value at +8 is the word that done() marks as written.
        putWord(image, v.offset, 0);
        putWord(image, v.offset + 4, 1);
        putWord(image, v.offset + 8, cur);
        putWord(image, v.offset + 12, def);
        // Only these kinds carry the two limit words, set to 0 and 100.
        if (v.kind == WireValue::Item24 || v.kind == WireValue::RangeList) {
            putWord(image, v.offset + 16, 0);
            putWord(image, v.offset + 20, 100);
        }
        // Item and Item24 runs have no list, because listOffset gives 0 for them.
        if (uint32_t at = v.listOffset())
            putList(image, at, list);
    }
    return image;
}

} // namespace camsim
