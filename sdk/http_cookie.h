// The Set-Cookie value parser of the HTTP client.
#pragma once

namespace netsdk {

// A Set-Cookie value split into its parts. Texts longer than their field are cut.
struct http_cookie {
    char name[128];
    char value[512];
    char path[256];
    char domain[256];
    char expires[64];
    int http_only;
    int secure;
};

// Parses a Set-Cookie value: split at ';', leading blanks and tabs of each part skipped; the first part with '='
// gives name and value; later "path", "domain", "expires" parts (any case) are kept, "HttpOnly" and "Secure" set
// the flags. Returns 0 when a name and a value were found, else -1 (the cookie is then zeroed).
int http_cookie_parse(const char *setCookie, http_cookie *cookie);

} // namespace netsdk
