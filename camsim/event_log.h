// The event log: one JSON object per line, one line per message a camera received (and per state change),
// flushed at once so that a test reading the file sees every line as soon as it is written.
//
// Line shape: {"t": <ms since the epoch>, "camera": "<id>" | null, "channel": "<channel>", "what": "<what>",
//              "from": "<ip>:<port>", ...decoded fields of the message...}
// Channels: "search", "http", "stream", "rtsp", "upgrade", "upload", "intercom", "osd" for received messages, and
// "state" for camsim's own changes of a camera ("what": "address", "away", "back").
// Digests of received payloads go into fields named "md5" or "<part>Md5", as lower-case hex.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <QString>

#include <mutex>

namespace camsim {

class EventLog
{
public:
    EventLog() = default;
    // Opens (truncates) the file; an empty path logs nowhere. False with a reason when it cannot be opened.
    bool open(const QString &path, QString *error);

    // Writes one line; "t", "camera", "channel", "what" and "from" are set here and override the same members of
    // fields. An empty camera id is written as null. Thread-safe.
    void write(const QString &camera, const QString &channel, const QString &what, const QString &from,
               const QJsonObject &fields = QJsonObject());

    static QString md5Hex(const QByteArray &data);

private:
    std::mutex m_mutex;
    QFile m_file;
};

} // namespace camsim
