/*
 * Serves HTTP/1.1 for one camera. Each accepted socket buffers its bytes until parseHttpRequest
 * finds a whole head and body. The request then goes to dispatch, is logged with its headers and
 * body digest, and answer writes one response and closes. Routes live in one process-wide table
 * filled by HttpRoutes::add. dispatch picks the longest matching prefix, checks Basic credentials
 * when the route asks for them, and lets the camera's "http" fault switches change the status,
 * delay, silence and early close. A timer aborts sockets that never finish a request.
 */
#include "http_service.h"

#include "camera.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <strings.h>

namespace camsim {

namespace {

// Time from accept until a whole request must have arrived, else the socket is aborted.
constexpr int kRequestTimeoutMs = 10000;
// How long a silent response keeps the connection open before aborting it.
constexpr int kSilentHoldMs = 60000;
// Upper bound on the head in bytes; a longer head is answered with 431.
constexpr int kMaxHead = 64 * 1024;
// Bodies up to this size are also logged as hex; larger ones get only length and digest.
constexpr int kMaxLoggedBody = 64 * 1024;

// Leading spaces and tabs are cut; at the end a carriage return is cut too. An all-blank text
// gives "".
std::string trim(const std::string &text)
{
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Collects 6 bits per character and emits a byte whenever 8 are available, stopping at the first
// '='. Example "YQ==": Y=24 and Q=16 give 24<<6|16 = 1552 with 12 bits, and (1552 >> 4) & 0xff =
// 97, which is 'a'. Any character outside the alphabet fails.
bool decodeBase64(const std::string &text, std::string *out)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out->clear();
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=')
            break;
        size_t value = alphabet.find(c);
        if (value == std::string::npos)
            return false;
        bits = (bits << 6) | unsigned(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out->push_back(char((bits >> count) & 0xff));
        }
    }
    return true;
}

// A function-local static is built on first use, so HttpRoutes::add works even when it runs during
// another file's static initialization.
std::vector<HttpRoutes::Route> &routeTable()
{
    static std::vector<HttpRoutes::Route> routes;
    return routes;
}

} // namespace

const char *statusReason(int status)
{
    // Also covers the RTSP codes 454, 455 and 461. Unknown codes get the word "Status".
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 454:
        return "Session Not Found";
    case 455:
        return "Method Not Valid in This State";
    case 461:
        return "Unsupported Transport";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

std::string HttpRequest::header(const std::string &name) const
{
    // Names compare case-insensitively and the first match wins. A missing header returns "", the
    // same as an empty value, which is why hasHeader exists.
    for (const auto &h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
            return h.second;
    return std::string();
}

bool HttpRequest::hasHeader(const std::string &name) const
{
    for (const auto &h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

// The first part whose name matches wins, with no percent decoding. Example: for "x=1&y=2", "y"
// gives "2"; a bare "y" with no '=' gives "".
std::string HttpRequest::queryValue(const std::string &name) const
{
    size_t pos = 0;
    while (pos < query.size()) {
        size_t end = query.find('&', pos);
        if (end == std::string::npos)
            end = query.size();
        std::string part = query.substr(pos, end - pos);
        size_t eq = part.find('=');
        if (part.substr(0, eq) == name)
            return eq == std::string::npos ? std::string() : part.substr(eq + 1);
        pos = end + 1;
    }
    return std::string();
}

// Returns 0 while more bytes are needed, 1 with *request filled, or an HTTP error status to answer
// with.
int parseHttpRequest(const QByteArray &data, size_t maxBody, HttpRequest *request)
{
    int end = data.indexOf("\r\n\r\n");
    // Without the blank line, a buffer already past the head limit can never become valid, so it
    // gets 431; otherwise the caller waits.
    if (end < 0)
        return data.size() > kMaxHead ? 431 : 0;
    if (end > kMaxHead)
        return 431;
    const std::string head = data.left(end).toStdString();
    size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    size_t a = line.find(' ');
    size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    // The request line needs two spaces, with a non-empty method and target between them.
    if (a == std::string::npos || b == std::string::npos || a == 0 || b == a + 1)
        return 400;
    HttpRequest r;
    r.method = line.substr(0, a);
    r.target = line.substr(a + 1, b - a - 1);
    r.version = line.substr(b + 1);
    if (r.version.compare(0, 5, "HTTP/") != 0)
        return 400;
    size_t q = r.target.find('?');
    r.path = r.target.substr(0, q);
    r.query = q == std::string::npos ? std::string() : r.target.substr(q + 1);
    // When the head is only the request line, the header loop below is skipped.
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t next = head.find("\r\n", pos);
        if (next == std::string::npos)
            next = head.size();
        const std::string headerLine = head.substr(pos, next - pos);
        size_t colon = headerLine.find(':');
        // A header line with no colon, or with an empty name, is malformed.
        if (colon == std::string::npos || colon == 0)
            return 400;
        r.headers.emplace_back(trim(headerLine.substr(0, colon)), trim(headerLine.substr(colon + 1)));
        pos = next + 2;
    }
    size_t bodyLength = 0;
    if (r.hasHeader("Content-Length")) {
        const std::string text = r.header("Content-Length");
        // At most 12 digits and nothing else, so stoull can neither throw nor overflow, and signs
        // are refused.
        if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
            return 400;
        unsigned long long value = std::stoull(text);
        if (value > maxBody)
            return 413;
        bodyLength = size_t(value);
    } else if (!r.header("Transfer-Encoding").empty()) {
        return 400; // the camera takes no chunked requests
    }
    const size_t bodyStart = size_t(end) + 4;
    // Example: the blank line at offset 100 with Content-Length 10 needs 114 bytes; fewer return 0
    // and the caller keeps buffering.
    if (size_t(data.size()) < bodyStart + bodyLength)
        return 0;
    r.body.assign(data.constData() + bodyStart, bodyLength);
    *request = std::move(r);
    return 1;
}

bool HttpRoutes::add(const char *method, const char *prefix, HttpRouteHandler handler, bool requireAuth)
{
    // A null method is stored as "", which dispatch treats as matching any method.
    routeTable().push_back(Route{method ? method : "", prefix, std::move(handler), requireAuth});
    return true;
}

const std::vector<HttpRoutes::Route> &HttpRoutes::all()
{
    return routeTable();
}

HttpService::HttpService(Camera &camera) : TcpService(camera) {}

HttpService::~HttpService() = default;

quint16 HttpService::port() const
{
    return camera().state().httpPort;
}

void HttpService::acceptConnection(QTcpSocket *socket)
{
    // The timer is a child of the socket, so it is deleted along with it.
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    timer->start(kRequestTimeoutMs);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes that arrived before the readyRead connection would otherwise wait for the next read.
    if (socket->bytesAvailable() > 0)
        onReadable(socket);
}

void HttpService::onReadable(QTcpSocket *socket)
{
    // A partial request is kept on the socket as a property between readyRead calls.
    QByteArray buffer = socket->property("camsimHttpBuffer").toByteArray();
    buffer += socket->readAll();
    HttpRequest request;
    int result = parseHttpRequest(buffer, kMaxBody, &request);
    if (result == 0) {
        socket->setProperty("camsimHttpBuffer", buffer);
        return;
    }
    socket->setProperty("camsimHttpBuffer", QByteArray());
    // One request per connection: later bytes are ignored. Stopping the timeout keeps a delayed or
    // silent answer from being aborted early.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    for (QTimer *timer : socket->findChildren<QTimer *>())
        timer->stop();
    HttpResponse response;
    // Parse errors skip dispatch and logging; the answer carries only the status.
    if (result == 1) {
        request.from = endpointText(socket->peerAddress(), socket->peerPort()).toStdString();
        response = dispatch(request);
        QJsonArray headers;
        for (const auto &h : request.headers) {
            // The Authorization value carries the password: only the scheme and user name are logged.
            QString value = strcasecmp(h.first.c_str(), "Authorization") == 0
                                ? QStringLiteral("%1 user=%2")
                                      .arg(QString::fromStdString(h.second.substr(0, h.second.find(' '))),
                                           QString::fromStdString(request.user))
                                : QString::fromStdString(h.second);
            headers.append(QJsonArray{QString::fromStdString(h.first), value});
        }
        const QByteArray body = QByteArray::fromStdString(request.body);
        QJsonObject fields{{"method", QString::fromStdString(request.method)},
                           {"target", QString::fromStdString(request.target)},
                           {"path", QString::fromStdString(request.path)},
                           {"query", QString::fromStdString(request.query)},
                           {"version", QString::fromStdString(request.version)},
                           {"headers", headers},
                           {"user", QString::fromStdString(request.user)},
                           {"bodyLength", int(body.size())},
                           {"md5", EventLog::md5Hex(body)},
                           {"status", response.status}};
        // The digest is always logged; the hex copy only for bodies up to 64 KiB.
        if (body.size() <= kMaxLoggedBody)
            fields.insert("bodyHex", QString::fromLatin1(body.toHex()));
        // Handler fields go in last, so they replace any standard field of the same name.
        for (auto it = response.logFields.begin(); it != response.logFields.end(); ++it)
            fields.insert(it.key(), it.value());
        camera().logEvent(QStringLiteral("http"), QStringLiteral("request"), QString::fromStdString(request.from),
                          fields);
    } else {
        response.status = result;
    }
    answer(socket, std::move(response));
}

HttpResponse HttpService::dispatch(HttpRequest &request)
{
    const QJsonObject faults = camera().fault(QStringLiteral("http"));
    HttpResponse response;
    const HttpRoutes::Route *best = nullptr;
    for (const HttpRoutes::Route &route : HttpRoutes::all()) {
        if (!route.method.empty() && route.method != request.method)
            continue;
        if (request.path.compare(0, route.prefix.size(), route.prefix) != 0)
            continue;
        // The longest prefix wins, and on a tie the first registered route stays. Example: for
        // "/a/b.cgi", a route for "/a/b" beats one for "/a/".
        if (!best || route.prefix.size() > best->prefix.size())
            best = &route;
    }
    if (best && best->requireAuth) {
        const std::string value = request.header("Authorization");
        std::string decoded;
        bool ok = false;
        // The "Basic " prefix is matched case-sensitively with exactly one space.
        if (value.compare(0, 6, "Basic ") == 0 && decodeBase64(trim(value.substr(6)), &decoded)) {
            size_t colon = decoded.find(':');
            if (colon != std::string::npos) {
                request.user = decoded.substr(0, colon);
                ok = camera().acceptsCredentials(QString::fromStdString(request.user),
                                                 QString::fromStdString(decoded.substr(colon + 1)));
            }
        }
        if (!ok) {
            // On failure the user is cleared, so the log shows no name, and best is cleared so no
            // handler runs.
            request.user.clear();
            response.status = 401;
            best = nullptr;
        }
    } else if (!best) {
        response.status = 404;
    }
    // A status fault replaces the 401 or 404 and also stops the handler from running.
    if (faults.value("status").toInt() > 0) {
        response.status = faults.value("status").toInt();
    } else if (best) {
        // The handler's whole response replaces the default, so the fault values below add to its
        // own delay and flags.
        response = best->handler(*this, request);
    }
    response.delayMs += faults.value("delayMs").toInt();
    response.silent = response.silent || faults.value("silent").toBool();
    response.closeEarly = response.closeEarly || faults.value("closeEarly").toBool();
    return response;
}

void HttpService::answer(QTcpSocket *socket, HttpResponse response)
{
    // The guard turns null when the socket is deleted during a delay, so send then does nothing.
    QPointer<QTcpSocket> guard(socket);
    // The response is captured by value, so a delayed send still has it after answer has returned.
    auto send = [this, guard, response]() {
        if (!guard)
            return;
        if (response.silent) {
            // Hold the connection without a word; the client's own limit ends it.
            QTimer::singleShot(kSilentHoldMs, guard.data(), [guard] {
                if (guard)
                    guard->abort();
            });
            return;
        }
        if (response.closeEarly) {
            guard->abort();
            return;
        }
        QByteArray head =
            QByteArray("HTTP/1.1 ") + QByteArray::number(response.status) + ' ' + statusReason(response.status) +
            "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(qulonglong(response.body.size())) + "\r\n";
        if (!response.contentType.empty())
            head += "Content-Type: " + QByteArray::fromStdString(response.contentType) + "\r\n";
        head += "\r\n";
        guard->write(head);
        guard->write(response.body.data(), qint64(response.body.size()));
        guard->disconnectFromHost();
        if (response.afterSent) {
            // After the bytes left, so that a reboot or a move does not cut its own answer.
            if (guard->state() == QAbstractSocket::UnconnectedState) {
                QTimer::singleShot(0, this, response.afterSent);
            } else {
                auto after = response.afterSent;
                connect(guard.data(), &QTcpSocket::disconnected, this, [after] { after(); });
            }
        }
    };
    // delayMs is the handler's delay plus the fault's. With this as the timer context, the send is
    // dropped if the service is destroyed first.
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, this, send);
    else
        send();
}

CAMSIM_REGISTER_TCP_SERVICE(HttpService)

} // namespace camsim
