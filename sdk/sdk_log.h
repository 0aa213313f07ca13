// Failure log lines of the SDK: "[name]-site: message\r\n" on standard output, one write per line.
#pragma once

namespace netsdk {

void sdk_log_line(const char *function, int site, const char *format, ...) __attribute__((format(printf, 3, 4)));

} // namespace netsdk

// The two usual messages. "site" tells the failure sites of one operation (the name logged) apart: each name's
// sites carry small numbers of their own from 1 up, never the source line, so that a line keeps its number when
// the code around it changes.
#define NETSDK_LOG_NULL(function, site) ::netsdk::sdk_log_line(function, site, "[%s] The pointer is null!", function)
#define NETSDK_LOG_RESULT(function, site, value)                                                                       \
    ::netsdk::sdk_log_line(function, site, "[%s] Return value is not success, %#x!", function, (unsigned)(value))
