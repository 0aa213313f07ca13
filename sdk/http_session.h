// HTTP/1.1 client session: one request at a time, a new connection per request, the last cookie, redirects on the
// same host and port, and body delivery into the caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netsdk {

struct http_transport;
struct http_session;

struct http_header {
    const char *name;
    const char *value;
};

// Reply callback: error 0 with the HTTP status and the announced content length (-1 when none or chunked), or a
// negative error with status 0 and length 0: -1 malformed reply, a peer that closed too early or a failed send
// of a redirected request, -7 reply head over HTTP_SESSION_HEAD_LIMIT bytes or HTTP_SESSION_MAX_HEADERS header
// lines, -12 out of memory, -10060 a wait ran out, -errno a socket failure. Called with the session's lock held;
// it may call http_session_read_body and http_session_destroy.
typedef void (*http_reply_cb)(void *user, int error, int status, int64_t contentLength);
// Body callback: error 0 with filled bytes of the caller's buffer, or a negative error (as above; -12 when the
// session could not keep the received body) with what was filled before it.
typedef void (*http_body_cb)(void *user, int error, void *buffer, int filled);

enum { HTTP_READ_FULL_BUFFER = 1 }; // flag of http_session_read_body: deliver only full buffers (or the end)
enum { HTTP_MAX_REDIRECTS = 32 };   // entries of the redirect list, the request URI included
// A camera's reply head fits in a few KiB: past either limit the request ends with -7 at once, so that no peer
// can make one request cost more than this. Bodies go to the caller's buffer and are not affected.
enum { HTTP_SESSION_HEAD_LIMIT = 65536, HTTP_SESSION_MAX_HEADERS = 128 };

// transport null = http_default_transport(); asynchronous transports are refused. scheme 1..63 characters, host
// 1..127 characters, else null. Null also when memory runs out.
http_session *http_session_create(http_transport *transport, const char *scheme, const char *host, unsigned short port);

// From the next request on, each request (its redirects and body reads included) may spend at most ms milliseconds
// connecting and waiting for reply bytes: every connect and read is bounded by what is left (at least 1 ms, so that
// a spent budget ends in the transport's time-out). Sending is not charged and keeps the transport's own limit
// for each wait, so a large body on a slow link is not cut off by a limit meant for a silent camera.
// ms < 0 (the default): the transport's limits alone.
void http_session_set_request_budget(http_session *session, int ms);

// Sends one request on a new connection (the previous one is closed first). Host, Cookie (the last cookie the
// camera set, if any) and Content-Length (also "0" for an empty body) are added unless the caller's headers
// already hold them (names compared without regard to case); headers with a null or empty name are skipped.
// The caller keeps uri, headers and body alive until the reply was reported.
// Returns 0 when the request was sent: the reply callback has then been called exactly once, before the return.
// Returns -1 without a callback when the session or URI is null, the connection cannot be opened or the request
// cannot be built. A 3xx reply with a Location on the same scheme, host and port (a path, or an absolute http URL)
// is followed with the same method, headers and body, up to 31 times; other 3xx replies are reported as they are.
int http_session_get(http_session *session, const char *uri, const http_header *headers, int headerCount,
                     const void *body, int bodyLength, http_reply_cb callback, void *user);
int http_session_put(http_session *session, const char *uri, const http_header *headers, int headerCount,
                     const void *body, int bodyLength, http_reply_cb callback, void *user);
int http_session_post(http_session *session, const char *uri, const http_header *headers, int headerCount,
                      const void *body, int bodyLength, http_reply_cb callback, void *user);

// From within the reply callback: fills buffer (size bytes) with body bytes and calls callback exactly once before
// it returns: at once with what is there when flags lacks HTTP_READ_FULL_BUFFER, else when the buffer is full or
// the body complete. Bytes that did not fit stay for the next call. Returns 0, or -1 without a callback for null
// arguments, a negative size or no reply head at hand.
int http_session_read_body(http_session *session, void *buffer, int size, int flags, http_body_cb callback, void *user);

// Clears the reply callback under the lock, then drops the creator's reference; the session is freed when no
// request holds it any more. Null is ignored.
void http_session_destroy(http_session *session);

// The stored cookie ("name=value") or null; for tests and logs of the caller.
const char *http_session_cookie(const http_session *session);
// When the last request could not open its connection: the SDK's code of that failure (-10060 it ran out of time,
// -err for the socket's errno value, ECONNREFUSED among them); 0 when the connection was made.
int http_session_connect_error(const http_session *session);
// Entries of the redirect list of the last request: entry 0 is its URI, later entries the targets that were
// followed. An index out of range gives null.
int http_session_redirect_count(const http_session *session);
const char *http_session_redirect_at(const http_session *session, int index);

} // namespace netsdk
