/*
 * Turns a redirect's Location into a request target on the session's own server, or refuses it.
 * isCleanText and schemeEnd screen the text first. http_url_resolve then takes one of three
 * routes: the authority form (with or without a scheme), an absolute path, or a relative
 * reference. Each route writes the target with snprintf and treats a cut-short result as failure.
 */
#include "http_url.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace netsdk {

namespace {

// Fails on any space, control character or DEL; bytes from 0x80 up pass.
bool isCleanText(const char *text)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (*p <= 0x20 || *p == 0x7f)
            return false;
    }
    return true;
}

// The "://" after a scheme at the start of text (letters, then letters, digits, '+', '-' or '.'), else null: a
// path whose query holds a URL is still a path.
const char *schemeEnd(const char *text)
{
    const char *colon = std::strstr(text, "://");
    if (!colon || colon == text)
        return nullptr;
    for (const char *p = text; p < colon; ++p) {
        const bool letter = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z');
        const bool other = (*p >= '0' && *p <= '9') || *p == '+' || *p == '-' || *p == '.';
        if (!letter && (p == text || !other))
            return nullptr;
    }
    return colon;
}

} // namespace

bool http_url_resolve(const char *scheme, const char *host, unsigned short port, const char *current,
                      const char *location, char *out, size_t capacity)
{
    if (!scheme || !host || !current || !location || !*location || !isCleanText(location) || !out)
        return false;
    size_t cut = std::strcspn(location, "#");
    const char *path = location;
    const char *colon = schemeEnd(location);
    if (colon || std::strncmp(location, "//", 2) == 0) {
        const char *authority = location + 2;
        if (colon) {
            size_t schemeLength = colon - location;
            if (schemeLength != std::strlen(scheme) || strncasecmp(location, scheme, schemeLength) != 0)
                return false;
            authority = colon + 3;
        }
        size_t authorityLength = std::strcspn(authority, "/?#");
        const char *end = authority + authorityLength;
        if (std::memchr(authority, '@', authorityLength))
            return false;
        const char *hostEnd = end;
        const char *portText = nullptr;
        // For a bracketed IPv6 host the brackets are left out of the comparison, and only ":port"
        // may follow ']', so "[::1]x" fails.
        if (*authority == '[') {
            hostEnd = static_cast<const char *>(std::memchr(authority, ']', authorityLength));
            if (!hostEnd)
                return false;
            ++authority;
            if (hostEnd + 1 < end) {
                if (hostEnd[1] != ':')
                    return false;
                portText = hostEnd + 2;
            }
        } else {
            const char *c = static_cast<const char *>(std::memchr(authority, ':', authorityLength));
            if (c) {
                hostEnd = c;
                portText = c + 1;
            }
        }
        // This port is used when the authority gives none or an empty one ("cam:"): 443 for an
        // https session, 80 otherwise.
        long named = strcasecmp(scheme, "https") == 0 ? 443 : 80;
        if (portText && portText < end) {
            named = 0;
            for (const char *p = portText; p < end; ++p) {
                // The check before each multiply keeps named small. Past 65535 the next digit
                // fails, and a value of 65536..655359 that ends the text cannot equal the unsigned
                // short port.
                if (*p < '0' || *p > '9' || named > 65535)
                    return false;
                named = named * 10 + (*p - '0');
            }
        }
        size_t hostLength = hostEnd - authority;
        if (named != port || hostLength != std::strlen(host) || strncasecmp(authority, host, hostLength) != 0)
            return false;
        path = end;
        cut = std::strcspn(path, "#");
        int n = *path == '/' ? std::snprintf(out, capacity, "%.*s", static_cast<int>(cut), path)
                             : std::snprintf(out, capacity, "/%.*s", static_cast<int>(cut), path);
        return n > 0 && static_cast<size_t>(n) < capacity;
    }
    if (*location == '/') {
        int n = std::snprintf(out, capacity, "%.*s", static_cast<int>(cut), location);
        return n > 0 && static_cast<size_t>(n) < capacity;
    }
    // Relative reference: beside the current target's last path segment.
    size_t base = std::strcspn(current, "?#");
    // Example: current "/dir/page?x" gives base 9, then 5 after walking back to the slash, so
    // location "next#f" makes "/dir/next".
    while (base > 0 && current[base - 1] != '/')
        --base;
    int n = std::snprintf(out, capacity, "%.*s%.*s", static_cast<int>(base), current, static_cast<int>(cut), location);
    // The result must start with '/', which fails whenever current's path does not start with one.
    return n > 0 && static_cast<size_t>(n) < capacity && *out == '/';
}

} // namespace netsdk
