/*
 * netsdk.h - the device SDK's public interface.
 *
 * Conventions for every operation:
 *  - Status results are 0 for success and -1 for failure; creating operations return a pointer, null on
 *    failure. The intercom and OSD-refresh sends return a byte count and NETSDK_UpgradeFirmware may return
 *    the progress callback's cancelling value.
 *  - Pointer arguments are checked first; a null one fails the call and writes a log line.
 *  - Failures are logged to standard output as "[name]-site: message\r\n"; nothing else keeps an error state (the
 *    lost-answer count of a thread's last search aside).
 *  - Operations run on the caller's thread and block until done; only a live stream's receive loop may run on
 *    a thread of its own. Callbacks run on the caller's thread before the operation returns, except the
 *    stream callbacks, which run on the receive loop's thread. Data handed to a callback lives only during
 *    the call.
 *  - Text arguments are NUL-terminated 8-bit strings; IPv4 addresses are dotted text, except the local address
 *    of the search operations, a 32-bit number in host order (0 = any).
 *  - Records are caller-allocated; integers in them are 32-bit little-endian.
 */
#ifndef NETSDK_H
#define NETSDK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NETSDK_API __attribute__((visibility("default")))

/* Opaque handles. */
typedef struct LoginHandle LoginHandle;   /* NETSDK_Login .. NETSDK_Logout; one thread at a time */
typedef struct StreamHandle StreamHandle; /* NETSDK_Create* .. NETSDK_Destory* */
typedef void *ChannelHandle;              /* intercom and OSD-refresh channels */

/* {channel, stream}: stream 0 is the main stream, 1 the sub-stream; applications pass channel 0. */
typedef struct StreamSelector {
    int32_t channel;
    int32_t stream;
} StreamSelector;

/* Recorded-file request; the values are sent as given. */
typedef struct PlaybackSelector {
    int32_t channel;
    int32_t stream;
    int32_t begin;
    int32_t end;
    char fileName[64];
} PlaybackSelector;

/* One network interface of a DeviceRecord (96 bytes). */
typedef struct DeviceNic {
    char Name[16];
    char IP[16];
    char Mask[16];
    char GateWay[16];
    char MAC[24];
    int32_t DHCP;
    int32_t AllNetConnect; /* 0 not given, 1 on, 2 off */
} DeviceNic;

/* The LAN search's device record (1088 bytes). Text fields are NUL-terminated. */
typedef struct DeviceRecord {
    char DeviceID[64];
    int32_t Model;
    uint8_t reserved68[96];
    char DeviceName[32];
    uint8_t reserved196[32];
    char HardwareVision[32];
    char FirmwareVision[32];
    char UID[32];
    char UUID[32];
    uint8_t reserved356[192];
    int32_t HttpPort;   /* 80 when the camera gives none */
    int32_t StreamPort; /* 1680 when the camera gives none */
    char DNS1[64];
    char DNS2[64];
    DeviceNic NIC[2];
    uint8_t reserved876[64];
    char UserName[32]; /* decoded from Base64; "admin" when the camera gives none */
    char Password[32]; /* decoded from Base64 */
    uint8_t reserved1004[68];
    uint8_t reserved1072[8];
    int32_t command; /* only in the request block of a COMMAND */
    uint8_t reserved1084[4];
} DeviceRecord;

/* One element of NETSDK_ProductCommand's array (132 bytes). */
typedef struct ProductCommandEntry {
    char DeviceID[64];
    int32_t command;
    uint8_t extra[64]; /* not read by the SDK */
} ProductCommandEntry;

/* One OSD-refresh record (88 bytes), sent unchanged. */
typedef struct OsdRefreshRecord {
    uint8_t bytes[88];
} OsdRefreshRecord;

/* Parameter commands: NETSDK_GetParam / NETSDK_SetParam. Each names a record type in netsdk_records.h. */
typedef enum ParamCommand {
    PARAM_DEVICE_INFO_PATH = 0,
    PARAM_USER_INFO_PATH = 1,
    PARAM_FACTORY_DEFAULT = 2, /* PUT, empty body; block: int32 */
    PARAM_REBOOT = 3,          /* PUT, empty body; block: int32 */
    PARAM_TIME_PATH = 4,
    PARAM_WIRED_PATH = 5,
    PARAM_AUDIO_ENCODE_PATH = 6,
    PARAM_VIDEO_ENCODE_PATH = 7,
    PARAM_REQUEST_KEY_FRAME = 8,
    PARAM_OSD_PATH = 9,
    PARAM_PRIVACY_MASK_PATH = 10,
    PARAM_MOTION_DETECTION_PATH = 11,
    PARAM_ISP_PATH = 12,
    PARAM_SNAPSHOT = 13,
    PARAM_LIGHT_PATH = 14,
    PARAM_ALARM_TONE = 15, /* PUT, empty body; block: int32 tone index */
    PARAM_UPLOAD_ISP_CONFIG = 16,
    PARAM_UPLOAD_OEM_FILE = 17,
    PARAM_PRODUCT_TEST = 18,
    PARAM_PROPERTY = 19,
    PARAM_DEVICE_INFO = 20,
    PARAM_SYSTEM_TIME = 21,
    PARAM_SYSTEM_MAINTAIN = 22,
    PARAM_ARMING_SCHEDULE_STREAM = 23,
    PARAM_PROPERTY_19 = 24,
    PARAM_LIGHT = 25,
    PARAM_HUMANOID = 26,
    PARAM_ROI = 27,
    PARAM_ARMING_SCHEDULE = 28,
    PARAM_MOTION_DETECTION = 29,
    PARAM_VIDEO_MASK = 30,
    PARAM_VIDEO_OSD = 31,
    PARAM_VIDEO_ENCODER = 32,
    PARAM_VIDEO_CAPTURE = 33,
    PARAM_AUDIO_CAPTURE = 34,
    PARAM_AUDIO_ENCODER = 35,
    PARAM_AUDIO_DECODER = 36,
    PARAM_NETWORK = 37,
    PARAM_DNS = 38,
    PARAM_GB28181 = 39,
    PARAM_IP_ADAPTIVE = 40,
    PARAM_ALARM_LINKAGE = 41,
    PARAM_USER_TABLE = 42,
    PARAM_IRCUT = 43,
    PARAM_COVER_DETECTION = 44,
    PARAM_COMMAND_COUNT = 45
} ParamCommand;

/* JSON command numbers of NETSDK_ProductTest (a few named; any non-negative number may be sent). */
typedef enum ProductTestCommand {
    PRODUCT_TEST_PRESET_LIST = 83,
    PRODUCT_TEST_CAPABILITIES = 120,
    PRODUCT_TEST_JT808 = 130
} ProductTestCommand;

/* Callback types. "user" is always the pointer the caller passed with the callback. */
typedef int (*SearchFoundCallback)(int kind /* always 1 */, const DeviceRecord *record, void *user);
typedef void (*SearchStatusCallback)(int status, const char *deviceId, void *user);
typedef int (*StatusEventCallback)(int event, void *user); /* stored only; never called */
typedef void (*ProductTestCallback)(unsigned int command, int code /* always 0 */, const char *json, void *user);
typedef void (*SnapshotCallback)(const void *data, int length, void *user);
typedef int (*StreamDataCallback)(StreamHandle *handle, int channel, int stream, int type /* 2 live, 6 playback */,
                                  const void *data, int length, void *user);
typedef int (*StreamStatusCallback)(int event, const char *detail /* always null */, void *user);
typedef int (*UpgradeProgressCallback)(int percent, const char *deviceAddress, void *user);

#ifdef __cplusplus
}
#endif

#include "netsdk_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Start-up and shut-down of the SDK; call once around all other use. Return 0. */
NETSDK_API int NETSDK_Init(void);
NETSDK_API int NETSDK_Cleanup(void);

/* Log-in: one device-information read under the credentials; null when it fails (any reason).
 * The handle keeps its own copies of address, ports and credentials; it keeps no connection. Address, user and
 * password are used up to NETSDK_LOGIN_TEXT_SIZE - 1 bytes each: a longer text is cut, so callers check first. */
#define NETSDK_LOGIN_TEXT_SIZE 64
NETSDK_API LoginHandle *NETSDK_Login(const char *address, int httpPort, int streamPort, const char *user,
                                     const char *password, void *extra);
/* The same log-in, telling in *reason (when reason is not null) why it failed: 0 logged in; the HTTP status of the
 * camera's answer when it answered other than 200 (401: it refused the user name or password); NETSDK_TIMEOUT when
 * no connection or no answer came in time; another negative code when no usable answer came: -errno a socket
 * failure (-ECONNREFUSED: nothing listens at the port), -1 the reply was malformed or cut short, or the address
 * could not be used. */
#define NETSDK_TIMEOUT (-10060)
NETSDK_API LoginHandle *NETSDK_LoginEx(const char *address, int httpPort, int streamPort, const char *user,
                                       const char *password, void *extra, int *reason);
NETSDK_API int NETSDK_Logout(LoginHandle *handle);
NETSDK_API int NETSDK_SetStatusEvent(LoginHandle *handle, StatusEventCallback callback, void *user);

/* Parameter records: the caller allocates, zeroes and fills the record of the command (netsdk_records.h).
 * Reads wait at most about ten seconds for the reply. */
NETSDK_API int NETSDK_GetParam(LoginHandle *handle, StreamSelector *selector, int command, void *block, int size);
NETSDK_API int NETSDK_SetParam(LoginHandle *handle, StreamSelector *selector, int command, void *block, int size);

/* JSON command: json may be null. 0 once the whole reply text (at most 1 MiB) reached callback, before the call
 * returns; -1 without a callback when the camera refused, the reply was cut short, ran out of time or was longer. */
NETSDK_API int NETSDK_ProductTest(LoginHandle *handle, int command, ProductTestCallback callback, const char *json,
                                  void *user);
/* Snapshot: 0 once the whole picture (at most 1 MiB) reached callback, before the call returns; -1 without a
 * callback otherwise, as for NETSDK_ProductTest. */
NETSDK_API int NETSDK_Snapshot(LoginHandle *handle, StreamSelector *selector, SnapshotCallback callback, void *user);
/* Upload of a file held in memory as a multipart POST; the data is not kept. */
NETSDK_API int NETSDK_UploadFile(LoginHandle *handle, const char *fileName, const void *data, int length, int fileType);

/* Streams. The stream handle takes address and stream port from the login handle and is independent of it
 * afterwards. Stream callbacks run on the receive loop's thread; no callback runs after Stop returns. */
NETSDK_API StreamHandle *NETSDK_CreateRealPlay(LoginHandle *handle, StreamSelector *selector);
NETSDK_API StreamHandle *NETSDK_CreatePlayback(LoginHandle *handle, PlaybackSelector *selector);
/* "Destory" is the exported spelling that the programs link against: not to be corrected. */
NETSDK_API int NETSDK_DestoryRealPlay(StreamHandle *stream);
NETSDK_API int NETSDK_DestoryPlayback(StreamHandle *stream);
NETSDK_API int NETSDK_SetRealStreamStatus(StreamHandle *stream, StreamStatusCallback callback, void *user);
/* inlineLoop non-zero runs the receive loop on the caller's thread and returns when it ends. */
NETSDK_API int NETSDK_StartRealPlay(StreamHandle *stream, StreamDataCallback callback, void *user, int inlineLoop);
NETSDK_API int NETSDK_StartPlayback(StreamHandle *stream, StreamDataCallback dataCallback,
                                    StreamStatusCallback statusCallback, void *user);
NETSDK_API int NETSDK_StopRealPlay(StreamHandle *stream);
NETSDK_API int NETSDK_SetPauseRealPlay(StreamHandle *stream);
NETSDK_API int NETSDK_SetPlayRealPlay(StreamHandle *stream);

/* LAN search by multicast on the local address (host order, 0 = any); blocks for "seconds", and past them while it
 * reports the answers that arrived within them and are still queued (a bounded number).
 * found is called once per answering device on the caller's thread; non-zero from it ends the wait. A thread of the
 * SDK takes the answers off the socket meanwhile, so a slow found callback loses none; answers that came faster
 * than the system could take them in are counted: NETSDK_GetSearchLostCount. */
NETSDK_API int NETSDK_SearchDevice(SearchFoundCallback found, void *user, int seconds, uint32_t localAddress);
/* The number of datagrams dropped at the search socket of the calling thread's last NETSDK_SearchDevice: by the
 * system because its receive buffer was full (a process without CAP_NET_ADMIN gets only twice what
 * net.core.rmem_max allows), and those still waiting when a flood outlasted the bounded reading past the wait. Any
 * datagram counts, answers and others alike: those that reached the computer but never the found callback. 0 before
 * any search on the thread and after one that could not open its socket. Writes it to *count; returns 0, or -1
 * for a null pointer. */
NETSDK_API int NETSDK_GetSearchLostCount(uint32_t *count);
/* Network settings (SETNET) for each record; status is called once per acknowledgement. */
NETSDK_API int NETSDK_SetDeviceConfig(SearchStatusCallback status, void *user, const DeviceRecord *records, int count,
                                      int seconds, uint32_t localAddress);
/* Numbered device commands (COMMAND); status is called once per acknowledgement. */
NETSDK_API int NETSDK_ProductCommand(SearchStatusCallback status, void *user, const ProductCommandEntry *entries,
                                     int count, int seconds, uint32_t localAddress);

/* Firmware upgrade over port 8001 without log-in; blocks until 100 percent, failure or cancel. */
NETSDK_API int NETSDK_UpgradeFirmware(const char *address, const char *path, UpgradeProgressCallback progress,
                                      void *user);

/* Intercom (port 9265) and OSD refresh (port 9266) channels. Send returns the bytes of one send, 0 when the
 * socket stayed unwritable for 2 s, a negated socket error, or -1 for a null handle. */
NETSDK_API ChannelHandle NETSDK_IntercomCalled(const char *address);
NETSDK_API int NETSDK_IntercomSend(ChannelHandle channel, const void *data, int length);
NETSDK_API int NETSDK_IntercomHungUp(ChannelHandle channel);
NETSDK_API ChannelHandle NETSDK_OsdRefreshStart(const char *address);
NETSDK_API int NETSDK_OsdRefreshSend(ChannelHandle channel, const OsdRefreshRecord *record);
NETSDK_API int NETSDK_OsdRefreshStop(ChannelHandle channel);

/* Operations kept for callers of the interface; they do nothing and return 0 whatever they are given. */
NETSDK_API int NETSDK_CloseLog(void *a, void *b, void *c, void *d);
NETSDK_API int NETSDK_OpenLog(void *a, void *b, void *c, void *d);
NETSDK_API int NETSDK_SetLogFile(void *a, void *b, void *c, void *d);
NETSDK_API int NETSDK_GetSdkVersion(void *a, void *b, void *c, void *d);
NETSDK_API int NETSDK_GetBuildVersion(void *a, void *b, void *c, void *d);
NETSDK_API int NETSDK_GetAudioParam(void *a, void *b, void *c, void *d);
NETSDK_API int NETSDK_GetVideoParam(void *a, void *b, void *c, void *d);
NETSDK_API int NETSDK_PTZControl(void *a, void *b, void *c, void *d);
NETSDK_API int NETSDK_PTZPreset(void *a, void *b, void *c, void *d);
NETSDK_API int NETSDK_SetAutoReconnect(void *a, void *b, void *c, void *d);
NETSDK_API int NETSDK_SetReconnect(void *a, void *b, void *c, void *d);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(StreamSelector) == 8, "StreamSelector layout");
static_assert(sizeof(PlaybackSelector) == 80, "PlaybackSelector layout");
static_assert(sizeof(DeviceNic) == 96, "DeviceNic layout");
static_assert(offsetof(DeviceNic, MAC) == 64 && offsetof(DeviceNic, DHCP) == 88 &&
                  offsetof(DeviceNic, AllNetConnect) == 92,
              "DeviceNic offsets");
static_assert(sizeof(DeviceRecord) == 1088, "DeviceRecord layout");
static_assert(offsetof(DeviceRecord, Model) == 64, "DeviceRecord.Model");
static_assert(offsetof(DeviceRecord, DeviceName) == 164, "DeviceRecord.DeviceName");
static_assert(offsetof(DeviceRecord, HardwareVision) == 228, "DeviceRecord.HardwareVision");
static_assert(offsetof(DeviceRecord, FirmwareVision) == 260, "DeviceRecord.FirmwareVision");
static_assert(offsetof(DeviceRecord, UID) == 292, "DeviceRecord.UID");
static_assert(offsetof(DeviceRecord, UUID) == 324, "DeviceRecord.UUID");
static_assert(offsetof(DeviceRecord, HttpPort) == 548, "DeviceRecord.HttpPort");
static_assert(offsetof(DeviceRecord, StreamPort) == 552, "DeviceRecord.StreamPort");
static_assert(offsetof(DeviceRecord, DNS1) == 556, "DeviceRecord.DNS1");
static_assert(offsetof(DeviceRecord, DNS2) == 620, "DeviceRecord.DNS2");
static_assert(offsetof(DeviceRecord, NIC) == 684, "DeviceRecord.NIC");
static_assert(offsetof(DeviceRecord, UserName) == 940, "DeviceRecord.UserName");
static_assert(offsetof(DeviceRecord, Password) == 972, "DeviceRecord.Password");
static_assert(offsetof(DeviceRecord, command) == 1080, "DeviceRecord.command");
static_assert(sizeof(ProductCommandEntry) == 132, "ProductCommandEntry layout");
static_assert(offsetof(ProductCommandEntry, command) == 64, "ProductCommandEntry.command");
static_assert(sizeof(OsdRefreshRecord) == 88, "OsdRefreshRecord layout");
#endif

#endif /* NETSDK_H */
