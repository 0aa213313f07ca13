// Decoder of the chunked transfer coding of an HTTP reply body: size lines (hex digits, an optional extension),
// chunk data, the zero-size chunk and the trailer lines. Line ends may be CR LF or LF alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netsdk {

enum { HTTP_CHUNK_SIZE_START = 200, HTTP_CHUNK_COMPLETE = 300 };

// Plain data (it lives inside the calloc'ed parser): start it with http_chunk_reset.
struct http_chunk_decoder {
    int state;      // 200..209, HTTP_CHUNK_COMPLETE after the trailer
    uint32_t size;  // of the current chunk
    uint32_t count; // bytes of it passed on so far
};

// Receives the chunk data; returns 0, or a negative error that ends the feed.
typedef int (*http_chunk_data_fn)(void *user, const char *bytes, size_t count);

void http_chunk_reset(http_chunk_decoder *decoder);

// Takes bytes until the body is complete or they run out (*used: how many were taken). Returns 0, -1 for a
// malformed size line, trailer or a size with more hex digits than 32 bits hold, or the data function's error.
int http_chunk_feed(http_chunk_decoder *decoder, const char *bytes, size_t count, size_t *used, http_chunk_data_fn data,
                    void *user);

inline bool http_chunk_complete(const http_chunk_decoder *decoder)
{
    return decoder->state == HTTP_CHUNK_COMPLETE;
}

} // namespace netsdk
