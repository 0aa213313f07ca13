// The HTTP parameter session of a login handle: property reads and writes, the body-less commands, JSON commands
// and snapshots over the HTTP client, with the command table of param_codec.h.
//
// One session serves one request at a time and is used by one thread at a time. Every request opens its own
// connection; the whole exchange, reply and body handlers included, runs inside the request call. Connecting and
// reading the reply share one budget of kParamRequestBudgetMs, kept by the HTTP session; sending keeps the
// transport's own limit for each wait and is not charged to the budget. A reply body longer than the body buffer
// fails the request.
#pragma once

#include "http_session.h"
#include "netsdk.h"

#include <cstdint>
#include <mutex>

namespace netsdk {

constexpr int kParamBodyBufferSize = 0x100000; // 1 MiB; the buffer has one byte more for a terminating NUL
constexpr int kParamRequestBudgetMs = 10000;
constexpr int kParamPathCapacity = 128;
constexpr int kParamAuthCapacity = 1024;
constexpr int kParamTextCapacity = NETSDK_LOGIN_TEXT_SIZE; // host, user and password fields: 63 characters + NUL

struct HttpParamSession;

// The seven operation slots, called by the session in this order of need.
struct ParamOperations {
    int (*bodyBufferSize)();
    int (*replyBufferSize)();
    int (*parseDataCommand)(HttpParamSession *session, int channel, int stream, int command, int *kind, char *path,
                            int capacity);
    int (*addContentData)(HttpParamSession *session, int channel, int stream, int command, int kind, void *buffer,
                          int capacity);
    int (*parseReadHttpData)(HttpParamSession *session, int channel, int stream, int command, int kind,
                             const void *reply, int replyLength, void *block, int blockSize);
    int (*makeWriteHttpData)(HttpParamSession *session, int channel, int stream, int command, int kind,
                             const void *block, int blockSize, void *buffer, int *length);
    int (*onStatusCode)(HttpParamSession *session);
};

struct HttpParamSession {
    http_session *http;
    char host[kParamTextCapacity];
    int32_t port;
    int32_t channel;
    int32_t stream;
    char user[kParamTextCapacity];
    char password[kParamTextCapacity];
    int32_t command;
    int32_t kind;
    int32_t replyStatus; // HTTP status of the request in progress; 0 = none yet
    int32_t replyError;  // the HTTP client's error when the request got no reply, or its connect's (-10060 ran out of
                         // time); 0 = none
    bool exchangeEnded;  // the HTTP client reported the reply or gave up
    std::mutex lock;     // guards replyStatus, replyError and exchangeEnded
    http_body_cb onBody; // takes the reply body of the request in progress; null: the body is not read
    ParamOperations operations;
    uint8_t *body; // kParamBodyBufferSize + 1 bytes
    int32_t bodySize;
    int32_t bodyLength;
    void *block; // caller block of the read in progress (not owned)
    int32_t blockSize;
    int32_t readResult; // 0 once onBody took the reply body of the request in progress
    int32_t jsonCommand;
    void *userValue;
    ProductTestCallback jsonCallback;
    SnapshotCallback snapshotCallback;
    void *extra; // kept for the caller, never read
};

// Makes a session with the table-driven operations (CORE_HTTP_Create with them). Null on failure, logged.
HttpParamSession *CORE_HTTP_CreateParamClient(const char *host, int port, const char *user, const char *password);
HttpParamSession *CORE_HTTP_Create(const char *host, int port, const char *user, const char *password,
                                   const ParamOperations *operations);
int CORE_HTTP_Destory(HttpParamSession *session); // "Destory": the name the log lines carry; not to be corrected

// Property read (commands 20-44): 0 only when the camera answered 200 with a body that passes the head checks and
// converts into block; the block is untouched otherwise.
int CORE_HTTP_GetParam(HttpParamSession *session, int channel, int stream, int command, void *block, int blockSize);
// Property write (21, 22, 25-44) or body-less command (2, 3, 15): 0 on status 200.
int CORE_HTTP_SetParam(HttpParamSession *session, int channel, int stream, int command, const void *block,
                       int blockSize);
// JSON command: POST to "/NetSDK/System/ProductTest?Cmd=<hex>"; json may be null; a text that does not fit the body
// buffer is refused. 0 only when the camera answered 200 with a whole body of at most 1 MiB: the callback has then
// run once, before the return; otherwise -1 and no callback.
int CORE_HTTP_ProductTest(HttpParamSession *session, int command, ProductTestCallback callback, const char *json,
                          void *user);
// Snapshot: 0 when the whole picture (at most 1 MiB) reached callback before the return; else -1 and no callback.
int CORE_HTTP_Snapshot(HttpParamSession *session, const StreamSelector *selector, SnapshotCallback callback,
                       void *user);

// For the other feature clients of a session (file upload):

// The URL path of a command into path (capacity bytes); returns the command's kind, or -1 (logged).
int ParseDataCommand(HttpParamSession *session, int channel, int stream, int command, int *kind, char *path,
                     int capacity);
// Authorization value (Basic, the session's credentials) into out; 0, or -1 with an empty out (logged).
int http_client_header_auth(HttpParamSession *session, int scheme, const char *method, char *out, int capacity);

enum { PARAM_METHOD_GET = 0, PARAM_METHOD_PUT = 1, PARAM_METHOD_POST = 2 };

// One request of the session.
struct ParamRequest {
    int method; // PARAM_METHOD_*
    const char *path;
    const http_header *headers = nullptr; // sent after "Authorization", at most 15
    int headerCount = 0;
    const void *body = nullptr;
    int bodyLength = 0;
    http_body_cb onBody = nullptr;   // gets the body of a 200 reply and sets readResult to 0 when it took it
    const char *startName = nullptr; // names the request in the line logged when it cannot be started; required
};

// The step every request path shares: "Authorization" (Basic, for the method) and the request's headers, the
// exchange, the wait for its status and the reply check. Returns 0 when the camera answered 200 and, with onBody,
// its whole body (at most the body buffer) was taken; else -1. A reply other than 200 is logged as the failure of
// name at site.
int param_session_request(HttpParamSession *session, const ParamRequest &request, const char *name, int site);
// Why the last request of the session failed: the HTTP status of a reply other than 200, the HTTP client's error
// when no reply came (-10060 when a wait ran out, -errno for a socket failure), -1 otherwise.
int param_session_failure(HttpParamSession *session);

// Clears a kParamTextCapacity field and copies at most 63 characters of text into it (null text: left empty).
void param_session_copy_text(char *field, const char *text);

} // namespace netsdk

// The login handle behind the public LoginHandle pointer.
struct LoginHandle {
    char address[netsdk::kParamTextCapacity]; // as given, up to 63 characters; the session uses the same text
    int32_t streamPort;
    int32_t httpPort;
    char user[netsdk::kParamTextCapacity];
    char password[netsdk::kParamTextCapacity];
    netsdk::HttpParamSession *session;
    StatusEventCallback statusCallback;
    void *statusUser;
};
