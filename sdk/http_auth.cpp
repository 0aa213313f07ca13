/*
 * Builds the Basic authorization value, computes MD5 digests and encodes and decodes Base64 for
 * the HTTP layer. The MD5 functions run in the order init, update (any number of times), final.
 * Update keeps a partial 64-byte block in the context's buffer, and md5Transform mixes each full
 * block into the four-word state. http_auth_make_value uses base64_encode through the request's
 * response buffer, and http_client_md5_checksum runs the MD5 sequence and turns the digest into
 * hex text. The encoder takes its alphabet as a parameter, while the decoder accepts both standard
 * and URL-safe characters.
 */
#include "http_auth.h"

#include "byte_order.h"
#include "sdk_log.h"

#include <cstdio>
#include <cstring>

namespace netsdk {

namespace {

const char kStandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps one Base64 character to its 6-bit value. '+' and '-' both give 62 and '/' and '_' both give
// 63, so standard and URL-safe text decode alike. Any other character, '=' included, yields 0.
int decodeValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+' || c == '-')
        return 62;
    if (c == '/' || c == '_')
        return 63;
    return 0;
}

// Callers pass only S values from 4 to 23, so neither shift reaches 32.
inline uint32_t rotl(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

void md5Transform(uint32_t state[4], const uint8_t block[64])
{
    static const uint32_t K[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    // clang-format off
    static const int S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                              5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                              4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                              6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    // clang-format on
    uint32_t x[16];
    // The block's words are read little-endian, as MD5 defines them.
    for (int i = 0; i < 16; ++i)
        x[i] = get_le32(block + i * 4);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // Each of the 64 steps picks its round function and message word by step range. Steps 0 to 15
    // take the words in order, and later rounds permute them; e.g. step 16 takes word (5*16+1)%16
    // = 1.
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The four registers rotate one place per step; only the new b is computed from all of
        // them.
        uint32_t tmp = d;
        d = c;
        c = b;
        b = b + rotl(a + f + K[i] + x[g], S[i]);
        a = tmp;
    }
    // Adding the result to the incoming state chains this block to the blocks before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

// A null password counts as empty. out serves as scratch: "user:password" is written there first,
// then encoded into request->response, then overwritten by the final value, so out and
// request->response must be distinct buffers.
int http_auth_make_value(HttpAuthRequest *request, const char *password, const char *method, const void *body,
                         size_t bodyLength, char *out, size_t outCapacity)
{
    (void)method;
    (void)body;
    (void)bodyLength;
    if (!request || !out || outCapacity == 0)
        return -7;
    int n = std::snprintf(out, outCapacity, "%s:%s", request->user, password ? password : "");
    // The last term bounds the encoded text plus its NUL to the 256 bytes of response. E.g. n =
    // 189 gives 3 + 252 + 1 = 256 and passes, while n = 190 gives 3 + 256 + 1 = 260 and fails.
    if (n < 0 || static_cast<size_t>(n) + 1 > outCapacity || n / 57 + (n + 2) / 3 * 4 + 1 > 256)
        return -7;
    int encoded = base64_encode(request->response, out, static_cast<size_t>(n));
    // base64_encode writes no NUL, so one is added before response is read as a string.
    request->response[encoded] = '\0';
    int m = std::snprintf(out, outCapacity, "Basic %s", request->response);
    // m counts the whole "Basic " value. A value that does not fit with its NUL is rejected, even
    // though snprintf has left a cut text in out.
    if (m < 0 || static_cast<size_t>(m) >= outCapacity)
        return -7;
    return m;
}

// Sets the MD5 starting state and a zero bit count. Only the first (count/8) mod 64 bytes of the
// buffer are ever meaningful.
void md5_init(Md5Context *context)
{
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
    std::memset(context->buffer, 0, sizeof context->buffer);
}

void md5_update(Md5Context *context, const void *data, size_t length)
{
    const uint8_t *input = static_cast<const uint8_t *>(data);
    // Counts the bytes already waiting in buffer as bits/8 mod 64; e.g. after 70 bytes, 560 bits
    // give index 6.
    size_t index = (context->count[0] >> 3) & 0x3f;
    // The bit count is kept as two 32-bit words. Adding through a uint64_t carries from the low
    // word into the high word.
    uint64_t bits = (uint64_t(context->count[1]) << 32 | context->count[0]) + (uint64_t(length) << 3);
    context->count[0] = uint32_t(bits);
    context->count[1] = uint32_t(bits >> 32);
    size_t partLength = 64 - index;
    size_t i = 0;
    // Once the input fills the waiting block, that block is hashed. Whole 64-byte blocks are then
    // hashed straight from input, and only the tail is copied into buffer.
    if (length >= partLength) {
        std::memcpy(context->buffer + index, input, partLength);
        md5Transform(context->state, context->buffer);
        for (i = partLength; i + 63 < length; i += 64)
            md5Transform(context->state, input + i);
        index = 0;
    }
    if (length > i)
        std::memcpy(context->buffer + index, input + i, length - i);
}

void md5_final(uint8_t digest[16], Md5Context *context)
{
    uint8_t bits[8];
    // The bit count is captured before padding, because the padding's own update changes it.
    put_le32(bits, context->count[0]);
    put_le32(bits + 4, context->count[1]);
    // Padding is one 0x80 byte followed by zeros.
    static const uint8_t padding[64] = {0x80};
    size_t index = (context->count[0] >> 3) & 0x3f;
    // Padding brings the length to 56 mod 64, so the 8-byte count ends a block. E.g. index 60
    // needs 120 - 60 = 60 bytes, spilling into one more block.
    size_t padLength = index < 56 ? 56 - index : 120 - index;
    md5_update(context, padding, padLength);
    md5_update(context, bits, 8);
    for (int i = 0; i < 4; ++i)
        put_le32(digest + i * 4, context->state[i]);
    // The context is wiped, so it needs md5_init again before reuse.
    std::memset(context, 0, sizeof *context);
}

int http_client_md5_checksum(char *out, int capacity, const void *data, int length)
{
    static const char *const name = "_http_client_md5_checksum";
    if (!out || !data || length < 0) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    // 32 hex digits plus the terminating NUL need 33 bytes.
    if (capacity < 33) {
        NETSDK_LOG_RESULT(name, 2, 1);
        return -1;
    }
    // Clearing all of out leaves the text terminated after the 32 digits.
    std::memset(out, 0, size_t(capacity));
    Md5Context context;
    md5_init(&context);
    md5_update(&context, data, size_t(length));
    uint8_t digest[16];
    md5_final(digest, &context);
    // Each snprintf writes two digits and a NUL that the next call overwrites; the last NUL lands
    // at index 32.
    for (int i = 0; i < 16; ++i)
        std::snprintf(out + 2 * i, 3, "%02X", digest[i]);
    return 0;
}

int base64_encode(char *out, const void *data, size_t length)
{
    return base64_encode_with(out, data, length, kStandardAlphabet);
}

// out must hold 4 characters for every started group of 3 bytes, and alphabet must supply 64
// characters.
int base64_encode_with(char *out, const void *data, size_t length, const char *alphabet)
{
    const uint8_t *in = static_cast<const uint8_t *>(data);
    int n = 0;
    size_t i = 0;
    // Each full 3-byte group becomes four characters, taken 6 bits at a time from the top.
    for (; i + 2 < length; i += 3) {
        uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        out[n++] = alphabet[(v >> 18) & 63];
        out[n++] = alphabet[(v >> 12) & 63];
        out[n++] = alphabet[(v >> 6) & 63];
        out[n++] = alphabet[v & 63];
    }
    // A one- or two-byte tail is zero-filled and padded with '=' to four characters; e.g. 4 input
    // bytes give 4 + 4 = 8 characters.
    if (length - i == 1) {
        uint32_t v = uint32_t(in[i]) << 16;
        out[n++] = alphabet[(v >> 18) & 63];
        out[n++] = alphabet[(v >> 12) & 63];
        out[n++] = '=';
        out[n++] = '=';
    } else if (length - i == 2) {
        uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8;
        out[n++] = alphabet[(v >> 18) & 63];
        out[n++] = alphabet[(v >> 12) & 63];
        out[n++] = alphabet[(v >> 6) & 63];
        out[n++] = '=';
    }
    return n;
}

int base64_decode(uint8_t *out, size_t capacity, const char *text, size_t length)
{
    if (!text)
        return 0;
    size_t written = 0;
    // put drops bytes once capacity is reached while decoding goes on, so the result never exceeds
    // capacity.
    auto put = [&](uint8_t byte) {
        if (written < capacity)
            out[written++] = byte;
    };
    // Positions past length read as '=', so a short final group decodes as if padded: 2 characters
    // give one byte and 3 give two.
    auto at = [&](size_t i) -> char { return i < length ? text[i] : '='; };
    for (size_t i = 0; i < length; i += 4) {
        // A group that starts with '=' ends decoding, and any later text is ignored.
        if (at(i) == '=')
            break;
        uint32_t v = uint32_t(decodeValue(at(i))) << 18 | uint32_t(decodeValue(at(i + 1))) << 12 |
                     uint32_t(decodeValue(at(i + 2))) << 6 | uint32_t(decodeValue(at(i + 3)));
        put(uint8_t(v >> 16));
        // Padding in the third or fourth place suppresses the byte that place would have carried.
        if (at(i + 2) != '=')
            put(uint8_t(v >> 8));
        if (at(i + 3) != '=')
            put(uint8_t(v));
    }
    return static_cast<int>(written);
}

} // namespace netsdk
