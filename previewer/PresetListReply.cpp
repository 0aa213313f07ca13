#include "PresetListReply.h"

#include <QString>

#include <cjson/cJSON.h>

#include <bitset>
#include <cmath>
#include <memory>
#include <string>

namespace {

// The preset number an entry holds, or 0.
int presetOf(const cJSON *entry)
{
    double value = 0;
    if (cJSON_IsNumber(entry)) {
        value = entry->valuedouble;
    } else if (cJSON_IsString(entry)) {
        bool ok = false;
        value = QString::fromUtf8(entry->valuestring).toInt(&ok, 10);
        if (!ok)
            return 0;
    }
    if (!(value >= 1 && value <= PresetListReply::kLastPreset) || std::floor(value) != value)
        return 0;
    return int(value);
}

} // namespace

// cJSON rather than QJsonDocument: Qt 5.15's reader loses memory on an object that repeats a key, and a camera's
// reply may well do that.
PresetListReply PresetListReply::parse(const QByteArray &json)
{
    PresetListReply reply;
    // Nothing may follow the object but white space; cJSON checks that against a terminating zero, which the
    // copy carries.
    const std::string text(json.constData(), size_t(json.size()));
    const std::unique_ptr<cJSON, void (*)(cJSON *)> document(
        cJSON_ParseWithLengthOpts(text.c_str(), text.size() + 1, nullptr, true), cJSON_Delete);
    if (!cJSON_IsObject(document.get()) || !document->child)
        return reply;
    reply.usable = true;
    const cJSON *list = cJSON_GetObjectItemCaseSensitive(document.get(), "list");
    if (!cJSON_IsArray(list))
        return reply;
    std::bitset<kLastPreset + 1> seen;
    const cJSON *entry = nullptr;
    cJSON_ArrayForEach(entry, list)
    {
        const int preset = presetOf(entry);
        if (preset == 0 || seen.test(size_t(preset))) {
            ++reply.skipped;
            continue;
        }
        seen.set(size_t(preset));
        reply.presets.append(preset);
    }
    return reply;
}
