/*
 * Parses the camera's JSON replies for storage, recording, JT808 and schedule settings, and a
 * capabilities list, into the page structs. Each parser first requires a JSON object and, for
 * settings, at least one of the page's keys. A Reader then reads typed values, leaves absent keys
 * at the struct's initial values and lists them as missing, and keeps the message of the first
 * mistyped value in error. Results are built in a local struct and copied out only on success, so
 * a failed parse leaves the caller's struct unchanged.
 */
#include "session/PageReplies.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <climits>
#include <cmath>
#include <initializer_list>

namespace remoteconfig {

// Index 0 is Sunday; each index is the index of that day in RecordSchedule::days.
const char *const kScheduleDayKeys[7] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

namespace {

// Whole numbers beyond this are not exact in a JSON number.
const qint64 kMaxExact = qint64(1) << 53;
// MiB that still fit in 64-bit byte counts.
const qint64 kMaxMiB = qint64(1) << 42;

bool wholeNumber(const QJsonValue &value, qint64 min, qint64 max, qint64 *number)
{
    // Only JSON numbers count here; a string holding digits is refused.
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // Rejects fractions, infinities and values beyond 2^53, where neighbouring integers share one
    // double.
    if (!std::isfinite(d) || d != std::floor(d) || d < -double(kMaxExact) || d > double(kMaxExact))
        return false;
    // Integers keep their exact value beyond the precision of a double.
    const QVariant variant = value.toVariant();
    // Example: 2^53+1 reads as the double 2^53 and passes the bound above, yet a LongLong variant
    // still yields 2^53+1 for the range test.
    const qint64 n = variant.userType() == QMetaType::LongLong ? variant.toLongLong() : qint64(d);
    if (n < min || n > max)
        return false;
    *number = n;
    return true;
}

// Reads typed fields of one object into the caller's variables, keeping only the first fault's
// message and the list of keys it did not find.
class Reader
{
public:
    Reader(const QJsonObject &object, QString *error) : m_object(object), m_error(error) {}

    bool ok() const { return m_ok; }
    // The keys asked for that were not there.
    const QStringList &missing() const { return m_missing; }

    // A missing key leaves the value as it is (a fault only where it is required).
    void boolean(const char *key, bool *value)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (absent(v, key, false))
            return;
        // A wrong type leaves *value untouched and marks the reader as failed.
        if (!v.isBool())
            return mismatch(QCoreApplication::translate("PageReplies", "“%1”不是true或false"), key);
        *value = v.toBool();
    }

    void number(const char *key, qint64 min, qint64 max, qint64 *value, bool required = false)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (absent(v, key, required))
            return;
        // wholeNumber writes only on success, so a rejected value leaves *value as it was.
        if (!wholeNumber(v, min, max, value))
            return mismatch(min < 0 ? QCoreApplication::translate("PageReplies", "“%1”不是整数")
                                    : QCoreApplication::translate("PageReplies", "“%1”不是非负整数"),
                            key);
    }

    void integer(const char *key, int *value)
    {
        // n starts at the current value, so an absent key leaves *value unchanged; the range is 0
        // to INT_MAX, so a negative number is a mismatch.
        qint64 n = *value;
        number(key, 0, INT_MAX, &n);
        // m_ok covers every key read so far, so after any earlier fault nothing more is written
        // here.
        if (m_ok)
            *value = int(n);
    }

    void text(const char *key, QString *value)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (absent(v, key, false))
            return;
        if (!v.isString())
            return mismatch(QCoreApplication::translate("PageReplies", "“%1”不是文本"), key);
        *value = v.toString();
    }

private:
    // True when the key is not there: noted, and a fault when it is required.
    bool absent(const QJsonValue &v, const char *key, bool required)
    {
        // Only an undefined value, meaning the key is absent, counts as absent; a JSON null is
        // present and then fails the type check.
        if (!v.isUndefined())
            return false;
        if (required)
            mismatch(QCoreApplication::translate("PageReplies", "缺少“%1”"), key);
        else
            m_missing.append(QLatin1String(key));
        return true;
    }

    void mismatch(const QString &why, const char *key = nullptr)
    {
        // Only the first fault's message is kept; later faults only keep m_ok false.
        if (m_ok)
            *m_error = key ? why.arg(QLatin1String(key)) : why;
        m_ok = false;
    }

    const QJsonObject m_object;
    QString *const m_error;
    bool m_ok = true;
    QStringList m_missing;
};

bool isObject(const QJsonDocument &document, QString *error)
{
    if (document.isObject())
        return true;
    *error = QCoreApplication::translate("PageReplies", "回复不是JSON对象");
    return false;
}

// A reply without any of the page's keys tells nothing of the camera's settings: a save from it would write the
// page's defaults over them.
bool holdsAnyKey(const QJsonObject &object, std::initializer_list<const char *> keys, QString *error)
{
    for (const char *key : keys)
        if (object.contains(QLatin1String(key)))
            return true;
    *error = QCoreApplication::translate("PageReplies", "回复中没有本页的任何参数");
    return false;
}

} // namespace

QString quoted(const QString &text)
{
    // kMaxQuotedChars counts UTF-16 units; if the cut would fall just after a high surrogate, it
    // moves back one unit so no half pair comes before the ellipsis.
    if (text.size() <= kMaxQuotedChars)
        return text;
    int cut = kMaxQuotedChars;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

bool readStorageInfo(const QJsonDocument &document, StorageInfo *info, QString *error)
{
    if (!isObject(document, error))
        return false;
    Reader reader(document.object(), error);
    qint64 total = 0;
    qint64 free = 0;
    // Both keys are required and capped at 2^42 MiB, so the byte counts below fit in a qint64
    // (2^62 at most).
    reader.number("total", 0, kMaxMiB, &total, true);
    reader.number("free", 0, kMaxMiB, &free, true);
    if (!reader.ok())
        return false;
    // Example: a total of 1024 gives 1073741824 bytes.
    info->totalBytes = total * 1048576;
    info->freeBytes = free * 1048576;
    return true;
}

bool readRecordConfig(const QJsonDocument &document, RecordConfig *config, QString *error)
{
    if (!isObject(document, error))
        return false;
    const QJsonObject object = document.object();
    if (!holdsAnyKey(object,
                     {"allow_overwrite", "max_record_time", "max_record_time_enum", "video_stream", "media_format",
                      "with_audio"},
                     error))
        return false;
    Reader reader(object, error);
    RecordConfig read;
    reader.boolean("allow_overwrite", &read.allowOverwrite);
    reader.integer("max_record_time", &read.maxRecordTime);
    reader.integer("video_stream", &read.videoStream);
    reader.integer("media_format", &read.mediaFormat);
    reader.boolean("with_audio", &read.withAudio);
    if (!reader.ok())
        return false;
    read.missing = reader.missing();
    // An absent list only counts as missing and leaves durations empty; a present value that is
    // not an array is an error.
    const QJsonValue offered = object.value(QLatin1String("max_record_time_enum"));
    if (offered.isUndefined())
        read.missing.append(QStringLiteral("max_record_time_enum"));
    else if (!offered.isArray()) {
        *error = QCoreApplication::translate("PageReplies", "“%1”不是列表").arg(QLatin1String("max_record_time_enum"));
        return false;
    }
    const QJsonArray array = offered.toArray();
    for (const QJsonValue &element : array) {
        qint64 minutes = 0;
        // A duration is a whole number of minutes, or a string holding one in plain decimal form:
        // "30" passes, while "030" and "30.0" fail the string comparison.
        const bool isDuration =
            wholeNumber(element, 0, INT_MAX, &minutes) ||
            (element.isString() && wholeNumber(QJsonValue(element.toString().toDouble()), 0, INT_MAX, &minutes) &&
             element.toString() == QString::number(minutes));
        // Entries beyond kMaxDurations are only counted in durationsNotShown, like invalid
        // entries.
        if (isDuration && read.durations.size() < kMaxDurations)
            read.durations.append(QString::number(minutes));
        else
            ++read.durationsNotShown;
    }
    *config = read;
    return true;
}

bool readJt808Config(const QJsonDocument &document, Jt808Config *config, QString *error)
{
    if (!isObject(document, error))
        return false;
    const QJsonObject object = document.object();
    if (!holdsAnyKey(object,
                     {"enabled", "server_host", "server_port", "plate_number", "plate_color", "terminal_id",
                      "terminal_model", "manufacturer_id", "province_id", "city_id"},
                     error))
        return false;
    Reader reader(object, error);
    Jt808Config read;
    reader.boolean("enabled", &read.enabled);
    reader.text("server_host", &read.serverHost);
    // The port, province and city accept any exact whole number, negative ones included.
    reader.number("server_port", -kMaxExact, kMaxExact, &read.serverPort);
    reader.text("plate_number", &read.plateNumber);
    reader.text("terminal_id", &read.terminalId);
    reader.text("terminal_model", &read.terminalModel);
    reader.text("manufacturer_id", &read.manufacturerId);
    reader.number("province_id", -kMaxExact, kMaxExact, &read.provinceId);
    reader.number("city_id", -kMaxExact, kMaxExact, &read.cityId);
    if (!reader.ok())
        return false;
    read.missing = reader.missing();
    const QJsonValue color = object.value(QLatin1String("plate_color"));
    qint64 code = 0;
    // null is a camera's way of giving no colour.
    if (color.isUndefined() || color.isNull()) {
        read.missing.append(QStringLiteral("plate_color"));
    } else if (color.isString()) {
        // A string colour is kept as given, and a number becomes its decimal text, so plateColor
        // always holds text.
        read.plateColor = color.toString();
    } else if (wholeNumber(color, -kMaxExact, kMaxExact, &code)) {
        read.plateColor = QString::number(code);
    } else {
        *error = QCoreApplication::translate("PageReplies", "“%1”不是整数或文本").arg(QLatin1String("plate_color"));
        return false;
    }
    *config = read;
    return true;
}

bool readRecordSchedule(const QJsonDocument &document, RecordSchedule *schedule, QString *error)
{
    if (!isObject(document, error))
        return false;
    const QJsonObject object = document.object();
    if (!holdsAnyKey(object,
                     {"enabled", kScheduleDayKeys[0], kScheduleDayKeys[1], kScheduleDayKeys[2], kScheduleDayKeys[3],
                      kScheduleDayKeys[4], kScheduleDayKeys[5], kScheduleDayKeys[6]},
                     error))
        return false;
    Reader reader(object, error);
    RecordSchedule read;
    reader.boolean("enabled", &read.enabled);
    if (!reader.ok())
        return false;
    read.missing = reader.missing();
    // Each day is read on its own; a missing day stays empty and is listed as missing.
    for (int day = 0; day < 7; ++day) {
        const QString key = QLatin1String(kScheduleDayKeys[day]);
        const QJsonValue value = object.value(key);
        if (value.isUndefined()) {
            read.missing.append(key);
            continue;
        }
        if (!value.isArray()) {
            *error = QCoreApplication::translate("PageReplies", "“%1”不是列表").arg(key);
            return false;
        }
        const QJsonArray array = value.toArray();
        for (const QJsonValue &element : array) {
            // Ranges beyond kMaxRangesPerDay are only counted in notRead without being checked, so
            // a malformed extra range is not an error.
            if (read.days[day].size() == kMaxRangesPerDay) {
                ++read.notRead[day];
                continue;
            }
            if (!element.isObject()) {
                *error = QCoreApplication::translate("PageReplies", "“%1”的时段不是对象").arg(key);
                return false;
            }
            // Each range gets a fresh Reader that writes into the same error text.
            Reader range(element.toObject(), error);
            qint64 start = 0;
            qint64 duration = 0;
            range.number("start_time", -kMaxExact, kMaxExact, &start);
            range.number("duration", -kMaxExact, kMaxExact, &duration);
            if (!range.ok()) {
                *error = key + QStringLiteral(": ") + *error;
                return false;
            }
            // Stored as start and end: a start_time of 3600 with a duration of 1800 gives 3600 to
            // 5400; an absent field counts as 0.
            read.days[day].append({start, start + duration});
        }
    }
    *schedule = read;
    return true;
}

bool readCapabilities(const QJsonDocument &document, QList<Capability> *list, int *notShown, QString *error)
{
    // A document that is not an object gives an undefined value, so it fails with the same
    // message.
    const QJsonValue capabilities =
        document.isObject() ? document.object().value(QLatin1String("capabilities")) : QJsonValue();
    if (!capabilities.isObject()) {
        *error = QCoreApplication::translate("PageReplies", "回复中没有“%1”对象").arg(QLatin1String("capabilities"));
        return false;
    }
    const QJsonObject object = capabilities.toObject();
    list->clear();
    // QJsonObject iterates in sorted key order, and the list stops at kMaxCapabilities;
    // toBool(false) turns any value that is not a boolean into false.
    for (auto it = object.begin(); it != object.end() && list->size() < kMaxCapabilities; ++it)
        list->append({it.key(), it.value().toBool(false)});
    *notShown = object.size() - list->size();
    return true;
}

} // namespace remoteconfig
