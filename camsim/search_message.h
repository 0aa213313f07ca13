// Key/value text messages of the multicast search channel, as a camera reads and writes them:
//
//     Objective:<target>\r\n Cseq:<n>\r\n Action:<action>\r\n DeviceID:<sender id>\r\n ... BodySize:<n>\r\n \r\n <body>
//
// Reading is strict: every head line must be "Key:value", the blank line must be there, BodySize must be a
// decimal number no larger than what follows the blank line. Keys are looked up without regard to case.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace camsim {

struct SearchMessage {
    QList<QPair<QByteArray, QByteArray>> head; // in wire order
    QByteArray body;                           // exactly BodySize bytes

    // The first value of key, or a null array when absent.
    QByteArray value(const QByteArray &key) const;
    bool has(const QByteArray &key) const { return !value(key).isNull(); }
};

// Reads one datagram; false with the reason ("no blank line", "bad BodySize", ...) when it is malformed.
bool parseSearchMessage(const QByteArray &datagram, SearchMessage *message, QString *error);

// Writes the head lines in order, "BodySize:" with the body's length, the blank line, the body and "\r\n" behind
// it (when there is a body).
QByteArray buildSearchMessage(const QList<QPair<QByteArray, QByteArray>> &head, const QByteArray &body);

} // namespace camsim
