// The HTTP session's reply path, driven through a transport table that serves scripted replies: head, Set-Cookie,
// Location redirects and the body buffered for http_session_read_body, at the session's own limits.
// Checked: one reply callback per sent request, results in their documented form, -7 exactly when the reply head
// passes HTTP_SESSION_HEAD_LIMIT or HTTP_SESSION_MAX_HEADERS, request heads that carry nothing of the camera's
// beyond the cookie and redirect target (no line breaks slipped in), and a body delivered byte for byte as a plain
// parse of the same reply gives it.
//
// Input: two option bytes, then the replies, one per connection the session opens, separated by "\x1b|".
// "\x1b*" and a two-byte big-endian count repeat the line before it, so that small inputs reach the limits.
// Byte 0: bits 0-1 method, bit 2 full-buffer reads, bit 3 a second request on the session, bit 4 a reply's end is
// a time-out (else the camera closes), bit 5 the session is destroyed in the last reply callback, bit 6 the
// caller sends a cookie of its own, bit 7 the second write fails. Byte 1: body buffer size (bits 0-2), read sizes
// (bits 3-5), and the seed of the read sizes.
#include "sdk/core_transport.h"
#include "sdk/http_parser.h"
#include "sdk/http_session.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace netsdk;

namespace {

const size_t kReplyMax = 262144;
const char kHost[] = "127.0.0.1";
const unsigned short kPort = 80;
const char kBody[] = "{\"Enable\":1}";
const int kBufferSizes[8] = {1, 7, 64, 511, 4096, 8192, 65536, 262144};
const int kReadSizes[8] = {1, 3, 16, 100, 1024, 4096, 32768, 32768};

struct Camera {
    std::vector<std::string> replies;
    size_t next = 0; // reply of the next connection
    size_t last = 0; // reply of the latest connection
    int writes = 0;
    int failingWrite = 0; // 0: none
    bool lastWriteFailed = false;
    bool timeOutAtEnd = false;
    int readSize = 1;
    std::mt19937 rng;
    http_session *session = nullptr;
    bool callerCookie = false;
};
Camera g_camera;

struct FakeConnection {
    size_t reply;
    size_t at = 0;
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

std::string expand(const uint8_t *p, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] == 0x1b && i + 3 < n && p[i + 1] == '*') {
            const size_t count = (size_t(p[i + 2]) << 8) | p[i + 3];
            const size_t previous = out.size() >= 2 ? out.rfind('\n', out.size() - 2) : std::string::npos;
            const std::string line = out.substr(previous == std::string::npos ? 0 : previous + 1);
            for (size_t k = 0; k < count && !line.empty() && out.size() + line.size() <= kReplyMax; ++k)
                out += line;
            i += 3;
        } else if (out.size() < kReplyMax) {
            out += char(p[i]);
        }
    }
    return out;
}

std::vector<std::string> splitReplies(const uint8_t *p, size_t n)
{
    std::vector<std::string> replies;
    size_t start = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (p[i] == 0x1b && p[i + 1] == '|') {
            replies.push_back(expand(p + start, i - start));
            start = i + 2;
            ++i;
        }
    }
    replies.push_back(expand(p + start, n - start));
    return replies;
}

http_connection *fakeOpen(http_transport *, const char *scheme, const char *host, unsigned short port)
{
    check(std::strcmp(scheme, "http") == 0 && std::strcmp(host, kHost) == 0 && port == kPort);
    if (g_camera.next >= g_camera.replies.size())
        return nullptr; // nobody answers any more
    g_camera.last = g_camera.next++;
    return reinterpret_cast<http_connection *>(new FakeConnection{g_camera.last});
}

void fakeClose(http_connection *connection)
{
    delete reinterpret_cast<FakeConnection *>(connection);
}

void fakeTimeouts(http_connection *, int, int, int) {}

int fakeRead(http_connection *connection, http_transport_data_cb callback, void *user)
{
    auto *c = reinterpret_cast<FakeConnection *>(connection);
    const std::string &reply = g_camera.replies[c->reply];
    if (c->at >= reply.size()) {
        if (g_camera.timeOutAtEnd)
            callback(user, -10060, nullptr, -10060);
        else
            callback(user, 0, nullptr, 0);
        return 0;
    }
    size_t n = 1 + g_camera.rng() % size_t(g_camera.readSize);
    if (n > reply.size() - c->at)
        n = reply.size() - c->at;
    // A buffer of exactly the bytes read, gone after the call: reads past it or kept pointers show up.
    std::unique_ptr<char[]> bytes(new char[n]);
    std::memcpy(bytes.get(), reply.data() + c->at, n);
    c->at += n;
    callback(user, 0, bytes.get(), int(n));
    return 0;
}

bool cleanTarget(const char *target)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(target); *p; ++p) {
        if (*p <= 0x20 || *p == 0x7f)
            return false;
    }
    return true;
}

int fakeWrite(http_connection *, const void *head, int headLength, const void *body, int bodyLength,
              http_transport_done_cb callback, void *user)
{
    check(headLength > 0 && std::strlen(static_cast<const char *>(head)) == size_t(headLength));
    const std::string text(static_cast<const char *>(head), size_t(headLength));
    // Every line ends in CRLF and only the last one is empty.
    check(text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0 &&
          text.find("\r\n\r\n") == text.size() - 4);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            check(i + 1 < text.size() && text[i + 1] == '\n');
        if (text[i] == '\n')
            check(i > 0 && text[i - 1] == '\r');
    }
    // The request goes to the latest entry of the redirect list.
    const int entries = http_session_redirect_count(g_camera.session);
    const char *target = http_session_redirect_at(g_camera.session, entries - 1);
    check(target && cleanTarget(target));
    const size_t space = text.find(' ');
    check(space != std::string::npos &&
          text.compare(space + 1, std::strlen(target) + 1, std::string(target) + " ") == 0);
    // The camera's cookie goes back unless the caller sent one of its own.
    const char *cookie = http_session_cookie(g_camera.session);
    if (g_camera.callerCookie)
        check(text.find("\r\nCookie: ") == text.rfind("\r\nCookie: "));
    else if (cookie)
        check(text.find("\r\nCookie: " + std::string(cookie) + "\r\n") != std::string::npos);
    check(bodyLength == 0 || (body == kBody && bodyLength == int(sizeof kBody - 1)));
    g_camera.lastWriteFailed = ++g_camera.writes == g_camera.failingWrite;
    callback(user, g_camera.lastWriteFailed ? -104 : 0);
    return 0;
}

http_transport g_transport = {0, 5000, 32768, fakeOpen, fakeClose, fakeTimeouts, fakeRead, fakeWrite, 20000, 20000};

struct Request {
    int flags = 0;
    int bufferSize = 1;
    bool destroyInCallback = false;
    int calls = 0;
    bool destroyed = false;
};

struct BodyRead {
    std::string bytes;
    int size = 1;
    int flags = 0;
    int error = 0;
    bool done = false;
    bool shortFill = false; // a full-buffer read that handed over less: the body must be complete
};

void onBody(void *user, int error, void *buffer, int filled)
{
    auto *r = static_cast<BodyRead *>(user);
    check(filled >= 0 && filled <= r->size);
    if (r->shortFill)
        check(error == 0 && filled == 0);
    r->bytes.append(static_cast<const char *>(buffer), size_t(filled));
    r->error = error;
    r->done = error != 0 || filled == 0;
    r->shortFill = (r->flags & HTTP_READ_FULL_BUFFER) && error == 0 && filled < r->size;
}

// The reply parsed in one piece (the peer closing at its end) under the session's documented limits, its body
// collected by a sink as the session's is: the parser's result and the body.
int plainParse(const std::string &reply, std::string *body)
{
    body->clear();
    http_parser *p = http_parser_create(
        HTTP_PARSER_MODE_REPLY,
        [](void *user, const char *bytes, size_t count) {
            static_cast<std::string *>(user)->append(bytes, count);
            return 0;
        },
        body);
    check(p != nullptr);
    http_parser_set_limit(p, HTTP_SESSION_HEAD_LIMIT);
    http_parser_set_max_headers(p, HTTP_SESSION_MAX_HEADERS);
    size_t length = reply.size();
    int r = http_parser_feed(p, reply.data(), &length);
    if (r > 0) {
        length = 0;
        r = http_parser_feed(p, "", &length);
    }
    http_parser_destroy(p);
    return r;
}

void onReply(void *user, int error, int status, int64_t contentLength)
{
    auto *request = static_cast<Request *>(user);
    ++request->calls;
    // The reply of the latest connection, unless its request could not be sent, was what the session read.
    std::string expected;
    const int plain = plainParse(g_camera.replies[g_camera.last], &expected);
    if (!g_camera.lastWriteFailed)
        check((error == HTTP_PARSER_TOO_LARGE) == (plain == HTTP_PARSER_TOO_LARGE));
    if (error != 0) {
        check(error < 0 && status == 0 && contentLength == 0);
    } else {
        check(status >= 0 && status <= 999 && contentLength >= -1);
        std::unique_ptr<char[]> buffer(new char[size_t(request->bufferSize)]);
        BodyRead read;
        read.size = request->bufferSize;
        read.flags = request->flags;
        while (!read.done)
            check(http_session_read_body(g_camera.session, buffer.get(), read.size, read.flags, onBody, &read) == 0);
        if (read.error == 0) {
            check(plain == HTTP_PARSER_COMPLETE && read.bytes == expected);
            const bool bodyless = status < 200 || status == 204 || status == 304;
            check(contentLength < 0 || bodyless || read.bytes.size() == uint64_t(contentLength));
        }
    }
    if (request->destroyInCallback) {
        http_session_destroy(g_camera.session);
        request->destroyed = true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t options = data[0];
    const uint8_t sizes = data[1];
    g_camera = Camera();
    g_camera.replies = splitReplies(data + 2, size - 2);
    g_camera.failingWrite = options & 0x80 ? 2 : 0;
    g_camera.timeOutAtEnd = options & 0x10;
    g_camera.readSize = kReadSizes[(sizes >> 3) & 7];
    g_camera.rng.seed(sizes);
    g_camera.callerCookie = options & 0x40;
    http_session *session = http_session_create(&g_transport, "http", kHost, kPort);
    check(session != nullptr);
    g_camera.session = session;

    std::vector<http_header> headers = {{"Authorization", "Basic YWRtaW46MTIzNDU2"}};
    if (g_camera.callerCookie)
        headers.push_back({"Cookie", "session=caller"});
    const int method = options & 3;
    const char *const uris[2] = {"/cgi-bin/param.cgi?action=get", "/second"};
    const int requests = options & 8 ? 2 : 1;
    for (int i = 0; i < requests; ++i) {
        Request request;
        request.flags = options & 4 ? HTTP_READ_FULL_BUFFER : 0;
        request.bufferSize = kBufferSizes[sizes & 7];
        request.destroyInCallback = (options & 0x20) && i == requests - 1;
        const size_t opened = g_camera.next;
        int rc;
        if (method == 1)
            rc = http_session_put(session, uris[i], headers.data(), int(headers.size()), kBody, sizeof kBody - 1,
                                  onReply, &request);
        else if (method == 2)
            rc = http_session_post(session, uris[i], headers.data(), int(headers.size()), kBody, sizeof kBody - 1,
                                   onReply, &request);
        else
            rc = http_session_get(session, uris[i], headers.data(), int(headers.size()), nullptr, 0, onReply, &request);
        check(rc == 0 ? request.calls == 1 : rc == -1 && request.calls == 0);
        if (request.destroyed)
            return 0;
        // One connection per entry of the redirect list, but for a last one that could not be opened.
        const int entries = http_session_redirect_count(session);
        const size_t used = g_camera.next - opened;
        check(entries >= 1 && entries <= HTTP_MAX_REDIRECTS &&
              (used == size_t(entries) || used + 1 == size_t(entries)));
        check(std::strcmp(http_session_redirect_at(session, 0), uris[i]) == 0);
        for (int e = 1; e < entries; ++e) {
            const char *target = http_session_redirect_at(session, e);
            check(target && target[0] == '/' && cleanTarget(target));
        }
        if (const char *cookie = http_session_cookie(session))
            check(std::strlen(cookie) <= 511 && !std::strpbrk(cookie, "\r\n"));
    }
    http_session_destroy(session);
    return 0;
}
