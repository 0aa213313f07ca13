/*
 * Uploads one file as a multipart POST through a login's parameter session. The arguments are
 * checked first, then the file type is mapped to a command and an action, and ParseDataCommand
 * turns the command into the request path. The head and the multipart body are then built in the
 * session's own body buffer. The body is sent with param_session_request, together with an MD5
 * header that covers the head and the data.
 */
#include "client_upload.h"

#include "http_auth.h"
#include "sdk_log.h"
#include "upload_body.h"

#include <cstdio>
#include <cstring>

namespace netsdk {

int CORE_HTTP_UploadFile(HttpParamSession *session, const char *fileName, const void *data, int length, int fileType)
{
    static const char name[] = "CORE_HTTP_UploadFile";
    if (!session || !session->http || !session->operations.parseDataCommand || !session->body) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    // Negative lengths are refused here, so the later casts of length to size_t and uint32_t
    // cannot wrap.
    if (length < 0 || length > session->bodySize - UPLOAD_BODY_RESERVE) {
        NETSDK_LOG_RESULT(name, 2, length);
        return -1;
    }
    if (!fileName || !data) {
        NETSDK_LOG_NULL(name, 3);
        return -1;
    }
    int command = 0;
    uint32_t action = 0;
    // A line break in the name would end the Filename part early and corrupt the body.
    if (!upload_request_for(fileType, &command, &action) || std::strpbrk(fileName, "\r\n")) {
        NETSDK_LOG_RESULT(name, 4, fileType);
        return -1;
    }
    char path[kParamPathCapacity] = {};
    int kind = 0;
    // The path filled here gets the action appended to it as a query further down.
    if (ParseDataCommand(session, 0, 0, command, &kind, path, sizeof path) < 0) {
        NETSDK_LOG_RESULT(name, 5, -1);
        return -1;
    }

    // The data's MD5 goes into the head; the buffer holds 32 characters and a terminator.
    char fileMd5[33];
    uint8_t head[UPLOAD_HEAD_SIZE];
    if (http_client_md5_checksum(fileMd5, sizeof fileMd5, data, length) != 0)
        return -1;
    upload_make_head(head, fileName, uint32_t(length), action, fileType, fileMd5);
    // The buffer is zeroed first, so any byte the builder leaves untouched is zero.
    std::memset(session->body, 0, size_t(session->bodySize));
    size_t headOffset = 0;
    const long bodyLength =
        upload_build_body(session->body, size_t(session->bodySize), fileName, head, data, size_t(length), &headOffset);
    if (bodyLength < 0) {
        NETSDK_LOG_RESULT(name, 6, -1);
        return -1;
    }
    session->bodyLength = int32_t(bodyLength);

    char checkSum[33];
    char contentType[96];
    const size_t used = std::strlen(path);
    // The X-CheckSum covers only the head and the data, starting at headOffset (UPLOAD_HEAD_SIZE +
    // length bytes), not the multipart framing around them.
    if (http_client_md5_checksum(checkSum, sizeof checkSum, session->body + headOffset, UPLOAD_HEAD_SIZE + length) !=
            0 ||
        std::snprintf(contentType, sizeof contentType, "multipart/form-data; boundary=%s", UPLOAD_BOUNDARY) >=
            int(sizeof contentType) ||
        std::snprintf(path + used, sizeof path - used, "?Action=%x", action) >= int(sizeof path - used)) {
        NETSDK_LOG_RESULT(name, 7, 1);
        return -1;
    }
    // The request only points at these stack arrays, so they must stay alive until
    // param_session_request returns.
    const http_header headers[] = {{"Content-Type", contentType}, {"X-CheckSum", checkSum}};
    ParamRequest request{PARAM_METHOD_POST, path};
    request.headers = headers;
    request.headerCount = 2;
    request.body = session->body;
    request.bodyLength = int(bodyLength);
    request.startName = "_http_client_upload_data";
    if (param_session_request(session, request, "_http_client_upload_data", 1) != 0) {
        NETSDK_LOG_RESULT(name, 8, -1);
        return -1;
    }
    return 0;
}

} // namespace netsdk
