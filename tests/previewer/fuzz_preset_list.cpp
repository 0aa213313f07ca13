// The camera's reply to the preset-list request, as the PTZ panel takes it: the input is the whole reply text.
// Whatever it holds, the list is whole numbers 1 to 254, each once, every entry of the reply's list is either taken
// or counted as skipped, and a reply that is no non-empty JSON object changes nothing.
#include "PresetListReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const bool usable = document.isObject() && !document.object().isEmpty();
    if (reply.usable != usable || (!usable && (!reply.presets.isEmpty() || reply.skipped != 0)))
        std::abort();
    if (usable &&
        reply.presets.size() + reply.skipped != document.object().value(QStringLiteral("list")).toArray().size())
        std::abort();
    return 0;
}
