#include "http_parser.h"

namespace netsdk {
// Filled in by the next commit.
http_parser *http_parser_create(int, http_body_sink, void *) { return nullptr; }
void http_parser_reset(http_parser *) {}
void http_parser_destroy(http_parser *) {}
void http_parser_set_limit(http_parser *, int64_t) {}
int http_parser_feed(http_parser *, const char *, size_t *) { return -1; }
int http_parser_get_status(const http_parser *) { return 0; }
int http_parser_get_version(const http_parser *, int *, int *) { return -1; }
const char *http_parser_get_protocol(const http_parser *) { return nullptr; }
int64_t http_parser_get_content_length(const http_parser *) { return -1; }
int http_parser_get_connection_close(const http_parser *) { return -1; }
int http_parser_is_chunked(const http_parser *) { return 0; }
int64_t http_parser_get_body_count(const http_parser *) { return 0; }
const char *http_parser_get_set_cookie(const http_parser *) { return nullptr; }
const char *http_parser_get_location(const http_parser *) { return nullptr; }
const char *http_parser_get_content_encoding(const http_parser *) { return nullptr; }
const char *http_parser_get_transfer_encoding(const http_parser *) { return nullptr; }
const char *http_parser_get_header(const http_parser *, const char *) { return nullptr; }
int http_parser_header_count(const http_parser *) { return 0; }
int http_parser_header_at(const http_parser *, int, const char **, const char **) { return -1; }
const char *http_parser_body(const http_parser *, size_t *) { return nullptr; }
int http_cookie_parse(const char *, http_cookie *) { return -1; }
} // namespace netsdk
