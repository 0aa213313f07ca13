/*
 * Keeps one simulated camera's parameter records as byte images keyed by property and stream, and
 * serves reads and writes of them under one mutex. Construction builds a seed image for every
 * table property, overwrites page items and identity fields, then the network address, and copies
 * the seed into the live images. Scenario overrides edit the seed and recopy it, so a factory
 * reset returns to them. Writes merge only the spans a property lists as written, except property
 * 12, whose sync word picks the spans, and property 14, the user list, which lives in an account
 * vector instead of an image.
 */
#include "param_state.h"

#include "param_table.h"

#include <arpa/inet.h>
#include <cjson/cJSON.h>
#include <cstring>
#include <ctime>
#include <memory>

namespace camsim {

namespace {

constexpr int kStreams = 2; // main and sub stream of the video encoder
// The user list is a 4-byte operation word followed by ten 72-byte entries (name 32, password 32,
// flag word, level word), so its image is 4 + 72 * 10 = 724 bytes.
constexpr uint32_t kUserEntry = 72, kUsers = 10;
// Title records repeat every 1060 bytes, so title k's current text is at 812 + 1060 k (title 1 at
// 1872), and its default text is 129 bytes further on.
constexpr uint32_t kTitleText = 148 + 664; // OSD record: the first title's current text, then its default text

// Yields 0 for text that is not a dotted IPv4 address, so a bad address is stored as zero bytes.
uint32_t addressWord(const std::string &text)
{
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        return 0;
    uint32_t word; // bytes in text order, as the wire keeps them
    std::memcpy(&word, &address.s_addr, 4);
    return word;
}

// Copies the word back into s_addr unchanged, so it reads what putAddress stored as long as
// getWord returns what putWord wrote.
std::string addressText(const std::string &image, uint32_t offset)
{
    in_addr address{};
    uint32_t word = getWord(image, offset);
    std::memcpy(&address.s_addr, &word, 4);
    // Zeroed so that a failed inet_ntop yields an empty string.
    char text[INET_ADDRSTRLEN] = {0};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// An address field is three words, two zero words and then the address at field + 8; fields 12
// bytes apart (840, 852, 864) therefore hold their addresses at 848, 860 and 872.
void putAddress(std::string &image, uint32_t field, const std::string &text)
{
    putWord(image, field, 0);
    putWord(image, field + 4, 0);
    putWord(image, field + 8, addressWord(text));
}

// Item record: current word at +8, default at +12, optional choice list from +16; bytes 0 to 7
// keep their seed. An empty list leaves the list area untouched.
void putItem(std::string &image, uint32_t at, uint32_t current, uint32_t def, const std::vector<uint32_t> &list)
{
    putWord(image, at + 8, current);
    putWord(image, at + 12, def);
    if (!list.empty())
        putList(image, at + 16, list);
}

// A range item: current, default and the limits a page's control shows it in.
void putRange(std::string &image, uint32_t at, uint32_t current, uint32_t def, uint32_t minimum, uint32_t maximum)
{
    // The limits occupy the first two words of the area where an item's list would go.
    putItem(image, at, current, def, {});
    putWord(image, at + 16, minimum);
    putWord(image, at + 20, maximum);
}

// A range item of 32-bit floats (overlay positions in percent of the picture).
void putFloatRange(std::string &image, uint32_t at, float current, float def)
{
    // The float bits are copied, not converted, so a page reading the words as floats sees 20.0
    // where 20.0f was given.
    uint32_t bits[2];
    std::memcpy(&bits[0], &current, 4);
    std::memcpy(&bits[1], &def, 4);
    putRange(image, at, bits[0], bits[1], 0, 100);
}

// An arming period: in use, begin and end in seconds after midnight, the days (bit 0 Sunday .. bit 6 Saturday).
struct Period {
    bool used;
    uint32_t begin, end, days;
};
// 62 sets bits 1 to 5 (Monday to Friday), 127 sets all seven days, and 86399 is the last second of
// a day.
constexpr Period kWorkingDays{true, 8 * 3600, 18 * 3600, 62}, kAlways{true, 0, 86399, 127}, kUnused{false, 0, 0, 0};

void putPeriod(std::string &image, uint32_t at, const Period &period)
{
    putItem(image, at, period.used, 0, {});
    putRange(image, at + 16, period.begin, 0, 0, 86400);
    putRange(image, at + 172, period.end, 86399, 0, 86400);
    putRange(image, at + 328, period.days, 127, 0, 127);
    putRange(image, at + 484, period.used, 0, 0, 1);
}

// Linear search for a table value starting exactly at offset; null when offset falls inside an
// item or is not listed.
const WireValue *valueAt(const PropertySpec &spec, uint32_t offset)
{
    for (const WireValue &v : spec.values)
        if (v.offset == offset)
            return &v;
    return nullptr;
}

// The items the configuration pages show, as an ordinary camera holds them: each value one that its page lists,
// some of them away from their defaults so that restoring the defaults shows.
void seedPageValues(int command, std::string &image)
{
    // Commands not listed keep the table's seed. This runs before the identity switch in seedAll,
    // so anything that switch writes at the same offsets wins.
    switch (command) {
    case 23:
    case 28:
        // Two arming tasks: the first area on working days during the day, the second one always.
        for (uint32_t k = 0; k < 4; ++k) {
            // Tasks are 1116 bytes apart; only tasks 0 and 1 are enabled.
            const uint32_t at = 1116 * k;
            putItem(image, at, k < 2, 0, {});
            putRange(image, at + 16, 1, 1, 1, 10);
            // Task k holds k as its current and default, in 0..3.
            putRange(image, at + 172, k, k, 0, 3);
            putItem(image, at + 328, 11, 11, {11});
            // The period sits at +476 of each task: task 0 working days, task 1 always, tasks 2
            // and 3 unused.
            putPeriod(image, at + 476, k == 0 ? kWorkingDays : k == 1 ? kAlways : kUnused);
        }
        break;
    case 25:
        // Photosensitive type, image mode (automatic), lamp mode (dual smart), the two sensitivities.
        putItem(image, 0, 0, 0, {0, 1});
        putItem(image, 148, 2, 2, {2, 4, 8, 16});
        putItem(image, 296, 18, 18, {0, 1, 2, 16, 17, 18});
        // The first sensitivity's current value (8) differs from its default (4) so that a restore
        // visibly changes it.
        putItem(image, 444, 8, 4, {2, 4, 8});
        putItem(image, 592, 4, 4, {2, 4, 8});
        // Infrared and warm lamp: automatic, at half power; the night from 18:00 to 6:00.
        putItem(image, 1692, 0, 0, {0, 1});
        putRange(image, 1840, 50, 50, 0, 100);
        putItem(image, 2308, 0, 0, {0, 1});
        putRange(image, 2456, 50, 50, 0, 100);
        putRange(image, 2940, 18 * 3600, 18 * 3600, 0, 86400);
        putRange(image, 3096, 6 * 3600, 6 * 3600, 0, 86400);
        break;
    case 26:
        // Humanoid recognition on, its sensitivity raised.
        putItem(image, 0, 1, 1, {});
        putRange(image, 16, 60, 50, 0, 100);
        break;
    case 29:
        // A grid of 12 x 12 cells, as the page lists sizes (the cells in rows of 32 bytes).
        putWord(image, 1296, 12);
        putWord(image, 1300, 12);
        for (uint32_t row = 0; row < 12; ++row)
            for (uint32_t cell = 0; cell < 12; ++cell)
                image[1304 + 32 * row + cell] = char((row + cell) % 3 == 0);
        // The night from 19:00 to 7:00; detection at any time of every day.
        putRange(image, 360, 19 * 3600, 19 * 3600, 0, 86400);
        putRange(image, 516, 7 * 3600, 7 * 3600, 0, 86400);
        // Four periods 640 bytes apart, from 2072 to 3992; only the first is armed.
        for (uint32_t k = 0; k < 4; ++k)
            putPeriod(image, 2072 + 640 * k, k == 0 ? kAlways : kUnused);
        break;
    case 44:
        // Cover detection over the middle of the picture (left, top, right, bottom in percent), armed on
        // working days during the day.
        putFloatRange(image, 328, 20.0f, 20.0f);
        putFloatRange(image, 484, 20.0f, 20.0f);
        putFloatRange(image, 640, 80.0f, 80.0f);
        putFloatRange(image, 796, 80.0f, 80.0f);
        for (uint32_t k = 0; k < 4; ++k)
            putPeriod(image, 952 + 640 * k, k == 0 ? kWorkingDays : kUnused);
        break;
    case 30:
        // One black privacy mask low on the left; the other three off, side by side.
        for (uint32_t k = 0; k < 4; ++k) {
            // Mask records are 796 bytes apart; the first range at +172 gives 5, 29, 53 and 77
            // percent for k = 0..3, placing the masks side by side.
            const uint32_t at = 796 * k;
            putItem(image, at, k == 0, 0, {});
            // Colour range up to 0xffffff, current and default 0.
            putRange(image, at + 16, 0, 0, 0, 0xffffff);
            putFloatRange(image, at + 172, 5.0f + 24.0f * float(k), 5.0f + 24.0f * float(k));
            putFloatRange(image, at + 328, 60.0f, 60.0f);
            putFloatRange(image, at + 484, 20.0f, 20.0f);
            putFloatRange(image, at + 640, 15.0f, 15.0f);
        }
        break;
    case 31:
        // The titles down the right-hand side, the first one only shown; date and time top left, with the
        // weekday (not by default), in Chinese, 24-hour, year first.
        for (uint32_t k = 0; k < 4; ++k) {
            // Title record k starts at 148 + 1060 k; its show item has current and default 1 only
            // for k = 0.
            putItem(image, 148 + 1060 * k, k == 0, k == 0, {});
            putFloatRange(image, 148 + 1060 * k + 16, 70.0f, 70.0f);
            // Current positions 85, 75, 65, 55 against defaults 90, 80, 70, 60, so each title
            // moves on a restore.
            putFloatRange(image, 148 + 1060 * k + 172, 85.0f - 10.0f * float(k), 90.0f - 10.0f * float(k));
        }
        putItem(image, 4388, 1, 1, {});
        putFloatRange(image, 4404, 3.0f, 2.0f);
        putFloatRange(image, 4560, 4.0f, 4.0f);
        putItem(image, 5028, 1, 0, {});
        putItem(image, 5044, 1, 1, {});
        putItem(image, 5060, 0, 0, {});
        putItem(image, 5076, 0, 0, {0, 1, 2, 3, 4, 5});
        break;
    case 33:
        // Picture settings (brightness and saturation moved off their defaults), PAL, no flips, wide dynamic
        // range and 3D noise reduction chosen by the camera.
        putRange(image, 0, 55, 50, 0, 100);
        putRange(image, 156, 60, 50, 0, 100);
        putRange(image, 312, 50, 50, 0, 100);
        putRange(image, 468, 50, 50, 0, 100);
        putRange(image, 780, 0, 0, 0, 100);
        putItem(image, 936, 50, 50, {50, 60});
        // Three adjacent on/off items, 16 bytes apart, all off.
        for (uint32_t at : {1084u, 1100u, 1116u})
            putItem(image, at, 0, 0, {});
        putRange(image, 1132, 128, 128, 0, 255);
        putRange(image, 1288, 16, 16, 0, 255);
        // Two blocks with the same layout: two items on, then a 0..255 range at 128.
        for (uint32_t at : {1936u, 2312u}) {
            putItem(image, at, 1, 1, {});
            putItem(image, at + 16, 1, 1, {});
            putRange(image, at + 32, 128, 128, 0, 255);
        }
        break;
    case 34:
        // 8 kHz, 16 bits, line input.
        putRange(image, 0, 8000, 8000, 8000, 32000);
        putRange(image, 156, 16, 16, 8, 16);
        putRange(image, 312, 80, 60, 0, 99);
        putRange(image, 468, 80, 60, 0, 99);
        putItem(image, 624, 1, 1, {0, 1, 2});
        break;
    case 35:
        // The encoder sends G.711 mu-law, A-law by default.
        putItem(image, 0, 1, 1, {});
        putItem(image, 16, 1, 0, {0, 1});
        break;
    case 36:
        putItem(image, 0, 1, 1, {});
        putItem(image, 16, 0, 0, {0, 1, 2});
        break;
    default:
        break;
    }
}

} // namespace

// Checks the "KWVM" magic and the bytes 1 and 3 at 8 and 9; length, stream and property are read
// big-endian from 4, 10 and 12, and bytes 14 and 15 are ignored. On false, head is left untouched.
bool parseHead(const std::string &message, PropertyHead *head)
{
    if (message.size() < 16 || message.compare(0, 4, "KWVM") != 0 || message[8] != 1 || message[9] != 3)
        return false;
    auto byte = [&](int i) { return uint32_t(uint8_t(message[size_t(i)])); };
    head->length = byte(4) << 24 | byte(5) << 16 | byte(6) << 8 | byte(7);
    head->stream = uint16_t(byte(10) << 8 | byte(11));
    head->property = uint16_t(byte(12) << 8 | byte(13));
    return true;
}

// Inverse of parseHead, always 16 bytes; a length of 724, for example, becomes 00 00 02 D4.
std::string makeHead(uint32_t length, uint16_t stream, uint16_t property)
{
    std::string head = "KWVM";
    head.push_back(char(length >> 24));
    head.push_back(char(length >> 16));
    head.push_back(char(length >> 8));
    head.push_back(char(length));
    head.push_back(1);
    head.push_back(3);
    head.push_back(char(stream >> 8));
    head.push_back(char(stream));
    head.push_back(char(property >> 8));
    head.push_back(char(property));
    head.push_back(0);
    head.push_back(0);
    return head;
}

// m_identity is declared before m_accounts and m_seed, so both are set before seedAll reads them.
ParamState::ParamState(const CameraIdentity &identity) : m_identity(identity), m_accounts(identity.accounts)
{
    seedAll();
}

void ParamState::seedAll()
{
    for (const PropertySpec &spec : propertyTable()) {
        // Per-stream properties get one image per stream; the others get a single image under
        // stream 0.
        for (int stream = 0; stream < (spec.perStream ? kStreams : 1); ++stream) {
            std::string image = seedImage(spec, stream);
            // Page values first, then the per-command identity fields below, so on overlap the
            // switch wins.
            seedPageValues(spec.command, image);
            switch (spec.command) {
            case 20:
                putWord(image, 0, 1);
                putText(image, 4, 32, m_identity.hardwareVersion);
                putText(image, 36, 16, "IPC");
                putText(image, 52, 32, m_identity.softwareVersion);
                putText(image, 84, 32, m_identity.compileTime);
                putText(image, 116, 64, m_identity.serial);
                putText(image, 180, 64, m_identity.productId);
                // Sixty-five words 20 bytes apart, numbered 1 to 65, from 244 through 1524.
                for (uint32_t i = 0; i < 65; ++i)
                    putWord(image, 244 + 20 * i, i + 1);
                break;
            case 21:
                putItem(image, 0, 0, 1, {0, 1});
                // Taken at construction and kept in the seed, so a factory reset restores this
                // moment, not the present time.
                putWord(image, 148, uint32_t(time(nullptr)));
                // 28800 seconds is 8 * 3600.
                putWord(image, 152, 28800);
                putWord(image, 156, 1);
                putText(image, 172, 129, "ntp.example.com");
                putText(image, 301, 129, "time.example.com");
                putWord(image, 432, 7);
                putItem(image, 568, 123, 123, {});
                putItem(image, 724, 60, 30, {});
                break;
            case 22:
                putItem(image, 0, 1, 0, {});
                // The current value (0x80) and the default (0x01) are both single bits from the
                // list.
                putItem(image, 16, 0x80, 0x01, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80});
                putWord(image, 164, 3 * 3600);
                break;
            case 31:
                for (uint32_t k = 0; k < 4; ++k) {
                    // Runs after seedPageValues case 31 and touches only the text fields: title 0
                    // takes the identity's title, the others "Camera 2" to "Camera 4"; the
                    // defaults are "CAM1" to "CAM4".
                    putText(image, kTitleText + 1060 * k, 129,
                            k == 0 ? m_identity.title : "Camera " + std::to_string(k + 1));
                    putText(image, kTitleText + 1060 * k + 129, 129, "CAM" + std::to_string(k + 1));
                }
                break;
            case 32:
                // Stream 0 is the main stream, stream 1 the sub stream.
                if (stream == 0) {
                    putItem(image, 0, 2, 1, {1, 2});
                    putItem(image, 296, 19201080, 19201080, {19201080, 12800720, 7040576});
                    putItem(image, 592, 4096, 2048, {1024, 2048, 4096, 8192});
                } else {
                    putItem(image, 0, 1, 1, {1, 2});
                    // Current size = the sub fixture's, served over RTSP, so overlay percentages match the picture.
                    putItem(image, 296, 6400360, 7040576, {7040576, 6400360, 3520288});
                    putItem(image, 592, 512, 1024, {256, 512, 1024});
                }
                putItem(image, 444, 0, 1, {0, 1});
                putItem(image, 748, 25, 25, {});
                putItem(image, 904, 50, 25, {});
                break;
            case 37:
                // Keeps the DHCP item in step with what the identity reports.
                putItem(image, 808, m_identity.dhcp, 0, {0, 1});
                break;
            case 38:
                putAddress(image, 0, "198.51.100.53");
                putAddress(image, 12, "198.51.100.54");
                break;
            case 39:
                putItem(image, 0, 0, 0, {});
                putText(image, 16, 32, "sip.example.net");
                putWord(image, 48, 5060);
                putText(image, 52, 32, "34020000002000000001");
                putText(image, 84, 32, "platform");
                putWord(image, 116, 3600);
                putWord(image, 120, 60);
                putWord(image, 124, 3);
                putText(image, 128, 32, "camera");
                putText(image, 160, 32, "34020000001320000001");
                putText(image, 192, 32, "gbsecret");
                putWord(image, 224, 5060);
                putWord(image, 228, 0);
                putText(image, 232, 32, "34020000001320000001");
                putText(image, 1256, 32, "34020000001370000001");
                putText(image, 2280, 32, "34020000001340000001");
                break;
            case 43:
                putWord(image, 8, 1);
                break;
            case 24:
                for (uint32_t i = 0; i < 12; ++i)
                    putWord(image, 4 * i, 100 + i);
                break;
            default:
                break;
            }
            m_seed[Key(spec.property, stream)] = image;
        }
    }
    // Runs after the loop because it looks up property 6 in m_seed; m_images is still empty here,
    // so the copy below carries the address.
    applyAddress(m_identity.address, m_identity.mask, m_identity.gateway);
    m_images = m_seed;
}

// applyAddress takes no lock of its own, since seedAll calls it during construction, so this
// public entry takes it.
void ParamState::setAddress(const std::string &address, const std::string &mask, const std::string &gateway)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    applyAddress(address, mask, gateway);
}

void ParamState::applyAddress(const std::string &address, const std::string &mask, const std::string &gateway)
{
    m_identity.address = address;
    m_identity.mask = mask;
    m_identity.gateway = gateway;
    // Both maps are updated so that a later factory reset keeps the new address; a table without
    // property 6 is skipped.
    for (auto *images : {&m_seed, &m_images}) {
        auto it = images->find(Key(6, 0));
        if (it == images->end())
            continue;
        std::string &image = it->second;
        putAddress(image, 840, address);
        putAddress(image, 852, mask);
        putAddress(image, 864, gateway);
        unsigned mac[6] = {0};
        // An unparseable MAC leaves bytes 832 to 837 unchanged; each parsed value is truncated to
        // its low byte.
        if (sscanf(m_identity.mac.c_str(), "%x:%x:%x:%x:%x:%x", &mac[0], &mac[1], &mac[2], &mac[3], &mac[4], &mac[5]) ==
            6)
            for (int i = 0; i < 6; ++i)
                image[832 + size_t(i)] = char(mac[i]);
        putText(image, 1036, 32, "eth0");
    }
}

bool ParamState::applyOverrides(const std::string &json, std::string *error)
{
    // The parse tree is freed by cJSON_Delete on every return path.
    std::unique_ptr<cJSON, void (*)(cJSON *)> root(cJSON_Parse(json.c_str()), cJSON_Delete);
    auto fail = [error](const std::string &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!root || !cJSON_IsArray(root.get()))
        return fail("params: not a JSON array");
    // Locked only after parsing, so a bad document fails without taking the mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    const cJSON *entry = nullptr;
    cJSON_ArrayForEach(entry, root.get())
    {
        const cJSON *command = cJSON_GetObjectItemCaseSensitive(entry, "command");
        const cJSON *offset = cJSON_GetObjectItemCaseSensitive(entry, "offset");
        const cJSON *stream = cJSON_GetObjectItemCaseSensitive(entry, "stream");
        // Every entry needs numeric command and offset; a negative offset is rejected.
        if (!cJSON_IsNumber(command) || !cJSON_IsNumber(offset) || offset->valuedouble < 0)
            return fail("params: an entry without a numeric command and offset");
        const PropertySpec *spec = propertyByCommand(command->valueint);
        if (!spec)
            return fail("params: no property for command " + std::to_string(command->valueint));
        // A fractional offset is truncated.
        uint32_t at = uint32_t(offset->valuedouble);
        if (at >= spec->wireLength)
            return fail("params: offset beyond the wire length of command " + std::to_string(spec->command));
        // A numeric stream limits a per-stream property to that stream; without one every stream
        // gets the entry, and non-per-stream properties ignore it.
        for (int s = 0; s < (spec->perStream ? kStreams : 1); ++s) {
            if (cJSON_IsNumber(stream) && spec->perStream && stream->valueint != s)
                continue;
            // operator[] creates an empty image if the key was never seeded.
            std::string &image = m_seed[Key(spec->property, s)];
            const WireValue *value = valueAt(*spec, at);
            // Keys apply in the order word, float, text, current, default, list, hex; several may
            // be combined and later ones overwrite overlapping bytes.
            if (const cJSON *w = cJSON_GetObjectItemCaseSensitive(entry, "word"); cJSON_IsNumber(w))
                putWord(image, at, uint32_t(int64_t(w->valuedouble)));
            if (const cJSON *f = cJSON_GetObjectItemCaseSensitive(entry, "float"); cJSON_IsNumber(f)) {
                float v = float(f->valuedouble);
                uint32_t bits;
                std::memcpy(&bits, &v, 4);
                // When offset starts a table value the float goes to that item's current slot
                // (+8); otherwise to offset itself.
                putWord(image, value ? at + 8 : at, bits);
            }
            if (const cJSON *t = cJSON_GetObjectItemCaseSensitive(entry, "text"); cJSON_IsString(t)) {
                const cJSON *size = cJSON_GetObjectItemCaseSensitive(entry, "size");
                // A text field defaults to 32 bytes, and the whole field must fit within the wire
                // length.
                uint32_t field = cJSON_IsNumber(size) ? uint32_t(size->valueint) : 32;
                if (uint64_t(at) + field > spec->wireLength)
                    return fail("params: text field beyond the wire length");
                putText(image, at, field, t->valuestring);
            }
            if (const cJSON *c = cJSON_GetObjectItemCaseSensitive(entry, "current"); cJSON_IsNumber(c))
                putWord(image, at + 8, uint32_t(int64_t(c->valuedouble)));
            if (const cJSON *d = cJSON_GetObjectItemCaseSensitive(entry, "default"); cJSON_IsNumber(d))
                putWord(image, at + 12, uint32_t(int64_t(d->valuedouble)));
            if (const cJSON *l = cJSON_GetObjectItemCaseSensitive(entry, "list"); cJSON_IsArray(l)) {
                std::vector<uint32_t> values;
                const cJSON *item = nullptr;
                cJSON_ArrayForEach(item, l) values.push_back(uint32_t(int64_t(item->valuedouble)));
                // The list goes to the value's own list offset when it has a nonzero one, else to
                // offset; the bound check reserves 132 bytes for it.
                uint32_t listAt = value && value->listOffset() ? value->listOffset() : at;
                if (uint64_t(listAt) + 132 > spec->wireLength)
                    return fail("params: list beyond the wire length");
                putList(image, listAt, values);
            }
            if (const cJSON *h = cJSON_GetObjectItemCaseSensitive(entry, "hex"); cJSON_IsString(h)) {
                std::string hex = h->valuestring;
                // Two hex digits per byte, so "0a01" writes 10 and 1 at offset and offset + 1; odd
                // lengths are refused.
                if (hex.size() % 2 || uint64_t(at) + hex.size() / 2 > spec->wireLength)
                    return fail("params: hex bytes that do not fit");
                for (size_t i = 0; i < hex.size(); i += 2)
                    image[at + i / 2] = char(std::stoi(hex.substr(i, 2), nullptr, 16));
            }
        }
    }
    // Replaces every live image, so writes made before the overrides are dropped.
    m_images = m_seed;
    return true;
}

// Non-per-stream properties always use stream 0, whatever stream was asked for.
std::string &ParamState::image(const PropertySpec &spec, int stream)
{
    return m_images[Key(spec.property, spec.perStream ? stream : 0)];
}

// 404 for an unknown property, 400 for a per-stream property with a stream outside 0..1; other
// properties ignore the stream.
int ParamState::read(int property, int stream, std::string *wire)
{
    const PropertySpec *spec = propertyById(property);
    if (!spec)
        return 404;
    if (spec->perStream && (stream < 0 || stream >= kStreams))
        return 400;
    std::lock_guard<std::mutex> lock(m_mutex);
    *wire = spec->property == 14 ? usersImage() : image(*spec, stream);
    return 200;
}

// Status checks run in the order 404, 405, 400 and all come before the lock; the body must be
// exactly the property's wire length.
int ParamState::write(int property, int stream, const std::string &wire, WriteEffect *effect)
{
    const PropertySpec *spec = propertyById(property);
    if (!spec)
        return 404;
    if (!spec->writable)
        return 405;
    if (wire.size() != spec->wireLength || (spec->perStream && (stream < 0 || stream >= kStreams)))
        return 400;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string &target = image(*spec, stream);
    // Copies bytes at the same offsets from the body into the stored image, so bytes outside the
    // merged spans keep their stored values.
    auto merge = [&](uint32_t at, uint32_t length) { target.replace(at, length, wire, at, length); };
    switch (spec->property) {
    // Sync 0 merges the fields at 156, 172 (129 bytes), 576 and 732; sync 1 merges 148 and 152;
    // any other value stores only the sync word. It returns before the listed spans and reports no
    // effect.
    case 12: { // the sync type decides which fields came along
        merge(8, 4);
        uint32_t sync = getWord(wire, 8);
        if (sync == 0) {
            merge(156, 4);
            merge(172, 129);
            merge(576, 4);
            merge(732, 4);
        } else if (sync == 1) {
            merge(148, 4);
            merge(152, 4);
        }
        return 200;
    }
    case 14: {
        int status = 200;
        writeUsers(wire, effect, &status);
        return status;
    }
    default:
        break;
    }
    for (const WireSpan &span : spec->written)
        merge(span.offset, span.length);
    if (spec->command == 31 && effect)
        effect->titleChanged = true;
    // The effect reads the body, not the stored image; 816 is the current slot of an item at 808,
    // and 848, 860 and 872 are the address words of the fields at 840, 852 and 864.
    if (spec->property == 6 && effect) {
        effect->networkChanged = true;
        effect->dhcp = getWord(wire, 816) != 0;
        effect->address = addressText(wire, 848);
        effect->mask = addressText(wire, 860);
        effect->gateway = addressText(wire, 872);
    }
    return 200;
}

// Operation 0 adds, 1 modifies and 2 deletes each named entry in the body. Work is done on a copy,
// so one rejected entry leaves every account unchanged; entries with empty names are skipped.
void ParamState::writeUsers(const std::string &wire, WriteEffect *effect, int *status)
{
    uint32_t operation = getWord(wire, 0);
    if (operation > 2) {
        *status = 400;
        return;
    }
    std::vector<CameraAccount> accounts = m_accounts;
    for (uint32_t k = 0; k < kUsers; ++k) {
        uint32_t at = 4 + kUserEntry * k;
        CameraAccount entry{getText(wire, at, 32), getText(wire, at + 32, 32), getWord(wire, at + 64),
                            getWord(wire, at + 68)};
        if (entry.name.empty())
            continue;
        auto found = accounts.begin();
        while (found != accounts.end() && found->name != entry.name)
            ++found;
        if (operation == 0) {
            // A name already present, including one added earlier in the same body, or a list
            // already holding ten accounts, rejects the write.
            if (found != accounts.end() || accounts.size() >= kUsers) {
                *status = 400;
                return;
            }
            accounts.push_back(entry);
        } else if (found == accounts.end()) {
            *status = 400;
            return;
        } else if (operation == 1) {
            // An empty password keeps the stored one, so a modify can change flag and level alone.
            if (!entry.password.empty())
                found->password = entry.password;
            found->flag = entry.flag;
            found->level = entry.level;
        } else {
            accounts.erase(found);
        }
    }
    // Reached with all entries accepted; a body with no named entries still commits and reports a
    // change.
    m_accounts = accounts;
    if (effect)
        effect->accountsChanged = true;
}

// The operation word stays 0 and the password fields stay zero, so reads never carry passwords.
std::string ParamState::usersImage() const
{
    std::string image(4 + kUserEntry * kUsers, '\0');
    for (size_t k = 0; k < m_accounts.size() && k < kUsers; ++k) {
        uint32_t at = 4 + kUserEntry * uint32_t(k);
        putText(image, at, 32, m_accounts[k].name);
        putWord(image, at + 64, m_accounts[k].flag);
        putWord(image, at + 68, m_accounts[k].level);
    }
    return image;
}

// An account whose flag is 0 cannot sign in even with the right password.
bool ParamState::checkAccount(const std::string &user, const std::string &password) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const CameraAccount &account : m_accounts)
        if (account.name == user && account.password == password && account.flag != 0)
            return true;
    return false;
}

std::vector<CameraAccount> ParamState::accounts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accounts;
}

// Reads the live image for stream 0 and yields an empty string when it is absent.
std::string ParamState::firstTitle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_images.find(Key(propertyByCommand(31)->property, 0));
    return it == m_images.end() ? std::string() : getText(it->second, kTitleText, 129);
}

// The seed carries the overrides and the latest address, so a reset keeps both; the accounts
// return to the identity's list.
void ParamState::factoryReset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_images = m_seed;
    m_accounts = m_identity.accounts;
}

} // namespace camsim
