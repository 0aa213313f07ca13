/*
 * Feeds the same reply bytes to the reply parser in different splits and traps if the results
 * differ. run creates a parser with a 2048-byte limit and feeds the pieces in order, stopping at
 * the first negative result. If the parser still wants input, an empty feed follows, which stands
 * for the peer closing. The status, content length, headers, body and unconsumed count are then
 * gathered into an Outcome, and Outcome equality is the whole check.
 */
#include "sdk/http_parser.h"

#include <cstring>
#include <string>
#include <vector>

// First byte: where to split; the rest: the reply. The reply is parsed whole, split in two, and byte by byte
// (short inputs); every way must give the same outcome.
namespace {

struct Outcome {
    int result = 0;
    int status = 0;
    int64_t contentLength = 0;
    size_t leftover = 0;
    std::string headers;
    std::string body;

    bool operator==(const Outcome &o) const
    {
        return result == o.result && status == o.status && contentLength == o.contentLength && leftover == o.leftover &&
               headers == o.headers && body == o.body;
    }
};

Outcome run(const char *data, size_t size, const std::vector<size_t> &cuts)
{
    netsdk::http_parser *parser = netsdk::http_parser_create(netsdk::HTTP_PARSER_MODE_REPLY, nullptr, nullptr);
    netsdk::http_parser_set_limit(parser, 2048);
    Outcome o;
    o.result = 1;
    size_t start = 0;
    // Pass i == cuts.size() feeds the tail from the last cut to size; e.g. size 5 and cuts {2}
    // give the pieces [0,2) and [2,5).
    for (size_t i = 0; i <= cuts.size() && o.result >= 0; ++i) {
        size_t end = i < cuts.size() ? cuts[i] : size;
        size_t length = end - start;
        o.result = netsdk::http_parser_feed(parser, data + start, &length);
        // Only a result of 0 adds the length the feed call leaves in length to leftover.
        if (o.result == 0)
            o.leftover += length;
        start = end;
    }
    // A positive result means the parser wants more, so the empty feed ends the reply.
    if (o.result > 0) {
        size_t length = 0;
        o.result = netsdk::http_parser_feed(parser, "", &length);
    }
    o.status = netsdk::http_parser_get_status(parser);
    o.contentLength = netsdk::http_parser_get_content_length(parser);
    for (int i = 0; i < netsdk::http_parser_header_count(parser); ++i) {
        const char *name = nullptr;
        const char *value = nullptr;
        netsdk::http_parser_header_at(parser, i, &name, &value);
        o.headers += std::string(name) + '\n' + value + '\n';
    }
    size_t bodyLength = 0;
    const char *body = netsdk::http_parser_body(parser, &bodyLength);
    o.body.assign(body ? body : "", bodyLength);
    netsdk::http_parser_destroy(parser);
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const char *text = reinterpret_cast<const char *>(data + 1);
    size_t length = size - 1;
    const Outcome whole = run(text, length, {});
    // A feed of 0 bytes means the peer closed, so no piece may be empty.
    size_t cut = length > 1 ? 1 + data[0] % (length - 1) : 0;
    // For example, length 10 and data[0] 20 give cut = 1 + 20 % 9 = 3.
    if (cut > 0 && !(run(text, length, {cut}) == whole))
        __builtin_trap();
    // Byte-by-byte splitting is done only for replies of at most 512 bytes; cuts at 1 to length-1
    // make every piece one byte.
    if (length <= 512) {
        std::vector<size_t> every;
        for (size_t i = 1; i < length; ++i)
            every.push_back(i);
        if (!(run(text, length, every) == whole))
            __builtin_trap();
    }
    return 0;
}
