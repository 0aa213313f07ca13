// Basic authorization value, MD5 (RFC 1321) and Base64 (RFC 4648) of the SDK's HTTP layer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netsdk {

enum { HTTP_AUTH_BASIC = 1 };

struct HttpAuthRequest {
    int32_t scheme; // 1 = Basic
    char user[128];
    char response[256]; // filled by the builder
};

// Writes "Basic <base64(user:password)>" into out. Returns its length, or -7 when the credentials are too long
// (more than 189 characters of "user:password") or do not fit out. Method and body are not used by Basic.
int http_auth_make_value(HttpAuthRequest *request, const char *password, const char *method, const void *body,
                         size_t bodyLength, char *out, size_t outCapacity);

struct Md5Context {
    uint32_t state[4];
    uint32_t count[2]; // bits processed, low word first
    uint8_t buffer[64];
};

void md5_init(Md5Context *context);
void md5_update(Md5Context *context, const void *data, size_t length);
void md5_final(uint8_t digest[16], Md5Context *context); // wipes the context

// MD5 of data as 32 upper-case hex digits ("%02X" a byte) into a cleared out, the file upload's check sum.
// 0, or -1 (logged) for a null out or data, a negative length or a capacity below 33.
int http_client_md5_checksum(char *out, int capacity, const void *data, int length);

// Encodes with the standard alphabet; writes no NUL. Returns the characters written (4 per 3 bytes, rounded up).
int base64_encode(char *out, const void *data, size_t length);
int base64_encode_with(char *out, const void *data, size_t length, const char *alphabet);

// Decodes standard or URL-safe text; other characters count as 0 and nothing is rejected. At most "capacity"
// bytes are written: bytes past it are dropped. Returns the bytes written; writes no NUL.
int base64_decode(uint8_t *out, size_t capacity, const char *text, size_t length);

} // namespace netsdk
