/*
 * Prepares a file upload: maps a file type to its command and action, fills the binary head that
 * precedes the file, and builds a multipart form body. The body holds a "Filename" part and then a
 * "Filedata" part made of that head followed by the file's bytes. Every piece of the body goes
 * through one bounded writer, so the body is either built whole or refused with -1.
 */
#include "upload_body.h"

#include "byte_order.h"

#include <cstring>

namespace netsdk {

const char UPLOAD_BOUNDARY[] = "----------------------XvPostUpload";

namespace {

// Appends bytes while they fit; "ok" turns false at the first piece that does not.
struct BodyWriter {
    uint8_t *buffer;
    size_t capacity;
    size_t length = 0;
    bool ok = true;

    void put(const void *bytes, size_t count)
    {
        // Comparing against capacity - length, which never goes below 0 because length never
        // exceeds capacity, avoids overflowing length + count. Once ok is false, every later put
        // is ignored.
        if (!ok || count > capacity - length) {
            ok = false;
            return;
        }
        // Skipping the copy for 0 bytes lets data be null when length is 0.
        if (count)
            std::memcpy(buffer + length, bytes, count);
        length += count;
    }
    void put(const char *text) { put(text, std::strlen(text)); }
};

} // namespace

bool upload_request_for(int fileType, int *command, uint32_t *action)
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

void upload_make_head(uint8_t head[UPLOAD_HEAD_SIZE], const char *name, uint32_t length, uint32_t action,
                      int32_t fileType, const char fileMd5[32])
{
    // Zeroing the head first leaves every unset byte at 0 and ends the copied name with a NUL.
    std::memset(head, 0, UPLOAD_HEAD_SIZE);
    put_le32(head, 0x4B57564Du); // "KWVM" as a big-endian number, stored little-endian: "MVWK"
    put_le32(head + 4, 1);
    put_le32(head + 56, length);
    put_le32(head + 60, 1);
    put_le32(head + 64, action);
    std::strncpy(reinterpret_cast<char *>(head + 68), name, UPLOAD_HEAD_NAME_SIZE - 1);
    // Exactly 32 bytes are copied, with no NUL added.
    std::memcpy(head + 100, fileMd5, 32);
    put_le32(head + 132, UPLOAD_HEAD_SIZE);
    put_le32(head + 136, length);
    put_le32(head + 140, uint32_t(fileType));
}

long upload_build_body(uint8_t *buffer, size_t capacity, const char *name, const uint8_t head[UPLOAD_HEAD_SIZE],
                       const void *data, size_t length, size_t *headOffset)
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
    *headOffset = body.length;
    body.put(head, UPLOAD_HEAD_SIZE);
    body.put(data, length);
    body.put("\r\n--");
    body.put(UPLOAD_BOUNDARY);
    body.put("--\r\n");
    // A single piece that did not fit makes the whole body -1, never a cut body.
    return body.ok ? long(body.length) : -1;
}

} // namespace netsdk
