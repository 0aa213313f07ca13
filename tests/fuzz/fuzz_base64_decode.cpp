#include "sdk/http_auth.h"

#include <cstring>
#include <vector>

// First byte: output capacity; the rest: the text. Writes beyond the capacity are caught by the sanitizers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    size_t capacity = data[0] % 48;
    std::vector<uint8_t> out(capacity);
    int n = netsdk::base64_decode(out.data(), capacity, reinterpret_cast<const char *>(data + 1), size - 1);
    if (n < 0 || static_cast<size_t>(n) > capacity)
        __builtin_trap();
    return 0;
}
