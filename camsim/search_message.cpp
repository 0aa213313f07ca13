/*
 * Reads and writes the search channel's text datagrams: a head of "Key:value" lines ending at the
 * first blank line, then a body whose length BodySize gives. parseSearchMessage keeps the head
 * pairs in wire order for value() to search, and buildSearchMessage's output parses back to the
 * same head plus its BodySize line.
 */
#include "search_message.h"

namespace camsim {

// Returns the first match in wire order. A present key with an empty value comes back as a
// non-null empty array, so has() still reports it.
QByteArray SearchMessage::value(const QByteArray &key) const
{
    for (const auto &kv : head) {
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return kv.second.isNull() ? QByteArray("") : kv.second;
    }
    return QByteArray();
}

bool parseSearchMessage(const QByteArray &datagram, SearchMessage *message, QString *error)
{
    SearchMessage m;
    const int blank = datagram.indexOf("\r\n\r\n");
    if (blank < 0) {
        *error = QStringLiteral("no blank line");
        return false;
    }
    int start = 0;
    // Each line runs to the next CRLF, and the last one ends at the blank line. A line with no
    // colon, an empty key or a stray CR or LF fails the whole message; a datagram that starts with
    // the blank line fails on its empty first line.
    while (start <= blank) {
        int end = datagram.indexOf("\r\n", start);
        if (end < 0 || end > blank)
            end = blank;
        const QByteArray line = datagram.mid(start, end - start);
        const int colon = line.indexOf(':');
        if (colon <= 0 || line.contains('\n') || line.contains('\r')) {
            *error = QStringLiteral("bad head line \"%1\"").arg(QString::fromLatin1(line.left(40)));
            return false;
        }
        m.head.append({line.left(colon), line.mid(colon + 1)});
        start = end + 2;
    }
    const QByteArray size = m.value("BodySize");
    const QByteArray rest = datagram.mid(blank + 4);
    // Without BodySize the body is empty and whatever follows the blank line is ignored. With it
    // only plain digits are accepted and bytes beyond n are dropped, so "BodySize:5" followed by
    // "hello\r\n" gives the body "hello".
    if (!size.isNull()) {
        bool ok = false;
        const int n = size.toInt(&ok, 10);
        if (!ok || n < 0 || size.startsWith('+') || size.startsWith('-')) {
            *error = QStringLiteral("bad BodySize \"%1\"").arg(QString::fromLatin1(size.left(20)));
            return false;
        }
        if (n > rest.size()) {
            *error = QStringLiteral("BodySize %1 but %2 bytes follow").arg(n).arg(rest.size());
            return false;
        }
        m.body = rest.left(n);
    }
    *message = m;
    return true;
}

QByteArray buildSearchMessage(const QList<QPair<QByteArray, QByteArray>> &head, const QByteArray &body)
{
    QByteArray out;
    for (const auto &kv : head)
        out += kv.first + ':' + kv.second + "\r\n";
    // BodySize is always appended here, so callers must not put it in head; the trailing CRLF
    // after the body is not counted in it.
    out += "BodySize:" + QByteArray::number(body.size()) + "\r\n\r\n";
    if (!body.isEmpty())
        out += body + "\r\n";
    return out;
}

} // namespace camsim
