// The file upload's binary head and multipart body (pure functions on bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace netsdk {

enum { UPLOAD_HEAD_SIZE = 144, UPLOAD_HEAD_NAME_SIZE = 32, UPLOAD_BODY_RESERVE = 1024 };

extern const char UPLOAD_BOUNDARY[]; // "----------------------XvPostUpload"

// The request for a file type: ISP configuration (513, 514) or OEM file (769..771). Returns false for any
// other type, for which the camera has no upload path.
bool upload_request_for(int fileType, int *command, uint32_t *action);

// The 144-byte head (little-endian numbers): magic, 1, zeros, length, 1, action, name cut to 31 characters,
// fileMd5 (the file's MD5 as 32 upper-case hex digits), 144, length, file type.
void upload_make_head(uint8_t head[UPLOAD_HEAD_SIZE], const char *name, uint32_t length, uint32_t action,
                      int32_t fileType, const char fileMd5[32]);

// Writes the multipart body (Filename part, then Filedata part with head and file) into buffer. Returns its
// length, or -1 when it does not fit "capacity". *headOffset tells where head and file begin: the "X-CheckSum"
// covers the UPLOAD_HEAD_SIZE + length bytes from there.
long upload_build_body(uint8_t *buffer, size_t capacity, const char *name, const uint8_t head[UPLOAD_HEAD_SIZE],
                       const void *data, size_t length, size_t *headOffset);

} // namespace netsdk
