// Readers of the JSON replies that the widget pages and the network status page show: each checks the reply's shape
// (an object, each key's type and range) and gives either the values or why it cannot be read, so that no reply a
// page cannot read becomes settings that a save writes back. A missing key reads as false, 0, an empty text or an
// empty list (cameras leave out what they do not use), and the reader names it in `missing`; a reply that holds none
// of the page's keys is refused, since then nothing is known of the camera's settings. Lists taken from a reply are
// cut to a bound, the rest counted. Pure functions: no device calls, no widgets.
#pragma once

#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace remoteconfig {

const int kMaxDurations = 100;    // recording durations offered
const int kMaxCapabilities = 200; // entries of the capability list
const int kMaxRangesPerDay = 100; // schedule ranges read per day
const int kMaxQuotedChars = 40;   // of a camera's value quoted in a message

// A camera's text for a message: at most kMaxQuotedChars characters, "…" marking a cut.
QString quoted(const QString &text);

// Command 50: "total" and "free" in MiB.
struct StorageInfo {
    qint64 totalBytes = 0;
    qint64 freeBytes = 0;
};
bool readStorageInfo(const QJsonDocument &document, StorageInfo *info, QString *error);

// Commands 52 and 54. "max_record_time_enum" gives at most kMaxDurations durations, those past the bound or that are
// no duration counted.
struct RecordConfig {
    bool allowOverwrite = false;
    int maxRecordTime = 0;
    QStringList durations;
    int durationsNotShown = 0;
    int videoStream = 0;
    int mediaFormat = 0;
    bool withAudio = false;
    QStringList missing; // the page's keys the reply left out
};
bool readRecordConfig(const QJsonDocument &document, RecordConfig *config, QString *error);

// Command 130. "plate_color" (a whole number or a text) is written back only when given; null reads as missing. The
// numbers are whole; their range is the page's business.
struct Jt808Config {
    bool enabled = false;
    QString serverHost;
    qint64 serverPort = 0;
    QString plateNumber;
    QString plateColor; // a number as its decimal text; empty when missing
    QString terminalId;
    QString terminalModel;
    QString manufacturerId;
    qint64 provinceId = 0;
    qint64 cityId = 0;
    QStringList missing; // the page's keys the reply left out
};
bool readJt808Config(const QJsonDocument &document, Jt808Config *config, QString *error);

// Commands 55 and 57: "enabled" and the seven days, a missing day read as a day without ranges. Per day
// (0 Sunday .. 6 Saturday) the ranges {start, start + duration} in seconds, at most
// kMaxRangesPerDay read; ranges as the camera gave them (negative, empty or past the day included).
struct RecordSchedule {
    bool enabled = false;
    QList<QPair<qint64, qint64>> days[7];
    int notRead[7] = {0, 0, 0, 0, 0, 0, 0};
    QStringList missing; // the page's keys the reply left out
};
extern const char *const kScheduleDayKeys[7];
bool readRecordSchedule(const QJsonDocument &document, RecordSchedule *schedule, QString *error);

// Command 120: the entries of the object "capabilities" in key order, at most kMaxCapabilities (*notShown the rest);
// a value that is not true counts as not supported.
struct Capability {
    QString key;
    bool supported = false;
};
bool readCapabilities(const QJsonDocument &document, QList<Capability> *list, int *notShown, QString *error);

} // namespace remoteconfig
