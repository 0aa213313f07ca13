#include "PresetListReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <bitset>
#include <cmath>

namespace {

// The preset number an entry holds, or 0.
int presetOf(const QJsonValue &entry)
{
    double value = 0;
    if (entry.isDouble()) {
        value = entry.toDouble();
    } else if (entry.isString()) {
        bool ok = false;
        value = entry.toString().toInt(&ok, 10);
        if (!ok)
            return 0;
    }
    if (!(value >= 1 && value <= PresetListReply::kLastPreset) || std::floor(value) != value)
        return 0;
    return int(value);
}

} // namespace

PresetListReply PresetListReply::parse(const QByteArray &json)
{
    PresetListReply reply;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject() || document.object().isEmpty())
        return reply;
    reply.usable = true;
    const QJsonArray list = document.object().value(QStringLiteral("list")).toArray();
    std::bitset<kLastPreset + 1> seen;
    for (const QJsonValue &entry : list) {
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
