// JSON bodies of the LAN search (cJSON): SEARCH_ACK into a DeviceRecord, DeviceRecord into SETNET, command
// number into COMMAND, and the Status of SETNET_ACK / COMMAND_ACK. Pure functions; no sockets.
#pragma once

#include "netsdk.h"

#include <cstddef>

namespace netsdk {

// All zero, HttpPort 80, StreamPort 1680, UserName "admin": what a SEARCH_ACK fills in.
void search_record_defaults(DeviceRecord *record);

// Fills the record's body fields from a SEARCH_ACK body; members are looked up without regard to case. A member
// of the wrong type counts as absent; a port that is not a number in 1..65535 keeps its value; texts are cut to
// their field; "UserName"/"Password" are Base64 (at most 63 characters read, 31 bytes kept). Returns 0, or -1
// when the body is not a JSON object (the record is then unchanged).
int IPJSON_ParseJsonSearchDevice(const char *body, DeviceRecord *record);

// SETNET body from the record's NIC[0] (fields read within their widths). Writes the printed JSON with its NUL
// into body; returns its length, or -1 (logged) when it cannot be made or does not fit.
int IPJSON_MakeJsonModifyIp(const DeviceRecord *record, char *body, size_t capacity);

// COMMAND body: {"CmdType": lower-case hex} for commands 1..2049, else the empty object. As above.
int IPJSON_MakeJsonProductCmd(int command, char *body, size_t capacity);

// SETNET_ACK / COMMAND_ACK body: "Status" (number, fraction cut; 0 when absent) and "StatusContext" (text cut
// to contextCapacity - 1; context may be null). Returns 0, or -1 when the body is not a JSON object.
int IPJSON_ParseJsonSearchStatus(const char *body, int *status, char *context, size_t contextCapacity);

} // namespace netsdk
