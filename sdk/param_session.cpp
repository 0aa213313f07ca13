/*
 * Runs the HTTP parameter session: creating and destroying it, property reads and writes, JSON
 * commands and snapshots. Each public call first asks parseDataCommand for the URL path and kind
 * and fills the body buffer. It then stores command, kind and the caller's block or callbacks in
 * the session and hands a ParamRequest to param_session_request. That call builds the Basic
 * Authorization header, resets the exchange flags and starts the HTTP method with onReply. onReply
 * records the status under the lock, has a 200 body passed to the request's body handler, and
 * marks the exchange ended; waitStatus then turns status and readResult into 0 or -1.
 */
#include "param_session.h"

#include "http_auth.h"
#include "http_parser.h"
#include "param_codec.h"
#include "sdk_log.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

namespace netsdk {

namespace {

// waitStatus checks at most eleven times (check 0 through 10) and sleeps 1000 ms between checks,
// so it sleeps at most 10 s after the request call returns.
constexpr int kStatusChecks = 10;
constexpr int kStatusCheckMs = 1000;
// The header array holds "Authorization" plus at most 15 request headers, which is why
// param_session_request refuses a headerCount of 16 or more.
constexpr int kMaxHeaders = 16;

// Lines of the HTTP layer that carry only an error number.
void printError(const char *format, int error)
{
    char line[64];
    int n = std::snprintf(line, sizeof line, format, error);
    if (n > 0) {
        // snprintf returns the length it wanted to write, so a 70-character line is written as its
        // first 63 bytes and never past the buffer.
        std::fwrite(line, 1, size_t(n) < sizeof line ? size_t(n) : sizeof line - 1, stdout);
        std::fflush(stdout);
    }
}

// Called before every request so that waitStatus and param_session_failure never see the previous
// request's status, error or end flag.
void beginExchange(HttpParamSession *s)
{
    std::lock_guard<std::mutex> lock(s->lock);
    s->replyStatus = 0;
    s->replyError = 0;
    s->exchangeEnded = false;
}

// A status of 0 (the error path) keeps the stored status, which beginExchange has set to 0; only
// the end flag is always set.
void endExchange(HttpParamSession *s, int status)
{
    std::lock_guard<std::mutex> lock(s->lock);
    if (status)
        s->replyStatus = status;
    s->exchangeEnded = true;
}

// Fills both the bodyBufferSize and replyBufferSize slots of kTableOperations, so the request and
// reply sizes are the same 1 MiB.
int bodyBufferSize()
{
    return kParamBodyBufferSize;
}

// Writes the binary read head into buffer; CORE_HTTP_GetParam takes a non-negative result as the
// body length and a negative one as failure.
int addContentData(HttpParamSession *, int channel, int stream, int command, int, void *buffer, int capacity)
{
    ParamCodecContext context{channel, stream};
    int result = MakeHeadBinary(&context, command, buffer, capacity);
    if (result < 0)
        NETSDK_LOG_RESULT("_AddContentData", 1, result);
    return result;
}

// Its result becomes readResult, so any nonzero value from ParseBinaryBoy makes the request return
// -1.
int parseReadHttpData(HttpParamSession *, int channel, int stream, int command, int kind, const void *reply,
                      int replyLength, void *block, int blockSize)
{
    ParamCodecContext context{channel, stream};
    int result = ParseBinaryBoy(&context, reply, replyLength, kind, command, block, blockSize);
    if (result != 0)
        NETSDK_LOG_RESULT("_ParseReadHttpData", 1, result);
    return result;
}

// length arrives as the buffer capacity; CORE_HTTP_SetParam takes the value left in it as the body
// length.
int makeWriteHttpData(HttpParamSession *, int channel, int stream, int command, int, const void *block, int blockSize,
                      void *buffer, int *length)
{
    ParamCodecContext context{channel, stream};
    int result = MakeBinaryBoy(&context, command, block, blockSize, buffer, length);
    if (result != 0)
        NETSDK_LOG_RESULT("_MakeWriteHttpData", 1, result);
    return result;
}

int onStatusCode(HttpParamSession *)
{
    // Returns 0 without looking at the session.
    return 0;
}

// The initializers follow the slot order of ParamOperations; bodyBufferSize appears twice for the
// two size slots.
const ParamOperations kTableOperations = {bodyBufferSize,    bodyBufferSize,    ParseDataCommand, addContentData,
                                          parseReadHttpData, makeWriteHttpData, onStatusCode};

// A reply body longer than the body buffer fails whole instead of being cut (read_body is asked for one byte
// more than the buffer size, which the buffer's extra byte holds).
bool bodyFits(const HttpParamSession *s, int64_t length, const char *name, int site)
{
    // Exactly bodySize bytes still fit: 0x100000 passes and 0x100001 is logged as too large.
    if (length <= s->bodySize)
        return true;
    NETSDK_LOG_RESULT(name, site, HTTP_PARSER_TOO_LARGE);
    return false;
}

// Reply body of a read or snapshot: converted into the caller block, or handed to the snapshot callback.
void onReadBody(void *user, int error, void *buffer, int filled)
{
    auto *s = static_cast<HttpParamSession *>(user);
    // An early return leaves readResult at the -1 that param_session_request set, so the request
    // fails.
    if (!s->operations.parseReadHttpData || !s->operations.replyBufferSize) {
        NETSDK_LOG_NULL("_http_client_read_onbody", 1);
        return;
    }
    if (error != 0 || !bodyFits(s, filled, "_http_client_read_onbody", 2))
        return;
    // Snapshot bodies are not converted; readResult becomes 0 even when no callback was given.
    if (s->command == PARAM_SNAPSHOT) {
        if (s->snapshotCallback)
            s->snapshotCallback(buffer, filled, s->userValue);
        s->readResult = 0;
        return;
    }
    // Conversion uses the channel, stream, command, kind and block that CORE_HTTP_GetParam stored
    // before starting the request.
    s->readResult = s->operations.parseReadHttpData(s, s->channel, s->stream, s->command, s->kind, buffer, filled,
                                                    s->block, s->blockSize);
}

void onProductBody(void *user, int error, void *buffer, int filled)
{
    auto *s = static_cast<HttpParamSession *>(user);
    // The check on filled must come before the NUL store below, which indexes the buffer with it.
    if (error != 0 || filled < 0 || !bodyFits(s, filled, "_http_client_product_onbody", 1))
        return;
    static_cast<char *>(buffer)[filled] = '\0'; // the buffer has one byte beyond its size for this
    // readResult is cleared before the callback runs, so the request succeeds whatever the
    // callback does.
    s->readResult = 0;
    if (s->jsonCallback)
        s->jsonCallback(unsigned(s->jsonCommand), 0, static_cast<const char *>(buffer), s->userValue);
}

// Stores the reply status and, for 200, has the body delivered to the request's body handler; a body announced
// longer than the buffer is not read at all.
void onReply(void *user, int error, int status, int64_t contentLength)
{
    auto *s = static_cast<HttpParamSession *>(user);
    // With no reply, only the error is stored; the status stays 0, which makes waitStatus return
    // -1 and param_session_failure return the error.
    if (error != 0) {
        printError(s->onBody ? "http server reply error: %d\n" : "http server response error: %d\n", error);
        {
            std::lock_guard<std::mutex> lock(s->lock);
            s->replyError = error;
        }
        endExchange(s, 0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s->lock);
        s->replyStatus = status;
    }
    // The body is read only for a 200 with a body handler; any other status leaves readResult at
    // its start value.
    if (status == 200 && s->onBody && bodyFits(s, contentLength, "_http_client_read_onreply", 1))
        http_session_read_body(s->http, s->body, s->bodySize + 1, HTTP_READ_FULL_BUFFER, s->onBody, s);
    // endExchange is called only after http_session_read_body returns.
    endExchange(s, status);
}

// The status wait: the HTTP client runs the exchange inside the request call, so it has normally ended already;
// the checks only cover a client that would report later.
int waitStatus(HttpParamSession *s)
{
    // Returns 0 only for status 200; after the last check it returns on whatever status is stored,
    // without sleeping again.
    for (int check = 0;; ++check) {
        {
            std::lock_guard<std::mutex> lock(s->lock);
            if (s->exchangeEnded || check == kStatusChecks)
                return s->replyStatus == 200 ? 0 : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kStatusCheckMs));
    }
}

} // namespace

void param_session_copy_text(char *field, const char *text)
{
    // The whole field is zeroed first and at most 63 characters are copied, so the field is always
    // terminated: a 100-character text keeps its first 63.
    std::memset(field, 0, kParamTextCapacity);
    if (text)
        std::memcpy(field, text, strnlen(text, kParamTextCapacity - 1));
}

int ParseDataCommand(HttpParamSession *, int, int, int command, int *kind, char *path, int capacity)
{
    static const char *const name = "_ParseDataCommand";
    if (command < 0 || command >= kParamCommandCount || !CommandPathTable[command].path || !path) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    const CommandPathRow &row = CommandPathTable[command];
    size_t length = std::strlen(row.path);
    // The path needs its length plus one byte: a 20-character path needs a capacity of at least
    // 21.
    if (capacity <= 0 || length >= size_t(capacity)) {
        NETSDK_LOG_RESULT(name, 2, 1);
        return -1;
    }
    std::memcpy(path, row.path, length + 1);
    if (kind)
        *kind = row.kind;
    return row.kind;
}

int http_client_header_auth(HttpParamSession *session, int, const char *method, char *out, int capacity)
{
    static const char *const name = "_http_client_header_auth";
    if (!session || !out || capacity <= 0) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    // out is zeroed first, so both failure exits leave it empty.
    std::memset(out, 0, size_t(capacity));
    HttpAuthRequest request{};
    request.scheme = HTTP_AUTH_BASIC; // the session always asks for Basic
    std::memcpy(request.user, session->user, strnlen(session->user, sizeof session->user));
    // A negative body length is passed as 0; the value is made from the body the session holds at
    // this moment.
    int result = http_auth_make_value(&request, session->password, method, session->body,
                                      size_t(session->bodyLength > 0 ? session->bodyLength : 0), out, size_t(capacity));
    if (result < 0) {
        NETSDK_LOG_RESULT(name, 2, result);
        std::memset(out, 0, size_t(capacity));
        return -1;
    }
    return 0;
}

int param_session_request(HttpParamSession *session, const ParamRequest &request, const char *name, int site)
{
    using HttpMethod =
        int (*)(http_session *, const char *, const http_header *, int, const void *, int, http_reply_cb, void *);
    // Both arrays are indexed by the PARAM_METHOD_* value 0 to 2, so their order must match that
    // enum.
    static const HttpMethod methods[] = {http_session_get, http_session_put, http_session_post};
    static const char *const methodNames[] = {"GET", "PUT", "POST"};
    if (!session || !session->http || !request.path || !request.startName || request.method < PARAM_METHOD_GET ||
        request.method > PARAM_METHOD_POST || request.headerCount < 0 || request.headerCount >= kMaxHeaders ||
        (request.headerCount > 0 && !request.headers)) {
        NETSDK_LOG_NULL("param_session_request", 1);
        return -1;
    }
    char auth[kParamAuthCapacity];
    http_client_header_auth(session, HTTP_AUTH_BASIC, methodNames[request.method], auth, sizeof auth);
    // Slot 0 is always "Authorization", and the request headers follow from slot 1; with
    // headerCount 15 all 16 slots are used.
    http_header headers[kMaxHeaders] = {{"Authorization", auth}};
    for (int i = 0; i < request.headerCount; ++i)
        headers[i + 1] = request.headers[i];
    session->onBody = request.onBody;
    // With a body handler, readResult starts at -1 and only the handler can clear it; without one,
    // the status alone decides the result.
    session->readResult = request.onBody ? -1 : 0;
    // The reset must happen before the method call, because onReply runs inside it.
    beginExchange(session);
    if (methods[request.method](session->http, request.path, headers, request.headerCount + 1, request.body,
                                request.bodyLength, onReply, session) != 0) {
        {
            std::lock_guard<std::mutex> lock(session->lock);
            // Kept for param_session_failure, which reports it while the status is still 0.
            session->replyError = http_session_connect_error(session->http);
        }
        NETSDK_LOG_RESULT(request.startName, 1, 1);
        return -1;
    }
    int result = waitStatus(session);
    if (result != 0)
        NETSDK_LOG_RESULT(name, site, result);
    // A 200 whose body was cut short, ran out of time, did not fit or did not convert is no success either.
    return result == 0 && session->readResult == 0 ? 0 : -1;
}

int param_session_failure(HttpParamSession *session)
{
    std::lock_guard<std::mutex> lock(session->lock);
    if (session->replyStatus > 0 && session->replyStatus != 200)
        return session->replyStatus;
    // Examples: status 404 gives 404; status 0 with error -10060 gives -10060; a 200 whose body
    // failed gives -1.
    return session->replyStatus == 0 && session->replyError < 0 ? session->replyError : -1;
}

HttpParamSession *CORE_HTTP_Create(const char *host, int port, const char *user, const char *password,
                                   const ParamOperations *operations)
{
    static const char *const name = "CORE_HTTP_Create";
    if (!host || !user || !password || !operations) {
        NETSDK_LOG_NULL(name, 1);
        return nullptr;
    }
    // The range 1 to 65535 is checked because the port is cast to unsigned short when the HTTP
    // session is made.
    if (port <= 0 || port > 0xffff) {
        NETSDK_LOG_RESULT(name, 2, port);
        return nullptr;
    }
    // Value-initialization zeroes every field, so body stays null when no bodyBufferSize slot is
    // given, and the request calls then refuse the session.
    auto *s = new (std::nothrow) HttpParamSession();
    if (!s) {
        NETSDK_LOG_NULL(name, 3);
        return nullptr;
    }
    param_session_copy_text(s->host, host);
    s->port = port;
    param_session_copy_text(s->user, user);
    param_session_copy_text(s->password, password);
    s->operations = *operations;
    if (s->operations.bodyBufferSize) {
        s->bodySize = s->operations.bodyBufferSize();
        // One zeroed byte more than bodySize, for the NUL that onProductBody writes after a full
        // body.
        s->body = static_cast<uint8_t *>(std::calloc(size_t(s->bodySize) + 1, 1));
        if (!s->body) {
            NETSDK_LOG_NULL(name, 4);
            delete s;
            return nullptr;
        }
    }
    // The session's own 63-character copy of the host is used, not the caller's text.
    s->http = http_session_create(nullptr, "http", s->host, static_cast<unsigned short>(port));
    if (!s->http) {
        NETSDK_LOG_NULL(name, 5);
        std::free(s->body);
        delete s;
        return nullptr;
    }
    http_session_set_request_budget(s->http, kParamRequestBudgetMs);
    return s;
}

HttpParamSession *CORE_HTTP_CreateParamClient(const char *host, int port, const char *user, const char *password)
{
    return CORE_HTTP_Create(host, port, user, password, &kTableOperations);
}

int CORE_HTTP_Destory(HttpParamSession *session)
{
    if (!session) {
        NETSDK_LOG_NULL("CORE_HTTP_Destory", 1);
        return -1;
    }
    // The HTTP session goes first; body may be null here, which free accepts.
    http_session_destroy(session->http);
    // The password copies are wiped before the memory goes back.
    std::memset(session->password, 0, sizeof session->password);
    std::free(session->body);
    delete session;
    return 0;
}

int CORE_HTTP_GetParam(HttpParamSession *session, int channel, int stream, int command, void *block, int blockSize)
{
    static const char *const name = "CORE_HTTP_GetParam";
    if (!session || !block || !session->http || !session->operations.parseDataCommand) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    if (!session->body || !session->operations.addContentData) {
        NETSDK_LOG_NULL(name, 2);
        return -1;
    }
    session->block = block;
    session->blockSize = blockSize;
    session->channel = channel;
    session->stream = stream;
    char path[kParamPathCapacity];
    int kind = 0;
    // One byte less than the path buffer, as CORE_HTTP_Snapshot also passes.
    int result =
        session->operations.parseDataCommand(session, channel, stream, command, &kind, path, kParamPathCapacity - 1);
    if (result < 0) {
        NETSDK_LOG_RESULT(name, 3, result);
        return -1;
    }
    // The read head goes into the body buffer; its length also feeds the Authorization value made
    // later in param_session_request.
    result =
        session->operations.addContentData(session, channel, stream, command, kind, session->body, session->bodySize);
    if (result < 0) {
        NETSDK_LOG_RESULT(name, 4, 1);
        return -1;
    }
    session->bodyLength = result;
    // command and kind are stored only after both steps succeed, for onReadBody to use.
    session->command = command;
    session->kind = kind;
    ParamRequest request{PARAM_METHOD_GET, path};
    request.body = session->body; // the read head travels as the body of the GET
    request.bodyLength = session->bodyLength;
    request.onBody = onReadBody;
    request.startName = "_http_client_read_data";
    return param_session_request(session, request, name, 5);
}

int CORE_HTTP_SetParam(HttpParamSession *session, int channel, int stream, int command, const void *block,
                       int blockSize)
{
    static const char *const name = "CORE_HTTP_SetParam";
    if (!session || !session->http || !session->operations.parseDataCommand || !session->operations.makeWriteHttpData ||
        !session->operations.bodyBufferSize || !session->body) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    char path[kParamPathCapacity];
    int kind = 0;
    if (session->operations.parseDataCommand(session, channel, stream, command, &kind, path, kParamPathCapacity) < 0)
        return -1;
    // The value is the capacity on the way in and the used length on the way out.
    int length = session->bodySize;
    if (session->operations.makeWriteHttpData(session, channel, stream, command, kind, block, blockSize, session->body,
                                              &length) != 0)
        return -1;
    session->bodyLength = length;
    session->command = command;
    session->kind = kind;
    // The first int32 of the block is the tone index; the query number is the index plus one with
    // two digits: 0 gives "Type01" and 11 gives "Type12".
    if (command == PARAM_ALARM_TONE) {
        int32_t tone;
        std::memcpy(&tone, block, sizeof tone); // the codec has refused a null block already
        size_t used = std::strlen(path);
        int n = std::snprintf(path + used, sizeof path - used, "?Action=Play&Type=Type%02d", int(int64_t(tone) + 1));
        // The write is refused when the query would be cut short.
        if (n < 0 || size_t(n) >= sizeof path - used) {
            NETSDK_LOG_RESULT(name, 2, 1);
            return -1;
        }
    }
    ParamRequest request{PARAM_METHOD_PUT, path};
    request.body = session->body;
    request.bodyLength = session->bodyLength;
    request.startName = "_http_client_write_data";
    return param_session_request(session, request, name, 3);
}

int CORE_HTTP_ProductTest(HttpParamSession *session, int command, ProductTestCallback callback, const char *json,
                          void *user)
{
    static const char *const name = "CORE_HTTP_ProductTest";
    if (!session || !session->http || !session->operations.parseDataCommand || !session->body) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    if (command < 0) {
        NETSDK_LOG_RESULT(name, 2, command);
        return -1;
    }
    if (!callback) {
        NETSDK_LOG_NULL(name, 3);
        return -1;
    }
    // strnlen stops at bodySize, so a length equal to bodySize means the text is too long; the
    // longest accepted text is bodySize - 1 bytes.
    size_t jsonLength = json ? strnlen(json, size_t(session->bodySize)) : 0;
    if (json && jsonLength >= size_t(session->bodySize)) {
        NETSDK_LOG_RESULT(name, 4, -7); // would not fit the body buffer with its NUL
        return -1;
    }
    // The callback fields are set before the request because onProductBody reads them during the
    // exchange.
    session->jsonCallback = callback;
    session->jsonCommand = command;
    session->userValue = user;
    session->command = PARAM_PRODUCT_TEST;
    char path[kParamPathCapacity];
    int kind = 0;
    if (session->operations.parseDataCommand(session, 0, 0, PARAM_PRODUCT_TEST, &kind, path, kParamPathCapacity) < 0)
        return -1;
    session->kind = kind;
    // Clears the extra byte as well, so a body without JSON is an empty text.
    std::memset(session->body, 0, size_t(session->bodySize) + 1);
    session->bodyLength = 0;
    if (json) {
        std::memcpy(session->body, json, jsonLength);
        session->bodyLength = int(jsonLength);
    }
    size_t used = std::strlen(path);
    // The command is written in hex: 255 becomes "?Cmd=ff".
    std::snprintf(path + used, sizeof path - used, "?Cmd=%x", unsigned(command)); // at most 8 digits: fits
    const http_header jsonType[] = {{"Content-Type", "application/json"}};
    ParamRequest request{PARAM_METHOD_POST, path};
    request.headers = jsonType;
    // Content-Type is sent only when there is a JSON body.
    request.headerCount = json ? 1 : 0;
    request.body = session->body;
    request.bodyLength = session->bodyLength;
    request.onBody = onProductBody;
    request.startName = "_http_client_product_data";
    return param_session_request(session, request, name, 5);
}

int CORE_HTTP_Snapshot(HttpParamSession *session, const StreamSelector *selector, SnapshotCallback callback, void *user)
{
    static const char *const name = "CORE_HTTP_Snapshot";
    if (!session || !selector || !session->http || !session->operations.parseDataCommand || !session->body) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    session->channel = selector->channel;
    session->stream = selector->stream;
    session->userValue = user;
    // callback may be null; onReadBody then still counts the body as taken.
    session->snapshotCallback = callback;
    char path[kParamPathCapacity];
    int kind = 0;
    if (session->operations.parseDataCommand(session, selector->channel, selector->stream, PARAM_SNAPSHOT, &kind, path,
                                             kParamPathCapacity - 1) < 0)
        return -1;
    session->command = PARAM_SNAPSHOT;
    session->kind = kind;
    // The GET has no body, so the Authorization value is made over an empty body.
    session->bodyLength = 0;
    size_t used = std::strlen(path);
    // Both numbers are written in hex: channel 10, stream 1 becomes "?Channel=a&Stream=1".
    std::snprintf(path + used, sizeof path - used, "?Channel=%x&Stream=%x", unsigned(selector->channel),
                  unsigned(selector->stream));
    ParamRequest request{PARAM_METHOD_GET, path};
    request.onBody = onReadBody;
    request.startName = "_http_client_read_data";
    return param_session_request(session, request, name, 2);
}

} // namespace netsdk
