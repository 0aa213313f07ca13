/*
 * Splits a Set-Cookie header value into an http_cookie, one ';'-separated part at a time. copyCut
 * puts each piece into its fixed field, cut to fit and always terminated. The whole result is
 * zeroed again whenever no non-empty name and value were found.
 */
#include "http_cookie.h"

#include <cstring>
#include <strings.h>

namespace netsdk {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// capacity must be at least 1. A longer text keeps its first capacity - 1 bytes; e.g. a 600-byte
// value keeps 511.
void copyCut(char *out, size_t capacity, const char *text, size_t length)
{
    if (length >= capacity)
        length = capacity - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

} // namespace

int http_cookie_parse(const char *setCookie, http_cookie *cookie)
{
    if (!cookie)
        return -1;
    // Cleared before the null check, so a failed call never leaves old contents.
    std::memset(cookie, 0, sizeof *cookie);
    if (!setCookie)
        return -1;
    bool found = false;
    const char *part = setCookie;
    for (;;) {
        const char *semicolon = std::strchr(part, ';');
        size_t partLength = semicolon ? static_cast<size_t>(semicolon - part) : std::strlen(part);
        // Only leading blanks are skipped; blanks before the next ';' stay in the part's name or
        // value.
        while (partLength > 0 && isBlank(*part)) {
            ++part;
            --partLength;
        }
        const char *equals = static_cast<const char *>(std::memchr(part, '=', partLength));
        if (equals) {
            size_t nameLength = equals - part;
            const char *value = equals + 1;
            size_t valueLength = partLength - nameLength - 1;
            // The first part holding '=' gives name and value, even when parts without '=' come
            // before it. Later parts are only matched against the attribute names.
            if (!found) {
                copyCut(cookie->name, sizeof cookie->name, part, nameLength);
                copyCut(cookie->value, sizeof cookie->value, value, valueLength);
                found = true;
            } else if (nameLength == 4 && strncasecmp(part, "path", 4) == 0) {
                copyCut(cookie->path, sizeof cookie->path, value, valueLength);
            } else if (nameLength == 6 && strncasecmp(part, "domain", 6) == 0) {
                copyCut(cookie->domain, sizeof cookie->domain, value, valueLength);
            } else if (nameLength == 7 && strncasecmp(part, "expires", 7) == 0) {
                copyCut(cookie->expires, sizeof cookie->expires, value, valueLength);
            }
        } else if (partLength == 8 && strncasecmp(part, "HttpOnly", 8) == 0) {
            cookie->http_only = 1;
        } else if (partLength == 6 && strncasecmp(part, "Secure", 6) == 0) {
            cookie->secure = 1;
        }
        if (!semicolon)
            break;
        part = semicolon + 1;
    }
    // A part such as "=x" or "x=" gives an empty name or value, and the whole parse then fails.
    if (!found || cookie->name[0] == '\0' || cookie->value[0] == '\0') {
        std::memset(cookie, 0, sizeof *cookie);
        return -1;
    }
    return 0;
}

} // namespace netsdk
