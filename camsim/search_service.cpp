/*
 * Answers the multicast search channel for every simulated camera from one UDP socket. start binds
 * it, either joined to the group on port 19128 when the simulator manages the addresses or on a
 * loopback port taken from the "search" settings. readPending drains waiting datagrams, and handle
 * parses each one and offers it to every camera that is not away. Each such camera answers SEARCH,
 * while SETNET and COMMAND are answered only by cameras whose id equals the Objective, each answer
 * leaving through send with the camera's own address as source. The "search" fault switches
 * reshape, delay, multiply or withhold answers.
 */
#include "search_service.h"

#include "camera.h"
#include "simulator.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace camsim {

namespace {

const char kGroup[] = "239.255.255.250";
const quint16 kPort = 19128;
// Receive buffer size: a longer datagram arrives with MSG_TRUNC and readPending drops it.
const int kMaxDatagram = 65536;
const QString kChannel = QStringLiteral("search");
// How long after its answer a camera given new network settings moves (see answerSetNet).
const int kMoveDelayMs = 50;

// "silent" and "silentAck" both keep SETNET/COMMAND answers back; only "silent" also keeps SEARCH answers back.
bool acknowledges(Camera &camera)
{
    return !camera.faultFlag(kChannel, QStringLiteral("silent")) &&
           !camera.faultFlag(kChannel, QStringLiteral("silentAck"));
}

// Member lookup without regard to case, as the SDK's JSON reader does.
QJsonValue member(const QJsonObject &o, const QString &key)
{
    // Returns the first key that matches in the object's iteration order, or Undefined when none
    // does, so callers can tell an absent member from an explicit null.
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QJsonValue(QJsonValue::Undefined);
}

// Recurses only where both sides hold an object; arrays and scalars in the patch replace the
// target's value. A patch {"NetWork":{"HttpPort":81}} changes that port and keeps NIC, DNS1 and
// the rest.
void mergeInto(QJsonObject &target, const QJsonObject &patch)
{
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        if (it.value().isObject() && target.value(it.key()).isObject()) {
            QJsonObject inner = target.value(it.key()).toObject();
            mergeInto(inner, it.value().toObject());
            target.insert(it.key(), inner);
        } else {
            target.insert(it.key(), it.value());
        }
    }
}

bool readIPv4(const QJsonValue &v, QHostAddress *out)
{
    QHostAddress a;
    if (!v.isString() || !a.setAddress(v.toString()) || a.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    *out = a;
    return true;
}

// Any other "how", including the empty string from an absent switch, leaves the text as it is.
QString changeCase(const QString &text, const QString &how)
{
    if (how == QLatin1String("lower"))
        return text.toLower();
    if (how == QLatin1String("upper"))
        return text.toUpper();
    return text;
}

// The request's head and body as event fields, so tests can check what the client sent.
QJsonObject requestFields(const SearchMessage &m, const QByteArray &datagram, bool toGroup)
{
    QJsonObject f;
    const struct {
        const char *key;
        const char *field;
    } keys[] = {{"Objective", "objective"},    {"Cseq", "cseq"},
                {"Action", "action"},          {"DeviceID", "client"},
                {"SDKversion", "sdkVersion"},  {"AcceptEncoding", "acceptEncoding"},
                {"ContxtType", "contentType"}, {"BodySize", "bodySize"}};
    // Only the listed keys are copied, under the event's field names; absent keys leave no field.
    // A body that parses as a JSON object is stored as an object, any other body as text.
    for (const auto &k : keys) {
        const QByteArray v = m.value(k.key);
        if (!v.isNull())
            f.insert(QLatin1String(k.field), QString::fromUtf8(v));
    }
    if (!m.body.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(m.body);
        f.insert(QStringLiteral("body"),
                 doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(QString::fromUtf8(m.body)));
    }
    f.insert(QStringLiteral("to"), toGroup ? QStringLiteral("group") : QStringLiteral("unicast"));
    f.insert(QStringLiteral("raw"), QString::fromUtf8(datagram));
    f.insert(QStringLiteral("md5"), EventLog::md5Hex(datagram));
    return f;
}

QByteArray ackBody(int status, const QString &context)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("Status"), status}, {QStringLiteral("StatusContext"), context}})
        .toJson(QJsonDocument::Compact);
}

// Echoes the request's Cseq, so a request without one, such as the empty message the foreign
// stream uses, gets an empty Cseq value. Objective carries the requester's id and DeviceID the
// answering camera's.
QByteArray replyTo(const SearchMessage &request, const QString &objective, const char *action, const QString &deviceId,
                   const QByteArray &body)
{
    return buildSearchMessage({{"Objective", objective.toUtf8()},
                               {"Cseq", request.value("Cseq")},
                               {"Action", action},
                               {"DeviceID", deviceId.toUtf8()},
                               {"AcceptEncoding", "None"},
                               {"ContxtType", "JSON"}},
                              body);
}

// Works on the finished reply, editing its BodySize line, blank line, body or DeviceID line as the
// kind asks; an unknown kind returns the reply unchanged.
QByteArray malformedReply(const QString &kind, const QByteArray &good, const QByteArray &body)
{
    QByteArray bad = good;
    const QByteArray sizeLine = "BodySize:" + QByteArray::number(body.size()) + "\r\n";
    if (kind == QLatin1String("bodysize-negative"))
        return bad.replace(sizeLine, "BodySize:-5\r\n");
    if (kind == QLatin1String("bodysize-text"))
        return bad.replace(sizeLine, "BodySize:12abc\r\n");
    if (kind == QLatin1String("bodysize-large"))
        return bad.replace(sizeLine, "BodySize:" + QByteArray::number(body.size() + 100) + "\r\n");
    if (kind == QLatin1String("no-blank-line"))
        return bad.replace("\r\n\r\n", "\r\n");
    // Halves the body and sets BodySize to the new length, so the framing stays valid and only the
    // JSON is cut: a 40-byte body becomes 20 bytes with "BodySize:20".
    if (kind == QLatin1String("bad-json")) {
        const QByteArray broken = body.left(body.size() / 2);
        return bad.replace(sizeLine, "BodySize:" + QByteArray::number(broken.size()) + "\r\n").replace(body, broken);
    }
    // Removes the whole DeviceID line together with its CRLF.
    if (kind == QLatin1String("no-deviceid")) {
        const int at = bad.indexOf("DeviceID:");
        return bad.remove(at, bad.indexOf("\r\n", at) + 2 - at);
    }
    return bad;
}

// Builds an id of 32 characters, "Xv" followed by 30 random lowercase letters, used as the
// Objective of foreign answers.
QString randomClientId()
{
    QString id = QStringLiteral("Xv");
    for (int i = 0; i < 30; ++i)
        id += QChar('a' + QRandomGenerator::global()->bounded(26));
    return id;
}

} // namespace

// Address, mask, gateway, AllNetConnect, ports, name, versions and accounts come from the live
// state, so changes made through SETNET show up. MAC, DHCP, DNS, NIC name, model and the ids come
// from the parsed config. A null gateway goes out as an empty string, and AllNetConnect only when
// set (1 means true). The first account's user and password go out as Base64 of UTF-8, so "admin"
// becomes "YWRtaW4="; with no accounts both are left out.
QJsonObject searchAckBody(const Camera &camera)
{
    const IdentityConfig &c = camera.config();
    const CameraState s = camera.state();
    QJsonObject nic{{QStringLiteral("Name"), c.nicName},
                    {QStringLiteral("IP"), s.address.toString()},
                    {QStringLiteral("Mask"), s.mask.toString()},
                    {QStringLiteral("GateWay"), s.gateway.isNull() ? QString() : s.gateway.toString()},
                    {QStringLiteral("MAC"), c.mac},
                    {QStringLiteral("DHCP"), c.dhcp}};
    if (s.allNetConnect != 0)
        nic.insert(QStringLiteral("AllNetConnect"), s.allNetConnect == 1);
    QJsonArray nics{nic};
    for (const QJsonValue &extra : c.extraNics)
        nics.append(extra);
    QJsonObject body{{QStringLiteral("NetWork"), QJsonObject{{QStringLiteral("HttpPort"), s.httpPort},
                                                             {QStringLiteral("StreamPort"), s.streamPort},
                                                             {QStringLiteral("DNS1"), c.dns1},
                                                             {QStringLiteral("DNS2"), c.dns2},
                                                             {QStringLiteral("NIC"), nics}}},
                     {QStringLiteral("Model"), c.model},
                     {QStringLiteral("DeviceName"), s.name},
                     {QStringLiteral("FirmwareVision"), s.firmwareVersion},
                     {QStringLiteral("HardwareVision"), s.hardwareVersion},
                     {QStringLiteral("UUID"), c.uuid},
                     {QStringLiteral("UID"), c.uid}};
    if (!s.accounts.isEmpty()) {
        body.insert(QStringLiteral("UserName"), QString::fromLatin1(s.accounts.first().user.toUtf8().toBase64()));
        body.insert(QStringLiteral("Password"), QString::fromLatin1(s.accounts.first().password.toUtf8().toBase64()));
    }
    return body;
}

// Member names match without regard to case. A body that is no JSON object fails with the same NIC
// message as a missing NIC. Members left out keep their fields null, which answerSetNet takes as
// keeping the current value.
bool parseSetNetBody(const QByteArray &body, NetSettings *settings, QString *error)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonArray nics =
        member(member(doc.object(), QStringLiteral("NetWork")).toObject(), QStringLiteral("NIC")).toArray();
    if (!doc.isObject() || nics.isEmpty() || !nics.first().isObject()) {
        *error = QStringLiteral("no NetWork.NIC[0] object");
        return false;
    }
    const QJsonObject nic = nics.first().toObject();
    NetSettings s;
    const QJsonValue ip = member(nic, QStringLiteral("IP"));
    const QJsonValue mask = member(nic, QStringLiteral("NetMask"));
    const QJsonValue gateway = member(nic, QStringLiteral("GateWay"));
    const QJsonValue allNet = member(nic, QStringLiteral("AllNetConnect"));
    if (!ip.isUndefined() &&
        (!readIPv4(ip, &s.ip) || s.ip.toIPv4Address() == 0 || s.ip.isMulticast() || s.ip.isBroadcast())) {
        *error = QStringLiteral("bad IP");
        return false;
    }
    if (!mask.isUndefined() && (!readIPv4(mask, &s.mask) || prefixLength(s.mask) <= 0)) {
        *error = QStringLiteral("bad NetMask");
        return false;
    }
    if (!gateway.isUndefined() && !readIPv4(gateway, &s.gateway)) {
        *error = QStringLiteral("bad GateWay");
        return false;
    }
    s.gatewayGiven = !gateway.isUndefined();
    if (!allNet.isUndefined() && !allNet.isBool()) {
        *error = QStringLiteral("bad AllNetConnect");
        return false;
    }
    if (allNet.isBool())
        s.allNetConnect = allNet.toBool() ? 1 : 2;
    // Name is "" when absent or not a string; it only goes into the logged event.
    s.name = member(nic, QStringLiteral("Name")).toString();
    *settings = s;
    return true;
}

// CmdType is a hexadecimal string: "201" gives 513, the one command answerCommand accepts. A
// non-string, non-hex or negative value gives -1.
int parseCommandBody(const QByteArray &body)
{
    const QJsonValue cmd = member(QJsonDocument::fromJson(body).object(), QStringLiteral("CmdType"));
    if (!cmd.isString())
        return -1;
    bool ok = false;
    const int n = cmd.toString().toInt(&ok, 16);
    return ok && n >= 0 ? n : -1;
}

// The notifier goes first so it never watches a closed descriptor.
SearchService::~SearchService()
{
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SearchService::start(QString *error)
{
    Simulator &sim = simulator();
    m_multicast = sim.addresses().managing();
    const QJsonObject settings = sim.scenario().settings.value(QStringLiteral("search")).toObject();
    const int port = settings.value(QStringLiteral("port")).toInt(0);
    // Without managed addresses a loopback port from settings "search"."port" is needed; with
    // neither, start succeeds without opening a socket.
    if (!m_multicast && (port <= 0 || port > 65535))
        return true; // no namespace, no search
    m_ifindex = sim.addresses().interfaceIndex();

    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        *error = QStringLiteral("socket: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // IP_PKTINFO serves both ways: on receive it reports the destination address, and on send it
    // lets each datagram choose its source. The 4 MiB buffers absorb many requests and answers
    // arriving at once.
    const int one = 1, zero = 0, big = 4 << 20;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    ::setsockopt(m_fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof one);
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_port = htons(m_multicast ? kPort : static_cast<quint16>(port));
    local.sin_addr.s_addr = htonl(m_multicast ? INADDR_ANY : INADDR_LOOPBACK);
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        *error = QStringLiteral("bind to port %1: %2")
                     .arg(ntohs(local.sin_port))
                     .arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Membership and outgoing interface are the managed interface. TTL 1 keeps answers on the
    // link, loop off keeps this socket from reading its own answers, and IP_MULTICAST_ALL off
    // limits delivery to the groups joined on this socket.
    if (m_multicast) {
        ip_mreqn mreq = {};
        inet_pton(AF_INET, kGroup, &mreq.imr_multiaddr);
        mreq.imr_ifindex = m_ifindex;
        const unsigned char ttl = 1, loop = 0;
        if (::setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) != 0 ||
            ::setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_IF, &mreq, sizeof mreq) != 0 ||
            ::setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0 ||
            ::setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0 ||
            ::setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_ALL, &zero, sizeof zero) != 0) {
            *error =
                QStringLiteral("joining %1: %2").arg(QLatin1String(kGroup), QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
    }
    // Created last, so no read is attempted before the socket is fully set up.
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SearchService::readPending);
    return true;
}

void SearchService::readPending()
{
    // Drain everything waiting: a whole subnet of clients may ask at once.
    for (int i = 0; i < 1000; ++i) {
        // At most 1000 datagrams per activation, each read into a fresh 64 KiB buffer that is cut
        // to the received length before use.
        QByteArray buffer(kMaxDatagram, Qt::Uninitialized);
        sockaddr_in from = {};
        char control[256];
        iovec iov = {buffer.data(), static_cast<size_t>(buffer.size())};
        msghdr msg = {};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(m_fd, &msg, MSG_DONTWAIT);
        // EINTR retries, and any other error, including EAGAIN on an empty queue, ends this pass.
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        bool toGroup = false;
        // toGroup is set when the destination was a multicast address, which later decides where
        // the answer goes.
        for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info;
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                toGroup = IN_MULTICAST(ntohl(info.ipi_addr.s_addr));
            }
        }
        const QHostAddress sender(ntohl(from.sin_addr.s_addr));
        if (msg.msg_flags & MSG_TRUNC) {
            simulator().log().write(QString(), kChannel, QStringLiteral("malformed"),
                                    endpointText(sender, ntohs(from.sin_port)),
                                    {{QStringLiteral("error"), QStringLiteral("datagram too long")}});
            continue;
        }
        buffer.truncate(static_cast<int>(n));
        handle(buffer, sender, ntohs(from.sin_port), toGroup);
    }
}

void SearchService::handle(const QByteArray &datagram, const QHostAddress &from, quint16 fromPort, bool toGroup)
{
    const QString sender = endpointText(from, fromPort);
    SearchMessage request;
    QString why;
    if (!parseSearchMessage(datagram, &request, &why)) {
        simulator().log().write(QString(), kChannel, QStringLiteral("malformed"), sender,
                                {{QStringLiteral("error"), why},
                                 {QStringLiteral("raw"), QString::fromUtf8(datagram)},
                                 {QStringLiteral("md5"), EventLog::md5Hex(datagram)}});
        return;
    }
    // Actions match without regard to case. Other cameras' answers share the group and loop off
    // hides only this socket's own sends, so anything ending in _ACK is dropped without an event.
    const QByteArray action = request.value("Action").toUpper();
    if (action.endsWith("_ACK"))
        return; // another camera's answer on the group
    // Group requests are answered to the group on the search port, and unicast ones straight to
    // the sender's address and port.
    const Target target{toGroup ? QHostAddress(QLatin1String(kGroup)) : from, toGroup ? kPort : fromPort};
    const QJsonObject fields = requestFields(request, datagram, toGroup);
    const QString objective = QString::fromUtf8(request.value("Objective"));
    bool matched = false;
    // Away cameras ignore everything. Each camera logs and answers SEARCH, even when its switches
    // then withhold the answer. Other actions need Objective to equal the camera id exactly, and
    // because ids may repeat, several cameras can act on one SETNET or COMMAND.
    for (Camera *camera : simulator().cameras()) {
        if (camera->isAway())
            continue;
        if (action == "SEARCH") {
            camera->logEvent(kChannel, QStringLiteral("SEARCH"), sender, fields);
            answerSearch(camera, request, target);
            matched = true;
        } else if (objective == camera->id()) {
            matched = true;
            if (action == "SETNET") {
                answerSetNet(camera, request, target, fields, sender);
            } else if (action == "COMMAND") {
                answerCommand(camera, request, target, fields, sender);
            } else {
                camera->logEvent(kChannel, QStringLiteral("unknown"), sender, fields);
            }
        }
    }
    // A request no camera took, including a SEARCH while every camera is away, is logged once
    // without a camera, under its action or "unknown".
    if (!matched) {
        QJsonObject f = fields;
        f.insert(QStringLiteral("matched"), false);
        simulator().log().write(QString(), kChannel,
                                QString::fromUtf8(action.isEmpty() ? QByteArray("unknown") : action), sender, f);
    }
}

// Switches apply in this order: silent stops here, bodyMerge patches the JSON body and bodyRaw
// replaces it outright, objectiveCase alters the requester's id, malformed edits the finished
// reply, and truncate then cuts it to that many bytes.
void SearchService::answerSearch(Camera *camera, const SearchMessage &request, const Target &target)
{
    const QJsonObject faults = camera->fault(kChannel);
    if (faults.value(QStringLiteral("silent")).toBool())
        return;
    QJsonObject bodyJson = searchAckBody(*camera);
    mergeInto(bodyJson, faults.value(QStringLiteral("bodyMerge")).toObject());
    const QByteArray body = faults.value(QStringLiteral("bodyRaw")).isString()
                                ? faults.value(QStringLiteral("bodyRaw")).toString().toUtf8()
                                : QJsonDocument(bodyJson).toJson(QJsonDocument::Compact);
    const QString objective = changeCase(QString::fromUtf8(request.value("DeviceID")),
                                         faults.value(QStringLiteral("objectiveCase")).toString());
    QByteArray reply = replyTo(request, objective, "SEARCH_ACK", camera->id(), body);
    if (faults.contains(QStringLiteral("malformed")))
        reply = malformedReply(faults.value(QStringLiteral("malformed")).toString(), reply, body);
    const int truncate = faults.value(QStringLiteral("truncate")).toInt(-1);
    if (truncate >= 0)
        reply.truncate(truncate);
    // Foreign answers and garbage lines are capped at 1000 each, copies of the reply run 1..101,
    // and the delay reaches at most 600000 ms.
    const int foreign = qBound(0, faults.value(QStringLiteral("foreign")).toInt(0), 1000);
    const int burst = qBound(0, faults.value(QStringLiteral("burst")).toInt(0), 1000);
    const int copies = 1 + qBound(0, faults.value(QStringLiteral("duplicates")).toInt(0), 100);
    const int delay = qBound(0, faults.value(QStringLiteral("delayMs")).toInt(0), 600000);

    // With a delay the camera may be destroyed or away when the timer fires; the guard and the
    // isAway test then drop the answer.
    QPointer<Camera> guard(camera);
    auto deliver = [this, guard, target, reply, request, foreign, burst, copies] {
        if (!guard || guard->isAway())
            return;
        // The source is read at delivery, so a camera that moved during the delay answers from its
        // new address.
        const QHostAddress source = guard->address();
        // Foreign answers go out first, then the garbage lines, and the real reply and its copies
        // last.
        for (int i = 0; i < foreign; ++i)
            send(source, target, replyTo(request, randomClientId(), "SEARCH_ACK", guard->id(), "{}"));
        for (int i = 0; i < burst; ++i)
            send(source, target, QByteArray("\x01garbage ") + QByteArray::number(i) + "\r\n");
        for (int i = 0; i < copies; ++i)
            send(source, target, reply);
    };
    if (delay > 0)
        QTimer::singleShot(delay, this, deliver);
    else
        deliver();
    // The foreign stream starts at once, regardless of delayMs and of whether the delayed answer
    // is later dropped.
    if (faults.value(QStringLiteral("foreignStreamMs")).toInt(0) > 0)
        startForeignStream(camera, target);
}

void SearchService::startForeignStream(Camera *camera, const Target &target)
{
    const QJsonObject faults = camera->fault(kChannel);
    // The stream runs for foreignStreamMs (at most 60000), sending one foreign SEARCH_ACK every
    // foreignIntervalMs (1..10000, default 10): 1000 ms at 10 ms gives about 100 datagrams.
    const int duration = qBound(0, faults.value(QStringLiteral("foreignStreamMs")).toInt(0), 60000);
    const int interval = qBound(1, faults.value(QStringLiteral("foreignIntervalMs")).toInt(10), 10000);
    auto *timer = new QTimer(this);
    QElapsedTimer *clock = new QElapsedTimer;
    clock->start();
    QPointer<Camera> guard(camera);
    const QString cameraId = camera->id();
    // Each tick checks the guard and the clock. When the camera is gone or the time is up, the
    // timer is released with deleteLater and the clock, which nothing else owns, is deleted.
    connect(timer, &QTimer::timeout, this, [this, timer, clock, guard, target, duration, cameraId] {
        if (!guard || clock->elapsed() >= duration) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            return;
        }
        // An empty message stands in for the request, so these answers carry an empty Cseq.
        SearchMessage none;
        send(guard->address(), target, replyTo(none, randomClientId(), "SEARCH_ACK", cameraId, "{}"));
    });
    timer->start(interval);
}

void SearchService::answerSetNet(Camera *camera, const SearchMessage &request, const Target &target, QJsonObject fields,
                                 const QString &sender)
{
    // Captured first because the acknowledgement must leave from the address the client reached,
    // even though a move may follow.
    const QHostAddress oldAddress = camera->address();
    NetSettings s;
    QString why;
    int status = 0;
    // A body that fails to parse is answered with status 1 and the parser's reason. ackStatus
    // replaces only a status of 0, so a bad body is never reported with the forced value.
    if (!parseSetNetBody(request.body, &s, &why)) {
        status = 1;
    } else {
        if (!s.ip.isNull())
            fields.insert(QStringLiteral("ip"), s.ip.toString());
        if (!s.mask.isNull())
            fields.insert(QStringLiteral("mask"), s.mask.toString());
        if (s.gatewayGiven)
            fields.insert(QStringLiteral("gateway"), s.gateway.toString());
        if (s.allNetConnect)
            fields.insert(QStringLiteral("allNetConnect"), s.allNetConnect == 1);
        fields.insert(QStringLiteral("name"), s.name);
    }
    const int forced = camera->faultInt(kChannel, QStringLiteral("ackStatus"), 0);
    if (status == 0 && forced != 0) {
        status = forced;
        why = QStringLiteral("refused");
    }
    // The event is logged before any change, carrying the parsed values and the final status.
    fields.insert(QStringLiteral("status"), status);
    camera->logEvent(kChannel, QStringLiteral("SETNET"), sender, fields);
    if (status == 0) {
        // Mask, gateway and AllNetConnect take effect at once, while the address waits for the
        // delayed move; members missing from the body keep their current values.
        camera->update([&s](CameraState &st) {
            if (!s.mask.isNull())
                st.mask = s.mask;
            if (s.gatewayGiven)
                st.gateway = s.gateway;
            if (s.allNetConnect)
                st.allNetConnect = s.allNetConnect;
        });
    }
    if (acknowledges(*camera)) {
        send(oldAddress, target,
             replyTo(request, QString::fromUtf8(request.value("DeviceID")), "SETNET_ACK", camera->id(),
                     ackBody(status, status == 0 ? QStringLiteral("OK") : why)));
    }
    // The answer leaves from the old address; only then does the camera move. A client sends its requests to all
    // cameras at once, and a move runs `ip` commands: moving a little later lets the requests of the same round be
    // answered first, as cameras that each have a processor of their own would.
    if (status == 0 && !s.ip.isNull()) {
        const QHostAddress ip = s.ip;
        const QHostAddress mask = s.mask;
        // The camera is the timer's context, so the move is dropped if the camera is destroyed
        // first; the mask passed on is null when the body gave none.
        QTimer::singleShot(kMoveDelayMs, camera, [camera, ip, mask] { camera->moveTo(ip, mask); });
    }
}

void SearchService::answerCommand(Camera *camera, const SearchMessage &request, const Target &target,
                                  QJsonObject fields, const QString &sender)
{
    const int command = parseCommandBody(request.body);
    fields.insert(QStringLiteral("command"), command);
    // 513 is the only accepted command; every other value, -1 included, gets status 1 and
    // "Unsupported command". A forced ackStatus turns an accepted command into a refusal, which
    // also skips the reboot below.
    int status = command == 513 ? 0 : 1;
    QString context = status == 0 ? QStringLiteral("OK") : QStringLiteral("Unsupported command");
    const int forced = camera->faultInt(kChannel, QStringLiteral("ackStatus"), 0);
    if (status == 0 && forced != 0) {
        status = forced;
        context = QStringLiteral("refused");
    }
    fields.insert(QStringLiteral("status"), status);
    camera->logEvent(kChannel, QStringLiteral("COMMAND"), sender, fields);
    if (acknowledges(*camera)) {
        // The answer is sent from the current address before goAway, so it leaves while the camera
        // is still present.
        send(camera->address(), target,
             replyTo(request, QString::fromUtf8(request.value("DeviceID")), "COMMAND_ACK", camera->id(),
                     ackBody(status, context)));
    }
    if (status == 0)
        camera->goAway(-1, QStringLiteral("reboot"));
}

void SearchService::send(const QHostAddress &source, const Target &target, const QByteArray &datagram)
{
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(target.port);
    to.sin_addr.s_addr = htonl(target.address.toIPv4Address());
    // The source address is chosen per datagram: every camera answers from its own address on one socket.
    char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    iovec iov = {const_cast<char *>(datagram.constData()), static_cast<size_t>(datagram.size())};
    msghdr msg = {};
    msg.msg_name = &to;
    msg.msg_namelen = sizeof to;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    // One IP_PKTINFO control message: ipi_spec_dst picks the source address, and ipi_ifindex pins
    // multicast sends to the managed interface, while 0 leaves the choice to routing.
    cmsghdr *c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info = {};
    info.ipi_spec_dst.s_addr = htonl(source.toIPv4Address());
    info.ipi_ifindex = m_multicast ? m_ifindex : 0;
    std::memcpy(CMSG_DATA(c), &info, sizeof info);
    // Transient errors (full queue, interruption, no buffers) are retried up to 50 times with a 20
    // ms wait for writability, so one send can hold the event loop for about a second; other
    // errors stop at once. Either way the failure is logged with errno and the target.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (::sendmsg(m_fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT) >= 0)
            return;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ENOBUFS)
            break;
        pollfd p = {m_fd, POLLOUT, 0};
        ::poll(&p, 1, 20);
    }
    simulator().log().write(QString(), kChannel, QStringLiteral("sendFailed"), endpointText(source, 0),
                            {{QStringLiteral("error"), QString::fromLocal8Bit(strerror(errno))},
                             {QStringLiteral("to"), endpointText(target.address, target.port)}});
}

CAMSIM_REGISTER_GLOBAL_SERVICE(SearchService)

} // namespace camsim
