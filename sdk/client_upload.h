// File upload through a login's parameter session: one multipart POST with the file behind its 144-byte head.
#pragma once

#include "param_session.h"

namespace netsdk {

// Uploads length bytes of data under fileName: file types 513 and 514 to the ISP configuration path, 769 to 771 to
// the OEM file path; other types are refused. The body is built in the session's body buffer, so length must leave
// UPLOAD_BODY_RESERVE bytes of it free; a negative length, a body that does not fit and a name with a line break
// are refused before any request. Returns 0 when the camera answered 200, else -1 (logged).
int CORE_HTTP_UploadFile(HttpParamSession *session, const char *fileName, const void *data, int length, int fileType);

} // namespace netsdk
