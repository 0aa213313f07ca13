#include "param_session.h"

#include "core_transport.h"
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

enum { MethodGet = 0, MethodPut = 1, MethodPost = 2 };

constexpr int kStatusChecks = 10;
constexpr int kStatusCheckMs = 1000;

using Clock = std::chrono::steady_clock;

// Every request of a session runs on the caller's thread inside one call, so the budget of the request in
// progress is a per-thread deadline that the transport operations below read before each wait.
thread_local bool t_budgetSet = false;
thread_local Clock::time_point t_deadline;
thread_local http_transport t_openTable;

int budgetLeftMs()
{
    if (!t_budgetSet)
        return kParamRequestBudgetMs;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t_deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

int clampToBudget(int limit)
{
    int left = budgetLeftMs();
    if (left < 1)
        left = 1; // an exhausted budget still waits a moment, so the failure comes from the transport
    return limit < 0 || limit > left ? left : limit;
}

http_connection *budgetOpen(http_transport *, const char *scheme, const char *host, unsigned short port)
{
    t_openTable = *http_default_transport();
    t_openTable.connect_timeout = clampToBudget(t_openTable.connect_timeout);
    return tcp_transport_open(&t_openTable, scheme, host, port);
}

int budgetRead(http_connection *connection, http_transport_data_cb callback, void *user)
{
    const http_transport *base = http_default_transport();
    tcp_transport_set_timeouts(connection, base->connect_timeout, clampToBudget(base->read_timeout),
                               clampToBudget(base->write_timeout));
    return tcp_transport_read(connection, callback, user);
}

// Writes keep the transport's own limit for each wait: an upload on a slow link is not cut off by a budget meant
// for a silent camera, and the time it takes is not charged to the budget of connecting and reading.
int budgetWrite(http_connection *connection, const void *head, int headLength, const void *body, int bodyLength,
                http_transport_done_cb callback, void *user)
{
    const http_transport *base = http_default_transport();
    tcp_transport_set_timeouts(connection, base->connect_timeout, clampToBudget(base->read_timeout),
                               base->write_timeout);
    const Clock::time_point start = Clock::now();
    int result = tcp_transport_write(connection, head, headLength, body, bodyLength, callback, user);
    if (t_budgetSet)
        t_deadline += Clock::now() - start;
    return result;
}

http_transport *budgetTransport()
{
    static http_transport table = [] {
        http_transport t = *http_default_transport();
        t.open = budgetOpen;
        t.read = budgetRead;
        t.write = budgetWrite;
        return t;
    }();
    return &table;
}

struct RequestBudget {
    RequestBudget()
    {
        t_deadline = Clock::now() + std::chrono::milliseconds(kParamRequestBudgetMs);
        t_budgetSet = true;
    }
    ~RequestBudget() { t_budgetSet = false; }
};

// Lines of the HTTP layer that carry only an error number.
void printError(const char *format, int error)
{
    char line[64];
    int n = std::snprintf(line, sizeof line, format, error);
    if (n > 0) {
        std::fwrite(line, 1, size_t(n) < sizeof line ? size_t(n) : sizeof line - 1, stdout);
        std::fflush(stdout);
    }
}

void beginExchange(HttpParamSession *s)
{
    std::lock_guard<std::mutex> lock(s->lock);
    s->replyStatus = 0;
    s->exchangeEnded = false;
}

void endExchange(HttpParamSession *s, int status)
{
    std::lock_guard<std::mutex> lock(s->lock);
    if (status)
        s->replyStatus = status;
    s->exchangeEnded = true;
}

int bodyBufferSize()
{
    return kParamBodyBufferSize;
}

int addContentData(HttpParamSession *, int channel, int stream, int command, int, void *buffer, int capacity)
{
    ParamCodecContext context{channel, stream};
    int result = MakeHeadBinary(&context, command, buffer, capacity);
    if (result < 0)
        NETSDK_LOG_RESULT("_AddContentData", __LINE__, result);
    return result;
}

int parseReadHttpData(HttpParamSession *, int channel, int stream, int command, int kind, const void *reply,
                      int replyLength, void *block, int blockSize)
{
    ParamCodecContext context{channel, stream};
    int result = ParseBinaryBoy(&context, reply, replyLength, kind, command, block, blockSize);
    if (result != 0)
        NETSDK_LOG_RESULT("_ParseReadHttpData", __LINE__, result);
    return result;
}

int makeWriteHttpData(HttpParamSession *, int channel, int stream, int command, int, const void *block, int blockSize,
                      void *buffer, int *length)
{
    ParamCodecContext context{channel, stream};
    int result = MakeBinaryBoy(&context, command, block, blockSize, buffer, length);
    if (result != 0)
        NETSDK_LOG_RESULT("_MakeWriteHttpData", __LINE__, result);
    return result;
}

int onStatusCode(HttpParamSession *)
{
    return 0;
}

const ParamOperations kTableOperations = {bodyBufferSize,    bodyBufferSize,    ParseDataCommand, addContentData,
                                          parseReadHttpData, makeWriteHttpData, onStatusCode};

// A reply body longer than the body buffer fails whole instead of being cut (read_body is asked for one byte
// more than the buffer size, which the buffer's extra byte holds).
bool bodyFits(const HttpParamSession *s, int64_t length, const char *name)
{
    if (length <= s->bodySize)
        return true;
    NETSDK_LOG_RESULT(name, __LINE__, HTTP_PARSER_TOO_LARGE);
    return false;
}

// Reply body of a read or snapshot: converted into the caller block, or handed to the snapshot callback.
void onReadBody(void *user, int error, void *buffer, int filled)
{
    auto *s = static_cast<HttpParamSession *>(user);
    if (!s->operations.parseReadHttpData || !s->operations.replyBufferSize) {
        NETSDK_LOG_NULL("_http_client_read_onbody", __LINE__);
        return;
    }
    if (error != 0 || !bodyFits(s, filled, "_http_client_read_onbody"))
        return;
    if (s->command == PARAM_SNAPSHOT) {
        if (s->snapshotCallback)
            s->snapshotCallback(buffer, filled, s->userValue);
        s->readResult = 0;
        return;
    }
    s->readResult = s->operations.parseReadHttpData(s, s->channel, s->stream, s->command, s->kind, buffer, filled,
                                                    s->block, s->blockSize);
}

// Stores the reply status and, for 200, has the body delivered to onBody (a read reply or a JSON reply); a body
// announced longer than the buffer is not read at all.
void onReplyWithBody(void *user, int error, int status, int64_t contentLength, http_body_cb onBody)
{
    auto *s = static_cast<HttpParamSession *>(user);
    if (error != 0) {
        printError("http server reply error: %d\n", error);
        endExchange(s, 0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s->lock);
        s->replyStatus = status;
    }
    if (status == 200 && bodyFits(s, contentLength, "_http_client_read_onreply"))
        http_session_read_body(s->http, s->body, s->bodySize + 1, HTTP_READ_FULL_BUFFER, onBody, s);
    endExchange(s, status);
}

void onReadReply(void *user, int error, int status, int64_t contentLength)
{
    onReplyWithBody(user, error, status, contentLength, onReadBody);
}

void onWriteReply(void *user, int error, int status, int64_t)
{
    auto *s = static_cast<HttpParamSession *>(user);
    if (error != 0)
        printError("http server response error: %d\n", error);
    endExchange(s, error != 0 ? 0 : status);
}

void onProductBody(void *user, int error, void *buffer, int filled)
{
    auto *s = static_cast<HttpParamSession *>(user);
    if (error != 0 || filled < 0 || !bodyFits(s, filled, "_http_client_product_onbody"))
        return;
    static_cast<char *>(buffer)[filled] = '\0'; // the buffer has one byte beyond its size for this
    s->readResult = 0;
    if (s->jsonCallback)
        s->jsonCallback(unsigned(s->jsonCommand), 0, static_cast<const char *>(buffer), s->userValue);
}

void onProductReply(void *user, int error, int status, int64_t contentLength)
{
    onReplyWithBody(user, error, status, contentLength, onProductBody);
}

using HttpMethod = int (*)(http_session *, const char *, const http_header *, int, const void *, int, http_reply_cb,
                           void *);

// Issues the request and waits for its status; 0 on 200.
int runExchange(HttpParamSession *s, int method, const char *path, const http_header *headers, int count,
                const void *body, int length, http_reply_cb callback, const char *startName, const char *pathName)
{
    static const HttpMethod methods[] = {http_session_get, http_session_put, http_session_post};
    RequestBudget budget;
    beginExchange(s);
    if (methods[method](s->http, path, headers, count, body, length, callback, s) != 0) {
        NETSDK_LOG_RESULT(startName, __LINE__, 1);
        return -1;
    }
    int result = ParamSessionWaitStatus(s);
    if (result != 0)
        NETSDK_LOG_RESULT(pathName, __LINE__, result);
    return result;
}

} // namespace

void copyParamText(char *field, const char *text)
{
    std::memset(field, 0, kParamTextCapacity);
    if (text)
        std::memcpy(field, text, strnlen(text, kParamTextCapacity - 1));
}

int ParseDataCommand(HttpParamSession *, int, int, int command, int *kind, char *path, int capacity)
{
    static const char *const name = "_ParseDataCommand";
    if (command < 0 || command >= kParamCommandCount || !CommandPathTable[command].path || !path) {
        NETSDK_LOG_NULL(name, __LINE__);
        return -1;
    }
    const CommandPathRow &row = CommandPathTable[command];
    size_t length = std::strlen(row.path);
    if (capacity <= 0 || length >= size_t(capacity)) {
        NETSDK_LOG_RESULT(name, __LINE__, 1);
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
        NETSDK_LOG_NULL(name, __LINE__);
        return -1;
    }
    std::memset(out, 0, size_t(capacity));
    HttpAuthRequest request{};
    request.scheme = HTTP_AUTH_BASIC; // the session always asks for Basic
    std::memcpy(request.user, session->user, strnlen(session->user, sizeof session->user));
    int result = http_auth_make_value(&request, session->password, method, session->body,
                                      size_t(session->bodyLength > 0 ? session->bodyLength : 0), out, size_t(capacity));
    if (result < 0) {
        NETSDK_LOG_RESULT(name, __LINE__, result);
        std::memset(out, 0, size_t(capacity));
        return -1;
    }
    return 0;
}

int http_client_md5_checksum(char *out, int capacity, const void *data, int length)
{
    static const char *const name = "_http_client_md5_checksum";
    if (!out || !data || length < 0) {
        NETSDK_LOG_NULL(name, __LINE__);
        return -1;
    }
    if (capacity < 33) {
        NETSDK_LOG_RESULT(name, __LINE__, 1);
        return -1;
    }
    std::memset(out, 0, size_t(capacity));
    Md5Context context;
    md5_init(&context);
    md5_update(&context, data, size_t(length));
    uint8_t digest[16];
    md5_final(digest, &context);
    for (int i = 0; i < 16; ++i)
        std::snprintf(out + 2 * i, 3, "%02X", digest[i]);
    return 0;
}

int ParamSessionWaitStatus(HttpParamSession *session)
{
    // The HTTP client runs the exchange inside the request call, so it has normally ended already; the checks
    // only cover a client that would report later.
    for (int check = 0;; ++check) {
        {
            std::lock_guard<std::mutex> lock(session->lock);
            if (session->exchangeEnded || check == kStatusChecks)
                return session->replyStatus == 200 ? 0 : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kStatusCheckMs));
    }
}

int ParamSessionRequest(HttpParamSession *session, int method, const char *path, const http_header *headers,
                        int headerCount, const void *body, int bodyLength, const char *logName)
{
    static const char *const name = "ParamSessionRequest";
    static const char *const methodNames[] = {"GET", "PUT", "POST"};
    constexpr int kMaxHeaders = 16;
    if (!session || !session->http || !path || method < MethodGet || method > MethodPost || headerCount < 0 ||
        headerCount >= kMaxHeaders || (headerCount > 0 && !headers)) {
        NETSDK_LOG_NULL(name, __LINE__);
        return -1;
    }
    char auth[kParamAuthCapacity];
    http_client_header_auth(session, HTTP_AUTH_BASIC, methodNames[method], auth, sizeof auth);
    http_header all[kMaxHeaders] = {{"Authorization", auth}};
    for (int i = 0; i < headerCount; ++i)
        all[i + 1] = headers[i];
    return runExchange(session, method, path, all, headerCount + 1, body, bodyLength, onWriteReply,
                       logName ? logName : name, logName ? logName : name);
}

HttpParamSession *CORE_HTTP_Create(const char *host, int port, const char *user, const char *password,
                                   const ParamOperations *operations)
{
    static const char *const name = "CORE_HTTP_Create";
    if (!host || !user || !password || !operations) {
        NETSDK_LOG_NULL(name, __LINE__);
        return nullptr;
    }
    if (port <= 0 || port > 0xffff) {
        NETSDK_LOG_RESULT(name, __LINE__, port);
        return nullptr;
    }
    auto *s = new (std::nothrow) HttpParamSession();
    if (!s) {
        NETSDK_LOG_NULL(name, __LINE__);
        return nullptr;
    }
    copyParamText(s->host, host);
    s->port = port;
    copyParamText(s->user, user);
    copyParamText(s->password, password);
    s->operations = *operations;
    if (s->operations.bodyBufferSize) {
        s->bodySize = s->operations.bodyBufferSize();
        s->body = static_cast<uint8_t *>(std::calloc(size_t(s->bodySize) + 1, 1));
        if (!s->body) {
            NETSDK_LOG_NULL(name, __LINE__);
            delete s;
            return nullptr;
        }
    }
    s->http = http_session_create(budgetTransport(), "http", s->host, static_cast<unsigned short>(port));
    if (!s->http) {
        NETSDK_LOG_NULL(name, __LINE__);
        std::free(s->body);
        delete s;
        return nullptr;
    }
    return s;
}

HttpParamSession *CORE_HTTP_CreateParamClient(const char *host, int port, const char *user, const char *password)
{
    return CORE_HTTP_Create(host, port, user, password, &kTableOperations);
}

int CORE_HTTP_Destory(HttpParamSession *session)
{
    if (!session) {
        NETSDK_LOG_NULL("CORE_HTTP_Destory", __LINE__);
        return -1;
    }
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
        NETSDK_LOG_NULL(name, __LINE__);
        return -1;
    }
    if (!session->body || !session->operations.addContentData) {
        NETSDK_LOG_NULL(name, __LINE__);
        return -1;
    }
    session->block = block;
    session->blockSize = blockSize;
    session->channel = channel;
    session->stream = stream;
    char path[kParamPathCapacity];
    int kind = 0;
    int result =
        session->operations.parseDataCommand(session, channel, stream, command, &kind, path, kParamPathCapacity - 1);
    if (result < 0) {
        NETSDK_LOG_RESULT(name, __LINE__, result);
        return -1;
    }
    result =
        session->operations.addContentData(session, channel, stream, command, kind, session->body, session->bodySize);
    if (result < 0) {
        NETSDK_LOG_RESULT(name, __LINE__, 1);
        return -1;
    }
    session->bodyLength = result;
    session->command = command;
    session->kind = kind;
    session->readResult = -1;
    char auth[kParamAuthCapacity];
    http_client_header_auth(session, HTTP_AUTH_BASIC, "GET", auth, sizeof auth);
    const http_header headers[] = {{"Authorization", auth}};
    result = runExchange(session, MethodGet, path, headers, 1, session->body, session->bodyLength, onReadReply,
                         "_http_client_read_data", name);
    if (result != 0)
        return -1;
    // A 200 whose body did not pass the checks is no success: nothing was converted.
    return session->readResult == 0 ? 0 : -1;
}

int CORE_HTTP_SetParam(HttpParamSession *session, int channel, int stream, int command, const void *block,
                       int blockSize)
{
    static const char *const name = "CORE_HTTP_SetParam";
    if (!session || !session->http || !session->operations.parseDataCommand || !session->operations.makeWriteHttpData ||
        !session->operations.bodyBufferSize || !session->body) {
        NETSDK_LOG_NULL(name, __LINE__);
        return -1;
    }
    char path[kParamPathCapacity];
    int kind = 0;
    if (session->operations.parseDataCommand(session, channel, stream, command, &kind, path, kParamPathCapacity) < 0)
        return -1;
    int length = session->bodySize;
    if (session->operations.makeWriteHttpData(session, channel, stream, command, kind, block, blockSize, session->body,
                                              &length) != 0)
        return -1;
    session->bodyLength = length;
    session->command = command;
    session->kind = kind;
    char auth[kParamAuthCapacity];
    http_client_header_auth(session, HTTP_AUTH_BASIC, "PUT", auth, sizeof auth);
    if (command == PARAM_ALARM_TONE) {
        int32_t tone;
        std::memcpy(&tone, block, sizeof tone); // the codec has refused a null block already
        size_t used = std::strlen(path);
        int n = std::snprintf(path + used, sizeof path - used, "?Action=Play&Type=Type%02d", int(int64_t(tone) + 1));
        if (n < 0 || size_t(n) >= sizeof path - used) {
            NETSDK_LOG_RESULT(name, __LINE__, 1);
            return -1;
        }
    }
    const http_header headers[] = {{"Authorization", auth}};
    return runExchange(session, MethodPut, path, headers, 1, session->body, session->bodyLength, onWriteReply,
                       "_http_client_write_data", name);
}

int CORE_HTTP_ProductTest(HttpParamSession *session, int command, ProductTestCallback callback, const char *json,
                          void *user)
{
    static const char *const name = "CORE_HTTP_ProductTest";
    if (!session || !session->http || !session->operations.parseDataCommand || !session->body) {
        NETSDK_LOG_NULL(name, __LINE__);
        return -1;
    }
    if (command < 0) {
        NETSDK_LOG_RESULT(name, __LINE__, command);
        return -1;
    }
    if (!callback) {
        NETSDK_LOG_NULL(name, __LINE__);
        return -1;
    }
    size_t jsonLength = json ? strnlen(json, size_t(session->bodySize)) : 0;
    if (json && jsonLength >= size_t(session->bodySize)) {
        NETSDK_LOG_RESULT(name, __LINE__, -7); // would not fit the body buffer with its NUL
        return -1;
    }
    session->jsonCallback = callback;
    session->jsonCommand = command;
    session->userValue = user;
    session->command = PARAM_PRODUCT_TEST;
    char path[kParamPathCapacity];
    int kind = 0;
    if (session->operations.parseDataCommand(session, 0, 0, PARAM_PRODUCT_TEST, &kind, path, kParamPathCapacity) < 0)
        return -1;
    session->kind = kind;
    std::memset(session->body, 0, size_t(session->bodySize) + 1);
    session->bodyLength = 0;
    if (json) {
        std::memcpy(session->body, json, jsonLength);
        session->bodyLength = int(jsonLength);
    }
    char auth[kParamAuthCapacity];
    http_client_header_auth(session, HTTP_AUTH_BASIC, "POST", auth, sizeof auth);
    size_t used = std::strlen(path);
    std::snprintf(path + used, sizeof path - used, "?Cmd=%x", unsigned(command)); // at most 8 digits: fits
    const http_header headers[] = {{"Authorization", auth}, {"Content-Type", "application/json"}};
    session->readResult = -1;
    int result = runExchange(session, MethodPost, path, headers, json ? 2 : 1, session->body, session->bodyLength,
                             onProductReply, "_http_client_product_data", name);
    // A 200 whose body was cut short, ran out of time or did not fit reached no callback: no success either.
    return result == 0 && session->readResult == 0 ? 0 : -1;
}

int CORE_HTTP_Snapshot(HttpParamSession *session, const StreamSelector *selector, SnapshotCallback callback, void *user)
{
    static const char *const name = "CORE_HTTP_Snapshot";
    if (!session || !selector || !session->http || !session->operations.parseDataCommand || !session->body) {
        NETSDK_LOG_NULL(name, __LINE__);
        return -1;
    }
    session->channel = selector->channel;
    session->stream = selector->stream;
    session->userValue = user;
    session->snapshotCallback = callback;
    char path[kParamPathCapacity];
    int kind = 0;
    if (session->operations.parseDataCommand(session, selector->channel, selector->stream, PARAM_SNAPSHOT, &kind, path,
                                             kParamPathCapacity - 1) < 0)
        return -1;
    session->command = PARAM_SNAPSHOT;
    session->kind = kind;
    session->bodyLength = 0;
    size_t used = std::strlen(path);
    std::snprintf(path + used, sizeof path - used, "?Channel=%x&Stream=%x", unsigned(selector->channel),
                  unsigned(selector->stream));
    char auth[kParamAuthCapacity];
    http_client_header_auth(session, HTTP_AUTH_BASIC, "GET", auth, sizeof auth);
    const http_header headers[] = {{"Authorization", auth}};
    session->readResult = -1;
    int result =
        runExchange(session, MethodGet, path, headers, 1, nullptr, 0, onReadReply, "_http_client_read_data", name);
    return result == 0 && session->readResult == 0 ? 0 : -1;
}

} // namespace netsdk
