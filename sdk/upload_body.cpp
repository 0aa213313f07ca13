#include "upload_body.h"

#include "http_auth.h"

#include <cstdio>
#include <cstring>

namespace netsdk {

const char UPLOAD_BOUNDARY[] = "----------------------XvPostUpload";

namespace {

void putLittle32(uint8_t *out, uint32_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
}

void hexDigest(char *out, Md5Context *context)
{
    uint8_t digest[16];
    md5_final(digest, context);
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 15];
    }
}

// Appends bytes while they fit; "ok" turns false at the first piece that does not.
struct BodyWriter {
    uint8_t *buffer;
    size_t capacity;
    size_t length = 0;
    bool ok = true;

    void put(const void *bytes, size_t count)
    {
        if (!ok || count > capacity - length) {
            ok = false;
            return;
        }
        if (count)
            std::memcpy(buffer + length, bytes, count);
        length += count;
    }
    void put(const char *text) { put(text, std::strlen(text)); }
};

} // namespace

bool uploadRequestFor(int fileType, int *command, uint32_t *action)
{
    switch (fileType) {
    case 513:
    case 514:
        *command = 16;
        *action = 0x101;
        return true;
    case 769:
    case 770:
    case 771:
        *command = 17;
        *action = 0x103;
        return true;
    default:
        return false;
    }
}

void makeUploadHead(uint8_t head[UPLOAD_HEAD_SIZE], const char *name, const void *data, uint32_t length,
                    uint32_t action, int32_t fileType)
{
    std::memset(head, 0, UPLOAD_HEAD_SIZE);
    putLittle32(head, 0x4B57564Du); // "KWVM" as a big-endian number, stored little-endian: "MVWK"
    putLittle32(head + 4, 1);
    putLittle32(head + 56, length);
    putLittle32(head + 60, 1);
    putLittle32(head + 64, action);
    std::strncpy(reinterpret_cast<char *>(head + 68), name, UPLOAD_HEAD_NAME_SIZE - 1);
    Md5Context context;
    md5_init(&context);
    md5_update(&context, data, length);
    hexDigest(reinterpret_cast<char *>(head + 100), &context);
    putLittle32(head + 132, UPLOAD_HEAD_SIZE);
    putLittle32(head + 136, length);
    putLittle32(head + 140, uint32_t(fileType));
}

long buildUploadBody(uint8_t *buffer, size_t capacity, const char *name, const uint8_t head[UPLOAD_HEAD_SIZE],
                     const void *data, size_t length)
{
    BodyWriter body{buffer, capacity};
    body.put("--");
    body.put(UPLOAD_BOUNDARY);
    body.put("\r\nContent-Disposition: form-data; name=Filename\r\n\r\n");
    body.put(name);
    body.put("\r\n--");
    body.put(UPLOAD_BOUNDARY);
    body.put("\r\nContent-Disposition: form-data; name=Filedata\r\n"
             "Content-Type: application/octet-stream\r\n\r\n");
    body.put(head, UPLOAD_HEAD_SIZE);
    body.put(data, length);
    body.put("\r\n--");
    body.put(UPLOAD_BOUNDARY);
    body.put("--\r\n");
    return body.ok ? long(body.length) : -1;
}

void uploadCheckSum(char out[33], const uint8_t head[UPLOAD_HEAD_SIZE], const void *data, size_t length)
{
    Md5Context context;
    md5_init(&context);
    md5_update(&context, head, UPLOAD_HEAD_SIZE);
    md5_update(&context, data, length);
    hexDigest(out, &context);
    out[32] = '\0';
}

} // namespace netsdk
