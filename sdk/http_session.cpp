/*
 * Runs one HTTP exchange at a time over a synchronous transport. request builds the head with
 * http_request, sends it on a new connection, and feeds each transport read into an http_parser
 * whose body sink appends to a session buffer. Once the reply head is complete, it stores the last
 * Set-Cookie and follows 3xx replies up to HTTP_MAX_REDIRECTS by resending the same method,
 * headers and body. It then reports the final status or error through the reply callback, after
 * which http_session_read_body drains the buffered body and reads more from the same connection.
 * An optional budget caps connect and read limits for the whole request, redirects included.
 */
#include "http_session.h"

#include "core_connect.h"
#include "core_transport.h"
#include "http_cookie.h"
#include "http_parser.h"
#include "http_request.h"
#include "http_url.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <strings.h>

namespace netsdk {

struct http_session {
    http_reply_cb reply = nullptr;
    void *user = nullptr;
    // The caller owns one reference, and request holds a second while it runs. A reply callback
    // that destroys the session therefore does not free it while request is still using it.
    std::atomic<int> references{1};
    // Guards reply and user. It is recursive because report holds it while the callback may call
    // http_session_destroy, which locks it again on the same thread.
    std::recursive_mutex lock;
    char scheme[64] = {};
    char host[128] = {};
    unsigned short port = 0;
    // The last stored "name=value", sent back as a Cookie header. cookieCapacity is the size of
    // its block and only grows.
    char *cookie = nullptr;
    size_t cookieCapacity = 0;
    http_parser *parser = nullptr;
    http_request *writer = nullptr;
    // The last http_parser_feed result. read_body needs it to be COMPLETE or BODY_PENDING.
    int parseResult = 0;
    // The request, kept so that it can be sent again on a redirect.
    int method = 0;
    // Borrowed from the caller and read only while request runs.
    const http_header *headers = nullptr;
    int headerCount = 0;
    const void *body = nullptr;
    int bodyLength = 0;
    // Received body bytes not yet delivered.
    char *bodyBuffer = nullptr;
    // Undelivered bytes are bodyBuffer[bodyRead, bodyEnd). Both offsets go back to 0 whenever they
    // meet, so the buffer is reused from its start.
    uint32_t bodyRead = 0;
    uint32_t bodyEnd = 0;
    uint32_t bodyCapacity = 0;
    // Entry 0 is the caller's uri and is not owned. Later entries are strdup copies that
    // freeRedirects frees.
    char *redirects[HTTP_MAX_REDIRECTS] = {};
    int redirectCount = 0;
    http_connection *connection = nullptr;
    http_transport *transport = nullptr;
    // The open operation takes its connect limit from the table it is given: a copy carries the budget's limit.
    http_transport budgetTable = {};
    // Milliseconds per request, or -1 for no budget. budgetLeft counts down from it and can go
    // below zero.
    int budgetMs = -1;
    std::chrono::steady_clock::duration budgetLeft{};
    int ioError = 0;      // result of the transport callback of the last read or write
    int connectError = 0; // the SDK's code of the last connect that failed in the current request; 0 = none
};

namespace {

enum { kCookieMax = 511, kTargetMax = 2048 };

using Clock = std::chrono::steady_clock;

void freeRedirects(http_session *s)
{
    // Starts at 1 because entry 0 belongs to the caller.
    for (int i = 1; i < s->redirectCount; ++i)
        std::free(s->redirects[i]);
    s->redirectCount = 0;
}

void closeConnection(http_session *s)
{
    if (s->connection) {
        s->transport->close(s->connection);
        s->connection = nullptr;
    }
}

void dropReference(http_session *s)
{
    // Only the call that drops the last reference frees the session and everything it owns.
    if (s->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    closeConnection(s);
    freeRedirects(s);
    std::free(s->cookie);
    http_request_destroy(s->writer);
    http_parser_destroy(s->parser);
    std::free(s->bodyBuffer);
    delete s;
}

int bodySink(void *user, const char *bytes, size_t count)
{
    auto *s = static_cast<http_session *>(user);
    // Rewinding once everything has been delivered keeps the buffer from growing while a body is
    // read as it arrives.
    if (s->bodyRead == s->bodyEnd)
        s->bodyRead = s->bodyEnd = 0;
    // Both checks keep offsets and capacity within uint32_t. A refused count fails the whole feed.
    if (count > UINT32_MAX - s->bodyEnd)
        return -1;
    if (s->bodyEnd + count > s->bodyCapacity) {
        // The buffer grows by exactly count bytes over the old capacity. That covers bodyEnd plus
        // count, because bodyEnd never exceeds capacity.
        uint64_t capacity = static_cast<uint64_t>(s->bodyCapacity) + count;
        if (capacity > UINT32_MAX)
            return -1;
        char *grown = static_cast<char *>(std::realloc(s->bodyBuffer, capacity));
        if (!grown)
            return -1; // reported as -12 by the parser: a body is never cut silently
        s->bodyBuffer = grown;
        s->bodyCapacity = static_cast<uint32_t>(capacity);
    }
    std::memcpy(s->bodyBuffer + s->bodyEnd, bytes, count);
    s->bodyEnd += static_cast<uint32_t>(count);
    return 0;
}

// The limit for one connect or read: the transport's own, cut to what is left of the request budget.
int budgetLimit(const http_session *s, int transportLimit)
{
    const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(s->budgetLeft).count();
    // Example: with 250 ms left, a limit of 5000 gives 250 and a limit of -1 also gives 250. An
    // overspent -30 ms gives 1, so no call ever gets a zero or negative limit.
    const int left = leftMs < 1 ? 1 : leftMs > INT32_MAX ? INT32_MAX : int(leftMs);
    return transportLimit < 0 || transportLimit > left ? left : transportLimit;
}

void chargeBudget(http_session *s, Clock::time_point start)
{
    s->budgetLeft -= Clock::now() - start;
}

http_connection *openConnection(http_session *s)
{
    if (s->budgetMs < 0)
        return s->transport->open(s->transport, s->scheme, s->host, s->port);
    // The copy keeps the transport's callbacks and cuts only connect_timeout; s->transport itself
    // stays unchanged.
    s->budgetTable = *s->transport;
    s->budgetTable.connect_timeout = budgetLimit(s, s->transport->connect_timeout);
    const Clock::time_point start = Clock::now();
    http_connection *connection = s->transport->open(&s->budgetTable, s->scheme, s->host, s->port);
    // errno is saved across the clock work so that sendRequest still sees why the open failed.
    const int failure = errno;
    chargeBudget(s, start);
    errno = failure;
    return connection;
}

void onSent(void *user, int error)
{
    static_cast<http_session *>(user)->ioError = error;
}

void onData(void *user, int error, const char *buffer, int count)
{
    auto *s = static_cast<http_session *>(user);
    if (error != 0) {
        // Positive transport errors are turned negative, so every error the session passes on is
        // below zero.
        s->ioError = error > 0 ? -error : error;
        return;
    }
    s->ioError = 0;
    size_t length = static_cast<size_t>(count);
    // Bytes after the end of the message, which are left in length, are dropped.
    s->parseResult = http_parser_feed(s->parser, buffer, &length);
}

// One transport read fed to the parser; 0 or the negative error of the transport or the parser.
int readMore(http_session *s)
{
    s->ioError = 0;
    const Clock::time_point start = Clock::now();
    // Each read gets its read timeout cut to what is left of the budget. Transports without
    // set_timeouts keep their own timeout.
    if (s->budgetMs >= 0 && s->transport->set_timeouts) {
        http_transport *t = s->transport;
        t->set_timeouts(s->connection, t->connect_timeout, budgetLimit(s, t->read_timeout), t->write_timeout);
    }
    const int rc = s->transport->read(s->connection, onData, s);
    if (s->budgetMs >= 0)
        chargeBudget(s, start);
    // A read call that fails by itself gives -1. Otherwise the callback's transport error takes
    // precedence over a parser error.
    if (rc != 0)
        return -1;
    if (s->ioError != 0)
        return s->ioError;
    return s->parseResult < 0 ? s->parseResult : 0;
}

bool sameName(const char *a, const char *b)
{
    return strcasecmp(a, b) == 0;
}

// Opens a new connection and writes the request for target. -1 when the connection cannot be opened or the
// request cannot be built (nothing was sent), else the write's result (0 or a negative error).
int sendRequest(http_session *s, const char *target, bool *sent)
{
    *sent = false;
    // Every attempt, redirects included, starts with an empty parser, an empty body buffer and a
    // new connection to the session's own scheme, host and port.
    s->parseResult = 0;
    s->bodyRead = s->bodyEnd = 0;
    http_parser_reset(s->parser);
    closeConnection(s);
    s->connectError = 0;
    s->connection = openConnection(s);
    if (!s->connection) {
        // Read before anything else can change errno: the caller tells a refused port from a silent one by it.
        s->connectError = socket_error_code(errno);
        return -1;
    }
    http_request *w = s->writer;
    // A request line or header that cannot be written returns -1 with sent still false, although
    // the connection stays open.
    if (http_request_set_line(w, s->method, target) != 0)
        return -1;
    bool hasHost = false;
    bool hasCookie = false;
    bool hasLength = false;
    // The caller's headers go first, in their order. Host, Cookie and Content-Length are added
    // afterwards only when no caller header has that name, compared without regard to case.
    for (int i = 0; i < s->headerCount; ++i) {
        const http_header &h = s->headers[i];
        if (!h.name || !*h.name)
            continue;
        hasLength = hasLength || sameName(h.name, "Content-Length");
        hasHost = hasHost || sameName(h.name, "Host");
        hasCookie = hasCookie || sameName(h.name, "Cookie");
        if (http_request_add_header(w, h.name, h.value) != 0)
            return -1;
    }
    if (!hasHost && http_request_add_host(w, s->host, s->port) != 0)
        return -1;
    if (!hasCookie && s->cookie && http_request_add_header(w, "Cookie", s->cookie) != 0)
        return -1;
    // Content-Length is always sent, so a GET without a body carries "Content-Length: 0".
    if (!hasLength && http_request_add_int_header(w, "Content-Length", s->bodyLength) != 0)
        return -1;
    size_t length = 0;
    const char *text = http_request_data(w, &length);
    *sent = true;
    s->ioError = 0;
    if (s->transport->write(s->connection, text, static_cast<int>(length), s->body, s->bodyLength, onSent, s) != 0)
        return -1;
    return s->ioError;
}

// Reads until the reply head is complete; 0 or a negative error.
int readHead(http_session *s)
{
    // Starting from HEAD_PENDING makes the loop read at least once.
    s->parseResult = HTTP_PARSER_HEAD_PENDING;
    while (s->parseResult == HTTP_PARSER_HEAD_PENDING) {
        int rc = readMore(s);
        if (rc != 0)
            return rc;
    }
    return 0;
}

void storeCookie(http_session *s)
{
    http_cookie cookie;
    if (http_cookie_parse(http_parser_get_set_cookie(s->parser), &cookie) != 0)
        return;
    // snprintf cuts a longer name=value pair to kCookieMax bytes instead of failing.
    char text[kCookieMax + 1];
    if (std::snprintf(text, sizeof text, "%s=%s", cookie.name, cookie.value) < 0)
        return;
    // The cookie goes back into a request head: a CR or LF in it would start a header of the camera's choosing.
    size_t length = 0;
    for (const char *p = text; *p; ++p) {
        if (*p != '\r' && *p != '\n')
            text[length++] = *p;
    }
    text[length] = '\0';
    if (length + 1 > s->cookieCapacity) {
        char *grown = static_cast<char *>(std::realloc(s->cookie, length + 1));
        // When the buffer cannot grow, the earlier cookie stays in use.
        if (!grown)
            return;
        s->cookie = grown;
        s->cookieCapacity = length + 1;
    }
    std::memcpy(s->cookie, text, length + 1);
}

void report(http_session *s, int error, int status, int64_t contentLength)
{
    std::lock_guard<std::recursive_mutex> guard(s->lock);
    if (s->reply)
        s->reply(s->user, error, status, contentLength);
}

int request(http_session *s, int method, const char *uri, const http_header *headers, int headerCount, const void *body,
            int bodyLength, http_reply_cb callback, void *user)
{
    // These checks return -1 before any state changes and without calling callback.
    if (!s || !uri || !*uri || headerCount < 0 || (headerCount > 0 && !headers) || bodyLength < 0 ||
        (bodyLength > 0 && !body))
        return -1;
    freeRedirects(s);
    s->redirects[0] = const_cast<char *>(uri);
    s->redirectCount = 1;
    s->method = method;
    s->headers = headers;
    s->headerCount = headerCount;
    s->body = body;
    s->bodyLength = bodyLength;
    s->budgetLeft = std::chrono::milliseconds(s->budgetMs);
    {
        std::lock_guard<std::recursive_mutex> guard(s->lock);
        s->reply = callback;
        s->user = user;
    }
    bool sent = false;
    int error = sendRequest(s, uri, &sent);
    // When nothing was sent, request returns -1 without calling callback.
    // http_session_connect_error shows whether the connect itself failed.
    if (!sent)
        return -1;
    s->references.fetch_add(1, std::memory_order_acq_rel);
    // Redirects are followed here in a loop; each round replaces the connection, parser state and body buffer.
    while (error == 0) {
        error = readHead(s);
        if (error != 0)
            break;
        storeCookie(s);
        int status = http_parser_get_status(s->parser);
        char target[kTargetMax];
        // A 3xx is followed only while fewer than HTTP_MAX_REDIRECTS targets are recorded and its
        // Location resolves against the previous target. Otherwise the 3xx is reported as the
        // final status.
        if (status >= 300 && status <= 399 && s->redirectCount < HTTP_MAX_REDIRECTS &&
            http_url_resolve(s->scheme, s->host, s->port, s->redirects[s->redirectCount - 1],
                             http_parser_get_location(s->parser), target, sizeof target)) {
            char *copy = strdup(target);
            if (!copy) {
                error = -12;
                break;
            }
            s->redirects[s->redirectCount++] = copy;
            // If the resend fails, the loop ends and the failure is reported with status 0.
            error = sendRequest(s, copy, &sent);
            continue;
        }
        // Success reports the final status and the Content-Length, which is -1 when there is none
        // or the body is chunked. The body is left for http_session_read_body.
        report(s, 0, status, http_parser_get_content_length(s->parser));
        dropReference(s);
        return 0;
    }
    // error is never 0 here, and it is made negative for the callback.
    report(s, error < 0 ? error : -error, 0, 0);
    dropReference(s);
    // Failures after sending still return 0; the outcome travels only through the callback.
    return 0;
}

} // namespace

http_session *http_session_create(http_transport *transport, const char *scheme, const char *host, unsigned short port)
{
    if (!transport)
        transport = http_default_transport();
    // Each read and write is followed at once by checks of ioError and parseResult set in its
    // callback, so a transport that calls back later cannot be used.
    if (transport->asynchronous || !scheme || !host)
        return nullptr;
    size_t schemeLength = std::strlen(scheme);
    size_t hostLength = std::strlen(host);
    // The limits leave room for the NUL in the 64- and 128-byte arrays.
    if (schemeLength < 1 || schemeLength > 63 || hostLength < 1 || hostLength > 127)
        return nullptr;
    auto *s = new (std::nothrow) http_session;
    if (!s)
        return nullptr;
    std::memcpy(s->scheme, scheme, schemeLength + 1);
    std::memcpy(s->host, host, hostLength + 1);
    s->port = port;
    s->transport = transport;
    s->parser = http_parser_create(HTTP_PARSER_MODE_REPLY, bodySink, s);
    s->writer = http_request_create(1);
    if (!s->parser || !s->writer) {
        // With only the caller's reference held, this frees the half-built session.
        dropReference(s);
        return nullptr;
    }
    http_parser_set_limit(s->parser, HTTP_SESSION_HEAD_LIMIT);
    http_parser_set_max_headers(s->parser, HTTP_SESSION_MAX_HEADERS);
    return s;
}

void http_session_set_request_budget(http_session *s, int ms)
{
    // Negative values turn the budget off. A budget of 0 gives every connect and read a 1 ms
    // limit.
    if (s)
        s->budgetMs = ms < 0 ? -1 : ms;
}

int http_session_get(http_session *s, const char *uri, const http_header *headers, int headerCount, const void *body,
                     int bodyLength, http_reply_cb callback, void *user)
{
    return request(s, HTTP_METHOD_GET, uri, headers, headerCount, body, bodyLength, callback, user);
}

int http_session_put(http_session *s, const char *uri, const http_header *headers, int headerCount, const void *body,
                     int bodyLength, http_reply_cb callback, void *user)
{
    return request(s, HTTP_METHOD_PUT, uri, headers, headerCount, body, bodyLength, callback, user);
}

int http_session_post(http_session *s, const char *uri, const http_header *headers, int headerCount, const void *body,
                      int bodyLength, http_reply_cb callback, void *user)
{
    return request(s, HTTP_METHOD_POST, uri, headers, headerCount, body, bodyLength, callback, user);
}

int http_session_read_body(http_session *s, void *buffer, int size, int flags, http_body_cb callback, void *user)
{
    // Reading needs an open connection and a reply head that parsed without error.
    if (!s || !callback || size < 0 || (size > 0 && !buffer) || !s->connection ||
        (s->parseResult != HTTP_PARSER_COMPLETE && s->parseResult != HTTP_PARSER_BODY_PENDING))
        return -1;
    char *out = static_cast<char *>(buffer);
    int filled = 0;
    for (;;) {
        uint32_t available = s->bodyEnd - s->bodyRead;
        uint32_t room = static_cast<uint32_t>(size - filled);
        uint32_t take = available < room ? available : room;
        if (take > 0) {
            std::memcpy(out + filled, s->bodyBuffer + s->bodyRead, take);
            s->bodyRead += take;
            filled += static_cast<int>(take);
        }
        if (s->bodyRead == s->bodyEnd)
            s->bodyRead = s->bodyEnd = 0;
        // Without the full-buffer flag whatever arrived is delivered, but something is read first when nothing was
        // at hand.
        if (filled == size || s->parseResult == HTTP_PARSER_COMPLETE ||
            (!(flags & HTTP_READ_FULL_BUFFER) && filled > 0)) {
            // A complete message with nothing left delivers 0 bytes, which marks the end of the
            // body.
            callback(user, 0, buffer, filled);
            return 0;
        }
        int error = readMore(s);
        if (error != 0) {
            // A read error goes to callback together with the bytes gathered so far; the call
            // itself still returns 0.
            callback(user, error, buffer, filled);
            return 0;
        }
    }
}

void http_session_destroy(http_session *s)
{
    if (!s)
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(s->lock);
        // Cleared under the lock, so report never calls the callback once destroy has run.
        s->reply = nullptr;
    }
    dropReference(s);
}

const char *http_session_cookie(const http_session *s)
{
    return s ? s->cookie : nullptr;
}

int http_session_connect_error(const http_session *s)
{
    return s ? s->connectError : 0;
}

int http_session_redirect_count(const http_session *s)
{
    return s ? s->redirectCount : 0;
}

const char *http_session_redirect_at(const http_session *s, int index)
{
    if (!s || index < 0 || index >= s->redirectCount)
        return nullptr;
    // Index 0 is the pointer passed to the last request; later indexes are the resolved redirect
    // targets.
    return s->redirects[index];
}

} // namespace netsdk
