/*
 * Converts parameter commands between the caller's records, which are host-order C structs, and
 * the binary property messages: a 16-byte head followed by a little-endian wire body. Two tables
 * indexed by command number (0..44) give each command's URL path and its codec columns: methods,
 * property id, wire size and caller size. MakeHeadBinary builds the head of a read, MakeBinaryBoy
 * builds head plus body for a write, and ParseBinaryBoy checks a reply's head and length before
 * filling the caller's record. Bodies are converted by walking the Field tables of param_layouts,
 * with readTable/readOne and writeTable/writeOne recursing into Group and Period fields.
 * Conversions work in zeroed stack buffers, so after a checked failure in ParseBinaryBoy the
 * caller's block is untouched.
 */
#include "param_codec.h"

#include "byte_order.h"
#include "param_layouts.h"
#include "sdk_log.h"

#include <cstring>

namespace netsdk {

namespace {
constexpr const char *kPropertyPath = "/NetSDK/Device/Property";
}

// Row i is command i. Rows 0..18 each carry their own path; rows 19..44 all share the property
// path and are told apart by the property id in the binary head.
const CommandPathRow CommandPathTable[kParamCommandCount] = {
    {0, ParamKindOwnPath, "/NetSDK/System/DeviceInfo"},
    {1, ParamKindOwnPath, "/NetSDK/System/UserInfo"},
    {2, ParamKindOwnPath, "/NetSDK/System/DefaultFactory"},
    {3, ParamKindOwnPath, "/NetSDK/System/Reboot"},
    {4, ParamKindOwnPath, "/NetSDK/System/Time"},
    {5, ParamKindOwnPath, "/NetSDK/NetWork/Interface/Wired"},
    {6, ParamKindOwnPath, "/NetSDK/Media/Audio/Encode"},
    {7, ParamKindOwnPath, "/NetSDK/Media/Video/Encode"},
    {8, ParamKindOwnPath, "/NetSDK/Media/Video/RequestKeyFrame"},
    {9, ParamKindOwnPath, "/NetSDK/Media/Video/OSD"},
    {10, ParamKindOwnPath, "/NetSDK/Media/Video/PrivacyMask"},
    {11, ParamKindOwnPath, "/NetSDK/Media/Video/MotionDetection"},
    {12, ParamKindOwnPath, "/NetSDK/Media/Video/ISP"},
    {13, ParamKindOwnPath, "/NetSDK/Media/Video/Snapshot"},
    {14, ParamKindOwnPath, "/NetSDK/System/Light"},
    {15, ParamKindOwnPath, "/NetSDK/System/AlarmTone"},
    {16, ParamKindOwnPath, "/System/ISP/UploadConfigFile"},
    {17, ParamKindOwnPath, "/System/OEM/UploadFile"},
    {18, ParamKindOwnPath, "/NetSDK/System/ProductTest"},
    {19, ParamKindProperty, kPropertyPath},
    {20, ParamKindProperty, kPropertyPath},
    {21, ParamKindProperty, kPropertyPath},
    {22, ParamKindProperty, kPropertyPath},
    {23, ParamKindProperty, kPropertyPath},
    {24, ParamKindProperty, kPropertyPath},
    {25, ParamKindProperty, kPropertyPath},
    {26, ParamKindProperty, kPropertyPath},
    {27, ParamKindProperty, kPropertyPath},
    {28, ParamKindProperty, kPropertyPath},
    {29, ParamKindProperty, kPropertyPath},
    {30, ParamKindProperty, kPropertyPath},
    {31, ParamKindProperty, kPropertyPath},
    {32, ParamKindProperty, kPropertyPath},
    {33, ParamKindProperty, kPropertyPath},
    {34, ParamKindProperty, kPropertyPath},
    {35, ParamKindProperty, kPropertyPath},
    {36, ParamKindProperty, kPropertyPath},
    {37, ParamKindProperty, kPropertyPath},
    {38, ParamKindProperty, kPropertyPath},
    {39, ParamKindProperty, kPropertyPath},
    {40, ParamKindProperty, kPropertyPath},
    {41, ParamKindProperty, kPropertyPath},
    {42, ParamKindProperty, kPropertyPath},
    {43, ParamKindProperty, kPropertyPath},
    {44, ParamKindProperty, kPropertyPath},
};

namespace {
constexpr uint32_t kGetPut = ParamMethodGet | ParamMethodPut;
// A row with no methods and no property, and -1 for both sizes.
constexpr ParamCommandInfo none(int32_t command)
{
    return {command, ParamMethodNone, -1, -1, -1, false};
}
} // namespace

// Indexed directly by command number. The columns are command, methods, propertyId, wireBytes,
// callerBytes and streamInGetHead. For example, row 27 allows GET and PUT on property 10, has an
// 11920-byte wire body and a 12224-byte caller record, and puts stream 0 in its read head.
const ParamCommandInfo ParamCommandTable[kParamCommandCount] = {
    none(0),
    none(1),
    {2, ParamMethodPut, -1, 0, 4, false},
    {3, ParamMethodPut, -1, 0, 4, false},
    none(4),
    none(5),
    none(6),
    none(7),
    none(8),
    none(9),
    none(10),
    none(11),
    none(12),
    {13, ParamMethodSnapshot, -1, -1, -1, false},
    none(14),
    {15, ParamMethodPut, -1, 0, 4, false},
    {16, ParamMethodUpload, -1, -1, -1, false},
    {17, ParamMethodUpload, -1, -1, -1, false},
    {18, ParamMethodJson, -1, -1, -1, false},
    none(19),
    {20, ParamMethodGet, 0, 1552, 1552, false},
    {21, kGetPut, 12, 880, 1024, true},
    {22, kGetPut, 15, 168, 300, true},
    {23, ParamMethodGet, 18, 4464, 5088, true},
    {24, ParamMethodGet, 19, 48, 48, true},
    {25, kGetPut, 20, 3564, 4552, true},
    {26, kGetPut, 9, 172, 176, false},
    {27, kGetPut, 10, 11920, 12224, false},
    {28, kGetPut, 11, 4464, 5088, false},
    {29, kGetPut, 13, 4696, 4792, true},
    {30, kGetPut, 4, 3184, 3264, true},
    {31, kGetPut, 5, 5372, 5864, true},
    {32, kGetPut, 3, 1060, 1600, true},
    {33, kGetPut, 21, 3016, 3600, true},
    {34, kGetPut, 1, 772, 920, true},
    {35, kGetPut, 2, 164, 296, true},
    {36, kGetPut, 23, 164, 296, true},
    {37, kGetPut, 6, 3072, 3652, true},
    {38, kGetPut, 7, 24, 24, true},
    {39, kGetPut, 22, 3304, 3304, true},
    {40, kGetPut, 8, 20, 20, true},
    {41, kGetPut, 17, 64, 64, true},
    {42, kGetPut, 14, 724, 724, true},
    {43, kGetPut, 24, 16, 16, true},
    {44, kGetPut, 25, 3576, 3664, true},
};

// The bounds check comes before indexing; the result points into the static table.
const ParamCommandInfo *param_command_info(int command)
{
    if (command < 0 || command >= kParamCommandCount)
        return nullptr;
    return &ParamCommandTable[command];
}

// Scans commands 20..44 in order and returns the first one whose property id matches. An id that
// no row uses, such as 16, gives -1.
int param_command_of_property(int propertyId)
{
    for (int c = kFirstPropertyCommand; c <= kLastPropertyCommand; ++c)
        if (ParamCommandTable[c].propertyId == propertyId)
            return c;
    return -1;
}

namespace {

// The largest callerBytes and wireBytes in ParamCommandTable (both belong to command 27). The
// stack buffers used by the codec are sized from these two values.
constexpr int kMaxCallerBytes = 12224; // RoiConfig
constexpr int kMaxWireBytes = 11920;
// A wire list is one count word plus 32 value slots, which is 132 bytes. This matches the List
// wire size in sizesOf.
constexpr int kListSlotsOnWire = 32;
constexpr int kListMaxFilled = 32;
// A grid is two count words followed by 24 rows of 32 column bytes, which is 8 + 768 = 776 bytes
// on both the record and the wire side.
constexpr int kGridRows = 24;
constexpr int kGridColumns = 32;
constexpr int kMaxRoiPoints = 8;
// The four bytes that open every head; ParseBinaryBoy compares them.
constexpr uint8_t kMagic[4] = {'K', 'W', 'V', 'M'};

// Record side: host-order int32 (the records are C structs).
int32_t recordWord(const uint8_t *p)
{
    // memcpy reads a word at any offset without requiring alignment or breaking aliasing rules.
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void setRecordWord(uint8_t *p, int32_t v)
{
    std::memcpy(p, &v, sizeof v);
}

// Clamps to the range 0..limit. For example, with limit 32: -3 gives 0, 40 gives 32 and 5 gives 5.
int clampCount(int32_t value, int limit)
{
    return value < 0 ? 0 : value > limit ? limit : value;
}

// Layout: bytes 0..3 hold the magic, 4..7 the big-endian body length, 8 and 9 the fixed bytes 01
// 03, 10..11 the big-endian stream, 12..13 the big-endian property id, and 14..15 are zero. That
// is kParamHeadBytes (16) in all.
void writeHead(uint8_t *out, int32_t wireBytes, int32_t stream, int32_t propertyId)
{
    std::memcpy(out, kMagic, 4);
    put_be32(out + 4, uint32_t(wireBytes));
    out[8] = 0x01;
    out[9] = 0x03;
    put_be16(out + 10, uint16_t(stream));
    put_be16(out + 12, uint16_t(propertyId));
    out[14] = 0;
    out[15] = 0;
}

// Copies n little-endian wire words into host-order record words; copyWordsOut goes the other way.
void copyWordsIn(uint8_t *rec, const uint8_t *wire, int n)
{
    for (int i = 0; i < n; ++i)
        setRecordWord(rec + 4 * i, int32_t(get_le32(wire + 4 * i)));
}

void copyWordsOut(uint8_t *wire, const uint8_t *rec, int n)
{
    for (int i = 0; i < n; ++i)
        put_le32(wire + 4 * i, recordWord(rec + 4 * i));
}

// text[n] in both directions: at most n - 1 characters, terminated; the rest of the field stays 0.
void copyText(uint8_t *to, const uint8_t *from, int n)
{
    // The search is limited to n - 1 bytes, so at most n - 1 characters are copied and the
    // terminator still lands inside the field. For example, with n = 32 and no zero in the first
    // 31 bytes, the length is 31 and to[31] becomes 0. n must be at least 1, as it is for every
    // Text field in the tables.
    const void *end = std::memchr(from, 0, n - 1);
    size_t length = end ? static_cast<const uint8_t *>(end) - from : size_t(n - 1);
    std::memcpy(to, from, length);
    to[length] = 0;
}

// Float lists are compared as floats, so +0.0 and -0.0 count as the same value and a NaN never
// matches anything, not even an earlier NaN.
bool sameListValue(int32_t a, int32_t b, bool floats)
{
    if (!floats)
        return a == b;
    float fa, fb;
    std::memcpy(&fa, &a, sizeof fa);
    std::memcpy(&fb, &b, sizeof fb);
    return fa == fb;
}

// Wire list (count + 32 slots) to record list: distinct values in first-seen order. The camera's count is
// clamped to the 32 wire slots, so nothing past the list is read.
void fillList(uint8_t *rec, const uint8_t *wire, bool floats)
{
    // Record layout: a count word at rec, then values from rec + 4. For example, a wire count of 5
    // with values 3, 7, 3, 9, 7 gives record count 3 and values 3, 7, 9. Record slots past the
    // filled ones are not touched.
    int n = clampCount(int32_t(get_le32(wire)), kListSlotsOnWire);
    int filled = 0;
    for (int i = 0; i < n && filled < kListMaxFilled; ++i) {
        int32_t value = int32_t(get_le32(wire + 4 + 4 * i));
        bool seen = false;
        for (int j = 0; j < filled && !seen; ++j)
            seen = sameListValue(recordWord(rec + 4 + 4 * j), value, floats);
        if (!seen)
            setRecordWord(rec + 4 + 4 * filled++, value);
    }
    setRecordWord(rec, filled);
}

// Clamps the record word at +8, and with withDefault also the word at +12, to 0..kMaxRoiPoints.
void clampPointCount(uint8_t *item, bool withDefault)
{
    setRecordWord(item + 8, clampCount(recordWord(item + 8), kMaxRoiPoints));
    if (withDefault)
        setRecordWord(item + 12, clampCount(recordWord(item + 12), kMaxRoiPoints));
}

// The record and wire byte strides of one repetition of a field.
struct Sizes {
    uint32_t rec;
    uint32_t wire;
};

// Range is 6 words plus a list (record 24 + 136, wire 24 + 132). Choice is 4 words plus a list
// (record 16 + 264, wire 16 + 132). For example, a Range repeated 3 times sits at record offsets
// +0, +160, +320 and wire offsets +0, +156, +312. An unknown kind gets 0 strides.
Sizes sizesOf(const Field &f)
{
    switch (f.kind) {
    case FieldKind::Item:
        return {16, 16};
    case FieldKind::Range:
        return {160, 156};
    case FieldKind::Choice:
        return {280, 148};
    case FieldKind::Words:
        return {4u * f.n, 4u * f.n};
    case FieldKind::Bytes:
    case FieldKind::Text:
        return {f.n, f.n};
    case FieldKind::List:
        return {8u + 4u * f.n, 132};
    case FieldKind::Period:
        return {656, 640};
    case FieldKind::Grid:
        return {8 + kGridRows * kGridColumns, 8 + kGridRows * kGridColumns};
    case FieldKind::Group:
        return {f.recStride, f.wireStride};
    }
    return {0, 0};
}

// Calls fn(field, record offset, wire offset) for each repetition of each field that travels in "direction".
template <typename Fn> void forEachField(const FieldTable &table, uint8_t direction, Fn fn)
{
    // A field is visited when its dir shares a bit with direction. DirBoth fields therefore run in
    // both directions, DirRead fields only in readTable, and DirWrite fields only in writeTable.
    for (int i = 0; i < table.count; ++i) {
        const Field &f = table.fields[i];
        if (!(f.dir & direction))
            continue;
        Sizes step = sizesOf(f);
        for (uint32_t k = 0; k < f.repeat; ++k)
            fn(f, f.rec + k * step.rec, f.wire + k * step.wire);
    }
}

// Declared ahead because readOne recurses into readTable for Period and Group fields.
void readTable(const FieldTable &table, uint8_t *rec, const uint8_t *wire);

void readGrid(uint8_t *rec, const uint8_t *wire)
{
    // Both counts are clamped before any copy. Only the first `columns` bytes of each row are
    // copied, and each row sits at a 32-byte stride. For example, wire counts of 40 columns and 30
    // rows become 32 and 24.
    int columns = clampCount(int32_t(get_le32(wire)), kGridColumns);
    int rows = clampCount(int32_t(get_le32(wire + 4)), kGridRows);
    setRecordWord(rec, columns);
    setRecordWord(rec + 4, rows);
    for (int r = 0; r < rows; ++r)
        std::memcpy(rec + 8 + r * kGridColumns, wire + 8 + r * kGridColumns, columns);
}

// The mirror of readGrid. The counts written to the wire are the clamped values, not the raw
// record words.
void writeGrid(uint8_t *wire, const uint8_t *rec)
{
    int columns = clampCount(recordWord(rec), kGridColumns);
    int rows = clampCount(recordWord(rec + 4), kGridRows);
    put_le32(wire, columns);
    put_le32(wire + 4, rows);
    for (int r = 0; r < rows; ++r)
        std::memcpy(wire + 8 + r * kGridColumns, rec + 8 + r * kGridColumns, columns);
}

// Range copies its six words, fills the list at +24, and clamps the point counts when
// FlagPointCount is set. Choice copies four words and fills the list at +16. Period and Group
// fields recurse through readTable at their own offsets.
void readOne(const Field &f, uint8_t *rec, const uint8_t *wire)
{
    bool floats = f.flags & FlagFloatList;
    switch (f.kind) {
    case FieldKind::Item:
        copyWordsIn(rec, wire, 4);
        break;
    case FieldKind::Range:
        copyWordsIn(rec, wire, 6);
        fillList(rec + 24, wire + 24, floats);
        if (f.flags & FlagPointCount)
            clampPointCount(rec, true);
        break;
    case FieldKind::Choice:
        copyWordsIn(rec, wire, 4);
        fillList(rec + 16, wire + 16, floats);
        break;
    case FieldKind::Words:
        copyWordsIn(rec, wire, f.n);
        break;
    case FieldKind::Bytes:
        std::memcpy(rec, wire, f.n);
        break;
    case FieldKind::Text:
        copyText(rec, wire, f.n);
        break;
    case FieldKind::List:
        fillList(rec, wire, floats);
        break;
    case FieldKind::Period:
        readTable(param_arming_period_table(), rec, wire);
        break;
    case FieldKind::Grid:
        readGrid(rec, wire);
        break;
    case FieldKind::Group:
        readTable(*f.sub, rec, wire);
        break;
    }
}

void writeOne(const Field &f, uint8_t *wire, const uint8_t *rec);

void writeTable(const FieldTable &table, uint8_t *wire, const uint8_t *rec)
{
    forEachField(table, DirWrite,
                 [&](const Field &f, uint32_t recAt, uint32_t wireAt) { writeOne(f, wire + wireAt, rec + recAt); });
}

// For Item, Range and Choice, only the word at +8 is written; it is the slot writeSystemTime fills
// with syncType.current. Every other word of these fields stays zero in the wire buffer. List
// fields write nothing.
void writeOne(const Field &f, uint8_t *wire, const uint8_t *rec)
{
    switch (f.kind) {
    case FieldKind::Item:
    case FieldKind::Range:
    case FieldKind::Choice:
        put_le32(wire + 8,
                 f.flags & FlagPointCount ? clampCount(recordWord(rec + 8), kMaxRoiPoints) : recordWord(rec + 8));
        break;
    case FieldKind::Words:
        copyWordsOut(wire, rec, f.n);
        break;
    case FieldKind::Bytes:
        std::memcpy(wire, rec, f.n);
        break;
    case FieldKind::Text:
        copyText(wire, rec, f.n);
        break;
    case FieldKind::List:
        break;
    case FieldKind::Period:
        writeTable(param_arming_period_table(), wire, rec);
        break;
    case FieldKind::Grid:
        writeGrid(wire, rec);
        break;
    case FieldKind::Group:
        writeTable(*f.sub, wire, rec);
        break;
    }
}

// Converts one table's DirRead fields from the wire into the record image, recursing through
// nested tables.
void readTable(const FieldTable &table, uint8_t *rec, const uint8_t *wire)
{
    forEachField(table, DirRead,
                 [&](const Field &f, uint32_t recAt, uint32_t wireAt) { readOne(f, rec + recAt, wire + wireAt); });
}

// Command 21: what travels besides the sync type depends on the sync type.
void writeSystemTime(uint8_t *wire, const SystemTimeConfig &time)
{
    // Sync type 0 sets the word at 156 to 1 and sends the NTP server, port and cycle. The offsets
    // 576 and 732 are the +8 words of the port and cycle items at 568 and 724. Sync type 1 sends
    // the UTC time and zone offset. Any other type sends only the type itself.
    put_le32(wire + 8, time.syncType.current);
    if (time.syncType.current == 0) {
        put_le32(wire + 156, 1);
        copyText(wire + 172, reinterpret_cast<const uint8_t *>(time.ntpServer), sizeof time.ntpServer);
        put_le32(wire + 576, time.ntpPort.current);
        put_le32(wire + 732, time.ntpCycle.current);
    } else if (time.syncType.current == 1) {
        put_le32(wire + 148, time.utcTime);
        put_le32(wire + 152, time.zoneOffset);
    }
}

// These are the PUT rows whose table entry has 0 wire bytes and 4 caller bytes.
bool isBodylessCommand(int command)
{
    return command == PARAM_FACTORY_DEFAULT || command == PARAM_REBOOT || command == PARAM_ALARM_TONE;
}

// Requires a property id and the Put bit, so the read-only property commands 20, 23 and 24 are
// rejected here.
bool isWritableProperty(int command)
{
    const ParamCommandInfo *info = param_command_info(command);
    return info && info->propertyId >= 0 && (info->methods & ParamMethodPut);
}

} // namespace

int MakeHeadBinary(const ParamCodecContext *context, int command, void *out, int capacity)
{
    // A command without a property id returns -1 without a log line; a null pointer or a capacity
    // under 16 is logged. The length field holds the command's wireBytes even though a read sends
    // no body.
    static const char *const name = "_MakeHeadBinary";
    if (!context || !out) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    const ParamCommandInfo *info = param_command_info(command);
    if (!info || info->propertyId < 0)
        return -1;
    if (capacity < kParamHeadBytes) {
        NETSDK_LOG_RESULT(name, 2, 1);
        return -1;
    }
    // The stream goes into the head only for rows with streamInGetHead; commands 20, 26, 27 and 28
    // send 0.
    writeHead(static_cast<uint8_t *>(out), info->wireBytes, info->streamInGetHead ? context->stream : 0,
              info->propertyId);
    return kParamHeadBytes;
}

int MakeBinaryBoy(const ParamCodecContext *context, int command, const void *block, int blockSize, void *out,
                  int *length)
{
    static const char *const name = "_MakeBinaryBoy";
    if (!context || !block || !length) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    // Body-less commands skip the size checks. They clear the first *length bytes of out, report
    // length 0 and write no head.
    if (isBodylessCommand(command)) {
        if (!out) {
            NETSDK_LOG_NULL(name, 2);
            return -1;
        }
        if (*length > 0)
            std::memset(out, 0, static_cast<size_t>(*length));
        *length = 0;
        return 0;
    }
    if (!isWritableProperty(command))
        return -1;
    const ParamCommandInfo &info = ParamCommandTable[command];
    // The caller's record size, not the wire size, decides the capacity needed.
    if (blockSize != info.callerBytes || *length < info.callerBytes + kParamHeadBytes) {
        NETSDK_LOG_RESULT(name, 3, 1);
        return -1;
    }
    if (!out) {
        NETSDK_LOG_NULL(name, 4);
        return -1;
    }
    // Starts at zero, so record fields that are not sent go as zero bytes.
    uint8_t wire[kMaxWireBytes] = {};
    const uint8_t *rec = static_cast<const uint8_t *>(block);
    if (command == PARAM_SYSTEM_TIME) {
        // Command 21 is written by hand from typed members rather than from its table, because
        // what it sends depends on the sync type.
        SystemTimeConfig time;
        std::memcpy(&time, block, sizeof time);
        writeSystemTime(wire, time);
    } else {
        writeTable(*param_field_table(command), wire, rec);
    }
    uint8_t *message = static_cast<uint8_t *>(out);
    // A write head always carries the context stream, unlike the read head.
    writeHead(message, info.wireBytes, context->stream, info.propertyId);
    std::memcpy(message + kParamHeadBytes, wire, static_cast<size_t>(info.wireBytes));
    *length = kParamHeadBytes + info.wireBytes;
    return 0;
}

int ParseBinaryBoy(const ParamCodecContext *context, const void *reply, int replyLength, int kind, int command,
                   void *block, int blockSize)
{
    static const char *const name = "_ParseBinaryBoy";
    (void)kind;
    if (!context || !reply || !block) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    const uint8_t *head = static_cast<const uint8_t *>(reply);
    if (replyLength < kParamHeadBytes) {
        NETSDK_LOG_RESULT(name, 2, 1);
        return -1;
    }
    // The magic and the fixed bytes 01 03 must match before the property id is trusted.
    if (std::memcmp(head, kMagic, 4) != 0 || head[8] != 0x01 || head[9] != 0x03) {
        NETSDK_LOG_RESULT(name, 3, 1);
        return -1;
    }
    int propertyId = get_be16(head + 12);
    // The property id in the reply selects its owner command. That command must be the one
    // requested, and blockSize must equal its callerBytes exactly.
    int owner = param_command_of_property(propertyId);
    if (owner < 0)
        return -1;
    const ParamCommandInfo &info = ParamCommandTable[owner];
    if (owner != command || blockSize != info.callerBytes) {
        NETSDK_LOG_RESULT(name, 4, 1);
        return -1;
    }
    // Only video encoder replies must echo the requested stream; the stream is cut to 16 bits
    // before the comparison.
    if (propertyId == ParamCommandTable[PARAM_VIDEO_ENCODER].propertyId &&
        get_be16(head + 10) != static_cast<uint16_t>(context->stream)) {
        NETSDK_LOG_RESULT(name, 5, 1);
        return -1;
    }
    // The declared body length must equal the command's wire size exactly, neither shorter nor
    // longer.
    if (get_be32(head + 4) != static_cast<uint32_t>(info.wireBytes)) {
        NETSDK_LOG_RESULT(name, 6, 1);
        return -1;
    }
    // Never convert from whatever lies in the buffer behind a short reply.
    if (replyLength - kParamHeadBytes < info.wireBytes) {
        NETSDK_LOG_RESULT(name, 7, 1);
        return -1;
    }
    // Sized for the largest record. Because blockSize was checked to equal callerBytes, which is
    // at most 12224, the copy to the block stays inside the image, and bytes no field fills reach
    // the caller as zero.
    uint8_t image[kMaxCallerBytes] = {};
    readTable(*param_field_table(command), image, head + kParamHeadBytes);
    std::memcpy(block, image, static_cast<size_t>(blockSize));
    return 0;
}

int ConvTimeSegment(const void *wirePeriod, ArmingPeriod *recordPeriod)
{
    if (!wirePeriod || !recordPeriod) {
        NETSDK_LOG_NULL("_ConvTimeSegment", 1);
        return -1;
    }
    // One period converts 640 wire bytes into the 656-byte record through the shared period table;
    // the zeroed image leaves no byte of the record unset.
    uint8_t image[sizeof(ArmingPeriod)] = {};
    readTable(param_arming_period_table(), image, static_cast<const uint8_t *>(wirePeriod));
    std::memcpy(recordPeriod, image, sizeof image);
    return 0;
}

} // namespace netsdk
