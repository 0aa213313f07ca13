/*
 * Runs the RTSP exchange for one stream without doing any I/O itself: the caller moves bytes with
 * takeOutgoing() and receive(). start() queues OPTIONS, and each 200 reply moves the phase on
 * through DESCRIBE, SETUP and PLAY. receive() buffers the input, and takeOne() splits it into
 * interleaved '$' frames and text messages. Frames go to the RtpDepacketizer made in readSetup();
 * replies go to onReply(), matched to m_pending by CSeq. tick() fails a request unanswered past
 * the reply timeout and sends keep-alives while playing, and nextTickMs() says when tick() is next
 * needed. fail() records the first error and clears the buffers; receive() and tick() return false
 * after it.
 */
#include "RtspClient.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>

namespace {

const QByteArray kUserAgent = "Korvane";
// Keep-alives of a session that states no timeout, and never more often than this.
constexpr qint64 kDefaultKeepAliveMs = 30000;
constexpr qint64 kMinKeepAliveMs = 5000;
// RTP is received only interleaved on the RTSP connection.
const QLatin1String kNoTcp("the camera does not offer RTP over TCP");

bool startsWithNoCase(const QByteArray &text, const char *prefix)
{
    // A case-insensitive prefix test; a text shorter than the prefix does not match.
    return text.left(int(qstrlen(prefix))).compare(prefix, Qt::CaseInsensitive) == 0;
}

// A URL or token that goes into a request line or header: no blank and no control character.
bool isClean(const QByteArray &text)
{
    // An empty text counts as unusable, as does any byte up to and including a blank, and DEL.
    return !text.isEmpty() &&
           std::none_of(text.begin(), text.end(), [](char c) { return uchar(c) <= ' ' || c == 127; });
}

QByteArray md5Hex(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// The scheme and authority of an rtsp:// URL ("rtsp://host:port"), empty when it is none.
QByteArray origin(const QByteArray &url)
{
    const int scheme = url.indexOf("://");
    if (scheme < 0)
        return QByteArray();
    const int slash = url.indexOf('/', scheme + 3);
    return slash < 0 ? url : url.left(slash);
}

QByteArray resolve(const QByteArray &base, const QByteArray &control)
{
    if (control.isEmpty() || control == "*")
        return base;
    if (startsWithNoCase(control, "rtsp://"))
        return control;
    if (control.startsWith('/'))
        return origin(base) + control;
    return base.endsWith('/') ? base + control : base + '/' + control;
}

// key=value pairs of a challenge or format line, separated by commas or semicolons; quotes removed.
QList<QPair<QByteArray, QByteArray>> parameters(const QByteArray &text, char separator)
{
    QList<QPair<QByteArray, QByteArray>> list;
    int at = 0;
    // Separators and blanks before a key are skipped, and parsing stops at the first item without
    // '='.
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == separator))
            ++at;
        const int equals = text.indexOf('=', at);
        if (equals < 0)
            break;
        const QByteArray key = text.mid(at, equals - at).trimmed();
        at = equals + 1;
        QByteArray value;
        // A quoted value runs to the next quote, keeping separators inside it: realm="a,b",
        // nonce=x gives realm "a,b" and nonce "x". An unclosed quote takes the rest of the text.
        // Unquoted values are trimmed; quoted ones are not.
        if (at < text.size() && text[at] == '"') {
            const int close = text.indexOf('"', at + 1);
            value = text.mid(at + 1, close < 0 ? -1 : close - at - 1);
            at = close < 0 ? text.size() : close + 1;
        } else {
            const int end = text.indexOf(separator, at);
            value = text.mid(at, end < 0 ? -1 : end - at).trimmed();
            at = end < 0 ? text.size() : end;
        }
        list.append({key, value});
    }
    return list;
}

QByteArray parameter(const QList<QPair<QByteArray, QByteArray>> &list, const char *key)
{
    // The first pair whose key matches, case-insensitively; empty when there is none.
    for (const auto &pair : list)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return pair.second;
    return QByteArray();
}

QByteArray annexB(const QList<QByteArray> &base64Sets)
{
    QByteArray sets;
    for (const QByteArray &set : base64Sets) {
        const QByteArray nal = QByteArray::fromBase64(set.trimmed());
        // Sets that decode to nothing are skipped; each other set gets its own start code.
        if (!nal.isEmpty())
            sets += QByteArray("\0\0\0\1", 4) + nal;
    }
    return sets;
}

struct SdpTrack {
    VideoCodec codec = VideoCodec::H264;
    int payloadType = -1;
    QByteArray control;
    QByteArray parameterSets;
};

// The first H.264 or H.265 video track of a session description, and the session's own control.
bool parseDescription(const QByteArray &sdp, SdpTrack *track, QByteArray *sessionControl)
{
    // Lines before the first m= line belong to the session; later attributes go to the last media
    // section.
    struct Section {
        bool video = false;
        QList<int> formats;
        QList<QPair<int, QByteArray>> encodings; // payload type, encoding name
        QList<QPair<int, QByteArray>> formatParameters;
        QByteArray control;
    };
    QList<Section> sections;
    Section session;
    for (QByteArray line : sdp.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        Section &current = sections.isEmpty() ? session : sections.last();
        if (line.startsWith("m=")) {
            Section section;
            const QList<QByteArray> fields = line.mid(2).split(' ');
            section.video = fields.value(0) == "video";
            // Formats follow the media, port and protocol fields: "m=video 0 RTP/AVP 96 97" gives
            // 96 and 97. Numbers outside 0 to 127, the range of the 7-bit RTP payload type, are
            // dropped.
            for (int i = 3; i < fields.size(); ++i) {
                bool ok = false;
                const int format = fields[i].toInt(&ok);
                if (ok && format >= 0 && format < 128)
                    section.formats.append(format);
            }
            sections.append(section);
        } else if (line.startsWith("a=control:")) {
            current.control = line.mid(10).trimmed();
        } else if (line.startsWith("a=rtpmap:") || line.startsWith("a=fmtp:")) {
            const bool map = line.startsWith("a=rtpmap:");
            // Skips "a=rtpmap:" (9 characters) or "a=fmtp:" (7); a line without a blank after the
            // format is ignored.
            const QByteArray value = line.mid(map ? 9 : 7);
            const int blank = value.indexOf(' ');
            bool ok = false;
            const int format = value.left(blank).toInt(&ok);
            if (!ok || blank < 0)
                continue;
            const QByteArray rest = value.mid(blank + 1).trimmed();
            // The encoding name up to the slash, upper-cased: "H264/90000" gives "H264".
            if (map)
                current.encodings.append({format, rest.left(rest.indexOf('/')).toUpper()});
            else
                current.formatParameters.append({format, rest});
        }
    }
    *sessionControl = session.control;
    // The first video section wins, and within it the first format in m= order whose encoding is
    // H264, H265 or HEVC. For a format with several rtpmap lines, the last one counts.
    for (const Section &section : qAsConst(sections)) {
        if (!section.video)
            continue;
        for (const int format : section.formats) {
            QByteArray encoding;
            for (const auto &e : section.encodings)
                if (e.first == format)
                    encoding = e.second;
            if (encoding != "H264" && encoding != "H265" && encoding != "HEVC")
                continue;
            track->codec = encoding == "H264" ? VideoCodec::H264 : VideoCodec::H265;
            track->payloadType = format;
            track->control = section.control;
            // When several fmtp lines name the format, the last one's parameter sets win. H.265
            // sets are put in VPS, SPS, PPS order.
            for (const auto &f : section.formatParameters) {
                if (f.first != format)
                    continue;
                const auto list = parameters(f.second, ';');
                if (track->codec == VideoCodec::H264) {
                    track->parameterSets = annexB(parameter(list, "sprop-parameter-sets").split(','));
                } else {
                    QList<QByteArray> sets;
                    for (const char *key : {"sprop-vps", "sprop-sps", "sprop-pps"})
                        sets += parameter(list, key).split(',');
                    track->parameterSets = annexB(sets);
                }
            }
            // A track is returned even without parameter sets; they are then empty.
            return true;
        }
    }
    return false;
}

} // namespace

struct RtspClient::Message {
    bool reply = false;
    int status = 0;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const char *name) const
    {
        // The first header of that name, case-insensitively; empty when absent.
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return QByteArray();
    }
};

RtspClient::RtspClient(const QString &location, qint64 replyTimeoutMs) : m_replyTimeoutMs(replyTimeoutMs)
{
    // A bad address puts the client in Failed here, with the reason in m_error.
    parseLocation(location);
}

RtspClient::~RtspClient() = default;

bool RtspClient::start(qint64 nowMs)
{
    // Only from Idle, so a failed client never starts.
    if (m_phase != Phase::Idle)
        return false;
    m_phase = Phase::Options;
    send("OPTIONS", m_url, QByteArray(), nowMs);
    return true;
}

bool RtspClient::parseLocation(const QString &location)
{
    const QByteArray text = location.toUtf8();
    if (!startsWithNoCase(text, "rtsp://"))
        return fail(QStringLiteral("not an rtsp:// address"));
    QByteArray rest = text.mid(7);
    // Everything up to the last '@' is user information (as the address is shown in logs).
    const int at = rest.lastIndexOf('@');
    if (at >= 0) {
        const QByteArray userInfo = rest.left(at);
        const int colon = userInfo.indexOf(':');
        // The user runs up to the first colon, and the password follows it. Both are
        // percent-decoded, and without a colon there is no password.
        m_user = QByteArray::fromPercentEncoding(userInfo.left(colon));
        m_password = colon < 0 ? QByteArray() : QByteArray::fromPercentEncoding(userInfo.mid(colon + 1));
        rest = rest.mid(at + 1);
    }
    const int slash = rest.indexOf('/');
    const QByteArray authority = slash < 0 ? rest : rest.left(slash);
    // An address without a path asks for "/".
    const QByteArray path = slash < 0 ? QByteArray("/") : rest.mid(slash);
    QByteArray host = authority;
    QByteArray portText;
    // A bracketed IPv6 host loses its brackets: "[::1]:8554" gives host "::1" and port "8554", and
    // "[::1]" gets port 554. Anything but ':' after the bracket is refused.
    if (authority.startsWith('[')) {
        const int close = authority.indexOf(']');
        host = authority.mid(1, close - 1);
        if (close < 0 || (close + 1 < authority.size() && authority[close + 1] != ':'))
            return fail(QStringLiteral("no valid host in the address"));
        portText = authority.mid(close + 2);
    } else if (authority.contains(':')) {
        // Without brackets, the first colon separates host and port.
        host = authority.left(authority.indexOf(':'));
        portText = authority.mid(authority.indexOf(':') + 1);
    }
    bool ok = true;
    const int port = portText.isEmpty() ? 554 : portText.toInt(&ok);
    // The authority and path go into every request line, so they must hold no blank or control
    // byte; the user information is never part of m_url.
    if (host.isEmpty() || !ok || port <= 0 || port > 65535 || !isClean(authority + path))
        return fail(QStringLiteral("no valid host and port in the address"));
    m_host = QString::fromUtf8(host);
    m_port = quint16(port);
    m_url = "rtsp://" + authority + path;
    return true;
}

bool RtspClient::fail(const QString &why)
{
    // Only the first failure is recorded; later calls keep its reason.
    if (m_phase != Phase::Failed) {
        m_phase = Phase::Failed;
        m_error = why;
        m_out.clear();
        m_in.clear();
        m_pos = 0;
        m_scanned = 0;
        m_headEnd = -1;
        // Dropping the depacketizer discards units not yet taken.
        m_depacketizer.reset();
    }
    return false;
}

void RtspClient::send(const QByteArray &method, const QByteArray &url, const QByteArray &headers, qint64 nowMs,
                      int authTries, bool keepAlive)
{
    Request request;
    // Each request, retries included, gets a new CSeq, which is how onReply() finds it.
    request.cseq = ++m_cseq;
    request.method = method;
    request.url = url;
    request.headers = headers;
    request.sentMs = nowMs;
    request.authTries = authTries;
    request.keepAlive = keepAlive;
    QByteArray text = method + ' ' + url + " RTSP/1.0\r\nCSeq: " + QByteArray::number(request.cseq) +
                      "\r\nUser-Agent: " + kUserAgent + "\r\n";
    // Set only after a 401. The header is computed per request because a Digest response covers
    // the method and URL.
    if (!m_scheme.isEmpty())
        text += "Authorization: " + authorization(method, url) + "\r\n";
    if (!m_session.isEmpty())
        text += "Session: " + m_session + "\r\n";
    // headers must end each line with CRLF; the final CRLF ends the head.
    m_out += text + headers + "\r\n";
    // A camera that never answers keep-alives does not make the list grow.
    if (keepAlive)
        m_pending.erase(
            std::remove_if(m_pending.begin(), m_pending.end(), [](const Request &r) { return r.keepAlive; }),
            m_pending.end());
    m_pending.append(request);
}

QByteArray RtspClient::takeOutgoing()
{
    QByteArray out;
    out.swap(m_out);
    return out;
}

void RtspClient::teardown()
{
    // Needs a session id. It is sent as a keep-alive, so tick() never times it out.
    if (m_phase != Phase::Failed && !m_session.isEmpty())
        send("TEARDOWN", m_aggregateUrl, QByteArray(), 0, 0, true);
}

std::vector<AccessUnit> RtspClient::takeUnits()
{
    // Empty before SETUP is answered and after a failure.
    return m_depacketizer ? m_depacketizer->takeUnits() : std::vector<AccessUnit>();
}

bool RtspClient::receive(const char *data, size_t size, qint64 nowMs)
{
    // Before start() nothing is expected, and after a failure nothing is taken.
    if (m_phase == Phase::Failed || m_phase == Phase::Idle)
        return false;
    m_in.append(data, int(size));
    // Takes every whole message now buffered.
    while (takeOne(nowMs)) {
    }
    if (m_phase == Phase::Failed)
        return false;
    // Consumed bytes are removed once per call, not once per message; until then m_pos is the
    // offset of the first unread byte.
    m_in.remove(0, m_pos);
    m_pos = 0;
    return true;
}

bool RtspClient::takeOne(qint64 nowMs)
{
    // Line ends between messages are skipped.
    while (m_headEnd < 0 && m_pos < m_in.size() && (m_in[m_pos] == '\r' || m_in[m_pos] == '\n')) {
        ++m_pos;
        m_scanned = 0;
    }
    const int available = m_in.size() - m_pos;
    if (available == 0 || m_phase == Phase::Failed)
        return false;
    const char *p = m_in.constData() + m_pos;
    // An interleaved frame is '$', a channel byte and a 16-bit length, then the data: length bytes
    // 0x01 0x00 mean 256 bytes follow. Until the whole frame is buffered nothing is consumed.
    if (p[0] == '$') {
        if (available < 4)
            return false;
        const int length = uchar(p[2]) << 8 | uchar(p[3]);
        if (available < 4 + length)
            return false;
        m_pos += 4 + length;
        m_scanned = 0;
        onFrame(uchar(p[1]), reinterpret_cast<const uint8_t *>(p + 4), size_t(length));
        return m_phase != Phase::Failed;
    }

    // A text message: its head ends with an empty line (lines may end with LF alone).
    int headEnd = m_headEnd;
    // The search resumes two bytes before where the last one stopped, so a terminator split across
    // reads is found. If "\n\r" ended the last read and "\n" starts this one, the '\n' two back
    // matches.
    for (int i = std::max(m_scanned - 2, 0); headEnd < 0 && i + 1 < available; ++i) {
        if (p[i] != '\n')
            continue;
        if (p[i + 1] == '\n')
            headEnd = i + 2;
        else if (p[i + 1] == '\r' && i + 2 < available && p[i + 2] == '\n')
            headEnd = i + 3;
    }
    if (headEnd < 0) {
        // Remembers how far the search got; with no head end, a buffer over kMaxHeadBytes fails
        // the session.
        m_scanned = available;
        if (available > kMaxHeadBytes)
            return fail(QStringLiteral("a message head over %1 bytes").arg(kMaxHeadBytes));
        return false;
    }
    if (headEnd > kMaxHeadBytes)
        return fail(QStringLiteral("a message head over %1 bytes").arg(kMaxHeadBytes));

    Message message;
    const QList<QByteArray> lines = QByteArray(p, headEnd).split('\n');
    QByteArray first = lines.first();
    if (first.endsWith('\r'))
        first.chop(1);
    const QList<QByteArray> words = first.split(' ');
    // "RTSP/1.0 200 OK" gives status 200 and reason "OK": words[0].size() + 5 skips the version, a
    // blank, the three digits and a blank.
    if (first.startsWith("RTSP/1.") && words.size() >= 2 && words[1].size() == 3) {
        bool ok = false;
        message.reply = true;
        message.status = words[1].toInt(&ok);
        message.reason = first.mid(words[0].size() + 5).trimmed();
        if (!ok || message.status < 100)
            return fail(QStringLiteral("a reply with the status line \"%1\"").arg(QString::fromLatin1(first.left(80))));
    } else if (words.size() != 3 || !words[2].startsWith("RTSP/1.")) {
        return fail(QStringLiteral("bytes that are no RTSP (\"%1\")")
                        .arg(QString::fromLatin1(first.left(40).toPercentEncoding(" /:.=\"-_"))));
    }
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        // Lines without a colon, such as the closing empty lines, are ignored.
        if (colon > 0)
            message.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    const QByteArray lengthText = message.header("Content-Length");
    bool ok = true;
    const qint64 length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&ok);
    // A missing Content-Length means no body; one that is not a number, is negative or is over
    // kMaxBodyBytes fails the session.
    if (!ok || length < 0 || length > kMaxBodyBytes)
        return fail(QStringLiteral("a message body of \"%1\" bytes (at most %2)")
                        .arg(QString::fromLatin1(lengthText.left(20)))
                        .arg(kMaxBodyBytes));
    if (available < headEnd + length) {
        m_headEnd = headEnd; // the head is read again once the body is complete, but not searched again
        return false;
    }
    message.body = QByteArray(p + headEnd, int(length));
    // The message is consumed only once its body is complete.
    m_pos += headEnd + int(length);
    m_scanned = 0;
    m_headEnd = -1;
    // Requests of the camera's own (announcements, its keep-alives) are not answered.
    if (message.reply)
        onReply(message, nowMs);
    return m_phase != Phase::Failed;
}

void RtspClient::onReply(const Message &reply, qint64 nowMs)
{
    bool numbered = false;
    // A reply without a numeric CSeq is taken for the oldest pending request that is no
    // keep-alive.
    const int cseq = reply.header("CSeq").toInt(&numbered);
    int index = -1;
    for (int i = 0; i < m_pending.size() && index < 0; ++i)
        if (numbered ? m_pending[i].cseq == cseq : !m_pending[i].keepAlive)
            index = i;
    if (index < 0)
        return; // late or foreign
    const Request request = m_pending.takeAt(index);
    // A keep-alive reply is only taken off the list; its status is not looked at.
    if (request.keepAlive)
        return;
    // retryWithAuthorization() declines a 401 it cannot answer, and the 401 then fails the session
    // below.
    if (reply.status == 401 && retryWithAuthorization(request, reply, nowMs))
        return;
    // 461 (Unsupported Transport) to SETUP gets a message of its own.
    if (reply.status == 461 && m_phase == Phase::Setup) {
        fail(QStringLiteral("%1: SETUP answered 461 %2").arg(kNoTcp, QString::fromLatin1(reply.reason.left(60))));
        return;
    }
    // Any other status but 200, redirects included, ends the session.
    if (reply.status != 200) {
        fail(QStringLiteral("%1 answered %2 %3")
                 .arg(QString::fromLatin1(request.method))
                 .arg(reply.status)
                 .arg(QString::fromLatin1(reply.reason.left(60))));
        return;
    }
    switch (m_phase) {
    case Phase::Options:
        // Decides which method the keep-alives use.
        m_getParameter = reply.header("Public").toUpper().contains("GET_PARAMETER");
        m_phase = Phase::Describe;
        send("DESCRIBE", m_url, "Accept: application/sdp\r\n", nowMs);
        break;
    case Phase::Describe:
        if (readDescription(reply, request.url)) {
            m_phase = Phase::Setup;
            // Asks for RTP on m_channel and RTCP on the next channel over this connection;
            // readSetup() then takes the channel from the answer.
            send("SETUP", m_trackUrl,
                 "Transport: RTP/AVP/TCP;unicast;interleaved=" + QByteArray::number(m_channel) + '-' +
                     QByteArray::number(m_channel + 1) + "\r\n",
                 nowMs);
        }
        break;
    case Phase::Setup:
        if (readSetup(reply)) {
            m_phase = Phase::Play;
            send("PLAY", m_aggregateUrl, "Range: npt=0.000-\r\n", nowMs);
        }
        break;
    case Phase::Play:
        m_phase = Phase::Playing;
        // The first keep-alive goes one interval after PLAY is answered.
        m_nextKeepAlive = nowMs + m_keepAliveMs;
        break;
    default:
        break;
    }
}

bool RtspClient::retryWithAuthorization(const Request &request, const Message &reply, qint64 nowMs)
{
    QByteArray scheme, realm, nonce, opaque;
    bool qopAuth = false;
    bool stale = false;
    // Every WWW-Authenticate header is looked at. A Digest challenge with MD5 or no algorithm
    // beats Basic whatever their order, and of several usable Digest challenges the last wins.
    for (const auto &header : reply.headers) {
        if (header.first.compare("WWW-Authenticate", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray value = header.second;
        if (startsWithNoCase(value, "Digest ") && value.size() <= 4096) {
            const auto list = parameters(value.mid(7), ',');
            const QByteArray algorithm = parameter(list, "algorithm");
            if (!algorithm.isEmpty() && algorithm.compare("MD5", Qt::CaseInsensitive) != 0)
                continue;
            scheme = "Digest";
            realm = parameter(list, "realm");
            nonce = parameter(list, "nonce");
            opaque = parameter(list, "opaque");
            // qop is a list: "auth,auth-int" contains "auth".
            qopAuth = parameter(list, "qop").split(',').contains("auth");
            stale = parameter(list, "stale").compare("true", Qt::CaseInsensitive) == 0;
        } else if (startsWithNoCase(value, "Basic") && scheme.isEmpty()) {
            scheme = "Basic";
        }
    }
    // Credentials that were sent and refused are not sent again, unless the camera only let the nonce expire.
    if (scheme.isEmpty() || m_user.isEmpty() || request.authTries >= 2 || (request.authTries == 1 && !stale))
        return false;
    // The nonce, realm and opaque go into quoted header values, so values that could break out of
    // the quotes are refused.
    if (scheme == "Digest" && (!isClean(nonce) || realm.contains('"') || opaque.contains('"')))
        return false;
    m_scheme = scheme;
    m_realm = realm;
    m_nonce = nonce;
    m_opaque = opaque;
    m_qopAuth = qopAuth;
    // The nonce count restarts with each new nonce.
    m_nonceCount = 0;
    // The same method, URL and extra headers go again with a new CSeq; send() now adds the
    // Authorization.
    send(request.method, request.url, request.headers, nowMs, request.authTries + 1);
    return true;
}

QByteArray RtspClient::authorization(const QByteArray &method, const QByteArray &url)
{
    if (m_scheme == "Basic")
        return "Basic " + (m_user + ':' + m_password).toBase64();
    // HA1 covers user, realm and password; HA2 covers method and URL.
    const QByteArray ha1 = md5Hex(m_user + ':' + m_realm + ':' + m_password);
    const QByteArray ha2 = md5Hex(method + ':' + url);
    QByteArray text =
        "Digest username=\"" + m_user + "\", realm=\"" + m_realm + "\", nonce=\"" + m_nonce + "\", uri=\"" + url + "\"";
    if (m_qopAuth) {
        // nc is eight hex digits, "00000001" for the first use of a nonce; the cnonce is a random
        // 64-bit number in hex.
        const QByteArray count = QByteArray::number(++m_nonceCount, 16).rightJustified(8, '0');
        const QByteArray cnonce = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        text += ", response=\"" + md5Hex(ha1 + ':' + m_nonce + ':' + count + ':' + cnonce + ":auth:" + ha2) +
                "\", qop=auth, nc=" + count + ", cnonce=\"" + cnonce + "\"";
    } else {
        // Without qop, the response covers HA1, the nonce and HA2 only.
        text += ", response=\"" + md5Hex(ha1 + ':' + m_nonce + ':' + ha2) + "\"";
    }
    if (!m_opaque.isEmpty())
        text += ", opaque=\"" + m_opaque + "\"";
    return text + ", algorithm=MD5";
}

bool RtspClient::readDescription(const Message &reply, const QByteArray &requestUrl)
{
    SdpTrack track;
    QByteArray sessionControl;
    if (!parseDescription(reply.body, &track, &sessionControl))
        return fail(QStringLiteral("no H.264 or H.265 video in the stream description"));
    QByteArray base = reply.header("Content-Base");
    if (base.isEmpty())
        base = reply.header("Content-Location");
    if (!startsWithNoCase(base, "rtsp://"))
        base = requestUrl;
    // The track URL comes from the media control, and the aggregate URL from the session control;
    // an empty session control makes the aggregate the base.
    m_trackUrl = resolve(base, track.control);
    m_aggregateUrl = resolve(base, sessionControl);
    // Both go into request lines, so they must hold no blank or control byte.
    if (!isClean(m_trackUrl) || !isClean(m_aggregateUrl))
        return fail(QStringLiteral("a stream description with an unusable control address"));
    m_codec = track.codec;
    m_payloadType = track.payloadType;
    m_parameterSets = track.parameterSets;
    return true;
}

bool RtspClient::readSetup(const Message &reply)
{
    const QList<QByteArray> session = reply.header("Session").split(';');
    // "abc;timeout=60" gives id "abc".
    m_session = session.first().trimmed();
    // An empty id is accepted; requests then carry no Session header, and teardown() sends
    // nothing.
    if (!m_session.isEmpty() && !isClean(m_session))
        return fail(QStringLiteral("an unusable session id"));
    m_keepAliveMs = kDefaultKeepAliveMs;
    for (int i = 1; i < session.size(); ++i) {
        const QByteArray item = session[i].trimmed();
        if (startsWithNoCase(item, "timeout=")) {
            const qint64 seconds = item.mid(8).toLongLong();
            if (seconds > 0)
                m_keepAliveMs = std::max(kMinKeepAliveMs, std::min(seconds, qint64(3600)) * 1000 / 2);
        }
    }
    const QByteArray transport = reply.header("Transport");
    // RTP comes only on the channel the answer names: without one the camera means RTP over UDP, which is not
    // received here, and without a transport at all nothing says where RTP would come.
    if (transport.isEmpty())
        return fail(QStringLiteral("%1: it answered SETUP without a transport").arg(kNoTcp));
    const int at = transport.indexOf("interleaved=");
    if (at < 0)
        return fail(QStringLiteral("%1: it answered with the transport \"%2\"")
                        .arg(kNoTcp, QString::fromLatin1(transport.left(80))));
    bool ok = false;
    // "interleaved=2-3;ssrc=..." gives 2. The range 0 to 255 is what the one channel byte of a '$'
    // frame can hold.
    const int channel = transport.mid(at + 12).split(';').first().split('-').first().toInt(&ok);
    if (!ok || channel < 0 || channel > 255)
        return fail(QStringLiteral("an unusable transport \"%1\"").arg(QString::fromLatin1(transport.left(80))));
    m_channel = channel;
    // Made only now, so frames before the SETUP answer are dropped in onFrame().
    m_depacketizer = std::make_unique<RtpDepacketizer>(m_codec, m_payloadType);
    return true;
}

void RtspClient::onFrame(int channel, const uint8_t *data, size_t size)
{
    if (!m_depacketizer || channel != m_channel)
        return; // RTCP, or before SETUP
    if (!m_depacketizer->addPacket(data, size))
        fail(QStringLiteral("a video frame over %1 bytes").arg(RtpDepacketizer::kMaxUnitBytes));
}

bool RtspClient::tick(qint64 nowMs)
{
    if (m_phase == Phase::Failed)
        return false;
    // Any pending request past the reply timeout ends the session; keep-alives are exempt.
    for (const Request &request : qAsConst(m_pending))
        if (!request.keepAlive && nowMs - request.sentMs >= m_replyTimeoutMs)
            return fail(QStringLiteral("no complete answer to %1 within %2 ms")
                            .arg(QString::fromLatin1(request.method))
                            .arg(m_replyTimeoutMs));
    if (m_phase == Phase::Playing && nowMs >= m_nextKeepAlive) {
        // GET_PARAMETER on the aggregate URL when OPTIONS listed it, otherwise OPTIONS on the
        // stream URL.
        send(m_getParameter ? "GET_PARAMETER" : "OPTIONS", m_getParameter ? m_aggregateUrl : m_url, QByteArray(), nowMs,
             0, true);
        m_nextKeepAlive = nowMs + m_keepAliveMs;
    }
    return true;
}

qint64 RtspClient::nextTickMs() const
{
    // The earliest of the next keep-alive, while playing, and every pending request's deadline; -1
    // when nothing is due.
    qint64 next = m_phase == Phase::Playing ? m_nextKeepAlive : -1;
    for (const Request &request : m_pending)
        if (!request.keepAlive && (next < 0 || request.sentMs + m_replyTimeoutMs < next))
            next = request.sentMs + m_replyTimeoutMs;
    // -1 after a failure, whatever is still listed.
    return m_phase == Phase::Failed ? -1 : next;
}
