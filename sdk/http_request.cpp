/*
 * Builds an HTTP request head in one NUL-terminated buffer that ends with the empty line once a
 * request line is set. http_request_set_line writes the request line followed by that empty line.
 * Each header added afterwards overwrites the final CR LF with "name: value\r\n\r\n", so headers
 * keep the order they were added in. The text stays in the 1000-byte inline array until a header
 * needs more room; it then moves to a heap block that later growth reallocates and destroy frees.
 */
#include "http_request.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace netsdk {

struct http_request {
    int version;
    // Bytes of text without the NUL. It stays 0 until a request line fits, and add_header refuses
    // to run while it is below 2.
    size_t length;
    char *text;
    // Bytes usable at text, NUL included. It never shrinks, so set_line on a reused writer may use
    // a heap block grown by earlier headers.
    size_t capacity;
    char inline_text[1000];
};

namespace {

const char *const kMethods[] = {"GET", "PUT", "POST"};

bool hasLineBreak(const char *text)
{
    return std::strpbrk(text, "\r\n") != nullptr;
}

// A URI goes into the request line verbatim, so blanks and control characters (from a camera's Location,
// for instance) would split or forge the line.
bool isCleanUri(const char *uri)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(uri); *p; ++p) {
        if (*p <= 0x20 || *p == 0x7f)
            return false;
    }
    return true;
}

} // namespace

http_request *http_request_create(int version)
{
    if (version != 0 && version != 1)
        return nullptr;
    auto *r = static_cast<http_request *>(std::calloc(1, sizeof(http_request)));
    if (!r)
        return nullptr;
    r->version = version;
    // Starts on the inline array. destroy and add_header tell the two kinds of storage apart by
    // comparing text with inline_text.
    r->text = r->inline_text;
    r->capacity = sizeof r->inline_text;
    return r;
}

void http_request_destroy(http_request *request)
{
    if (!request)
        return;
    if (request->text != request->inline_text)
        std::free(request->text);
    std::free(request);
}

int http_request_set_line(http_request *request, int method, const char *uri)
{
    if (!request)
        return -1;
    // The old text is cleared before validation, so every failure leaves an empty head that
    // add_header then rejects.
    request->length = 0;
    request->text[0] = '\0';
    if (method < 0 || method > 2 || !uri || !*uri || !isCleanUri(uri))
        return -1;
    // Example: GET with "/a" on version 1 gives "GET /a HTTP/1.1\r\n\r\n", which is 19 bytes.
    int n = std::snprintf(request->text, request->capacity, "%s %s HTTP/%s\r\n\r\n", kMethods[method], uri,
                          request->version ? "1.1" : "1.0");
    // snprintf returns the untruncated length, so an n equal to capacity or larger means the line
    // was cut.
    if (n < 0 || static_cast<size_t>(n) >= request->capacity) {
        request->text[0] = '\0';
        return -1;
    }
    request->length = static_cast<size_t>(n);
    return 0;
}

int http_request_add_header(http_request *request, const char *name, const char *value)
{
    if (!request || !name || !*name || hasLineBreak(name) || request->length < 2)
        return -1;
    if (!value)
        value = "0";
    if (hasLineBreak(value))
        return -1;
    size_t nameLength = std::strlen(name);
    size_t valueLength = std::strlen(value);
    // "name: value\r\n\r\n" replaces the final "\r\n": 6 more bytes plus the NUL.
    size_t needed = request->length - 2 + nameLength + valueLength + 6 + 1;
    // Example: after that 19-byte line, Host with "cam:80" needs 17 + 4 + 6 + 6 + 1 = 34 bytes and
    // leaves a length of 33.
    if (needed > request->capacity) {
        // 1024 spare bytes let several more headers be added before the next reallocation.
        size_t capacity = needed + 1024;
        char *text;
        // The inline array cannot be passed to realloc, so the first growth copies the text, NUL
        // included, into a fresh block.
        if (request->text == request->inline_text) {
            text = static_cast<char *>(std::malloc(capacity));
            if (text)
                std::memcpy(text, request->inline_text, request->length + 1);
        } else {
            text = static_cast<char *>(std::realloc(request->text, capacity));
        }
        // On failure the old text and capacity stay in use unchanged.
        if (!text)
            return -12;
        request->text = text;
        request->capacity = capacity;
    }
    char *p = request->text + request->length - 2;
    std::memcpy(p, name, nameLength);
    p += nameLength;
    *p++ = ':';
    *p++ = ' ';
    std::memcpy(p, value, valueLength);
    p += valueLength;
    // The five bytes are the closing CR LF CR LF and the NUL.
    std::memcpy(p, "\r\n\r\n", 5);
    request->length = needed - 1;
    return 0;
}

int http_request_add_int_header(http_request *request, const char *name, int value)
{
    // 32 bytes hold any int in decimal with its sign, so the result is not checked.
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return http_request_add_header(request, name, text);
}

int http_request_add_host(http_request *request, const char *host, int port)
{
    if (!host)
        return -1;
    char text[256];
    int n = std::snprintf(text, sizeof text, "%s:%d", host, port);
    // A host and port text of 256 bytes or more is refused rather than cut.
    if (n < 0 || static_cast<size_t>(n) >= sizeof text)
        return -1;
    return http_request_add_header(request, "Host", text);
}

const char *http_request_data(const http_request *request, size_t *length)
{
    if (!request) {
        if (length)
            *length = 0;
        return nullptr;
    }
    if (length)
        *length = request->length;
    return request->text;
}

} // namespace netsdk
