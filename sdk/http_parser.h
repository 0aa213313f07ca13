// Incremental HTTP/1.1 reply parser: start line, header lines and the body (chunks decoded by http_chunk.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace netsdk {

enum {
    HTTP_PARSER_COMPLETE = 0,     // the whole message was read
    HTTP_PARSER_HEAD_PENDING = 1, // the head is not complete yet
    HTTP_PARSER_BODY_PENDING = 2, // head complete, body still pending
    HTTP_PARSER_MALFORMED = -1,   // malformed start line, header, length or chunk; or the peer closed too early
    HTTP_PARSER_TOO_LARGE = -7,   // head (or body kept by the parser) over the size limit, or too many headers
    HTTP_PARSER_NO_MEMORY = -12,  // allocation failed, or the body sink refused bytes
};

enum { HTTP_PARSER_MODE_REPLY = 0 };
enum : int64_t { HTTP_PARSER_DEFAULT_LIMIT = 67108864 }; // 64 MiB

// Receives body bytes once the head is complete; returns 0, or non-zero when it cannot keep them all (the feed then
// fails with -12).
typedef int (*http_body_sink)(void *user, const char *bytes, size_t count);

struct http_parser;

// mode must be HTTP_PARSER_MODE_REPLY (others give null). With a null sink the parser keeps the body itself
// (http_parser_body), under the size limit. Returns null when memory runs out.
http_parser *http_parser_create(int mode, http_body_sink sink, void *sinkUser);
// Forgets the message so far (keeps sink, limit and allocations).
void http_parser_reset(http_parser *parser);
void http_parser_destroy(http_parser *parser);

// Size limit in bytes for the head and for a body kept by the parser itself; default 64 MiB. Values <= 0 restore it.
void http_parser_set_limit(http_parser *parser, int64_t bytes);
// Most header lines a head may have (continuation lines not counted); one more gives -7. Values <= 0: no cap (the
// default).
void http_parser_set_max_headers(http_parser *parser, int count);

// Feeds *length bytes. A feed of 0 bytes means the peer closed the connection: it completes a body that runs to
// the end of the connection and is -1 while the head, an announced length or a chunk is still incomplete.
// Returns 0 when the message is complete (*length becomes the number of bytes after its end, which are not used;
// further feeds return 0 and count every byte as left over), 1 or 2 when more is needed (*length becomes 0), or an
// error (-1, -7, -12; the error sticks until http_parser_reset).
int http_parser_feed(http_parser *parser, const char *bytes, size_t *length);

// Valid once the head is complete.
int http_parser_get_status(const http_parser *parser);
int http_parser_get_version(const http_parser *parser, int *major, int *minor); // 0, or -1 before the head
const char *http_parser_get_protocol(const http_parser *parser);                // e.g. "HTTP"
int64_t http_parser_get_content_length(const http_parser *parser);              // -1 when none or chunked
int http_parser_get_connection_close(const http_parser *parser);                // -1 unknown, 0, 1 ("close")
int http_parser_is_chunked(const http_parser *parser);
int64_t http_parser_get_body_count(const http_parser *parser); // body bytes passed on so far (decoded)
// Values of the last Set-Cookie, Location, Content-Encoding and Transfer-Encoding headers, or null.
const char *http_parser_get_set_cookie(const http_parser *parser);
const char *http_parser_get_location(const http_parser *parser);
const char *http_parser_get_content_encoding(const http_parser *parser);
const char *http_parser_get_transfer_encoding(const http_parser *parser);
// Value of the first header whose name matches without regard to case, or null. Texts live until the next
// reset or feed that starts a new message.
const char *http_parser_get_header(const http_parser *parser, const char *name);
int http_parser_header_count(const http_parser *parser);
// Header number index in arrival order (continuation lines joined); 0 or -1 when out of range.
int http_parser_header_at(const http_parser *parser, int index, const char **name, const char **value);
// Body kept by the parser when it has no sink (null and 0 otherwise).
const char *http_parser_body(const http_parser *parser, size_t *length);

} // namespace netsdk
