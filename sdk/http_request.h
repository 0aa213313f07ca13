// Writer of an HTTP request head. The text always ends with the empty line "\r\n".
#pragma once

#include <cstddef>

namespace netsdk {

enum { HTTP_METHOD_GET = 0, HTTP_METHOD_PUT = 1, HTTP_METHOD_POST = 2 };

struct http_request;

// version 0 = "HTTP/1.0", 1 = "HTTP/1.1"; other versions or no memory give null.
http_request *http_request_create(int version);
void http_request_destroy(http_request *request);

// Starts a new request: "<method> <uri> HTTP/<version>\r\n\r\n" replaces the whole text. Returns -1 for a method
// outside 0..2, a null or empty URI, a URI with blanks or control characters, or a line that does not fit the
// current capacity (then the text is left empty).
int http_request_set_line(http_request *request, int method, const char *uri);
// Appends "name: value\r\n" before the final empty line; a null value is written as "0". Returns 0, -1 for a null
// or empty name or a name or value holding CR or LF, -12 when memory runs out.
int http_request_add_header(http_request *request, const char *name, const char *value);
// As http_request_add_header with the integer written in decimal.
int http_request_add_int_header(http_request *request, const char *name, int value);
// Adds "Host: <host>:<port>". Returns 0, -1 (null host, text too long) or -12.
int http_request_add_host(http_request *request, const char *host, int port);
// The text so far (NUL-terminated) and its length.
const char *http_request_data(const http_request *request, size_t *length);

} // namespace netsdk
