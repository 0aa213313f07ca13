/*
 * Decodes a chunked HTTP body incrementally. The whole position lives in the three fields of
 * http_chunk_decoder, so input may be split anywhere and fed in successive calls. http_chunk_feed
 * runs a state machine over the size line, the chunk data and the trailer, and passes each piece
 * of data to the caller's function as soon as it arrives. http_chunk_reset must run before the
 * first feed; the state values run from HTTP_CHUNK_SIZE_START to HTTP_CHUNK_COMPLETE.
 */
#include "http_chunk.h"

namespace netsdk {

namespace {

enum State {
    ChunkSizeStart = HTTP_CHUNK_SIZE_START,
    ChunkSize = 201,
    ChunkExtension = 202,
    ChunkSizeCr = 203,
    ChunkData = 204,
    ChunkDataEnd = 205,
    TrailerStart = 206,
    TrailerLine = 207,
    TrailerLineCr = 208,
    TrailerEndCr = 209,
    Complete = HTTP_CHUNK_COMPLETE,
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A zero size ends the chunks and leads to the trailer; any other size reads that many data bytes
// next.
void chunkLineEnd(http_chunk_decoder *d)
{
    d->state = d->size != 0 ? ChunkData : TrailerStart;
}

} // namespace

int http_chunk_feed(http_chunk_decoder *d, const char *bytes, size_t count, size_t *used, http_chunk_data_fn data,
                    void *user)
{
    size_t i = 0;
    // The loop stops at completion, so bytes after the body are left untaken and *used tells where
    // they begin. *used is written only on success.
    while (i < count && d->state != Complete) {
        char c = bytes[i];
        switch (d->state) {
        case ChunkSizeStart:
        case ChunkSize: {
            int digit = hexValue(c);
            if (digit >= 0) {
                // Checked before multiplying: a size above 0x0FFFFFFF would lose bits when shifted
                // one more hex digit, e.g. 0x10000000 * 16 needs 33 bits.
                if (d->size > 0x0FFFFFFFu)
                    return -1; // more digits than 32 bits hold
                d->size = d->size * 16 + static_cast<uint32_t>(digit);
                d->state = ChunkSize;
            } else if (d->state == ChunkSizeStart) {
                return -1;
            } else if (isBlank(c) || c == ';') {
                d->state = ChunkExtension;
            } else if (c == '\n') {
                chunkLineEnd(d);
            } else if (c == '\r') {
                d->state = ChunkSizeCr;
            } else {
                return -1;
            }
            ++i;
            break;
        }
        case ChunkExtension:
            if (c == '\n')
                chunkLineEnd(d);
            else if (c == '\r')
                d->state = ChunkSizeCr;
            ++i;
            break;
        // A CR in a size line must be followed directly by LF.
        case ChunkSizeCr:
            if (c != '\n')
                return -1;
            chunkLineEnd(d);
            ++i;
            break;
        case ChunkData: {
            // Data goes out in the largest piece that both the chunk's remainder and this input
            // allow, so one chunk may reach the function over several calls.
            size_t take = d->size - d->count;
            if (take > count - i)
                take = count - i;
            int rc = data(user, bytes + i, take);
            if (rc < 0)
                return rc;
            d->count += static_cast<uint32_t>(take);
            i += take;
            if (d->count == d->size)
                d->state = ChunkDataEnd;
            break;
        }
        // Every byte up to the LF after the data is skipped, so CR LF and a bare LF both end a
        // chunk.
        case ChunkDataEnd:
            if (c == '\n') {
                d->state = ChunkSizeStart;
                d->size = 0;
                d->count = 0;
            }
            ++i;
            break;
        case TrailerStart:
            // An empty line (LF or CR LF) ends the trailer. Anything else starts a trailer line,
            // which is skipped to its end.
            d->state = c == '\n' ? Complete : c == '\r' ? TrailerEndCr : TrailerLine;
            ++i;
            break;
        case TrailerLine:
            if (c == '\n')
                d->state = TrailerStart;
            else if (c == '\r')
                d->state = TrailerLineCr;
            ++i;
            break;
        case TrailerLineCr:
            if (c != '\n')
                return -1;
            d->state = TrailerStart;
            ++i;
            break;
        case TrailerEndCr:
            if (c != '\n')
                return -1;
            d->state = Complete;
            ++i;
            break;
        default:
            return -1;
        }
    }
    *used = i;
    return 0;
}

void http_chunk_reset(http_chunk_decoder *d)
{
    d->state = ChunkSizeStart;
    d->size = 0;
    d->count = 0;
}

} // namespace netsdk
