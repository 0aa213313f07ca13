// Where a redirect leads: the request target that a Location value names on the session's own server.
#pragma once

#include <cstddef>

namespace netsdk {

// Resolves location against current (the target of the request that was redirected) for a server at
// scheme://host:port. An absolute URL ("http://host:port/path", also without scheme: "//host/path") counts only
// when it names the same scheme, host and port (the scheme's default port when it has none) and carries no user
// information: the caller's headers hold its credentials, which must not reach another server. A path stays as it
// is; a relative reference goes beside current's last path segment. The fragment is dropped.
// Returns true with the target (path and query) in out; false for any other location, for one with blanks or
// control characters, and when the target does not fit capacity.
bool http_url_resolve(const char *scheme, const char *host, unsigned short port, const char *current,
                      const char *location, char *out, size_t capacity);

} // namespace netsdk
