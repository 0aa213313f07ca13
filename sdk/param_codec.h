// param_codec.h - the parameter command table and the binary parameter codec.
//
// Pure functions on bytes: no sockets, no heap. The HTTP parameter session looks commands up in the tables
// below and calls the three converters from its operation slots with {channel, stream} of the request.
#pragma once

#include "netsdk.h"

#include <cstdint>

namespace netsdk {

constexpr int kParamHeadBytes = 16;
constexpr int kParamCommandCount = 45; // commands 0..44
constexpr int kFirstPropertyCommand = 20;
constexpr int kLastPropertyCommand = 44;

// kind column of CommandPathTable
enum ParamCommandKind : int32_t {
    ParamKindOwnPath = 0, // the command has its own URL path
    ParamKindProperty = 1 // binary property under "/NetSDK/Device/Property"
};

// {command, kind, URL path}, one row per command in command order (row i is command i).
struct CommandPathRow {
    int32_t command;
    int32_t kind;
    const char *path;
};
extern const CommandPathRow CommandPathTable[kParamCommandCount];

// Request paths that accept a command.
enum ParamMethod : uint32_t {
    ParamMethodNone = 0,
    ParamMethodGet = 1u << 0,      // CORE_HTTP_GetParam (property read)
    ParamMethodPut = 1u << 1,      // CORE_HTTP_SetParam
    ParamMethodSnapshot = 1u << 2, // CORE_HTTP_Snapshot (command 13)
    ParamMethodUpload = 1u << 3,   // multipart POST upload (16, 17)
    ParamMethodJson = 1u << 4      // CORE_HTTP_ProductTest (18)
};

// The codec columns of one command. -1 means "none".
struct ParamCommandInfo {
    int32_t command;
    uint32_t methods;     // ParamMethod bits
    int32_t propertyId;   // property id of the binary head, -1 outside 20..44
    int32_t wireBytes;    // wire body bytes; 0 for the body-less PUTs 2, 3 and 15
    int32_t callerBytes;  // record size the caller must pass; 4 (one int32, size not tested) for 2, 3 and 15
    bool streamInGetHead; // the read head carries the stream (false for 20, 26, 27, 28)
};
extern const ParamCommandInfo ParamCommandTable[kParamCommandCount];

// The row of a command, or null for a number outside 0..44.
const ParamCommandInfo *param_command_info(int command);
// The command that owns a property id (0-15, 17-25), or -1.
int param_command_of_property(int propertyId);

// {channel, stream} of the request, handed in by the session's operation slots.
struct ParamCodecContext {
    int32_t channel;
    int32_t stream;
};

// Read head of a property command (20..44) into out: 16, or -1 (null pointer, other command, capacity < 16).
int MakeHeadBinary(const ParamCodecContext *context, int command, void *out, int capacity);

// Write request: head + wire body of the caller's record into out.
// *length: in the capacity of out, out the message length (16 + wire bytes; 0 for commands 2, 3 and 15, whose
// out buffer is cleared for its whole capacity). blockSize must equal the command's caller bytes and the
// capacity must be at least caller bytes + 16. Returns 0 or -1; out is not written on failure.
// "Boy" (for "Body") here and in ParseBinaryBoy is the name the log lines carry: not to be corrected.
int MakeBinaryBoy(const ParamCodecContext *context, int command, const void *block, int blockSize, void *out,
                  int *length);

// Read reply: checks the head (magic, 01 03, the property of the command, body length equal to its wire bytes,
// the requested stream for the video encoder) and that replyLength covers head + wire body, then fills the
// whole caller block. Returns 0 or -1; the block is untouched on failure. kind is not consulted.
int ParseBinaryBoy(const ParamCodecContext *context, const void *reply, int replyLength, int kind, int command,
                   void *block, int blockSize);

// One arming period: 640 wire bytes into the 656-byte record (every record byte written). 0 or -1.
int ConvTimeSegment(const void *wirePeriod, ArmingPeriod *recordPeriod);

} // namespace netsdk
