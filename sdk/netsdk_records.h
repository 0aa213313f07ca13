/*
 * netsdk_records.h - the parameter records of NETSDK_GetParam / NETSDK_SetParam (included by netsdk.h).
 * The caller allocates, zeroes and fills the record named by each ParamCommand.
 */
#ifndef NETSDK_RECORDS_H
#define NETSDK_RECORDS_H

#include <stdint.h>

/* Building blocks. Integers are int32; items whose values are positions or sizes hold the bit pattern of a
 * 32-bit float (read them with memcpy). */

/* One setting: a read fills all four words, a write sends only "current". */
typedef struct ParamItem {
    int32_t first;
    int32_t second;
    int32_t current;
    int32_t defaultValue;
} ParamItem;

/* Allowed values of the item in front of it: distinct values in the order the camera gave them, at most 32. */
typedef struct ValueList {
    int32_t count;
    int32_t values[32];
    int32_t reserved;
} ValueList;

/* The same with 64 record slots (still at most 32 filled). */
typedef struct ValueList64 {
    int32_t count;
    int32_t values[64];
    int32_t reserved;
} ValueList64;

/* A range setting: item, two further read-only words, allowed values (wire 156 bytes). */
typedef struct ParamRange {
    ParamItem item;
    int32_t extra[2];
    ValueList values;
} ParamRange;

/* A choice setting: item and its allowed values (wire 148 bytes). */
typedef struct ParamChoice {
    ParamItem item;
    ValueList64 values;
} ParamChoice;

/* One time period of a schedule (wire 640 bytes). A write sends the five current values. */
typedef struct ArmingPeriod {
    ParamItem enabled;  /* > 0 in use */
    ParamRange begin;   /* seconds after midnight */
    ParamRange end;     /* seconds after midnight */
    ParamRange repeat;  /* weekday bit mask, bit 0 Sunday .. bit 6 Saturday; 127 every day */
    ParamRange further; /* the arming page sets 1 */
} ArmingPeriod;

/* ---- System records ---- */

/* Commands 2 (factory reset), 3 (reboot) and 15 (alarm tone): one int32; only command 15 reads it (tone index,
 * sent in the URL as Type%02d of index + 1). No body travels. */
typedef struct AlarmToneConfig {
    int32_t toneIndex;
} AlarmToneConfig;

/* Command 20, read only. */
typedef struct DeviceInfoConfig {
    int32_t deviceWord;
    char hardwareVersion[32];
    char shortText[16];
    char softwareVersion[32];
    char compileTime[32];
    char serialNumber[64];
    char productId[64];
    uint8_t entries[1300]; /* 65 entries of 20 bytes, copied unchanged */
    uint8_t reserved[8];
} DeviceInfoConfig;

/* Command 21. A write sends the sync type; with 0 (NTP) also the server, port and cycle; with 1 (by hand)
 * the UTC time and the zone offset. */
typedef struct SystemTimeConfig {
    ParamItem syncType; /* 0 NTP, 1 set by hand */
    ValueList64 syncTypes;
    int32_t utcTime;    /* seconds since 1970-01-01 */
    int32_t zoneOffset; /* seconds */
    int32_t ntpFlag;
    int32_t ntpWords[3];
    char ntpServer[129];
    char secondServer[129]; /* read only */
    uint8_t reserved562[2];
    int32_t readOnlyWord;
    uint8_t reserved568[136];
    ParamItem ntpPort;
    int32_t ntpPortExtra[2];
    uint8_t reserved728[136];
    ParamItem ntpCycle;
    int32_t ntpCycleExtra[2];
    uint8_t reserved888[136];
} SystemTimeConfig;

/* Command 22: scheduled reboot. */
typedef struct SystemMaintainConfig {
    ParamItem enabled;
    ParamItem weekday; /* bit 0 Sunday .. bit 6 Saturday, bit 7 every day */
    ValueList64 weekdays;
    int32_t rebootTime; /* seconds after midnight */
} SystemMaintainConfig;

/* One account of the user table (72 bytes). */
typedef struct UserInfo {
    char userName[32];
    char password[32]; /* sent on a write, empty after a read */
    int32_t enabled;
    int32_t level;
} UserInfo;

/* Command 42. */
typedef struct UserTable {
    int32_t operation; /* 0 add, 1 modify, 2 delete; 0 after a read */
    UserInfo users[10];
} UserTable;

/* ---- Network records ---- */

/* An IPv4 address field: address holds a.b.c.d as the bytes a, b, c, d. Read and written whole. */
typedef struct Ipv4Field {
    int32_t first;
    int32_t second;
    uint8_t address[4];
} Ipv4Field;

/* Command 38. */
typedef struct DnsConfig {
    Ipv4Field dns1;
    Ipv4Field dns2;
} DnsConfig;

/* Command 40. */
typedef struct IpAdaptiveConfig {
    ParamItem enabled;
    int32_t extra;
} IpAdaptiveConfig;

/* Read-only interface unit of NetworkConfig (408 bytes). */
typedef struct NetworkUnit {
    int32_t words[2];
    char text1[129];
    char text2[129];
    uint8_t reserved266[2];
    int32_t word;
    uint8_t reserved264[136];
} NetworkUnit;

/* Read-only capability unit of NetworkConfig (176 bytes). */
typedef struct NetworkCapability {
    int32_t words[10];
    ValueList values;
} NetworkCapability;

/* Command 37. A write sends only the DHCP flag, address, mask and gateway; the MAC is read only. */
typedef struct NetworkConfig {
    NetworkUnit units[2];
    ParamItem dhcp;
    int32_t dhcpExtra[2];
    uint8_t mac[6];
    uint8_t reserved846[2];
    Ipv4Field address;
    Ipv4Field mask;
    Ipv4Field gateway;
    int32_t readOnlyWords1[7];
    ValueList64 values1;
    char interfaceText1[32];
    char interfaceText2[32];
    int32_t readOnlyWords2[5];
    ValueList64 values2;
    uint8_t reserved1524[708];
    int32_t capabilityWords[12];
    ValueList capabilityValues;
    NetworkCapability capabilities[7];
    int32_t lastWord;
} NetworkConfig;

/* Command 39; everything but the item's first, second and default words is written. */
typedef struct GB28181Config {
    ParamItem enabled;
    char serverHost[32];
    int32_t serverPort;
    char serverId[32];
    char serverName[32];
    int32_t expiry;
    int32_t keepAliveInterval;
    int32_t keepAliveCount;
    char deviceName[32];
    char deviceId[32];
    char password[32];
    int32_t devicePort;
    int32_t streamIndex;
    char videoChannelIds[32][32];
    char audioChannelIds[32][32];
    char alarmChannelIds[32][32];
} GB28181Config;

/* ---- Media records (a write sends the current value of each item) ---- */

/* Command 32, per stream. */
typedef struct VideoEncoderConfig {
    ParamChoice encoder; /* 1 H.264, 2 H.265 */
    ParamChoice encoder2;
    ParamChoice resolution;  /* width * 10000 + height */
    ParamChoice rateControl; /* 0 CBR, 1 VBR */
    ParamRange bitRate;      /* kbit/s */
    ParamRange frameRate;
    ParamRange keyFrameInterval;
} VideoEncoderConfig;

/* Command 33. Setting names follow the image page; the others are converted by position. */
typedef struct ImageLevelSetting {
    ParamItem enabled;
    ParamItem automatic;
    ParamRange level;
} ImageLevelSetting;

typedef struct VideoCaptureConfig {
    ParamRange brightness;
    ParamRange saturation;
    ParamRange sharpness;
    ParamRange contrast;
    ParamRange setting5;
    ParamRange backlight;
    ParamChoice videoStandard; /* 50 PAL, 60 NTSC */
    ParamItem hFlip;
    ParamItem vFlip;
    ParamItem preventExposure;
    ParamChoice setting11;
    ParamRange aeStep;
    ParamRange aeTolerance;
    ParamItem setting14;
    ParamItem setting15;
    ParamRange setting16;
    ParamRange setting17;
    ParamChoice setting18;
    ParamItem setting19;
    ParamItem setting20;
    ParamChoice setting21;
    ImageLevelSetting imageWdr;
    ImageLevelSetting setting25;
    ImageLevelSetting threeDimDenoise;
    ImageLevelSetting setting31;
} VideoCaptureConfig;

/* Command 34. */
typedef struct AudioCaptureConfig {
    ParamRange sampleRate;
    ParamRange bitWidth;
    ParamRange inputVolume;
    ParamRange outputVolume;
    ParamChoice inputMode; /* 0 automatic, 1 line, 2 microphone */
} AudioCaptureConfig;

/* Commands 35 and 36. */
typedef struct AudioEncoderConfig {
    ParamItem enabled;
    ParamChoice payloadType; /* 0 G.711 A-law, 1 G.711 mu-law, 2 AAC */
} AudioEncoderConfig;
typedef AudioEncoderConfig AudioDecoderConfig;

/* One title overlay (1080 bytes); x and y are float percentages of the picture. */
typedef struct OsdUnit {
    ParamItem enabled;
    ParamRange x;
    ParamRange y;
    ParamRange setting1;
    ParamRange setting2;
    ParamItem setting3;
    int32_t setting3Extra[2];
    char text[129];        /* UTF-8, written */
    char defaultText[129]; /* read only */
    uint8_t reserved938[2];
    int32_t readOnlyWord;
    uint8_t reserved944[136];
} OsdUnit;

/* Command 31. */
typedef struct VideoOSDConfig {
    ParamItem leading; /* read only */
    ValueList64 leadingValues;
    OsdUnit titles[4];
    ParamItem dateTimeEnabled;
    ParamRange dateTimeX; /* float percent */
    ParamRange dateTimeY; /* float percent */
    ParamRange dateTimeFurther[2];
    ParamItem weekday;    /* 0/1 */
    ParamItem language;   /* 0 English, 1 Chinese */
    ParamItem hourFormat; /* 0 24-hour, 1 12-hour */
    ParamChoice dateFormat;
    ParamChoice lastSetting;
} VideoOSDConfig;

/* One privacy mask (816 bytes); x, y, width and height are float percentages. */
typedef struct MaskUnit {
    ParamItem enabled;
    ParamRange color;
    ParamRange x;
    ParamRange y;
    ParamRange width;
    ParamRange height;
} MaskUnit;

/* Command 30. */
typedef struct VideoMaskConfig {
    MaskUnit masks[4];
} VideoMaskConfig;

/* ---- Alarm and light records ---- */

/* One arming area (616 bytes). */
typedef struct ArmingArea {
    ParamItem enabled;
    ParamRange repeatCount;
    ParamRange areaIndex;
    ParamChoice alarmTone;
} ArmingArea;

typedef struct ArmingEntry {
    ArmingArea area;
    ArmingPeriod period;
} ArmingEntry;

/* Command 28, and read-only command 23 (which fills only the items and the periods). */
typedef struct ArmingScheduleConfig {
    ArmingEntry entries[4];
} ArmingScheduleConfig;

/* Command 24, read only: twelve words copied unchanged. */
typedef struct Property19Block {
    int32_t words[12];
} Property19Block;

/* Command 26. */
typedef struct HumanoidRecognitionConfig {
    ParamItem enabled;
    ParamRange sensitivity;
} HumanoidRecognitionConfig;

typedef struct RoiPoint {
    ParamRange x; /* float percent */
    ParamRange y; /* float percent */
} RoiPoint;

/* One region of interest (3056 bytes). Colours are 0xAARRGGBB words. */
typedef struct RoiRegion {
    ParamItem enabled;
    ParamRange defaultColor;
    ParamRange alarmColor;
    ParamRange pointCount; /* 0..8, clamped both ways */
    RoiPoint points[8];
} RoiRegion;

/* Command 27. */
typedef struct RoiConfig {
    RoiRegion regions[4];
} RoiConfig;

/* Command 29. Of "night" only begin and end are written. The grid holds one byte per cell, row r at
 * grid[r]; rows <= 24 and columns <= 32 (clamped both ways). */
typedef struct MotionDetectionConfig {
    ParamItem enabled;
    ParamRange daySensitivity;
    ParamRange dayThreshold;
    ParamItem nightEnabled;
    ParamRange nightSensitivity;
    ParamRange nightThreshold;
    ArmingPeriod night;
    int32_t gridColumns;
    int32_t gridRows;
    uint8_t grid[24][32];
    ArmingPeriod schedule[4];
    ParamItem warningLight;
    ParamItem promptTone;
    ParamItem further[2];
} MotionDetectionConfig;

/* Command 44. left, top, right and bottom are float percentages. */
typedef struct CoverDetectionConfig {
    ParamItem enabled;
    ParamRange sensitivity;
    ParamRange threshold;
    ParamRange left;
    ParamRange top;
    ParamRange right;
    ParamRange bottom;
    ArmingPeriod schedule[4];
    ParamItem warningLight;
    ParamItem promptTone;
    ParamItem further[2];
} CoverDetectionConfig;

/* Command 25. */
typedef struct LightDeviceConfig {
    ParamChoice photosensitiveType;     /* 0 hardware, 1 software */
    ParamChoice imageMode;              /* 2 automatic, 4 day, 8 night, 16 timed */
    ParamChoice lightMode;              /* 0, 1, 2, 16, 17, 18 */
    ParamChoice lightOnSensitivity;     /* 2, 4, 8 */
    ParamChoice lightAdjustSensitivity; /* 2, 4, 8 */
    ParamItem setting6;
    ParamRange settings7[6];
    ParamChoice irLampType; /* 0 automatic, 1 manual */
    ParamRange irLampDuty;  /* percent */
    ParamRange irLampFurther[2];
    ParamChoice warmLampType; /* 0 automatic, 1 manual */
    ParamRange warmLampDuty;  /* percent */
    ParamRange warmLampFurther[2];
    ParamItem setting14;
    ParamRange nightStart; /* seconds after midnight */
    ParamRange nightStop;  /* seconds after midnight */
    ParamRange settings17[2];
} LightDeviceConfig;

/* Command 41: a write sends the four current values. */
typedef struct AlarmLinkageConfig {
    ParamItem item1;
    ParamItem promptTone; /* 0/1 */
    ParamItem item3;
    ParamItem warningLight; /* 0/1 */
} AlarmLinkageConfig;

/* Command 43: only mode.current (0 forward, 1 reverse) travels; the other words are 0 after a read. */
typedef struct IrcutConfig {
    ParamItem mode;
} IrcutConfig;

#include <stddef.h>
#ifdef __cplusplus
#define NETSDK_RECORD_ASSERT(cond, what) static_assert(cond, what)
#else
#define NETSDK_RECORD_ASSERT(cond, what) _Static_assert(cond, what)
#endif

NETSDK_RECORD_ASSERT(sizeof(ParamItem) == 16, "ParamItem");
NETSDK_RECORD_ASSERT(sizeof(ValueList) == 136, "ValueList");
NETSDK_RECORD_ASSERT(sizeof(ValueList64) == 264, "ValueList64");
NETSDK_RECORD_ASSERT(sizeof(ParamRange) == 160, "ParamRange");
NETSDK_RECORD_ASSERT(sizeof(ParamChoice) == 280, "ParamChoice");
NETSDK_RECORD_ASSERT(sizeof(ArmingPeriod) == 656, "ArmingPeriod");
NETSDK_RECORD_ASSERT(offsetof(ArmingPeriod, begin) == 16 && offsetof(ArmingPeriod, end) == 176 &&
                         offsetof(ArmingPeriod, repeat) == 336 && offsetof(ArmingPeriod, further) == 496,
                     "ArmingPeriod offsets");
NETSDK_RECORD_ASSERT(sizeof(AlarmToneConfig) == 4, "AlarmToneConfig");
NETSDK_RECORD_ASSERT(sizeof(DeviceInfoConfig) == 1552, "DeviceInfoConfig");
NETSDK_RECORD_ASSERT(offsetof(DeviceInfoConfig, softwareVersion) == 52 &&
                         offsetof(DeviceInfoConfig, serialNumber) == 116 && offsetof(DeviceInfoConfig, entries) == 244,
                     "DeviceInfoConfig offsets");
NETSDK_RECORD_ASSERT(sizeof(SystemTimeConfig) == 1024, "SystemTimeConfig");
NETSDK_RECORD_ASSERT(offsetof(SystemTimeConfig, utcTime) == 280 && offsetof(SystemTimeConfig, ntpServer) == 304 &&
                         offsetof(SystemTimeConfig, readOnlyWord) == 564 &&
                         offsetof(SystemTimeConfig, ntpPort) == 704 && offsetof(SystemTimeConfig, ntpCycle) == 864,
                     "SystemTimeConfig offsets");
NETSDK_RECORD_ASSERT(sizeof(SystemMaintainConfig) == 300, "SystemMaintainConfig");
NETSDK_RECORD_ASSERT(offsetof(SystemMaintainConfig, rebootTime) == 296, "SystemMaintainConfig offsets");
NETSDK_RECORD_ASSERT(sizeof(UserInfo) == 72, "UserInfo");
NETSDK_RECORD_ASSERT(sizeof(UserTable) == 724, "UserTable");
NETSDK_RECORD_ASSERT(offsetof(UserTable, users) == 4 && offsetof(UserInfo, enabled) == 64, "UserTable offsets");
NETSDK_RECORD_ASSERT(sizeof(Ipv4Field) == 12, "Ipv4Field");
NETSDK_RECORD_ASSERT(sizeof(DnsConfig) == 24, "DnsConfig");
NETSDK_RECORD_ASSERT(sizeof(IpAdaptiveConfig) == 20, "IpAdaptiveConfig");
NETSDK_RECORD_ASSERT(sizeof(NetworkUnit) == 408 && offsetof(NetworkUnit, word) == 268, "NetworkUnit");
NETSDK_RECORD_ASSERT(sizeof(NetworkCapability) == 176, "NetworkCapability");
NETSDK_RECORD_ASSERT(sizeof(NetworkConfig) == 3652, "NetworkConfig");
NETSDK_RECORD_ASSERT(offsetof(NetworkConfig, dhcp) == 816 && offsetof(NetworkConfig, mac) == 840 &&
                         offsetof(NetworkConfig, address) == 848 && offsetof(NetworkConfig, gateway) == 872 &&
                         offsetof(NetworkConfig, values1) == 912 && offsetof(NetworkConfig, values2) == 1260 &&
                         offsetof(NetworkConfig, capabilityWords) == 2232 &&
                         offsetof(NetworkConfig, capabilities) == 2416 && offsetof(NetworkConfig, lastWord) == 3648,
                     "NetworkConfig offsets");
NETSDK_RECORD_ASSERT(sizeof(GB28181Config) == 3304, "GB28181Config");
NETSDK_RECORD_ASSERT(offsetof(GB28181Config, streamIndex) == 228 && offsetof(GB28181Config, videoChannelIds) == 232 &&
                         offsetof(GB28181Config, alarmChannelIds) == 2280,
                     "GB28181Config offsets");
NETSDK_RECORD_ASSERT(sizeof(VideoEncoderConfig) == 1600, "VideoEncoderConfig");
NETSDK_RECORD_ASSERT(offsetof(VideoEncoderConfig, resolution) == 140 * 4 &&
                         offsetof(VideoEncoderConfig, rateControl) == 210 * 4 &&
                         offsetof(VideoEncoderConfig, bitRate) == 280 * 4 &&
                         offsetof(VideoEncoderConfig, keyFrameInterval) == 360 * 4,
                     "VideoEncoderConfig offsets");
NETSDK_RECORD_ASSERT(sizeof(ImageLevelSetting) == 192, "ImageLevelSetting");
NETSDK_RECORD_ASSERT(sizeof(VideoCaptureConfig) == 3600, "VideoCaptureConfig");
NETSDK_RECORD_ASSERT(offsetof(VideoCaptureConfig, backlight) == 200 * 4 &&
                         offsetof(VideoCaptureConfig, videoStandard) == 240 * 4 &&
                         offsetof(VideoCaptureConfig, hFlip) == 310 * 4 &&
                         offsetof(VideoCaptureConfig, aeStep) == 392 * 4 &&
                         offsetof(VideoCaptureConfig, imageWdr) == 708 * 4 &&
                         offsetof(VideoCaptureConfig, threeDimDenoise) == 804 * 4,
                     "VideoCaptureConfig offsets");
NETSDK_RECORD_ASSERT(sizeof(AudioCaptureConfig) == 920, "AudioCaptureConfig");
NETSDK_RECORD_ASSERT(sizeof(AudioEncoderConfig) == 296, "AudioEncoderConfig");
NETSDK_RECORD_ASSERT(sizeof(OsdUnit) == 1080, "OsdUnit");
NETSDK_RECORD_ASSERT(offsetof(OsdUnit, text) == 680 && offsetof(OsdUnit, readOnlyWord) == 940, "OsdUnit offsets");
NETSDK_RECORD_ASSERT(sizeof(VideoOSDConfig) == 5864, "VideoOSDConfig");
NETSDK_RECORD_ASSERT(offsetof(VideoOSDConfig, titles) == 280 && offsetof(VideoOSDConfig, dateTimeEnabled) == 4600 &&
                         offsetof(VideoOSDConfig, weekday) == 5256 && offsetof(VideoOSDConfig, dateFormat) == 5304,
                     "VideoOSDConfig offsets");
NETSDK_RECORD_ASSERT(sizeof(MaskUnit) == 816, "MaskUnit");
NETSDK_RECORD_ASSERT(sizeof(VideoMaskConfig) == 3264, "VideoMaskConfig");
NETSDK_RECORD_ASSERT(sizeof(ArmingArea) == 616, "ArmingArea");
NETSDK_RECORD_ASSERT(sizeof(ArmingScheduleConfig) == 5088, "ArmingScheduleConfig");
NETSDK_RECORD_ASSERT(sizeof(Property19Block) == 48, "Property19Block");
NETSDK_RECORD_ASSERT(sizeof(HumanoidRecognitionConfig) == 176, "HumanoidRecognitionConfig");
NETSDK_RECORD_ASSERT(sizeof(RoiRegion) == 3056, "RoiRegion");
NETSDK_RECORD_ASSERT(sizeof(RoiConfig) == 12224, "RoiConfig");
NETSDK_RECORD_ASSERT(sizeof(MotionDetectionConfig) == 4792, "MotionDetectionConfig");
NETSDK_RECORD_ASSERT(offsetof(MotionDetectionConfig, nightEnabled) == 84 * 4 &&
                         offsetof(MotionDetectionConfig, night) == 168 * 4 &&
                         offsetof(MotionDetectionConfig, gridColumns) == 332 * 4 &&
                         offsetof(MotionDetectionConfig, grid) == 334 * 4 &&
                         offsetof(MotionDetectionConfig, schedule) == 526 * 4 &&
                         offsetof(MotionDetectionConfig, warningLight) == 1182 * 4,
                     "MotionDetectionConfig offsets");
NETSDK_RECORD_ASSERT(sizeof(CoverDetectionConfig) == 3664, "CoverDetectionConfig");
NETSDK_RECORD_ASSERT(offsetof(CoverDetectionConfig, threshold) == 44 * 4 &&
                         offsetof(CoverDetectionConfig, left) == 84 * 4 &&
                         offsetof(CoverDetectionConfig, bottom) == 204 * 4 &&
                         offsetof(CoverDetectionConfig, schedule) == 244 * 4 &&
                         offsetof(CoverDetectionConfig, warningLight) == 900 * 4,
                     "CoverDetectionConfig offsets");
NETSDK_RECORD_ASSERT(sizeof(LightDeviceConfig) == 4552, "LightDeviceConfig");
NETSDK_RECORD_ASSERT(offsetof(LightDeviceConfig, irLampType) == 2376 && offsetof(LightDeviceConfig, nightStart) == 3912,
                     "LightDeviceConfig offsets");
NETSDK_RECORD_ASSERT(sizeof(AlarmLinkageConfig) == 64, "AlarmLinkageConfig");
NETSDK_RECORD_ASSERT(sizeof(IrcutConfig) == 16, "IrcutConfig");

#undef NETSDK_RECORD_ASSERT

#endif /* NETSDK_RECORDS_H */
