// Failure log lines of the SDK: "[name]-site: message\r\n" on standard output, one write per line.
#pragma once

namespace netsdk {

void logLine(const char *function, int site, const char *format, ...) __attribute__((format(printf, 3, 4)));

} // namespace netsdk

// The two usual messages; "site" tells the failure sites of one operation apart.
#define NETSDK_LOG_NULL(function, site) ::netsdk::logLine(function, site, "[%s] The pointer is null!", function)
#define NETSDK_LOG_RESULT(function, site, value)                                                                    \
    ::netsdk::logLine(function, site, "[%s] Return value is not success, %#x!", function, (unsigned)(value))
