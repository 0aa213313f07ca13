#include "sdk_log.h"

#include <cstdarg>
#include <cstdio>

namespace netsdk {

void sdk_log_line(const char *function, int site, const char *format, ...)
{
    char line[1024];
    int n = std::snprintf(line, sizeof line, "[%s]-%d: ", function ? function : "?", site);
    if (n < 0 || n >= static_cast<int>(sizeof line))
        n = 0;
    va_list args;
    va_start(args, format);
    int m = std::vsnprintf(line + n, sizeof line - n, format, args);
    va_end(args);
    if (m < 0)
        m = 0;
    n += m;
    if (n > static_cast<int>(sizeof line) - 3)
        n = static_cast<int>(sizeof line) - 3;
    line[n++] = '\r';
    line[n++] = '\n';
    // One write per line so that lines from several threads do not interleave.
    std::fwrite(line, 1, n, stdout);
    std::fflush(stdout);
}

} // namespace netsdk
