#include "Mp3Layout.h"

#include <cstdint>

// The layout reader on arbitrary bytes; the sanitizers catch reads outside the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const qint64 length = qint64(size);
    const Mp3Layout layout = Mp3Layout::read(data, length);
    if (layout.audioBegin < 0 || layout.audioBegin > layout.audioEnd || layout.audioEnd > length ||
        layout.framesEnd > length || (layout.framesEnd >= 0 && layout.framesEnd < layout.audioBegin))
        __builtin_trap();
    return 0;
}
