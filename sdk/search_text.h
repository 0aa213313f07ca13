// Text of the LAN search messages: "Key:value\r\n" head lines, a blank line, then an optional body of
// "BodySize:" bytes. Pure functions on bytes; no sockets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netsdk {

enum {
    SEARCH_BUFFER_SIZE = 2048, // request and receive buffers; one message is at most 2047 bytes
    SEARCH_BODY_SIZE = 2048,
    SEARCH_KEY_VALUE_SIZE = 64, // Objective, Action, DeviceID values: at most 63 characters
    SEARCH_BODYSIZE_VALUE_SIZE = 16,
};

// Request kinds given to the request maker.
enum SearchKind { SEARCH_KIND_SEARCH = 0, SEARCH_KIND_SETNET = 2, SEARCH_KIND_COMMAND = 6 };

// "Vaule" and "Boy" (value, body) in the two names below are the names the log lines carry: not to be corrected.
// Reads the value of a head key ("Objective:", with its colon) into value: zeroed first, cut to capacity - 1.
// The key must start a line of the head (the text before the first blank line) and its value must end in "\r\n".
// Returns the length copied, or -1 when the key is missing or its line has no "\r\n".
int CORE_SEARCH_GetKeyVaule(const char *data, size_t length, const char *key, char *value, size_t capacity);

// Reads "BodySize:" and the body behind the first blank line into body (NUL-terminated; a NUL in the body ends
// it). The message is unreadable (-1) when BodySize is missing, is not a plain decimal number, is larger than
// what follows the blank line or does not fit capacity - 1. Returns the body's length.
int CORE_SEARCH_GetBoyVaule(const char *data, size_t length, char *body, size_t capacity);

// Writes a request into out (NUL-terminated): the head lines of the kind, then for SETNET and COMMAND the body
// and "\r\n". target is the "Objective:" value for SETNET and COMMAND (ignored for SEARCH, which sends "IPC");
// targetLength bounds it. body may be null for SEARCH. Returns the length without the NUL, or -1 when the kind is
// unknown or the request would not fit out (requests are refused rather than cut).
int search_make_request(char *out, size_t capacity, int kind, const char *target, size_t targetLength, uint32_t cseq,
                        const char *clientId, const char *body);

} // namespace netsdk
