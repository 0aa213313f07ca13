#include "http_session.h"

namespace netsdk {
// Filled in by the next commit.
http_session *http_session_create(http_transport *, const char *, const char *, unsigned short) { return nullptr; }
int http_session_get(http_session *, const char *, const http_header *, int, const void *, int, http_reply_cb, void *)
{
    return -1;
}
int http_session_put(http_session *, const char *, const http_header *, int, const void *, int, http_reply_cb, void *)
{
    return -1;
}
int http_session_post(http_session *, const char *, const http_header *, int, const void *, int, http_reply_cb,
                      void *)
{
    return -1;
}
int http_session_read_body(http_session *, void *, int, int, http_body_cb, void *) { return -1; }
void http_session_destroy(http_session *) {}
const char *http_session_cookie(const http_session *) { return nullptr; }
int http_session_redirect_count(const http_session *) { return 0; }
const char *http_session_redirect_at(const http_session *, int) { return nullptr; }
} // namespace netsdk
