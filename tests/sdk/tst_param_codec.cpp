// The binary parameter codec: heads, record conversions in both directions, value lists and reply checks.
// Expected offsets come from the camera's documented layouts, written here independently of the codec's tables.
#include "sdk/param_codec.h"
#include "stdout_capture.h"

#include <QTest>

#include <cstddef>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace netsdk;

namespace {

// A run of bytes that the codec copies unchanged: `length` bytes from record offset `rec` and from
// wire offset `wire`. Reads compare the record against the wire, and writes compare the wire
// against the record.
struct Span {
    int rec;
    int wire;
    int length;
};

// Where one value list starts: the count word at record offset `rec` and at wire offset `wire`.
// `floats` marks a list of floats, where +0.0 and -0.0 count as one value (see valueLists).
struct ListAt {
    int rec;
    int wire;
    bool floats;
};

// A 32-bit word placed at a byte offset: either a constant the codec must send, or a seed written
// into an image before the codec runs.
struct Value {
    int offset;
    int32_t value;
};

// What a record does on the wire, in the vocabulary of the layout tables.
struct Expect {
    // Parameter command the row is about; it also selects the wire and record sizes through
    // param_command_info.
    int command = 0;
    std::vector<Span> read;          // copied unchanged by a read
    std::vector<ListAt> lists;       // value lists filled by a read
    std::vector<Span> readTexts;     // texts filled by a read
    std::vector<Span> written;       // copied unchanged by a write
    std::vector<Span> writtenTexts;  // texts sent by a write
    std::vector<Value> writtenWords; // constants a write sends
    std::vector<Value> wireSeeds;    // words set in the seeded wire image before a read
    std::vector<Value> recordSeeds;  // words set in the record before a write

    // An item is 16 bytes read whole; only its word at +8 (the current value) travels back on a
    // write. For example, item(704, 568, false) reads record 704..719 from wire 568..583 and
    // expects nothing written from it.
    Expect &item(int rec, int wire, bool written = true)
    {
        read.push_back({rec, wire, 16});
        if (written)
            this->written.push_back({rec + 8, wire + 8, 4});
        return *this;
    }
    // A range is a 24-byte head followed by a value list at +24, with the word at +8 written back.
    // The wire range takes 156 bytes (24 + count + 32 values), and the record range takes 160.
    Expect &range(int rec, int wire, bool written = true, bool floats = false)
    {
        read.push_back({rec, wire, 24});
        lists.push_back({rec + 24, wire + 24, floats});
        if (written)
            this->written.push_back({rec + 8, wire + 8, 4});
        return *this;
    }
    // Same layout as range, but the list is marked as floats, so signed zeros merge in it.
    Expect &floatRange(int rec, int wire) { return range(rec, wire, true, true); }
    // Lays `count` ranges end to end with record stride 160 and wire stride 156. For example,
    // ranges(1120, 592, 3) ends at record 1600 and wire 1060, which are the encoder's record and
    // body sizes.
    Expect &ranges(int rec, int wire, int count, bool written = true, bool floats = false)
    {
        for (int j = 0; j < count; ++j)
            range(rec + 160 * j, wire + 156 * j, written, floats);
        return *this;
    }
    // A choice is a 16-byte item followed directly by a value list at +16. On the wire it spans
    // 148 bytes, and in the record 280 (see the strides in addCaptureRows and the encoder rows).
    Expect &choice(int rec, int wire, bool written = true)
    {
        read.push_back({rec, wire, 16});
        lists.push_back({rec + 16, wire + 16, false});
        if (written)
            this->written.push_back({rec + 8, wire + 8, 4});
        return *this;
    }
    // Plain 32-bit words, 4 * count bytes. By default they are read only; `isWritten` also expects
    // them copied to the wire on a write.
    Expect &words(int rec, int wire, int count, bool isRead = true, bool isWritten = false)
    {
        if (isRead)
            read.push_back({rec, wire, 4 * count});
        if (isWritten)
            written.push_back({rec, wire, 4 * count});
        return *this;
    }
    // A fixed-size text field. It is checked with its last byte forced to the terminator, because
    // the seeded bytes contain no zero.
    Expect &text(int rec, int wire, int size, bool isRead = true, bool isWritten = false)
    {
        if (isRead)
            readTexts.push_back({rec, wire, size});
        if (isWritten)
            writtenTexts.push_back({rec, wire, size});
        return *this;
    }
    // A bare value list with no item in front of it. It is only read.
    Expect &list(int rec, int wire)
    {
        lists.push_back({rec, wire, false});
        return *this;
    }
    // An arming period is an item followed by four ranges: 16 + 4 * 160 = 656 record bytes and 16
    // + 4 * 156 = 640 wire bytes. These are the strides the motion and cover rows step by.
    Expect &period(int rec, int wire, bool written = true)
    {
        item(rec, wire, written);
        return ranges(rec + 16, wire + 16, 4, written);
    }
};

} // namespace

// Lets Expect travel as a QTest data column. This needs the struct to be default-constructible and
// copyable, which its member defaults and vectors give.
Q_DECLARE_METATYPE(Expect)

namespace {

// readFillsEachField overwrites each list's count word with this value, then checks that exactly 4
// + 4 * 5 record bytes per list are filled.
constexpr int kListCount = 5; // every seeded wire list names this many distinct values

// Deterministic bytes without zeros, so that texts never end early and every field differs from its neighbours.
class Bytes
{
public:
    // The same seed gives the same bytes, so a failing row repeats exactly.
    explicit Bytes(uint32_t seed) : m_state(seed) {}
    // Each byte takes one xorshift step (shifts 13, 17, 5). The result is mapped into 1..255, so
    // no byte is zero and a zero in the output can only come from the codec.
    QByteArray make(int length)
    {
        QByteArray out(length, '\0');
        for (int i = 0; i < length; ++i) {
            m_state ^= m_state << 13;
            m_state ^= m_state >> 17;
            m_state ^= m_state << 5;
            out[i] = char(1 + m_state % 255);
        }
        return out;
    }

private:
    uint32_t m_state;
};

// memcpy avoids unaligned access and reads in host order. initTestCase skips the suite on
// big-endian hosts, so host order here is little-endian.
int32_t wordAt(const QByteArray &bytes, int offset)
{
    int32_t v;
    std::memcpy(&v, bytes.constData() + offset, 4);
    return v;
}

void setWord(QByteArray &bytes, int offset, int32_t v)
{
    std::memcpy(bytes.data() + offset, &v, 4);
}

// Builds the 16-byte head the way the camera's layout defines it: "KWVM", big-endian body length,
// bytes 01 03, big-endian stream, big-endian property id, and two zero bytes. For example, length
// 880 becomes 00 00 03 70.
QByteArray head(uint32_t length, uint16_t stream, uint16_t property)
{
    QByteArray h("KWVM");
    h.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    h.append('\x01').append('\x03');
    h.append(char(stream >> 8)).append(char(stream)).append(char(property >> 8)).append(char(property));
    h.append(2, '\0');
    return h;
}

// Bytes at the very end of a readable mapping that a page without access follows: reading one byte past them
// faults, in every build.
class GuardedBytes
{
public:
    // Rounds the size up to whole pages and adds one guard page. With 4096-byte pages and 896
    // bytes, 8192 bytes are mapped, the copy starts at 3200, and the byte after it is the guard
    // page.
    explicit GuardedBytes(const QByteArray &bytes) : m_size(bytes.size())
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        m_mapped = (size_t(bytes.size()) + page - 1) / page * page + page;
        m_base =
            static_cast<char *>(mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (m_base == MAP_FAILED)
            qFatal("mmap failed");
        // The last page loses all access, so a parser that reads even one byte past the reply
        // stops the test with a fault instead of reading stale memory.
        mprotect(m_base + m_mapped - page, page, PROT_NONE);
        m_data = m_base + m_mapped - page - bytes.size();
        std::memcpy(m_data, bytes.constData(), size_t(bytes.size()));
    }
    // The whole mapping, guard page included, is released. Copies are deleted because two owners
    // would unmap the same pages twice.
    ~GuardedBytes() { munmap(m_base, m_mapped); }
    GuardedBytes(const GuardedBytes &) = delete;
    GuardedBytes &operator=(const GuardedBytes &) = delete;
    const char *data() const { return m_data; }
    int size() const { return m_size; }

private:
    char *m_base = nullptr;
    char *m_data = nullptr;
    size_t m_mapped = 0;
    int m_size = 0;
};

// The head announces exactly the command's wireBytes and the table's property id. The parser is
// expected to accept the reply only when `wire` has that many bytes after the head.
QByteArray replyFor(int command, uint16_t stream, const QByteArray &wire)
{
    const ParamCommandInfo *info = param_command_info(command);
    return head(uint32_t(info->wireBytes), stream, uint16_t(info->propertyId)) + wire;
}

// Parses as a property reply. The requested stream goes into the context, so the encoder's stream
// check can compare it with the stream in the reply head.
int parse(int command, int stream, const QByteArray &reply, QByteArray &block)
{
    ParamCodecContext context{0, stream};
    return ParseBinaryBoy(&context, reply.constData(), reply.size(), ParamKindProperty, command, block.data(),
                          block.size());
}

// ---- the layouts, group by group ----

Expect systemTime(int syncType)
{
    // Sync type 0 is NTP and 1 is by hand. Any other value sends only the sync word, which the
    // systemTime(7) row covers.
    Expect e;
    e.command = PARAM_SYSTEM_TIME;
    e.item(0, 0, false)
        .list(16, 16)
        .words(280, 148, 2)
        .words(288, 156, 4)
        .text(304, 172, 129)
        .text(433, 301, 129)
        .words(564, 432, 1)
        .item(704, 568, false)
        .words(720, 584, 2)
        .item(864, 724, false)
        .words(880, 740, 2);
    // The write side branches on the record's current sync type, so that word is seeded over the
    // random bytes before the write.
    e.recordSeeds.push_back({offsetof(SystemTimeConfig, syncType.current), syncType});
    // The sync type's current word at +8 goes out in every mode.
    e.written.push_back({8, 8, 4});
    if (syncType == 0) {
        // In NTP mode the codec sends the constant 1 at wire 156, the server text, and the current
        // words of the port (record 712 to wire 576) and the cycle (record 872 to wire 732).
        // systemWriteGolden pins these same offsets.
        e.writtenWords.push_back({156, 1});
        e.writtenTexts.push_back({304, 172, 129});
        e.written.push_back({712, 576, 4});
        e.written.push_back({872, 732, 4});
    } else if (syncType == 1) {
        // By hand, the two words at record 280 (time and zone offset) go to wire 148 and 152.
        e.written.push_back({280, 148, 8});
    }
    return e;
}

void addSystemRows()
{
    Expect info;
    info.command = PARAM_DEVICE_INFO;
    info.words(0, 0, 1)
        .text(4, 4, 32)
        .text(36, 36, 16)
        .text(52, 52, 32)
        .text(84, 84, 32)
        .text(116, 116, 64)
        .text(180, 180, 64);
    // The rest of the device information, 244 up to 1544, is checked as one raw run.
    info.read.push_back({244, 244, 1300});
    QTest::newRow("system: device information (20)") << info;

    QTest::newRow("system: time, NTP (21)") << systemTime(0);
    QTest::newRow("system: time, by hand (21)") << systemTime(1);
    QTest::newRow("system: time, other sync type (21)") << systemTime(7);

    Expect maintain;
    maintain.command = PARAM_SYSTEM_MAINTAIN;
    // The reboot time word at record 296 is sent at wire 164. The golden maintenance row shows 3 *
    // 3600 there.
    maintain.item(0, 0).item(16, 16).list(32, 32).words(296, 164, 1, true, true);
    QTest::newRow("system: maintenance (22)") << maintain;

    Expect users;
    users.command = PARAM_USER_TABLE;
    // The operation word is sent but not read; userTableRead expects 0 in the record even when the
    // wire says 2.
    users.words(0, 0, 1, false, true);
    // There are ten 72-byte users: a name (read and written), a password (written only), and two
    // words. 4 + 10 * 72 = 724 is the body length the head announces.
    for (int k = 0; k < 10; ++k)
        users.text(4 + 72 * k, 4 + 72 * k, 32, true, true)
            .text(36 + 72 * k, 36 + 72 * k, 32, false, true)
            .words(68 + 72 * k, 68 + 72 * k, 2, true, true);
    QTest::newRow("system: user table (42)") << users;
}

void addNetworkRows()
{
    Expect net;
    net.command = PARAM_NETWORK;
    // Two 408-byte record blocks map onto 404-byte wire blocks; their words and texts sit at the
    // same offsets inside each block.
    for (int k = 0; k < 2; ++k)
        net.words(408 * k, 404 * k, 2)
            .text(408 * k + 8, 404 * k + 8, 129)
            .text(408 * k + 137, 404 * k + 137, 129)
            .words(408 * k + 268, 404 * k + 268, 1);
    net.item(816, 808).words(832, 824, 4);
    // These three 12-byte runs are the only network words copied back on a write. The words at
    // record 832 come from the wire but are not sent, which keeps the MAC at wire 832 out of a
    // write (see networkMacReadOnly).
    net.words(848, 840, 3, true, true).words(860, 852, 3, true, true).words(872, 864, 3, true, true);
    net.words(884, 876, 7)
        .list(912, 904)
        .text(1176, 1036, 32)
        .text(1208, 1068, 32)
        .words(1240, 1100, 5)
        .list(1260, 1120)
        .words(2232, 1684, 12)
        .list(2280, 1732);
    // Seven entries of 10 words plus a list, at record stride 176 and wire stride 172.
    for (int k = 0; k < 7; ++k)
        net.words(2416 + 176 * k, 1864 + 172 * k, 10).list(2456 + 176 * k, 1904 + 172 * k);
    net.words(3648, 3068, 1);
    QTest::newRow("network: interface (37)") << net;

    Expect dns;
    dns.command = PARAM_DNS;
    dns.words(0, 0, 6, true, true);
    QTest::newRow("network: DNS (38)") << dns;

    Expect gb;
    gb.command = PARAM_GB28181;
    gb.item(0, 0)
        .text(16, 16, 32, true, true)
        .words(48, 48, 1, true, true)
        .text(52, 52, 32, true, true)
        .text(84, 84, 32, true, true)
        .words(116, 116, 3, true, true)
        .text(128, 128, 32, true, true)
        .text(160, 160, 32, true, true)
        .text(192, 192, 32, true, true)
        .words(224, 224, 2, true, true);
    // 96 texts of 32 bytes end at 232 + 96 * 32 = 3304, the GB28181 body length.
    for (int k = 0; k < 96; ++k)
        gb.text(232 + 32 * k, 232 + 32 * k, 32, true, true);
    QTest::newRow("network: GB28181 (39)") << gb;

    Expect adaptive;
    adaptive.command = PARAM_IP_ADAPTIVE;
    adaptive.item(0, 0).words(16, 16, 1);
    QTest::newRow("network: IP self-adaption (40)") << adaptive;
}

// VideoCaptureConfig rows in record order with their wire offsets; record offsets follow from the row sizes.
void addCaptureRows(Expect &e)
{
    enum { I, R, C };
    const int rows[][2] = {{R, 0},    {R, 156},  {R, 312},  {R, 468},  {R, 624},  {R, 780},  {C, 936},
                           {I, 1084}, {I, 1100}, {I, 1116}, {C, 1444}, {R, 1132}, {R, 1288}, {I, 1592},
                           {I, 1608}, {R, 1624}, {R, 1780}, {C, 2500}, {I, 2648}, {I, 2664}, {C, 2868},
                           {I, 1936}, {I, 1952}, {R, 1968}, {I, 2124}, {I, 2140}, {R, 2156}, {I, 2312},
                           {I, 2328}, {R, 2344}, {I, 2680}, {I, 2696}, {R, 2712}};
    int rec = 0;
    for (const auto &row : rows) {
        if (row[0] == I) {
            e.item(rec, row[1]);
            rec += 16;
        } else if (row[0] == R) {
            e.range(rec, row[1]);
            rec += 160;
        } else {
            e.choice(rec, row[1]);
            rec += 280;
        }
    }
    // The record sizes have to add up to the capture record size, 3600, or a row was left out or
    // given the wrong kind.
    QCOMPARE(rec, 3600);
}

void addMediaRows()
{
    Expect encoder;
    encoder.command = PARAM_VIDEO_ENCODER;
    for (int j = 0; j < 4; ++j)
        encoder.choice(280 * j, 148 * j);
    // Four choices take wire 0..591. The three ranges then end at wire 1060 and record 1600.
    encoder.ranges(1120, 592, 3);
    QTest::newRow("media: video encoder (32)") << encoder;

    Expect capture;
    capture.command = PARAM_VIDEO_CAPTURE;
    addCaptureRows(capture);
    QTest::newRow("media: video capture (33)") << capture;

    Expect audio;
    audio.command = PARAM_AUDIO_CAPTURE;
    // Four ranges end at wire 624, and the choice runs to 772, the audio capture body length.
    audio.ranges(0, 0, 4).choice(640, 624);
    QTest::newRow("media: audio capture (34)") << audio;

    for (int command : {PARAM_AUDIO_ENCODER, PARAM_AUDIO_DECODER}) {
        Expect codec;
        codec.command = command;
        // Audio encoder and decoder share one layout: an item and a choice, 164 wire bytes.
        codec.item(0, 0).choice(16, 16);
        QTest::newRow(qPrintable(QString("media: audio codec (%1)").arg(command))) << codec;
    }

    Expect osd;
    osd.command = PARAM_VIDEO_OSD;
    osd.item(0, 0, false).list(16, 16);
    // Four titles, each 1080 record bytes and 1060 wire bytes long. Only the first text in each is
    // written back.
    for (int k = 0; k < 4; ++k) {
        int r = 280 + 1080 * k, w = 148 + 1060 * k;
        osd.item(r, w).floatRange(r + 16, w + 16).floatRange(r + 176, w + 172).ranges(r + 336, w + 328, 2);
        osd.item(r + 656, w + 640).words(r + 672, w + 656, 2).text(r + 680, w + 664, 129, true, true);
        osd.text(r + 809, w + 793, 129).words(r + 940, w + 924, 1);
    }
    // What follows the four titles has its own offsets, starting at record 4600 and wire 4388.
    osd.item(4600, 4388).floatRange(4616, 4404).floatRange(4776, 4560).ranges(4936, 4716, 2);
    osd.item(5256, 5028).item(5272, 5044).item(5288, 5060).choice(5304, 5076).choice(5584, 5224);
    QTest::newRow("media: OSD (31)") << osd;

    Expect mask;
    mask.command = PARAM_VIDEO_MASK;
    for (int k = 0; k < 4; ++k)
        mask.item(816 * k, 796 * k)
            .range(816 * k + 16, 796 * k + 16)
            .ranges(816 * k + 176, 796 * k + 172, 4, true, true);
    QTest::newRow("media: privacy masks (30)") << mask;
}

void addAlarmRows()
{
    Expect light;
    light.command = PARAM_LIGHT;
    for (int j = 0; j < 5; ++j)
        light.choice(280 * j, 148 * j);
    // After five choices the light record uses its own offsets; the last four ranges end at wire
    // 3564.
    light.item(1400, 740)
        .ranges(1416, 756, 6)
        .choice(2376, 1692)
        .ranges(2656, 1840, 3)
        .choice(3136, 2308)
        .ranges(3416, 2456, 3)
        .item(3896, 2924)
        .ranges(3912, 2940, 4);
    QTest::newRow("alarm: light (25)") << light;

    Expect humanoid;
    humanoid.command = PARAM_HUMANOID;
    humanoid.item(0, 0).range(16, 16);
    QTest::newRow("alarm: humanoid detection (26)") << humanoid;

    Expect roi;
    roi.command = PARAM_ROI;
    for (int k = 0; k < 4; ++k) {
        // Regions of 3056 record and 2980 wire bytes. 4 * 2980 = 11920 is the ROI body length.
        int r = 3056 * k, w = 2980 * k;
        roi.item(r, w).ranges(r + 16, w + 16, 3).ranges(r + 496, w + 484, 16, true, true);
        // The third range of the region holds the point count. The seeds stay within 0..8 so the
        // codec's clamp (see roiPointCountClamped) leaves them as copied.
        roi.wireSeeds.push_back({w + 328 + 8, 6}); // point count current and default within 0..8
        roi.wireSeeds.push_back({w + 328 + 12, 7});
        // The record side gets a point count of 5 for the same reason, so the written word at +8
        // matches the record byte for byte.
        roi.recordSeeds.push_back({r + 336 + 8, 5});
    }
    QTest::newRow("alarm: regions of interest (27)") << roi;

    Expect arming;
    arming.command = PARAM_ARMING_SCHEDULE;
    for (int k = 0; k < 4; ++k)
        arming.item(1272 * k, 1116 * k)
            .ranges(1272 * k + 16, 1116 * k + 16, 2)
            .choice(1272 * k + 336, 1116 * k + 328)
            .period(1272 * k + 616, 1116 * k + 476);
    QTest::newRow("alarm: arming schedule (28)") << arming;

    Expect arming23;
    arming23.command = PARAM_ARMING_SCHEDULE_STREAM;
    // Read-only command: plain words stand where the writable schedule has items and ranges, and
    // its periods are marked as not written.
    for (int k = 0; k < 4; ++k)
        arming23.words(1272 * k, 1116 * k, 8)
            .words(1272 * k + 176, 1116 * k + 172, 4)
            .words(1272 * k + 336, 1116 * k + 328, 4)
            .period(1272 * k + 616, 1116 * k + 476, false);
    QTest::newRow("alarm: arming schedule by stream (23)") << arming23;

    Expect block24;
    block24.command = PARAM_PROPERTY_19;
    block24.words(0, 0, 12);
    QTest::newRow("alarm: 48-byte block (24)") << block24;

    Expect motion;
    motion.command = PARAM_MOTION_DETECTION;
    motion.item(0, 0).range(16, 16).range(176, 172).item(336, 328).range(352, 984).range(512, 1140);
    // Second half of the motion record. Two of its ranges are read but not written back.
    motion.item(672, 344, false).range(688, 360).range(848, 516).range(1008, 672, false).range(1168, 828, false);
    // Grid: 3 cells per row, 2 rows.
    motion.wireSeeds.push_back({1296, 3});
    motion.wireSeeds.push_back({1300, 2});
    motion.recordSeeds.push_back({1328, 3});
    motion.recordSeeds.push_back({1332, 2});
    // The two count words sit at record 1328 and 1332 and at wire 1296 and 1300; they travel both
    // ways.
    motion.words(1328, 1296, 2, true, true);
    // Grid rows are 32 bytes wide and start at record 1336 and wire 1304. 24 rows end at wire
    // 2072, where the first period begins.
    for (int r = 0; r < 2; ++r) {
        motion.read.push_back({1336 + 32 * r, 1304 + 32 * r, 3});
        motion.written.push_back({1336 + 32 * r, 1304 + 32 * r, 3});
    }
    // Four periods at 656 and 640 strides, each followed by a 16-byte item further on.
    for (int k = 0; k < 4; ++k)
        motion.period(2104 + 656 * k, 2072 + 640 * k).item(4728 + 16 * k, 4632 + 16 * k);
    QTest::newRow("alarm: motion detection (29)") << motion;

    Expect linkage;
    linkage.command = PARAM_ALARM_LINKAGE;
    for (int k = 0; k < 4; ++k)
        linkage.item(16 * k, 16 * k);
    QTest::newRow("alarm: linkage (41)") << linkage;

    Expect ircut;
    ircut.command = PARAM_IRCUT;
    // Only the word at 8 of the 16-byte IR-cut body travels either way.
    ircut.words(8, 8, 1, true, true);
    QTest::newRow("alarm: IR-cut (43)") << ircut;

    Expect cover;
    cover.command = PARAM_COVER_DETECTION;
    cover.item(0, 0).ranges(16, 16, 2).ranges(336, 328, 4, true, true);
    for (int k = 0; k < 4; ++k)
        cover.period(976 + 656 * k, 952 + 640 * k).item(3600 + 16 * k, 3512 + 16 * k);
    QTest::newRow("alarm: cover detection (44)") << cover;
}

// The read and write tests share these rows. The write test turns rows of read-only commands into
// checks that the write is refused.
void addAllRows()
{
    QTest::addColumn<Expect>("expect");
    addSystemRows();
    addNetworkRows();
    addMediaRows();
    addAlarmRows();
}

// Which bytes of an image the expectations account for.
class Coverage
{
public:
    // One flag per byte of the image under test, all clear at the start.
    explicit Coverage(int size) : m_marks(size_t(size), false) {}
    // false when a byte was marked before or lies outside the image
    bool mark(int at, int length)
    {
        // A span that runs outside the image fails at once. Otherwise the loop stops at the first
        // byte already claimed, so overlapping expectations are reported rather than hidden.
        bool fresh = at >= 0 && at + length <= int(m_marks.size());
        for (int i = at; fresh && i < at + length; ++i) {
            fresh = !m_marks[size_t(i)];
            m_marks[size_t(i)] = true;
        }
        return fresh;
    }
    // The first non-zero byte that no expectation accounts for, or -1.
    int firstStray(const QByteArray &image) const
    {
        // Unclaimed bytes may only be zero. The image starts from non-zero fill, so a zero there
        // means the codec cleared it, and anything else was written from nowhere.
        for (int i = 0; i < image.size(); ++i)
            if (!m_marks[size_t(i)] && image.at(i) != 0)
                return i;
        return -1;
    }

private:
    std::vector<bool> m_marks;
};

bool isWritable(int command)
{
    // A command is writable when its method bits include put.
    return param_command_info(command)->methods & ParamMethodPut;
}

QByteArray bodyOf(const QByteArray &message)
{
    // Drops the kParamHeadBytes-byte head, leaving the body that the wire offsets refer to.
    return message.mid(kParamHeadBytes);
}

} // namespace

class TestParamCodec : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandTable();
    void readHead_data();
    void readHead();
    void readHeadRefused();
    void readFillsEachField_data() { addAllRows(); }
    void readFillsEachField();
    void writePutsEachFieldAtItsOffset_data() { addAllRows(); }
    void writePutsEachFieldAtItsOffset();
    void systemWriteGolden_data();
    void systemWriteGolden();
    void userTableRead();
    void valueLists_data();
    void valueLists();
    void gridCountsClamped_data();
    void gridCountsClamped();
    void roiPointCountClamped();
    void networkMacReadOnly();
    void replyRefused_data();
    void replyRefused();
    void encoderStreamChecked();
    void writeRefused_data();
    void writeRefused();
    void bodylessCommands();
    void logNamesKeepUnderscore();
    void convTimeSegment();
};

void TestParamCodec::initTestCase()
{
    // A skip in initTestCase skips every test in the class.
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        QSKIP("the expected images compare record words with little-endian wire words byte by byte");
}

void TestParamCodec::commandTable()
{
    // Each table row must sit at the index of its command. Kind 1 starts at 19, and only 20..44
    // carry a property id that maps back to the same command.
    for (int c = 0; c < kParamCommandCount; ++c) {
        QCOMPARE(CommandPathTable[c].command, c);
        QVERIFY(CommandPathTable[c].path && CommandPathTable[c].path[0] == '/');
        QCOMPARE(ParamCommandTable[c].command, c);
        QCOMPARE(CommandPathTable[c].kind, c >= 19 ? 1 : 0);
        bool property = c >= 20 && c <= 44;
        QCOMPARE(ParamCommandTable[c].propertyId >= 0, property);
        if (property)
            QCOMPARE(param_command_of_property(ParamCommandTable[c].propertyId), c);
    }
    QCOMPARE(QByteArray(CommandPathTable[PARAM_REBOOT].path), QByteArray("/NetSDK/System/Reboot"));
    QCOMPARE(QByteArray(CommandPathTable[PARAM_IRCUT].path), QByteArray("/NetSDK/Device/Property"));
    // Property ids 16 and 26 have no command. replyRefused uses them as unknown properties that
    // are refused without a log line.
    QCOMPARE(param_command_of_property(16), -1);
    QCOMPARE(param_command_of_property(26), -1);
    QVERIFY(!param_command_info(-1));
    QVERIFY(!param_command_info(45));
}

void TestParamCodec::readHead_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("stream");
    QTest::addColumn<QByteArray>("hex");
    // magic, length, 01 03, stream, property, 0
    QTest::newRow("device info, stream never sent") << 20 << 1 << QByteArray("4b57564d000006100103000000000000");
    QTest::newRow("time, stream 1") << 21 << 1 << QByteArray("4b57564d0000037001030001000c0000");
    QTest::newRow("maintenance") << 22 << 0 << QByteArray("4b57564d000000a801030000000f0000");
    QTest::newRow("schedule by stream") << 23 << 1 << QByteArray("4b57564d000011700103000100120000");
    QTest::newRow("48-byte block") << 24 << 1 << QByteArray("4b57564d000000300103000100130000");
    QTest::newRow("light") << 25 << 1 << QByteArray("4b57564d00000dec0103000100140000");
    QTest::newRow("humanoid, stream never sent") << 26 << 1 << QByteArray("4b57564d000000ac0103000000090000");
    QTest::newRow("ROI, stream never sent") << 27 << 1 << QByteArray("4b57564d00002e9001030000000a0000");
    QTest::newRow("arming, stream never sent") << 28 << 1 << QByteArray("4b57564d0000117001030000000b0000");
    QTest::newRow("motion") << 29 << 1 << QByteArray("4b57564d0000125801030001000d0000");
    QTest::newRow("mask") << 30 << 1 << QByteArray("4b57564d00000c700103000100040000");
    QTest::newRow("OSD") << 31 << 1 << QByteArray("4b57564d000014fc0103000100050000");
    QTest::newRow("encoder, sub stream") << 32 << 1 << QByteArray("4b57564d000004240103000100030000");
    QTest::newRow("capture") << 33 << 0 << QByteArray("4b57564d00000bc80103000000150000");
    QTest::newRow("audio capture") << 34 << 1 << QByteArray("4b57564d000003040103000100010000");
    QTest::newRow("audio encoder") << 35 << 1 << QByteArray("4b57564d000000a40103000100020000");
    QTest::newRow("audio decoder") << 36 << 1 << QByteArray("4b57564d000000a40103000100170000");
    QTest::newRow("network") << 37 << 1 << QByteArray("4b57564d00000c000103000100060000");
    QTest::newRow("DNS") << 38 << 1 << QByteArray("4b57564d000000180103000100070000");
    QTest::newRow("GB28181") << 39 << 1 << QByteArray("4b57564d00000ce80103000100160000");
    QTest::newRow("IP self-adaption") << 40 << 1 << QByteArray("4b57564d000000140103000100080000");
    QTest::newRow("linkage") << 41 << 1 << QByteArray("4b57564d000000400103000100110000");
    QTest::newRow("user table") << 42 << 1 << QByteArray("4b57564d000002d401030001000e0000");
    QTest::newRow("IR-cut") << 43 << 1 << QByteArray("4b57564d000000100103000100180000");
    QTest::newRow("cover, stream low 16 bits") << 44 << 0x10002 << QByteArray("4b57564d00000df80103000200190000");
}

void TestParamCodec::readHead()
{
    QFETCH(int, command);
    QFETCH(int, stream);
    QFETCH(QByteArray, hex);
    ParamCodecContext context{0, stream};
    // The 4 bytes past the head keep their 0x55 fill, which shows the head writer stops at exactly
    // 16 bytes.
    QByteArray out(20, '\x55');
    QCOMPARE(MakeHeadBinary(&context, command, out.data(), out.size()), 16);
    QCOMPARE(out.left(16).toHex(), hex);
    QCOMPARE(out.mid(16), QByteArray(4, '\x55'));
}

void TestParamCodec::readHeadRefused()
{
    ParamCodecContext context{0, 0};
    char out[16];
    StdoutCapture capture;
    // 19, 45 and 3 lie outside 20..44. These three refusals must print nothing; the failures after
    // the capture check may log.
    QCOMPARE(MakeHeadBinary(&context, 19, out, 16), -1);
    QCOMPARE(MakeHeadBinary(&context, 45, out, 16), -1);
    QCOMPARE(MakeHeadBinary(&context, 3, out, 16), -1);
    QCOMPARE(capture.text(), QByteArray()); // outside 20-44: no log line
    // A buffer one byte short of the head, a null context or a null buffer is each refused with
    // -1.
    QCOMPARE(MakeHeadBinary(&context, 20, out, 15), -1);
    QCOMPARE(MakeHeadBinary(nullptr, 20, out, 16), -1);
    QCOMPARE(MakeHeadBinary(&context, 20, nullptr, 16), -1);
}

void TestParamCodec::readFillsEachField()
{
    QFETCH(Expect, expect);
    const ParamCommandInfo *info = param_command_info(expect.command);
    // Each command gets its own seed, so fields of different records don't share byte patterns.
    QByteArray wire = Bytes(uint32_t(expect.command) * 7919u + 1).make(info->wireBytes);
    // List counts are set to 5 so that each list copies a known number of values. The extra seeds
    // keep clamped counts inside their ranges.
    for (const ListAt &l : expect.lists)
        setWord(wire, l.wire, kListCount);
    for (const Value &v : expect.wireSeeds)
        setWord(wire, v.offset, v.value);

    // The 0xcd fill makes any record byte the codec doesn't set show up as a stray.
    QByteArray block(info->callerBytes, '\xcd');
    QCOMPARE(parse(expect.command, 1, replyFor(expect.command, 1, wire), block), 0);

    Coverage covered(block.size());
    // A record byte claimed by two expectations fails the row, so the layout tables can't overlap
    // without notice.
    auto cover = [&](int at, int length) { QVERIFY2(covered.mark(at, length), "record bytes expected twice"); };
    for (const Span &s : expect.read) {
        QVERIFY2(block.mid(s.rec, s.length) == wire.mid(s.wire, s.length),
                 qPrintable(QString("record %1 from wire %2").arg(s.rec).arg(s.wire)));
        cover(s.rec, s.length);
    }
    for (const Span &s : expect.readTexts) {
        // Seeded texts fill their fields without a terminator: cut to size - 1.
        QCOMPARE(block.mid(s.rec, s.length), wire.mid(s.wire, s.length - 1) + '\0');
        cover(s.rec, s.length);
    }
    for (const ListAt &l : expect.lists) {
        QVERIFY2(wordAt(block, l.rec) == kListCount, qPrintable(QString("list count at record %1").arg(l.rec)));
        // The count word must equal 5 and the five values must match the wire. The slots after
        // them are checked only by the stray scan, so they must be zero.
        QCOMPARE(block.mid(l.rec + 4, 4 * kListCount), wire.mid(l.wire + 4, 4 * kListCount));
        cover(l.rec, 4 + 4 * kListCount);
    }
    int stray = covered.firstStray(block);
    QVERIFY2(stray < 0, qPrintable(QString("record byte %1 filled from nowhere").arg(stray)));
}

void TestParamCodec::writePutsEachFieldAtItsOffset()
{
    QFETCH(Expect, expect);
    const ParamCommandInfo *info = param_command_info(expect.command);
    // A different seed from the read test, so the write can't pass by copying read-side patterns.
    QByteArray block = Bytes(uint32_t(expect.command) * 104729u + 3).make(info->callerBytes);
    for (const Value &v : expect.recordSeeds)
        setWord(block, v.offset, v.value);

    ParamCodecContext context{0, 1};
    // Capacity is record plus head (writeRefused shows that wire plus head is not enough). The
    // 0x77 fill beyond the returned length is not checked.
    QByteArray out(info->callerBytes + kParamHeadBytes, '\x77');
    int length = out.size();
    int result = MakeBinaryBoy(&context, expect.command, block.constData(), block.size(), out.data(), &length);
    if (!isWritable(expect.command)) {
        QCOMPARE(result, -1);
        return;
    }
    QCOMPARE(result, 0);
    // The message length is head plus the command's wireBytes, whatever the record size was.
    QCOMPARE(length, kParamHeadBytes + info->wireBytes);
    QCOMPARE(out.left(16), head(uint32_t(info->wireBytes), 1, uint16_t(info->propertyId)));
    QByteArray wire = bodyOf(out.left(length));

    Coverage covered(wire.size());
    // Overlap is not checked here; some written spans lie inside others, such as constants inside
    // copied runs.
    auto cover = [&](int at, int length) { covered.mark(at, length); };
    for (const Span &s : expect.written) {
        QVERIFY2(wire.mid(s.wire, s.length) == block.mid(s.rec, s.length),
                 qPrintable(QString("wire %1 from record %2").arg(s.wire).arg(s.rec)));
        cover(s.wire, s.length);
    }
    for (const Span &s : expect.writtenTexts) {
        QCOMPARE(wire.mid(s.wire, s.length), block.mid(s.rec, s.length - 1) + '\0');
        cover(s.wire, s.length);
    }
    for (const Value &v : expect.writtenWords) {
        QCOMPARE(wordAt(wire, v.offset), v.value);
        cover(v.offset, 4);
    }
    // Every body byte that no written span, text or constant claims must be zero.
    int stray = covered.firstStray(wire);
    QVERIFY2(stray < 0, qPrintable(QString("wire byte %1 sent from nowhere").arg(stray)));
}

void TestParamCodec::systemWriteGolden_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("record");
    // Each item splices its hex bytes in at its decimal offset into an all-zero body of wireBytes.
    QTest::addColumn<QByteArray>("expected"); // "offset:hex" items; every other body byte is 0

    SystemTimeConfig manual = {};
    manual.syncType.current = 1;
    // The default 9 must not appear in the body; only current values are sent.
    manual.syncType.defaultValue = 9; // defaults never travel
    manual.utcTime = 0x5f5e1000;
    manual.zoneOffset = 28800;
    std::strcpy(manual.ntpServer, "pool.example"); // not sent by hand
    QTest::newRow("time by hand") << 21 << QByteArray(reinterpret_cast<char *>(&manual), sizeof manual)
                                  << QByteArray("8:01000000 148:00105e5f 152:80700000");

    SystemTimeConfig ntp = {};
    ntp.syncType.current = 0;
    ntp.utcTime = 12345; // not sent in NTP mode
    std::strcpy(ntp.ntpServer, "ntp");
    ntp.ntpPort.current = 123;
    ntp.ntpCycle.current = 3600;
    QTest::newRow("time by NTP") << 21 << QByteArray(reinterpret_cast<char *>(&ntp), sizeof ntp)
                                 << QByteArray("156:01000000 172:6e7470 576:7b000000 732:100e0000");

    SystemTimeConfig ntpEmpty = {};
    QTest::newRow("time by NTP, empty server")
        << 21 << QByteArray(reinterpret_cast<char *>(&ntpEmpty), sizeof ntpEmpty) << QByteArray("156:01000000");

    SystemMaintainConfig maintain = {};
    maintain.enabled.current = 1;
    maintain.enabled.first = 5;
    maintain.weekday.current = 0x82;
    maintain.weekdays.count = 3;
    maintain.weekdays.values[0] = 4;
    maintain.rebootTime = 3 * 3600;
    QTest::newRow("maintenance") << 22 << QByteArray(reinterpret_cast<char *>(&maintain), sizeof maintain)
                                 << QByteArray("8:01000000 24:82000000 164:302a0000");

    UserTable users = {};
    users.operation = 1;
    std::strcpy(users.users[0].userName, "admin");
    std::strcpy(users.users[0].password, "secret");
    users.users[0].enabled = 1;
    users.users[0].level = 2;
    // A 32-byte name with no terminator is sent as 31 bytes and a zero, at 4 + 72 * 9 = 652.
    std::memset(users.users[9].userName, 'u', sizeof users.users[9].userName); // no terminator: cut to 31
    QTest::newRow("user table") << 42 << QByteArray(reinterpret_cast<char *>(&users), sizeof users)
                                << QByteArray("0:01000000 4:61646d696e 36:736563726574 68:0100000002000000 652:") +
                                       QByteArray(31, 'u').toHex();
}

void TestParamCodec::systemWriteGolden()
{
    QFETCH(int, command);
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, expected);
    const ParamCommandInfo *info = param_command_info(command);
    QByteArray golden(info->wireBytes, '\0');
    for (const QByteArray &item : expected.split(' ')) {
        QList<QByteArray> parts = item.split(':');
        QByteArray bytes = QByteArray::fromHex(parts[1]);
        golden.replace(parts[0].toInt(), bytes.size(), bytes);
    }
    ParamCodecContext context{0, 0};
    // Stream 0 matches the zero stream bytes that the golden bodies leave unchecked in the head.
    QByteArray out(record.size() + 16, '\0');
    int length = out.size();
    QCOMPARE(MakeBinaryBoy(&context, command, record.constData(), record.size(), out.data(), &length), 0);
    QCOMPARE(bodyOf(out.left(length)).toHex(), golden.toHex());
}

void TestParamCodec::userTableRead()
{
    // 724 bytes is the user table body length. Each user's text and words sit 72 bytes apart.
    QByteArray wire(724, '\0');
    setWord(wire, 0, 2); // operation word on the wire is not read
    for (int k = 0; k < 10; ++k) {
        wire.replace(4 + 72 * k, 5, QByteArray("user") + char('0' + k));
        wire.replace(36 + 72 * k, 6, "secret");
        setWord(wire, 68 + 72 * k, k & 1);
        setWord(wire, 72 + 72 * k, k);
    }
    // The 0xee fill shows which fields the codec clears rather than copies.
    QByteArray block(sizeof(UserTable), '\xee');
    QCOMPARE(parse(PARAM_USER_TABLE, 0, replyFor(PARAM_USER_TABLE, 0, wire), block), 0);
    UserTable table;
    std::memcpy(&table, block.constData(), sizeof table);
    QCOMPARE(table.operation, 0);
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(QByteArray(table.users[k].userName), QByteArray("user") + char('0' + k));
        // Passwords are not read, so each comes back empty instead of "secret" or the 0xee fill.
        QCOMPARE(QByteArray(table.users[k].password), QByteArray());
        QCOMPARE(table.users[k].enabled, k & 1);
        QCOMPARE(table.users[k].level, k);
    }
}

void TestParamCodec::valueLists_data()
{
    QTest::addColumn<int>("command");
    // Wire offsets point at the count word; the values follow it in 4-byte steps.
    QTest::addColumn<int>("wireList");                // wire offset of the list (count word)
    QTest::addColumn<int>("recordList");              // record offset of the list
    QTest::addColumn<QVector<int32_t>>("wireValues"); // count, then the values
    QTest::addColumn<QVector<int32_t>>("expected");   // count, then the values

    // Signed zeros as IEEE float bit patterns, plus 1.0.
    const int32_t plusZero = 0, minusZero = int32_t(0x80000000u), one = 0x3f800000;
    QVector<int32_t> distinct40{40};
    QVector<int32_t> first32{32};
    for (int i = 0; i < 32; ++i) {
        distinct40.append(100 + i);
        first32.append(100 + i);
    }
    // Encoder resolutions: a choice list with 64 record slots.
    QTest::newRow("duplicates dropped, first-seen order")
        << 32 << 296 + 16 << 560 + 16 << QVector<int32_t>{4, 5, 5, 7, 5} << QVector<int32_t>{2, 5, 7};
    // The wire list has 32 value slots, so a count of 40 keeps the first 32 values, 100..131.
    QTest::newRow("count above the slots clamped") << 32 << 296 + 16 << 560 + 16 << distinct40 << first32;
    QTest::newRow("negative count gives an empty list")
        << 32 << 296 + 16 << 560 + 16 << QVector<int32_t>{-3, 1, 2} << QVector<int32_t>{0};
    QTest::newRow("zero count") << 32 << 296 + 16 << 560 + 16 << QVector<int32_t>{0, 1, 2} << QVector<int32_t>{0};
    // Mask 0 x position: a float list; +0.0 and -0.0 are one value.
    QTest::newRow("float list: signed zeros are one value")
        << 30 << 172 + 24 << 176 + 24 << QVector<int32_t>{4, plusZero, minusZero, one, plusZero}
        << QVector<int32_t>{2, plusZero, one};
    // Three patterns where +0.0 and -0.0 are two patterns. A float list should keep two values and
    // an integer list three.
    const QVector<int32_t> zeros{3, plusZero, minusZero, one};
    const QVector<int32_t> oneZero{2, plusZero, one};
    QTest::newRow("float list: OSD title 0 x") << 31 << 148 + 16 + 24 << 280 + 16 + 24 << zeros << oneZero;
    QTest::newRow("float list: OSD title 3 y")
        << 31 << 148 + 3 * 1060 + 172 + 24 << 280 + 3 * 1080 + 176 + 24 << zeros << oneZero;
    QTest::newRow("float list: OSD date-time y") << 31 << 4560 + 24 << 4776 + 24 << zeros << oneZero;
    QTest::newRow("float list: ROI region 1 point 7 y")
        << 27 << 2980 + 16 + 156 * 18 + 24 << 3056 + 16 + 160 * 18 + 24 << zeros << oneZero;
    QTest::newRow("float list: cover bottom") << 44 << 796 + 24 << 816 + 24 << zeros << oneZero;
    // Integer lists keep all three patterns, because they compare bits.
    QTest::newRow("integer list: ROI alarm colour") << 27 << 172 + 24 << 176 + 24 << zeros << zeros;
    QTest::newRow("integer list: OSD date-time further") << 31 << 4716 + 24 << 4936 + 24 << zeros << zeros;
    // Mask 0 colour: an integer list; the same bit patterns are two values.
    QTest::newRow("integer list: zero patterns differ")
        << 30 << 16 + 24 << 16 + 24 << QVector<int32_t>{2, plusZero, minusZero}
        << QVector<int32_t>{2, plusZero, minusZero};
    // A count above the 32 slots with fewer distinct values in them: only the clamp keeps the words behind the
    // list (or behind the reply) out of it.
    QVector<int32_t> repeats{40};
    // Alternating 5 and 7 repeated over the 32 slots: a count of 40 must still stop at slot 32,
    // giving 5 and 7.
    for (int i = 0; i < 32; ++i)
        repeats.append(i % 2 ? 7 : 5);
    const QVector<int32_t> fiveSeven{2, 5, 7};
    QTest::newRow("count above the slots, duplicates in them") << 32 << 296 + 16 << 560 + 16 << repeats << fiveSeven;
    // The count 1000 matters for lists that end the body: audio at 32 + 132 = 164 and the encoder
    // at 928 + 132 = 1060. Reading past the last slot would leave the guarded reply.
    repeats[0] = 1000;
    QTest::newRow("last list of the body: audio payload types") << 35 << 16 + 16 << 16 + 16 << repeats << fiveSeven;
    QTest::newRow("last list of the body: encoder key-frame interval")
        << 32 << 592 + 2 * 156 + 24 << 1120 + 2 * 160 + 24 << repeats << fiveSeven;
}

void TestParamCodec::valueLists()
{
    QFETCH(int, command);
    QFETCH(int, wireList);
    QFETCH(int, recordList);
    QFETCH(QVector<int32_t>, wireValues);
    QFETCH(QVector<int32_t>, expected);
    const ParamCommandInfo *info = param_command_info(command);
    QByteArray wire(info->wireBytes, '\0');
    // At most the count plus 32 values are written, which is the 132 bytes of a wire list.
    for (int i = 0; i < wireValues.size() && i <= 32; ++i)
        setWord(wire, wireList + 4 * i, wireValues[i]);
    // The 64 bytes after the list (where the body has them) get sentinels. Being negative, they
    // are also read as counts that yield nothing if a later list begins there.
    for (int at = wireList + 132; at < wireList + 132 + 64 && at + 4 <= wire.size(); at += 4)
        setWord(wire, at, -9000 - at); // must never join the list (negative: read as a count, they read nothing)
    QByteArray block(info->callerBytes, '\0');
    // The reply sits against a page without access, so a list read past the body faults.
    const GuardedBytes reply(replyFor(command, 0, wire));
    ParamCodecContext context{0, 0};
    QCOMPARE(
        ParseBinaryBoy(&context, reply.data(), reply.size(), ParamKindProperty, command, block.data(), block.size()),
        0);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(wordAt(block, recordList + 4 * i), expected[i]);
    // The slot after the last expected value must be zero, which shows no extra value leaked into
    // the record.
    QCOMPARE(wordAt(block, recordList + 4 * expected.size()), 0); // nothing behind the last value
}

void TestParamCodec::gridCountsClamped_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("expectedColumns");
    QTest::addColumn<int>("expectedRows");
    QTest::newRow("3 x 2") << 3 << 2 << 3 << 2;
    // 32 columns by 24 rows is the full grid.
    QTest::newRow("full grid") << 32 << 24 << 32 << 24;
    QTest::newRow("too many columns and rows") << 40 << 1000 << 32 << 24;
    // Negative counts give no cells, and counts above the grid clamp to 32 and 24.
    QTest::newRow("negative counts") << -1 << -5 << 0 << 0;
    QTest::newRow("huge counts") << INT32_MAX << INT32_MAX << 32 << 24;
}

void TestParamCodec::gridCountsClamped()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, expectedColumns);
    QFETCH(int, expectedRows);
    QByteArray wire(4696, '\0');
    setWord(wire, 1296, columns);
    setWord(wire, 1300, rows);
    // Every wire cell byte is 1, so the number of 1 bytes in the record equals the clamped columns
    // times rows.
    wire.replace(1304, 768, QByteArray(768, '\x01'));
    // Wire 2080 is the current word of the first period right after the grid. It stays 0x11223344
    // only if the grid copy stops within its 768 bytes.
    setWord(wire, 2072 + 8, 0x11223344); // first schedule period after the grid: must stay its own

    QByteArray block(sizeof(MotionDetectionConfig), '\0');
    QCOMPARE(parse(PARAM_MOTION_DETECTION, 0, replyFor(PARAM_MOTION_DETECTION, 0, wire), block), 0);
    MotionDetectionConfig motion;
    std::memcpy(&motion, block.constData(), sizeof motion);
    QCOMPARE(motion.gridColumns, expectedColumns);
    QCOMPARE(motion.gridRows, expectedRows);
    int cells = 0;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 32; ++c) {
            bool inside = r < expectedRows && c < expectedColumns;
            QCOMPARE(int(motion.grid[r][c]), inside ? 1 : 0);
            cells += motion.grid[r][c];
        }
    QCOMPARE(cells, expectedColumns * expectedRows);
    QCOMPARE(motion.schedule[0].enabled.current, 0x11223344);

    // A write with the same counts stays inside the cells as well.
    motion.gridColumns = columns;
    motion.gridRows = rows;
    std::memset(motion.grid, 1, sizeof motion.grid);
    ParamCodecContext context{0, 0};
    QByteArray out(sizeof motion + 16, '\0');
    int length = out.size();
    QCOMPARE(MakeBinaryBoy(&context, PARAM_MOTION_DETECTION, &motion, sizeof motion, out.data(), &length), 0);
    QByteArray sent = bodyOf(out.left(length));
    QCOMPARE(wordAt(sent, 1296), expectedColumns);
    QCOMPARE(wordAt(sent, 1300), expectedRows);
    // For example, 40 by 1000 sends 32 and 24 and 32 * 24 = 768 cells set to 1.
    QCOMPARE(sent.mid(1304, 768).count('\x01'), expectedColumns * expectedRows);
}

void TestParamCodec::roiPointCountClamped()
{
    QByteArray wire(11920, '\0');
    // Region 0 gets a current count of 9 and a default of -1; they come back as 8 and 0, the clamp
    // to 0..8.
    setWord(wire, 328 + 8, 9);   // region 0 current
    setWord(wire, 328 + 12, -1); // region 0 default
    setWord(wire, 2980 + 328 + 8, 8);
    QByteArray block(sizeof(RoiConfig), '\0');
    QCOMPARE(parse(PARAM_ROI, 0, replyFor(PARAM_ROI, 0, wire), block), 0);
    RoiConfig roi;
    std::memcpy(&roi, block.constData(), sizeof roi);
    QCOMPARE(roi.regions[0].pointCount.item.current, 8);
    QCOMPARE(roi.regions[0].pointCount.item.defaultValue, 0);
    QCOMPARE(roi.regions[1].pointCount.item.current, 8);

    // A count of 12 in the record is sent as 8, at wire 2 * 2980 + 336.
    roi.regions[2].pointCount.item.current = 12;
    ParamCodecContext context{0, 0};
    QByteArray out(sizeof roi + 16, '\0');
    int length = out.size();
    QCOMPARE(MakeBinaryBoy(&context, PARAM_ROI, &roi, sizeof roi, out.data(), &length), 0);
    QCOMPARE(wordAt(bodyOf(out), 2 * 2980 + 328 + 8), 8);
}

void TestParamCodec::networkMacReadOnly()
{
    QByteArray wire(3072, '\0');
    // Six MAC bytes at wire 832, inside the words that are read but not written.
    wire.replace(832, 6, QByteArray::fromHex("0012345678ab"));
    QByteArray block(sizeof(NetworkConfig), '\0');
    QCOMPARE(parse(PARAM_NETWORK, 0, replyFor(PARAM_NETWORK, 0, wire), block), 0);
    NetworkConfig net;
    std::memcpy(&net, block.constData(), sizeof net);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(net.mac), 6).toHex(), QByteArray("0012345678ab"));

    net.dhcp.current = 1;
    const uint8_t address[4] = {192, 0, 2, 10};
    std::memcpy(net.address.address, address, 4);
    ParamCodecContext context{0, 0};
    QByteArray out(sizeof net + 16, '\0');
    int length = out.size();
    QCOMPARE(MakeBinaryBoy(&context, PARAM_NETWORK, &net, sizeof net, out.data(), &length), 0);
    QByteArray sent = bodyOf(out.left(length));
    // The MAC is read but sent as zeros, while the changed DHCP current word at 816 and the
    // address bytes at 848 do go out.
    QCOMPARE(sent.mid(832, 6), QByteArray(6, '\0'));
    QCOMPARE(wordAt(sent, 816), 1);
    QCOMPARE(sent.mid(848, 4).toHex(), QByteArray("c000020a"));
}

void TestParamCodec::replyRefused_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<bool>("logged");

    // A valid time reply: 880 body bytes, property 12, stream 0. Each row below breaks one part of
    // it.
    QByteArray time = head(880, 0, 12) + QByteArray(880, '\x01');
    QTest::newRow("shorter than a head") << 21 << time.left(15) << 1024 << true;
    QTest::newRow("head only") << 21 << time.left(16) << 1024 << true;
    QTest::newRow("one byte short of the wire body") << 21 << time.left(16 + 879) << 1024 << true;
    QByteArray magic = time;
    // Byte 3 is the last byte of the magic.
    magic[3] = 'X';
    QTest::newRow("bad magic") << 21 << magic << 1024 << true;
    QByteArray version = time;
    version[9] = 0x02;
    QTest::newRow("bytes 8-9 not 01 03") << 21 << version << 1024 << true;
    // Command 22 expects a different property and length from this time reply.
    QTest::newRow("reply of another command") << 22 << time << 300 << true;
    // No command maps property 16 or 26, so these are refused without the parser's log tag.
    QTest::newRow("unknown property 16") << 21 << head(880, 0, 16) + QByteArray(880, '\0') << 1024 << false;
    QTest::newRow("unknown property 26") << 21 << head(880, 0, 26) + QByteArray(880, '\0') << 1024 << false;
    QTest::newRow("length other than the wire bytes") << 21 << head(879, 0, 12) + QByteArray(880, '\0') << 1024 << true;
    // Command 21 needs a 1024-byte record. One byte less, or only the 880 wire bytes, is refused.
    QTest::newRow("record size one short") << 21 << time << 1023 << true;
    QTest::newRow("record size of the wire") << 21 << time << 880 << true;
}

void TestParamCodec::replyRefused()
{
    QFETCH(int, command);
    QFETCH(QByteArray, reply);
    QFETCH(int, blockSize);
    QFETCH(bool, logged);
    QByteArray block(blockSize, '\xab');
    StdoutCapture capture;
    QCOMPARE(parse(command, 0, reply, block), -1);
    QByteArray log = capture.text();
    // A refused reply must leave the record fill untouched: the checks run before any byte is
    // written.
    QCOMPARE(block, QByteArray(blockSize, '\xab'));
    QCOMPARE(log.contains("[_ParseBinaryBoy]"), logged);
}

void TestParamCodec::encoderStreamChecked()
{
    QByteArray wire(1060, '\0');
    setWord(wire, 8, 2);
    QByteArray block(1600, '\xab');
    // The reply head says stream 0 but stream 1 was asked for, so the encoder reply is refused and
    // the record keeps its fill.
    QCOMPARE(parse(PARAM_VIDEO_ENCODER, 1, replyFor(PARAM_VIDEO_ENCODER, 0, wire), block), -1);
    QCOMPARE(block, QByteArray(1600, '\xab'));
    QCOMPARE(parse(PARAM_VIDEO_ENCODER, 1, replyFor(PARAM_VIDEO_ENCODER, 1, wire), block), 0);
    QCOMPARE(wordAt(block, 8), 2);
    // Only the encoder's reply is held to the requested stream.
    QByteArray capture(3600, '\0');
    // The same mismatch is accepted for video capture: 3016 wire bytes, 3600 record bytes.
    QCOMPARE(parse(PARAM_VIDEO_CAPTURE, 1, replyFor(PARAM_VIDEO_CAPTURE, 0, QByteArray(3016, '\0')), capture), 0);
}

void TestParamCodec::writeRefused_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("expectedLength"); // -1: refused
    QTest::newRow("time, record one byte short") << 21 << 1023 << 2000 << -1;
    // Command 21 needs room for the whole record plus the head, 1024 + 16 = 1040, although it
    // produces only 16 + 880 = 896 bytes.
    QTest::newRow("time, capacity for the wire only") << 21 << 1024 << 1039 << -1;
    QTest::newRow("time, capacity of record + head") << 21 << 1024 << 1040 << 896;
    QTest::newRow("device info is read only") << 20 << 1552 << 4000 << -1;
    QTest::newRow("schedule by stream is read only") << 23 << 5088 << 8000 << -1;
    QTest::newRow("48-byte block is read only") << 24 << 48 << 100 << -1;
    // Command 7 has its own path and no binary body. Command 45 is past the table.
    QTest::newRow("own-path command") << 7 << 4 << 100 << -1;
    QTest::newRow("above the table") << 45 << 4 << 100 << -1;
    // IR-cut produces a 16-byte head and a 16-byte body.
    QTest::newRow("IR-cut") << 43 << 16 << 32 << 32;
}

void TestParamCodec::writeRefused()
{
    QFETCH(int, command);
    QFETCH(int, blockSize);
    QFETCH(int, capacity);
    QFETCH(int, expectedLength);
    QByteArray block(blockSize, '\0');
    QByteArray out(capacity, '\x5a');
    int length = capacity;
    ParamCodecContext context{0, 0};
    int result = MakeBinaryBoy(&context, command, block.constData(), blockSize, out.data(), &length);
    if (expectedLength < 0) {
        QCOMPARE(result, -1);
        // A refused write leaves both the length and the output untouched.
        QCOMPARE(length, capacity);
        QCOMPARE(out, QByteArray(capacity, '\x5a'));
    } else {
        QCOMPARE(result, 0);
        QCOMPARE(length, expectedLength);
    }
}

void TestParamCodec::bodylessCommands()
{
    ParamCodecContext context{0, 0};
    int32_t tone = 4;
    for (int command : {PARAM_FACTORY_DEFAULT, PARAM_REBOOT, PARAM_ALARM_TONE}) {
        QByteArray out(64, '\x5a');
        int length = out.size();
        // These commands have no body: any non-null record is accepted, and the result is length 0
        // with all 64 output bytes cleared.
        QCOMPARE(MakeBinaryBoy(&context, command, &tone, 1, out.data(), &length), 0);
        QCOMPARE(length, 0);
        QCOMPARE(out, QByteArray(64, '\0'));
        length = 64;
        // A null record or a null output is refused even for these commands.
        QCOMPARE(MakeBinaryBoy(&context, command, nullptr, 4, out.data(), &length), -1);
        QCOMPARE(MakeBinaryBoy(&context, command, &tone, 4, nullptr, &length), -1);
    }
}

void TestParamCodec::logNamesKeepUnderscore()
{
    ParamCodecContext context{0, 0};
    char buffer[32] = {};
    int length = sizeof buffer;
    StdoutCapture capture;
    // A capacity of 8, below the head size, is refused. The refusal logs the failure line under
    // the function's tag, underscore included.
    MakeHeadBinary(&context, 20, buffer, 8);
    // For command 21, a capacity of 32 is far below the record plus head, so this write is refused
    // and logs under its tag.
    MakeBinaryBoy(&context, 21, buffer, 1024, buffer, &length);
    // Null arguments produce the null-pointer line and nothing more.
    ConvTimeSegment(nullptr, nullptr);
    QByteArray log = capture.text();
    QVERIFY(log.contains("[_MakeHeadBinary]-"));
    QVERIFY(log.contains("[_MakeHeadBinary] Return value is not success, 0x1!"));
    QVERIFY(log.contains("[_MakeBinaryBoy]-"));
    QVERIFY(log.contains("[_ConvTimeSegment] The pointer is null!"));
}

void TestParamCodec::convTimeSegment()
{
    // One period on the wire, 640 bytes: enabled at 8, begin range at 16, end range at 172, repeat
    // range at 328 with its list at 352.
    QByteArray wire(640, '\0');
    setWord(wire, 8, 1);          // enabled
    setWord(wire, 16 + 8, 3600);  // begin
    setWord(wire, 172 + 8, 7200); // end
    setWord(wire, 328 + 8, 127);  // repeat
    // Four repeat values with 127 twice become three distinct ones, 127, 62 and 65, in first-seen
    // order.
    setWord(wire, 328 + 24, 4);   // repeat list: 127, 62, 127, 65
    setWord(wire, 328 + 28, 127);
    setWord(wire, 328 + 32, 62);
    setWord(wire, 328 + 36, 127);
    setWord(wire, 328 + 40, 65);
    ArmingPeriod period;
    // The 0xab fill shows that the conversion clears the slot after the last value and the
    // reserved word.
    std::memset(&period, 0xab, sizeof period);
    QCOMPARE(ConvTimeSegment(wire.constData(), &period), 0);
    QCOMPARE(period.enabled.current, 1);
    QCOMPARE(period.begin.item.current, 3600);
    QCOMPARE(period.end.item.current, 7200);
    QCOMPARE(period.repeat.values.count, 3);
    QCOMPARE(period.repeat.values.values[2], 65);
    QCOMPARE(period.repeat.values.values[3], 0);
    QCOMPARE(period.further.values.reserved, 0);
}

// Runs the test class without creating an application object, which these codec calls don't need.
QTEST_APPLESS_MAIN(TestParamCodec)
#include "tst_param_codec.moc"
