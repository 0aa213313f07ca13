/*
 * Parses one HTTP reply fed in pieces of any size. The status line and header lines collect in a
 * growing head buffer and are parsed in place, one complete line at a time. The body is then read
 * by Content-Length, through the chunk decoder, or until the peer closes. Headers are kept as
 * offsets into the head buffer and become NUL-terminated texts once each line is known to be
 * finished; accessors answer only after the head is complete. An error sticks for later feeds
 * until http_parser_reset, which readies the parser for another reply and keeps its buffers.
 */
#include "http_parser.h"

#include "http_chunk.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace netsdk {

namespace {

// Order matters: every state from Chunked up means the head is complete, which headComplete tests
// with one comparison.
enum State {
    StartLine = 0,
    HeaderLines = 100,
    Chunked = HTTP_CHUNK_SIZE_START, // the chunk decoder's states follow
    BodyLength = 250,
    BodyToEnd = 251,
    Complete = 300,
};

// Offsets rather than pointers, because realloc may move the head buffer when it grows.
struct HeaderEntry {
    size_t nameOffset;
    size_t nameLength;
    size_t valueOffset;
    size_t valueLength;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Decimal digits only, at most max; false on anything else, on overflow or on an empty text.
bool parseDecimal(const char *text, size_t length, uint64_t max, uint64_t *out)
{
    if (length == 0)
        return false;
    uint64_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Overflow test made before the multiply-add. E.g. with max 999, value 99 then digit 9
        // passes ((999 - 9) / 10 = 99), while value 100 then digit 0 fails (100 > 99).
        if (value > (max - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    *out = value;
    return true;
}

} // namespace

struct http_parser {
    int mode;
    int state;
    int error; // sticks until reset
    char *head;
    size_t headLength;
    size_t headCapacity;
    size_t headEnd;   // offset just past the empty line, once the head is complete
    size_t lineStart; // offset of the line being received
    char protocol[17];
    int major;
    int minor;
    int status;
    HeaderEntry *headers;
    int headerCount;
    int headerCapacity;
    bool headerPending; // the last entry may still get continuation lines
    // -1 while unknown and for a chunked body.
    int64_t contentLength;
    int64_t bodyCount;
    // -1 until a Connection header is seen, then 1 for "close" and 0 for anything else.
    int connectionClose;
    int contentEncoding; // header index + 1, 0 = absent
    int transferEncoding;
    int setCookie;
    int location;
    bool chunked;
    http_chunk_decoder chunk;
    http_body_sink sink;
    void *sinkUser;
    char *body;
    size_t bodyLength;
    size_t bodyCapacity;
    // Caps the head and the stored body, each on its own.
    int64_t limit;
    int maxHeaders; // 0: no cap
};

namespace {

// Records the error so that later feeds return it unchanged.
int fail(http_parser *p, int error)
{
    p->error = error;
    return error;
}

// Steps are 8192 bytes while capacity is at most 16384, 2097152 up to 4194304, and 52428800
// beyond.
size_t growthStep(size_t capacity)
{
    if (capacity <= 16384)
        return 8192;
    if (capacity <= 4194304)
        return 2097152;
    return 52428800;
}

// Appends to a buffer of the parser under its size limit; 0, -7 or -12.
int appendLimited(http_parser *p, char **buffer, size_t *length, size_t *capacity, const char *bytes, size_t count)
{
    // The first test stands alone, so a huge count is refused even if length + count would wrap.
    if (static_cast<uint64_t>(count) > static_cast<uint64_t>(p->limit) ||
        static_cast<uint64_t>(*length + count) > static_cast<uint64_t>(p->limit))
        return HTTP_PARSER_TOO_LARGE;
    // Growth also keeps one spare byte past the data.
    if (*capacity - *length < count + 1) {
        size_t step = growthStep(*capacity);
        size_t grow = count + 1 > step ? count + 1 : step;
        // Never past the limit (checked above to hold the append): a small limit must not cost a large step.
        size_t most = static_cast<size_t>(p->limit) + 1;
        // E.g. with limit 100, an empty buffer and 10 bytes arriving, the 8192-byte step is cut to
        // 101 bytes.
        if (*capacity + grow > most)
            grow = most - *capacity;
        char *grown = static_cast<char *>(std::realloc(*buffer, *capacity + grow));
        if (!grown)
            return HTTP_PARSER_NO_MEMORY;
        *buffer = grown;
        *capacity += grow;
    }
    std::memcpy(*buffer + *length, bytes, count);
    *length += count;
    return 0;
}

int deliver(http_parser *p, const char *bytes, size_t count)
{
    if (count == 0)
        return 0;
    // bodyCount counts every delivered byte, including bytes that go to a sink.
    p->bodyCount += static_cast<int64_t>(count);
    // Any non-zero sink result is reported as HTTP_PARSER_NO_MEMORY.
    if (p->sink)
        return p->sink(p->sinkUser, bytes, count) == 0 ? 0 : HTTP_PARSER_NO_MEMORY;
    // Keep what fits before failing, so that the outcome does not depend on how the input was split.
    uint64_t room = static_cast<uint64_t>(p->limit) - p->bodyLength;
    // E.g. with limit 10, 8 bytes stored and 5 arriving, 2 are kept and TOO_LARGE is returned;
    // bodyCount has already counted all 5.
    if (count > room) {
        int rc = appendLimited(p, &p->body, &p->bodyLength, &p->bodyCapacity, bytes, static_cast<size_t>(room));
        return rc < 0 ? rc : HTTP_PARSER_TOO_LARGE;
    }
    return appendLimited(p, &p->body, &p->bodyLength, &p->bodyCapacity, bytes, count);
}

// start and end bound one line in the head buffer, with end just past its LF. Only the protocol
// and the three-digit code are read, and any reason text after them is ignored. E.g. "HTTP/1.1 200
// OK" gives protocol "HTTP", version 1.1 and status 200.
int parseStartLine(http_parser *p, size_t start, size_t end)
{
    const char *h = p->head;
    size_t e = end - 1; // the LF
    // One CR before the LF is dropped; any other CR in the line is rejected.
    if (e > start && h[e - 1] == '\r')
        --e;
    if (std::memchr(h + start, '\r', e - start))
        return HTTP_PARSER_MALFORMED; // a CR must be followed by LF
    size_t i = start;
    while (i < e && isBlank(h[i]))
        ++i;
    size_t protocolStart = i;
    while (i < e && !isBlank(h[i]))
        ++i;
    size_t protocolEnd = i;
    while (i < e && isBlank(h[i]))
        ++i;
    size_t codeStart = i;
    while (i < e && !isBlank(h[i]))
        ++i;
    size_t codeEnd = i;

    // Protocol "NAME/major.minor": longer than 4 characters, name of 1 to 16 characters.
    if (protocolEnd - protocolStart <= 4)
        return HTTP_PARSER_MALFORMED;
    const char *slash = static_cast<const char *>(std::memchr(h + protocolStart, '/', protocolEnd - protocolStart));
    // The name before '/' must have 1 to 16 characters, so it fits protocol[17] with its NUL.
    if (!slash || slash == h + protocolStart || slash - (h + protocolStart) > 16)
        return HTTP_PARSER_MALFORMED;
    const char *dot = static_cast<const char *>(std::memchr(slash, '.', h + protocolEnd - slash));
    if (!dot)
        return HTTP_PARSER_MALFORMED;
    uint64_t major = 0;
    uint64_t minor = 0;
    // Both version numbers must be plain decimals up to 999999. An empty number, as in "HTTP/1.",
    // fails.
    if (!parseDecimal(slash + 1, dot - slash - 1, 999999, &major) ||
        !parseDecimal(dot + 1, h + protocolEnd - dot - 1, 999999, &minor))
        return HTTP_PARSER_MALFORMED;
    uint64_t status = 0;
    if (codeEnd - codeStart != 3 || !parseDecimal(h + codeStart, 3, 999, &status))
        return HTTP_PARSER_MALFORMED;
    size_t nameLength = slash - (h + protocolStart);
    std::memcpy(p->protocol, h + protocolStart, nameLength);
    p->protocol[nameLength] = '\0';
    p->major = static_cast<int>(major);
    p->minor = static_cast<int>(minor);
    p->status = static_cast<int>(status);
    p->state = HeaderLines;
    return 0;
}

// Lengths are compared first, so a longer header name that starts with name does not match.
bool nameIs(const http_parser *p, const HeaderEntry &entry, const char *name)
{
    return std::strlen(name) == entry.nameLength &&
           strncasecmp(p->head + entry.nameOffset, name, entry.nameLength) == 0;
}

// The last header line is complete: terminate its texts and note the headers the parser acts on.
int noteHeader(http_parser *p)
{
    // Only the header last added and not yet finished is processed, so repeated calls do nothing.
    if (!p->headerPending)
        return 0;
    p->headerPending = false;
    int index = p->headerCount - 1;
    HeaderEntry &entry = p->headers[index];
    char *h = p->head;
    // The NULs overwrite the ':' or blank after the name and the CR, LF or blank after the value.
    h[entry.nameOffset + entry.nameLength] = '\0';
    h[entry.valueOffset + entry.valueLength] = '\0';
    const char *value = h + entry.valueOffset;
    if (nameIs(p, entry, "Content-Length")) {
        uint64_t length = 0;
        if (!parseDecimal(value, entry.valueLength, INT64_MAX, &length))
            return HTTP_PARSER_MALFORMED;
        // A chunked Transfer-Encoding seen earlier keeps the length at -1; startBody handles one
        // seen later.
        p->contentLength = p->chunked ? -1 : static_cast<int64_t>(length);
    } else if (nameIs(p, entry, "Connection")) {
        p->connectionClose = strcasecmp(value, "close") == 0 ? 1 : 0;
    } else if (nameIs(p, entry, "Content-Encoding")) {
        // Only the last header of each of these names is remembered, as its index + 1.
        p->contentEncoding = index + 1;
    } else if (nameIs(p, entry, "Transfer-Encoding")) {
        p->transferEncoding = index + 1;
        // Only the start of the value is checked: any value beginning with "chunked", in any case,
        // is cut to exactly "chunked".
        if (entry.valueLength >= 7 && strncasecmp(value, "chunked", 7) == 0) {
            entry.valueLength = 7;
            h[entry.valueOffset + 7] = '\0';
            p->chunked = true;
        } else {
            p->chunked = false;
        }
    } else if (nameIs(p, entry, "Set-Cookie")) {
        p->setCookie = index + 1;
    } else if (nameIs(p, entry, "Location")) {
        p->location = index + 1;
    }
    return 0;
}

int addHeader(http_parser *p, const HeaderEntry &entry)
{
    // With maxHeaders 0 the count is not capped.
    if (p->maxHeaders > 0 && p->headerCount >= p->maxHeaders)
        return HTTP_PARSER_TOO_LARGE;
    if (p->headerCount + 1 >= p->headerCapacity) {
        // The first growth gives 16 entries, and later growths give half again as many as are
        // held; e.g. 15 held at capacity 16 grows to 22.
        int capacity = p->headerCapacity < 16 ? 16 : p->headerCount * 3 / 2;
        auto *grown = static_cast<HeaderEntry *>(std::realloc(p->headers, sizeof(HeaderEntry) * capacity));
        if (!grown)
            return HTTP_PARSER_NO_MEMORY;
        p->headers = grown;
        p->headerCapacity = capacity;
    }
    p->headers[p->headerCount++] = entry;
    // The entry stays pending until the next non-continuation line or the empty line, when
    // noteHeader finishes it.
    p->headerPending = true;
    return 0;
}

void startBody(http_parser *p)
{
    // A chunked body ignores any Content-Length.
    if (p->chunked)
        p->contentLength = -1;
    // These replies never carry a body, whatever length they announce (a 304 repeats the resource's length).
    bool noBody = (p->status >= 100 && p->status <= 199) || p->status == 204 || p->status == 304;
    // The tests run in order: no-body statuses of "HTTP", then chunked, then a known length (0
    // completes at once). Last comes a body read until the connection closes, which only "HTTP"
    // gets; other protocols without a length complete with the head.
    if (strcasecmp(p->protocol, "HTTP") == 0 && noBody)
        p->state = Complete;
    else if (p->chunked)
        p->state = Chunked;
    else if (p->contentLength >= 0)
        p->state = p->contentLength == 0 ? Complete : BodyLength;
    else if (strcasecmp(p->protocol, "HTTP") != 0)
        p->state = Complete;
    else
        p->state = BodyToEnd;
}

int parseHeaderLine(http_parser *p, size_t start, size_t end)
{
    char *h = p->head;
    size_t e = end - 1; // the LF
    // Every CR before the LF is dropped here, unlike on the start line.
    while (e > start && h[e - 1] == '\r')
        --e;
    // The empty line ends the head. The last header is finished first, so its values are known
    // when startBody picks the body state.
    if (e == start) {
        int rc = noteHeader(p);
        if (rc < 0)
            return rc;
        p->headEnd = end;
        startBody(p);
        return 0;
    }
    size_t valueEnd = e;
    if (isBlank(h[start])) {
        // Continuation: the line break and the leading blanks become spaces inside the previous value.
        if (p->headerCount == 0 || !p->headerPending)
            return HTTP_PARSER_MALFORMED;
        size_t i = start;
        while (i < e && isBlank(h[i]))
            ++i;
        while (valueEnd > i && isBlank(h[valueEnd - 1]))
            --valueEnd;
        // A continuation line of blanks only adds nothing.
        if (i == valueEnd)
            return 0;
        HeaderEntry &entry = p->headers[p->headerCount - 1];
        size_t previousEnd = entry.valueOffset + entry.valueLength;
        // Filling from the previous value's end across the line break and leading blanks joins
        // both lines into one value in place. E.g. "a", CR LF, two blanks and "b" become "a", four
        // spaces and "b".
        std::memset(h + previousEnd, ' ', i - previousEnd);
        entry.valueLength = valueEnd - entry.valueOffset;
        return 0;
    }
    int rc = noteHeader(p);
    if (rc < 0)
        return rc;
    size_t i = start;
    // The name ends at ':' or a blank. Blanks may sit between the name and the ':', but the ':' is
    // required.
    while (i < e && h[i] != ':' && !isBlank(h[i]))
        ++i;
    HeaderEntry entry{start, i - start, 0, 0};
    while (i < e && isBlank(h[i]))
        ++i;
    if (entry.nameLength == 0 || i == e || h[i] != ':')
        return HTTP_PARSER_MALFORMED;
    ++i;
    while (i < e && isBlank(h[i]))
        ++i;
    while (valueEnd > i && isBlank(h[valueEnd - 1]))
        --valueEnd;
    entry.valueOffset = i;
    entry.valueLength = valueEnd - i;
    return addHeader(p, entry);
}

// Takes head bytes line by line, so the outcome does not depend on how the input was split.
int feedHead(http_parser *p, const char *bytes, size_t count, size_t *used)
{
    size_t i = 0;
    // The loop ends once the empty line has moved the state to a body state, and *used leaves the
    // remaining bytes for the body.
    while (i < count && (p->state == StartLine || p->state == HeaderLines)) {
        const char *lf = static_cast<const char *>(std::memchr(bytes + i, '\n', count - i));
        // Bytes up to and including the next LF are taken. Without an LF, the partial line is
        // stored and waits for more input.
        size_t take = lf ? static_cast<size_t>(lf - (bytes + i)) + 1 : count - i;
        int rc = appendLimited(p, &p->head, &p->headLength, &p->headCapacity, bytes + i, take);
        if (rc < 0)
            return rc;
        i += take;
        if (!lf)
            break;
        // The line is parsed in place in the head buffer, from lineStart to its end.
        if (p->state == StartLine)
            rc = parseStartLine(p, p->lineStart, p->headLength);
        else
            rc = parseHeaderLine(p, p->lineStart, p->headLength);
        if (rc < 0)
            return rc;
        p->lineStart = p->headLength;
    }
    *used = i;
    return 0;
}

int deliverChunk(void *user, const char *bytes, size_t count)
{
    return deliver(static_cast<http_parser *>(user), bytes, count);
}

int feedBody(http_parser *p, const char *bytes, size_t count, size_t *used)
{
    *used = 0;
    if (p->state == BodyLength) {
        // At most the announced length is taken; surplus bytes are left to the caller as bytes
        // after the reply.
        uint64_t left = static_cast<uint64_t>(p->contentLength - p->bodyCount);
        size_t take = left < count ? static_cast<size_t>(left) : count;
        int rc = deliver(p, bytes, take);
        if (rc < 0)
            return rc;
        *used = take;
        if (p->bodyCount == p->contentLength)
            p->state = Complete;
        return 0;
    }
    // A body without a length takes everything until feed is called with no bytes.
    if (p->state == BodyToEnd) {
        *used = count;
        return deliver(p, bytes, count);
    }
    if (p->state == Chunked) {
        // The decoder calls deliverChunk with the parser as user, so chunk data passes through the
        // same sink or limit as other bodies.
        int rc = http_chunk_feed(&p->chunk, bytes, count, used, deliverChunk, p);
        if (rc < 0)
            return rc;
        if (http_chunk_complete(&p->chunk))
            p->state = Complete;
    }
    return 0;
}

} // namespace

http_parser *http_parser_create(int mode, http_body_sink sink, void *sinkUser)
{
    // Only reply mode is supported. calloc leaves the buffers null and maxHeaders 0, and reset
    // sets the rest.
    if (mode != HTTP_PARSER_MODE_REPLY)
        return nullptr;
    auto *p = static_cast<http_parser *>(std::calloc(1, sizeof(http_parser)));
    if (!p)
        return nullptr;
    p->mode = mode;
    p->sink = sink;
    p->sinkUser = sinkUser;
    p->limit = HTTP_PARSER_DEFAULT_LIMIT;
    http_parser_reset(p);
    return p;
}

// Buffers stay allocated for reuse, and the limit, header cap and sink are kept; only the parse
// position and its results are cleared.
void http_parser_reset(http_parser *p)
{
    if (!p)
        return;
    p->state = StartLine;
    p->error = 0;
    p->headLength = 0;
    p->headEnd = 0;
    p->lineStart = 0;
    p->protocol[0] = '\0';
    p->major = p->minor = p->status = 0;
    p->headerCount = 0;
    p->headerPending = false;
    p->contentLength = -1;
    p->bodyCount = 0;
    p->connectionClose = -1;
    p->contentEncoding = p->transferEncoding = p->setCookie = p->location = 0;
    p->chunked = false;
    http_chunk_reset(&p->chunk);
    p->bodyLength = 0;
}

void http_parser_destroy(http_parser *p)
{
    if (!p)
        return;
    std::free(p->head);
    std::free(p->headers);
    std::free(p->body);
    std::free(p);
}

void http_parser_set_limit(http_parser *p, int64_t bytes)
{
    // A zero or negative value restores HTTP_PARSER_DEFAULT_LIMIT.
    if (p)
        p->limit = bytes > 0 ? bytes : HTTP_PARSER_DEFAULT_LIMIT;
}

void http_parser_set_max_headers(http_parser *p, int count)
{
    if (p)
        p->maxHeaders = count > 0 ? count : 0;
}

// *length gives the bytes offered and on return holds the bytes not taken: 0 while more is
// awaited, or the bytes after the reply on completion. A call with *length 0 signals that the peer
// closed.
int http_parser_feed(http_parser *p, const char *bytes, size_t *length)
{
    if (!p || !length)
        return HTTP_PARSER_MALFORMED;
    size_t count = *length;
    // A stored error is returned again and no bytes are taken.
    if (p->error) {
        *length = 0;
        return p->error;
    }
    // A completed reply takes nothing and leaves *length as given.
    if (p->state == Complete)
        return HTTP_PARSER_COMPLETE;
    if (count == 0) {
        // The peer closed: only a body that runs to the end of the connection is complete now.
        if (p->state != BodyToEnd)
            return fail(p, HTTP_PARSER_MALFORMED);
        p->state = Complete;
        return HTTP_PARSER_COMPLETE;
    }
    if (!bytes)
        return fail(p, HTTP_PARSER_MALFORMED);
    *length = 0;
    size_t used = 0;
    if (p->state == StartLine || p->state == HeaderLines) {
        int rc = feedHead(p, bytes, count, &used);
        if (rc < 0)
            return fail(p, rc);
        // The head is still incomplete, so every byte went into the head buffer.
        if (p->state == StartLine || p->state == HeaderLines)
            return HTTP_PARSER_HEAD_PENDING;
    }
    size_t bodyUsed = 0;
    // Bytes left after the empty line go to the body in the same call. If startBody already chose
    // Complete, feedBody takes none of them.
    int rc = feedBody(p, bytes + used, count - used, &bodyUsed);
    if (rc < 0)
        return fail(p, rc);
    // E.g. 100 bytes offered, 60 taken by the head and 30 by the body, leave 10.
    if (p->state == Complete) {
        *length = count - used - bodyUsed;
        return HTTP_PARSER_COMPLETE;
    }
    return HTTP_PARSER_BODY_PENDING;
}

namespace {

// States from Chunked up are reached only after the empty line that ends the head has been parsed.
bool headComplete(const http_parser *p)
{
    return p && p->state >= Chunked;
}

// Index + 1 encoding: 0 means the header was absent.
const char *valueAt(const http_parser *p, int indexPlusOne)
{
    if (!headComplete(p) || indexPlusOne <= 0)
        return nullptr;
    return p->head + p->headers[indexPlusOne - 1].valueOffset;
}

} // namespace

int http_parser_get_status(const http_parser *p)
{
    return headComplete(p) ? p->status : 0;
}

int http_parser_get_version(const http_parser *p, int *major, int *minor)
{
    if (!headComplete(p))
        return -1;
    if (major)
        *major = p->major;
    if (minor)
        *minor = p->minor;
    return 0;
}

const char *http_parser_get_protocol(const http_parser *p)
{
    return headComplete(p) ? p->protocol : nullptr;
}

int64_t http_parser_get_content_length(const http_parser *p)
{
    return headComplete(p) ? p->contentLength : -1;
}

int http_parser_get_connection_close(const http_parser *p)
{
    return headComplete(p) ? p->connectionClose : -1;
}

int http_parser_is_chunked(const http_parser *p)
{
    return headComplete(p) && p->chunked ? 1 : 0;
}

int64_t http_parser_get_body_count(const http_parser *p)
{
    // Answers at any time, even while the body is still arriving.
    return p ? p->bodyCount : 0;
}

const char *http_parser_get_set_cookie(const http_parser *p)
{
    return p ? valueAt(p, p->setCookie) : nullptr;
}

const char *http_parser_get_location(const http_parser *p)
{
    return p ? valueAt(p, p->location) : nullptr;
}

const char *http_parser_get_content_encoding(const http_parser *p)
{
    return p ? valueAt(p, p->contentEncoding) : nullptr;
}

const char *http_parser_get_transfer_encoding(const http_parser *p)
{
    return p ? valueAt(p, p->transferEncoding) : nullptr;
}

// Names compare case-insensitively through the NULs noteHeader wrote. The first match is returned,
// whereas the Set-Cookie, Location and encoding getters return the last such header.
const char *http_parser_get_header(const http_parser *p, const char *name)
{
    if (!headComplete(p) || !name)
        return nullptr;
    for (int i = 0; i < p->headerCount; ++i) {
        if (strcasecmp(p->head + p->headers[i].nameOffset, name) == 0)
            return p->head + p->headers[i].valueOffset;
    }
    return nullptr;
}

int http_parser_header_count(const http_parser *p)
{
    return headComplete(p) ? p->headerCount : 0;
}

int http_parser_header_at(const http_parser *p, int index, const char **name, const char **value)
{
    if (!headComplete(p) || index < 0 || index >= p->headerCount)
        return -1;
    if (name)
        *name = p->head + p->headers[index].nameOffset;
    if (value)
        *value = p->head + p->headers[index].valueOffset;
    return 0;
}

// With a sink no body is stored, so the call returns null and length 0. appendLimited adds no NUL
// after the stored body.
const char *http_parser_body(const http_parser *p, size_t *length)
{
    if (length)
        *length = p && !p->sink ? p->bodyLength : 0;
    return p && !p->sink ? p->body : nullptr;
}

} // namespace netsdk
