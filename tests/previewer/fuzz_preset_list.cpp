// The camera's reply to the preset-list request, as the PTZ panel takes it: the input is the whole reply text.
// Whatever it holds, the list is whole numbers 1 to 254, each once, and a reply that cannot be used lists and
// skips nothing.
#include "PresetListReply.h"

#include <bitset>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const PresetListReply reply = PresetListReply::parse(json);
    std::bitset<PresetListReply::kLastPreset + 1> seen;
    for (int preset : reply.presets) {
        if (preset < 1 || preset > PresetListReply::kLastPreset || seen.test(size_t(preset)))
            std::abort();
        seen.set(size_t(preset));
    }
    if (!reply.usable && (!reply.presets.isEmpty() || reply.skipped != 0))
        std::abort();
    return 0;
}
