/*
 * Describes each property command's body as a constexpr table of Field rows: kind, direction,
 * flags, n, repeat count, record offset (taken with offsetof), wire offset, and for groups the
 * strides and sub-table. param_codec walks these tables, so a field's wire offset plus its
 * repeated size must match the camera's layout. Groups repeat a sub-table at fixed strides, and
 * Period fields always use the shared kPeriod table. kTables keeps one table per command in order
 * 20..44, and param_field_table and param_arming_period_table are the only ways out of the file.
 */
#include "param_layouts.h"

#include "netsdk.h"

#include <cstddef>

namespace netsdk {

namespace {

// The field count is taken from the array type, so it cannot drift from the array's contents.
template <size_t N> constexpr FieldTable table(const Field (&fields)[N])
{
    return {fields, static_cast<int>(N)};
}

// Strides stay 0 and sub stays null; only group() sets them. The record offset is narrowed to 32
// bits.
constexpr Field field(FieldKind kind, size_t rec, uint32_t wire, uint8_t dir, uint16_t n = 0, uint16_t repeat = 1,
                      uint8_t flags = 0)
{
    return {kind, dir, flags, n, repeat, static_cast<uint32_t>(rec), wire, 0, 0, nullptr};
}
constexpr Field item(size_t rec, uint32_t wire, uint16_t repeat = 1, uint8_t dir = DirBoth)
{
    return field(FieldKind::Item, rec, wire, dir, 0, repeat);
}
constexpr Field range(size_t rec, uint32_t wire, uint16_t repeat = 1, uint8_t flags = 0, uint8_t dir = DirBoth)
{
    return field(FieldKind::Range, rec, wire, dir, 0, repeat, flags);
}
// Marks the list inside each range to be deduplicated as floats.
constexpr Field floatRange(size_t rec, uint32_t wire, uint16_t repeat = 1)
{
    return range(rec, wire, repeat, FlagFloatList);
}
constexpr Field choice(size_t rec, uint32_t wire, uint16_t repeat = 1, uint8_t dir = DirBoth)
{
    return field(FieldKind::Choice, rec, wire, dir, 0, repeat);
}
constexpr Field words(size_t rec, uint32_t wire, uint16_t n, uint8_t dir)
{
    return field(FieldKind::Words, rec, wire, dir, n);
}
constexpr Field bytes(size_t rec, uint32_t wire, uint16_t n, uint8_t dir)
{
    return field(FieldKind::Bytes, rec, wire, dir, n);
}
constexpr Field text(size_t rec, uint32_t wire, uint16_t n, uint8_t dir, uint16_t repeat = 1)
{
    return field(FieldKind::Text, rec, wire, dir, n, repeat);
}
// Lists are always read-only. n is the number of record slots (record size 8 + 4n), while the wire
// side always has 32 slots.
constexpr Field list(size_t rec, uint32_t wire, uint16_t slots)
{
    return field(FieldKind::List, rec, wire, DirRead, slots);
}
constexpr Field period(size_t rec, uint32_t wire, uint16_t repeat = 1, uint8_t dir = DirBoth)
{
    return field(FieldKind::Period, rec, wire, dir, 0, repeat);
}
// recStride is the record element's size and wireStride its wire size. For example, kUserTable
// places its 10 users at wire 4, 76, 148, and so on.
constexpr Field group(size_t rec, uint32_t wire, const FieldTable &sub, uint16_t repeat, uint32_t recStride,
                      uint32_t wireStride)
{
    return {FieldKind::Group, DirBoth, 0, 0, repeat, static_cast<uint32_t>(rec), wire, recStride, wireStride, &sub};
}
// An Ipv4Field: two words and the four address bytes in text order.
#define IPV4(rec, wire) words((rec), (wire), 2, DirBoth), bytes((rec) + 8, (wire) + 8, 4, DirBoth)

// ---- shared pieces ----

constexpr Field kPeriodFields[] = {item(0, 0), range(16, 16, 4)};
// One item followed by four ranges: the wire side is 16 + 4 × 156 = 640 bytes and the record side
// 16 + 4 × 160 = 656 bytes, the sizes ConvTimeSegment uses.
constexpr FieldTable kPeriod = table(kPeriodFields);

// ---- system ----

constexpr Field kDeviceInfo[] = {
    words(offsetof(DeviceInfoConfig, deviceWord), 0, 1, DirRead),
    text(offsetof(DeviceInfoConfig, hardwareVersion), 4, 32, DirRead),
    text(offsetof(DeviceInfoConfig, shortText), 36, 16, DirRead),
    text(offsetof(DeviceInfoConfig, softwareVersion), 52, 32, DirRead),
    text(offsetof(DeviceInfoConfig, compileTime), 84, 32, DirRead),
    text(offsetof(DeviceInfoConfig, serialNumber), 116, 64, DirRead),
    text(offsetof(DeviceInfoConfig, productId), 180, 64, DirRead),
    bytes(offsetof(DeviceInfoConfig, entries), 244, 1300, DirRead),
};

// The write of command 21 depends on the sync type and is made by hand (param_codec.cpp).
constexpr Field kSystemTime[] = {
    item(offsetof(SystemTimeConfig, syncType), 0, 1, DirRead),
    list(offsetof(SystemTimeConfig, syncTypes), 16, 64),
    words(offsetof(SystemTimeConfig, utcTime), 148, 2, DirRead),
    words(offsetof(SystemTimeConfig, ntpFlag), 156, 4, DirRead),
    text(offsetof(SystemTimeConfig, ntpServer), 172, 129, DirRead),
    text(offsetof(SystemTimeConfig, secondServer), 301, 129, DirRead),
    words(offsetof(SystemTimeConfig, readOnlyWord), 432, 1, DirRead),
    item(offsetof(SystemTimeConfig, ntpPort), 568, 1, DirRead),
    words(offsetof(SystemTimeConfig, ntpPortExtra), 584, 2, DirRead),
    item(offsetof(SystemTimeConfig, ntpCycle), 724, 1, DirRead),
    words(offsetof(SystemTimeConfig, ntpCycleExtra), 740, 2, DirRead),
};

// The list starts at 32, right after the 16-byte weekday item.
constexpr Field kSystemMaintain[] = {
    item(offsetof(SystemMaintainConfig, enabled), 0),
    item(offsetof(SystemMaintainConfig, weekday), 16),
    list(offsetof(SystemMaintainConfig, weekdays), 32, 64),
    words(offsetof(SystemMaintainConfig, rebootTime), 164, 1, DirBoth),
};

// The password is DirWrite, so a read never fills it. One user takes 32 + 32 + 8 = 72 wire bytes,
// the stride used in kUserTable.
constexpr Field kUserInfoFields[] = {
    text(offsetof(UserInfo, userName), 0, 32, DirBoth),
    text(offsetof(UserInfo, password), 32, 32, DirWrite),
    words(offsetof(UserInfo, enabled), 64, 2, DirBoth),
};
constexpr FieldTable kUserInfo = table(kUserInfoFields);

constexpr Field kUserTable[] = {
    words(offsetof(UserTable, operation), 0, 1, DirWrite),
    group(offsetof(UserTable, users), 4, kUserInfo, 10, sizeof(UserInfo), 72),
};

// ---- network ----

constexpr Field kDns[] = {IPV4(offsetof(DnsConfig, dns1), 0), IPV4(offsetof(DnsConfig, dns2), 12)};

constexpr Field kIpAdaptive[] = {
    item(offsetof(IpAdaptiveConfig, enabled), 0),
    words(offsetof(IpAdaptiveConfig, extra), 16, 1, DirRead),
};

// The fields cover bytes 0..271 of each unit; the unit's stride is 404.
constexpr Field kNetworkUnitFields[] = {
    words(offsetof(NetworkUnit, words), 0, 2, DirRead),
    text(offsetof(NetworkUnit, text1), 8, 129, DirRead),
    text(offsetof(NetworkUnit, text2), 137, 129, DirRead),
    words(offsetof(NetworkUnit, word), 268, 1, DirRead),
};
constexpr FieldTable kNetworkUnit = table(kNetworkUnitFields);

// Ten words, then a list at 40: 40 + 132 = 172 bytes, which is the wire stride used in kNetwork.
constexpr Field kNetworkCapabilityFields[] = {
    words(offsetof(NetworkCapability, words), 0, 10, DirRead),
    list(offsetof(NetworkCapability, values), 40, 32),
};
constexpr FieldTable kNetworkCapability = table(kNetworkCapabilityFields);

// The two units end at 808, where dhcp begins. The seven capabilities run from 1864 to 1864 + 7 ×
// 172 = 3068, where lastWord sits.
constexpr Field kNetwork[] = {
    group(offsetof(NetworkConfig, units), 0, kNetworkUnit, 2, sizeof(NetworkUnit), 404),
    item(offsetof(NetworkConfig, dhcp), 808),
    words(offsetof(NetworkConfig, dhcpExtra), 824, 2, DirRead),
    bytes(offsetof(NetworkConfig, mac), 832, 8, DirRead), // MAC at wire 832..837, read only
    IPV4(offsetof(NetworkConfig, address), 840),
    IPV4(offsetof(NetworkConfig, mask), 852),
    IPV4(offsetof(NetworkConfig, gateway), 864),
    words(offsetof(NetworkConfig, readOnlyWords1), 876, 7, DirRead),
    list(offsetof(NetworkConfig, values1), 904, 64),
    text(offsetof(NetworkConfig, interfaceText1), 1036, 32, DirRead),
    text(offsetof(NetworkConfig, interfaceText2), 1068, 32, DirRead),
    words(offsetof(NetworkConfig, readOnlyWords2), 1100, 5, DirRead),
    list(offsetof(NetworkConfig, values2), 1120, 64),
    words(offsetof(NetworkConfig, capabilityWords), 1684, 12, DirRead),
    list(offsetof(NetworkConfig, capabilityValues), 1732, 32),
    group(offsetof(NetworkConfig, capabilities), 1864, kNetworkCapability, 7, sizeof(NetworkCapability), 172),
    words(offsetof(NetworkConfig, lastWord), 3068, 1, DirRead),
};

// Each channel-id array holds 32 texts of 32 bytes (1024 bytes): 232 + 1024 = 1256, then 2280,
// ending at 3304, which is command 39's wire size.
constexpr Field kGB28181[] = {
    item(offsetof(GB28181Config, enabled), 0),
    text(offsetof(GB28181Config, serverHost), 16, 32, DirBoth),
    words(offsetof(GB28181Config, serverPort), 48, 1, DirBoth),
    text(offsetof(GB28181Config, serverId), 52, 32, DirBoth),
    text(offsetof(GB28181Config, serverName), 84, 32, DirBoth),
    words(offsetof(GB28181Config, expiry), 116, 3, DirBoth),
    text(offsetof(GB28181Config, deviceName), 128, 32, DirBoth),
    text(offsetof(GB28181Config, deviceId), 160, 32, DirBoth),
    text(offsetof(GB28181Config, password), 192, 32, DirBoth),
    words(offsetof(GB28181Config, devicePort), 224, 2, DirBoth),
    text(offsetof(GB28181Config, videoChannelIds), 232, 32, DirBoth, 32),
    text(offsetof(GB28181Config, audioChannelIds), 1256, 32, DirBoth, 32),
    text(offsetof(GB28181Config, alarmChannelIds), 2280, 32, DirBoth, 32),
};

// ---- media ----

constexpr Field kVideoEncoder[] = {
    choice(offsetof(VideoEncoderConfig, encoder), 0, 4),
    range(offsetof(VideoEncoderConfig, bitRate), 592, 3),
};

// Row 11 onward is listed in record order, so the wire offsets do not increase.
#define VC(member) offsetof(VideoCaptureConfig, member)
// The record order differs from the wire order from row 11 on.
constexpr Field kVideoCapture[] = {
    range(VC(brightness), 0, 6),
    choice(VC(videoStandard), 936),
    item(VC(hFlip), 1084, 3),
    choice(VC(setting11), 1444),
    range(VC(aeStep), 1132, 2),
    item(VC(setting14), 1592, 2),
    range(VC(setting16), 1624, 2),
    choice(VC(setting18), 2500),
    item(VC(setting19), 2648, 2),
    choice(VC(setting21), 2868),
    item(VC(imageWdr.enabled), 1936, 2),
    range(VC(imageWdr.level), 1968),
    item(VC(setting25.enabled), 2124, 2),
    range(VC(setting25.level), 2156),
    item(VC(threeDimDenoise.enabled), 2312, 2),
    range(VC(threeDimDenoise.level), 2344),
    item(VC(setting31.enabled), 2680, 2),
    range(VC(setting31.level), 2712),
};
#undef VC

// Four ranges end at 4 × 156 = 624, and the choice brings the body to 772, which is command 34's
// wire size.
constexpr Field kAudioCapture[] = {
    range(offsetof(AudioCaptureConfig, sampleRate), 0, 4),
    choice(offsetof(AudioCaptureConfig, inputMode), 624),
};

// Shared by commands 35 and 36.
constexpr Field kAudioCodec[] = {
    item(offsetof(AudioEncoderConfig, enabled), 0),
    choice(offsetof(AudioEncoderConfig, payloadType), 16),
};

// One unit ends at 928 inside its 1060-byte wire stride. The float ranges span 16..327 and the
// plain ranges 328..639.
constexpr Field kOsdUnitFields[] = {
    item(offsetof(OsdUnit, enabled), 0),
    floatRange(offsetof(OsdUnit, x), 16, 2),
    range(offsetof(OsdUnit, setting1), 328, 2),
    item(offsetof(OsdUnit, setting3), 640),
    words(offsetof(OsdUnit, setting3Extra), 656, 2, DirRead),
    text(offsetof(OsdUnit, text), 664, 129, DirBoth),
    text(offsetof(OsdUnit, defaultText), 793, 129, DirRead),
    words(offsetof(OsdUnit, readOnlyWord), 924, 1, DirRead),
};
constexpr FieldTable kOsdUnit = table(kOsdUnitFields);

// The four titles end at 148 + 4 × 1060 = 4388, where dateTimeEnabled begins. The two date-format
// choices end at 5076 + 296 = 5372, which is command 31's wire size.
constexpr Field kVideoOsd[] = {
    item(offsetof(VideoOSDConfig, leading), 0, 1, DirRead),
    list(offsetof(VideoOSDConfig, leadingValues), 16, 64),
    group(offsetof(VideoOSDConfig, titles), 148, kOsdUnit, 4, sizeof(OsdUnit), 1060),
    item(offsetof(VideoOSDConfig, dateTimeEnabled), 4388),
    floatRange(offsetof(VideoOSDConfig, dateTimeX), 4404, 2),
    range(offsetof(VideoOSDConfig, dateTimeFurther), 4716, 2),
    item(offsetof(VideoOSDConfig, weekday), 5028, 3),
    choice(offsetof(VideoOSDConfig, dateFormat), 5076, 2),
};

// The four float ranges end at 172 + 624 = 796, the wire stride in kVideoMask.
constexpr Field kMaskUnitFields[] = {
    item(offsetof(MaskUnit, enabled), 0),
    range(offsetof(MaskUnit, color), 16),
    floatRange(offsetof(MaskUnit, x), 172, 4),
};
constexpr FieldTable kMaskUnit = table(kMaskUnitFields);

constexpr Field kVideoMask[] = {
    group(offsetof(VideoMaskConfig, masks), 0, kMaskUnit, 4, sizeof(MaskUnit), 796),
};

// ---- alarm and light ----

constexpr Field kArmingEntryFields[] = {
    item(offsetof(ArmingEntry, area.enabled), 0),
    range(offsetof(ArmingEntry, area.repeatCount), 16, 2),
    choice(offsetof(ArmingEntry, area.alarmTone), 328),
    period(offsetof(ArmingEntry, period), 476),
};
// The item, two ranges and a choice end at 476, and the period ends at 476 + 640 = 1116, the
// entry's wire stride.
constexpr FieldTable kArmingEntry = table(kArmingEntryFields);

constexpr Field kArmingSchedule[] = {
    group(offsetof(ArmingScheduleConfig, entries), 0, kArmingEntry, 4, sizeof(ArmingEntry), 1116),
};

// Command 23 fills only the area's item words and the period.
constexpr Field kArmingEntry23Fields[] = {
    words(offsetof(ArmingEntry, area.enabled), 0, 8, DirRead),
    words(offsetof(ArmingEntry, area.areaIndex), 172, 4, DirRead),
    words(offsetof(ArmingEntry, area.alarmTone), 328, 4, DirRead),
    period(offsetof(ArmingEntry, period), 476, 1, DirRead),
};
// Read-only; it places raw words at the same offsets kArmingEntry uses, and the period goes
// through kPeriod as usual.
constexpr FieldTable kArmingEntry23 = table(kArmingEntry23Fields);

constexpr Field kArmingSchedule23[] = {
    group(offsetof(ArmingScheduleConfig, entries), 0, kArmingEntry23, 4, sizeof(ArmingEntry), 1116),
};

// Twelve read-only words from record offset 0, which make up command 24's 48 bytes on both sides.
constexpr Field kProperty19[] = {words(0, 0, 12, DirRead)};

constexpr Field kHumanoid[] = {
    item(offsetof(HumanoidRecognitionConfig, enabled), 0),
    range(offsetof(HumanoidRecognitionConfig, sensitivity), 16),
};

// The point-count range carries FlagPointCount, so it is clamped to 0..8 on both read and write.
// Sixteen float ranges end at 484 + 16 × 156 = 2980, the region stride.
constexpr Field kRoiRegionFields[] = {
    item(offsetof(RoiRegion, enabled), 0),
    range(offsetof(RoiRegion, defaultColor), 16, 2),
    range(offsetof(RoiRegion, pointCount), 328, 1, FlagPointCount),
    floatRange(offsetof(RoiRegion, points), 484, 16),
};
constexpr FieldTable kRoiRegion = table(kRoiRegionFields);

// Four regions of 2980 bytes give 11920, command 27's wire size and the largest body in the codec.
constexpr Field kRoi[] = {
    group(offsetof(RoiConfig, regions), 0, kRoiRegion, 4, sizeof(RoiRegion), 2980),
};

// The grid at 1296 takes 776 bytes and ends at 2072, where the four schedule periods start. Those
// run to 4632, and the four warning-light items end at 4696, command 29's wire size.
#define MD(member) offsetof(MotionDetectionConfig, member)
// The night period travels whole on a read, but a write sends only its begin and end.
constexpr Field kMotion[] = {
    item(MD(enabled), 0),
    range(MD(daySensitivity), 16, 2),
    item(MD(nightEnabled), 328),
    range(MD(nightSensitivity), 984, 2),
    item(MD(night.enabled), 344, 1, DirRead),
    range(MD(night.begin), 360, 2),
    range(MD(night.repeat), 672, 2, 0, DirRead),
    field(FieldKind::Grid, MD(gridColumns), 1296, DirBoth),
    period(MD(schedule), 2072, 4),
    item(MD(warningLight), 4632, 4),
};
#undef MD

// Four periods from 952 end at 3512, and four items end at 3576, command 44's wire size.
constexpr Field kCover[] = {
    item(offsetof(CoverDetectionConfig, enabled), 0),
    range(offsetof(CoverDetectionConfig, sensitivity), 16, 2),
    floatRange(offsetof(CoverDetectionConfig, left), 328, 4),
    period(offsetof(CoverDetectionConfig, schedule), 952, 4),
    item(offsetof(CoverDetectionConfig, warningLight), 3512, 4),
};

#define LD(member) offsetof(LightDeviceConfig, member)
// The rows run back to back from 0 and end at 2940 + 4 × 156 = 3564, command 25's wire size.
constexpr Field kLight[] = {
    choice(LD(photosensitiveType), 0, 5), item(LD(setting6), 740),        range(LD(settings7), 756, 6),
    choice(LD(irLampType), 1692),         range(LD(irLampDuty), 1840, 3), choice(LD(warmLampType), 2308),
    range(LD(warmLampDuty), 2456, 3),     item(LD(setting14), 2924),      range(LD(nightStart), 2940, 4),
};
#undef LD

// Four items from record and wire offset 0 make 64 bytes, command 41's size.
constexpr Field kAlarmLinkage[] = {item(0, 0, 4)};

// Only the current word of the IR-cut record travels.
constexpr Field kIrcut[] = {words(offsetof(IrcutConfig, mode.current), 8, 1, DirBoth)};

// Indexed by command - 20, so the row order must follow the command numbers; 35 and 36 share a
// table.
constexpr FieldTable kTables[] = {
    table(kDeviceInfo),       // 20
    table(kSystemTime),       // 21
    table(kSystemMaintain),   // 22
    table(kArmingSchedule23), // 23
    table(kProperty19),       // 24
    table(kLight),            // 25
    table(kHumanoid),         // 26
    table(kRoi),              // 27
    table(kArmingSchedule),   // 28
    table(kMotion),           // 29
    table(kVideoMask),        // 30
    table(kVideoOsd),         // 31
    table(kVideoEncoder),     // 32
    table(kVideoCapture),     // 33
    table(kAudioCapture),     // 34
    table(kAudioCodec),       // 35
    table(kAudioCodec),       // 36
    table(kNetwork),          // 37
    table(kDns),              // 38
    table(kGB28181),          // 39
    table(kIpAdaptive),       // 40
    table(kAlarmLinkage),     // 41
    table(kUserTable),        // 42
    table(kIrcut),            // 43
    table(kCover),            // 44
};
// Checks only the number of rows, not their order.
static_assert(sizeof kTables / sizeof kTables[0] == 25, "one table per property command");

#undef IPV4

} // namespace

// Returns null outside 20..44; inside that range it points at row command - 20.
const FieldTable *param_field_table(int command)
{
    if (command < 20 || command > 44)
        return nullptr;
    return &kTables[command - 20];
}

// The shared period table used by Period fields and ConvTimeSegment.
const FieldTable &param_arming_period_table()
{
    return kPeriod;
}

} // namespace netsdk
