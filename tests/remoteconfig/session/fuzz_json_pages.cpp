// The readers of the JSON replies that the remote configuration pages show (storage, recording configuration,
// JT/T 808, schedule, capability list), each on the input as a camera's reply; what they give keeps its bounds, and
// the schedule's ranges go through the ruler's merge as the page does.
#include "pages/TimePickerRulds.h"
#include "session/PageReplies.h"

#include <QJsonDocument>

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define KORVANE_LSAN 1
#endif
#endif

using namespace remoteconfig;

namespace {

// Qt 5.15's JSON parser loses the earlier value of a repeated key when that value is a list or an object: its leak,
// not the readers', is kept out of the report.
QJsonDocument parse(const uint8_t *data, size_t size)
{
#ifdef KORVANE_LSAN
    __lsan::ScopedDisabler qtParser;
#endif
    return QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document = parse(data, size);
    QString why;

    StorageInfo storage;
    if (readStorageInfo(document, &storage, &why) && (storage.totalBytes < 0 || storage.freeBytes < 0))
        std::abort();

    RecordConfig config;
    if (readRecordConfig(document, &config, &why) &&
        (config.durations.size() > kMaxDurations || config.maxRecordTime < 0 || config.videoStream < 0 ||
         config.mediaFormat < 0))
        std::abort();

    Jt808Config jt808;
    if (readJt808Config(document, &jt808, &why) && quoted(jt808.plateNumber).size() > kMaxQuotedChars + 1)
        std::abort();

    RecordSchedule schedule;
    if (readRecordSchedule(document, &schedule, &why)) {
        for (const auto &day : schedule.days) {
            if (day.size() > kMaxRangesPerDay)
                std::abort();
            QList<TimePickerRulds::WideRange> wide;
            for (const auto &range : day)
                if (range.second > range.first)
                    wide.append(range);
            for (const TimePickerRulds::Range &range : TimePickerRulds::normalizedRanges(wide))
                if (range.first < 0 || range.second > TimePickerRulds::kDaySeconds || range.first >= range.second)
                    std::abort();
        }
    }

    QList<Capability> capabilities;
    int notShown = 0;
    if (readCapabilities(document, &capabilities, &notShown, &why) &&
        (capabilities.size() > kMaxCapabilities || notShown < 0))
        std::abort();
    return 0;
}
