/*
 * Builds and reads the text messages of the LAN search: a head of "Key:value\r\n" lines, a blank
 * line, then an optional body whose byte count the "BodySize:" line gives. Readers look keys up
 * only in the head and check every count against the bytes actually received; the request maker
 * joins the head lines through a single bounded appender and refuses the whole request when any
 * piece does not fit.
 */
#include "search_text.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace netsdk {

namespace {

constexpr std::string_view kLineEnd("\r\n", 2);
constexpr std::string_view kBlankLine("\r\n\r\n", 4);

// The head with the line end of its last line; the whole text when there is no blank line.
std::string_view headOf(std::string_view text)
{
    size_t blank = text.find(kBlankLine);
    // Keeping the "\r\n" of the last head line lets the last key's value end in "\r\n" like every
    // other one.
    return blank == std::string_view::npos ? text : text.substr(0, blank + kLineEnd.size());
}

bool append(char *out, size_t capacity, size_t &used, std::string_view piece)
{
    // The + 1 keeps room for the NUL written after every piece, so out is a terminated string
    // after each successful append.
    if (used + piece.size() + 1 > capacity)
        return false;
    std::memcpy(out + used, piece.data(), piece.size());
    used += piece.size();
    out[used] = '\0';
    return true;
}

bool appendLine(char *out, size_t capacity, size_t &used, std::string_view key, std::string_view value)
{
    return append(out, capacity, used, key) && append(out, capacity, used, value) &&
           append(out, capacity, used, kLineEnd);
}

} // namespace

int CORE_SEARCH_GetKeyVaule(const char *data, size_t length, const char *key, char *value, size_t capacity)
{
    if (!data || !key || !value || capacity == 0)
        return -1;
    std::memset(value, 0, capacity);
    // value is zeroed first, so any copy shorter than capacity is already NUL-terminated.
    std::string_view head = headOf(std::string_view(data, length));
    std::string_view name(key);
    if (name.empty())
        return -1;
    // Keys are matched only where a line starts, so a value or body cannot pose as a key.
    size_t at = 0;
    while ((at = head.find(name, at)) != std::string_view::npos) {
        // A hit counts only at the head's start or right after "\r\n"; otherwise the search
        // resumes one byte further on. Example: in "Objective:IPC\r\nCseq:7\r\n", "Cseq:" is found
        // at 15 with "\r\n" at 13..14, so begin = 20, end = 21, and the value is "7".
        if (at == 0 || (at >= kLineEnd.size() && head.substr(at - kLineEnd.size(), kLineEnd.size()) == kLineEnd))
            break;
        ++at;
    }
    if (at == std::string_view::npos)
        return -1;
    size_t begin = at + name.size();
    size_t end = head.find(kLineEnd, begin);
    if (end == std::string_view::npos)
        return -1;
    // The return is the value's full length, not the bytes copied, so a result of capacity or more
    // means the value was cut.
    size_t full = end - begin;
    std::memcpy(value, head.data() + begin, full < capacity - 1 ? full : capacity - 1);
    return static_cast<int>(full);
}

int CORE_SEARCH_GetBoyVaule(const char *data, size_t length, char *body, size_t capacity)
{
    if (!data || !body || capacity == 0)
        return -1;
    body[0] = '\0';
    char sizeText[SEARCH_BODYSIZE_VALUE_SIZE];
    int sizeLength = CORE_SEARCH_GetKeyVaule(data, length, "BodySize:", sizeText, sizeof sizeText);
    // 0 digits, or 15 or more (a result that filled sizeText to its last byte), is refused.
    if (sizeLength <= 0 || sizeLength >= static_cast<int>(sizeof sizeText))
        return -1;
    size_t size = 0;
    for (int i = 0; i < sizeLength; ++i) {
        if (sizeText[i] < '0' || sizeText[i] > '9')
            return -1; // a sign, a blank or any other character: not a size
        // Example: "BodySize:12" gives size = 1 * 10 + 2 = 12.
        size = size * 10 + static_cast<size_t>(sizeText[i] - '0');
    }
    std::string_view text(data, length);
    size_t blank = text.find(kBlankLine);
    if (blank == std::string_view::npos)
        return -1;
    size_t available = length - (blank + kBlankLine.size());
    // blank was found inside the text, so available cannot wrap; size >= capacity is refused to
    // leave room for the NUL.
    if (size > available || size >= capacity)
        return -1;
    std::string_view content = text.substr(blank + kBlankLine.size(), size);
    // The NUL test makes the returned length equal strlen(body).
    size_t nul = content.find('\0');
    if (nul != std::string_view::npos)
        content = content.substr(0, nul);
    std::memcpy(body, content.data(), content.size());
    body[content.size()] = '\0';
    return static_cast<int>(content.size());
}

int search_make_request(char *out, size_t capacity, int kind, const char *target, size_t targetLength, uint32_t cseq,
                        const char *clientId, const char *body)
{
    if (!out || capacity == 0 || !clientId)
        return -1;
    out[0] = '\0';
    std::string_view action;
    std::string_view objective;
    switch (kind) {
    case SEARCH_KIND_SEARCH:
        action = "SEARCH";
        objective = "IPC";
        // A SEARCH carries no body, so its "BodySize:" is 0 even when the caller passed one.
        body = nullptr;
        break;
    case SEARCH_KIND_SETNET:
    case SEARCH_KIND_COMMAND:
        if (!target || !body)
            return -1;
        action = kind == SEARCH_KIND_SETNET ? "SETNET" : "COMMAND";
        // strnlen keeps the read of target within targetLength bytes even when it has no NUL.
        objective = std::string_view(target, strnlen(target, targetLength));
        break;
    default:
        return -1;
    }
    char cseqText[16];
    std::snprintf(cseqText, sizeof cseqText, "%u", static_cast<unsigned>(cseq));
    char sizeText[24];
    std::snprintf(sizeText, sizeof sizeText, "%zu", body ? std::strlen(body) : size_t(0));

    size_t used = 0;
    // The head ends in "\r\n\r\n": the last line's end plus the extra kLineEnd appended after
    // "BodySize:".
    bool fits = appendLine(out, capacity, used, "Objective:", objective) &&
                appendLine(out, capacity, used, "Cseq:", cseqText) &&
                appendLine(out, capacity, used, "Action:", action) &&
                appendLine(out, capacity, used, "DeviceID:", clientId) &&
                appendLine(out, capacity, used, "SDKversion:", "2.0") &&
                appendLine(out, capacity, used, "AcceptEncoding:", "None") &&
                appendLine(out, capacity, used, "ContxtType:", "JSON") && // spelled so on the wire
                appendLine(out, capacity, used, "BodySize:", sizeText) && append(out, capacity, used, kLineEnd);
    // "BodySize:" counts only the body's bytes; the "\r\n" appended after it is not included.
    if (fits && body)
        fits = append(out, capacity, used, body) && append(out, capacity, used, kLineEnd);
    if (!fits) {
        out[0] = '\0';
        return -1;
    }
    return static_cast<int>(used);
}

} // namespace netsdk
