// The multicast search channel of every camera: one UDP socket for all identities.
//
// With --manage-addresses it binds 0.0.0.0:19128 and joins 239.255.255.250 on the managed interface; replies go
// to the group (or to the sender when the request came unicast), each from its camera's own address. Without it
// the channel is off, unless the scenario's settings hold "search": {"port": N}: then it listens on 127.0.0.1:N for
// unicast requests only (no multicast leaves the host).
//
// SEARCH: one SEARCH_ACK per camera that is not away. SETNET with a camera's DeviceID as Objective: applies IP,
// NetMask, GateWay and AllNetConnect, answers SETNET_ACK, then moves the camera. COMMAND: 513 (reboot) answers
// COMMAND_ACK Status 0 and sends the camera away; any other command answers a non-zero Status.
//
// Fault switches, per camera, under "faults": {"search": {...}}:
//   "silent": true              receive and log, answer nothing
//   "delayMs": n                answer n ms late
//   "duplicates": n             send the answer n more times
//   "truncate": n               send only the first n bytes of the answer
//   "malformed": "<kind>"       answer with a broken datagram instead: "bodysize-negative", "bodysize-text",
//                               "bodysize-large", "no-blank-line", "bad-json", "no-deviceid"
//   "foreign": n                first send n well-formed SEARCH_ACKs addressed to another client id
//   "burst": n                  first send n unreadable datagrams at once
//   "foreignStreamMs": ms       after each SEARCH, keep sending foreign SEARCH_ACKs for ms milliseconds,
//   "foreignIntervalMs": n      one every n ms (default 10)
//   "objectiveCase": "lower"|"upper"   echo the client id in another letter case
//   "bodyMerge": {...}          merged (recursively) into the SEARCH_ACK body
//   "bodyRaw": "text"           replaces the SEARCH_ACK body
//   "ackStatus": n              SETNET/COMMAND refused with this Status (nothing applied)
//   "silentAck": true           SETNET/COMMAND applied and logged, but not acknowledged
#pragma once

#include "search_message.h"
#include "service.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QSocketNotifier>

#include <memory>

namespace camsim {

// The SEARCH_ACK body of a camera as it is now (before fault switches).
QJsonObject searchAckBody(const Camera &camera);

// A SETNET body's first NIC, read and checked. False with a reason when the request must be refused.
struct NetSettings {
    QHostAddress ip;      // null: keep
    QHostAddress mask;    // null: keep
    QHostAddress gateway; // null: keep
    bool gatewayGiven = false;
    int allNetConnect = 0; // 0 not given, 1 true, 2 false
    QString name;
};
bool parseSetNetBody(const QByteArray &body, NetSettings *settings, QString *error);

// The command number of a COMMAND body ("CmdType" in hexadecimal text); -1 when absent or unreadable.
int parseCommandBody(const QByteArray &body);

class SearchService : public GlobalService
{
    Q_OBJECT
public:
    using GlobalService::GlobalService;
    ~SearchService() override;
    bool start(QString *error) override;

private:
    struct Target {
        QHostAddress address;
        quint16 port;
    };
    void readPending();
    void handle(const QByteArray &datagram, const QHostAddress &from, quint16 fromPort, bool toGroup);
    void answerSearch(Camera *camera, const SearchMessage &request, const Target &target);
    void answerSetNet(Camera *camera, const SearchMessage &request, const Target &target, QJsonObject fields,
                      const QString &sender);
    void answerCommand(Camera *camera, const SearchMessage &request, const Target &target, QJsonObject fields,
                       const QString &sender);
    void startForeignStream(Camera *camera, const Target &target);
    void send(const QHostAddress &source, const Target &target, const QByteArray &datagram);

    int m_fd = -1;
    int m_ifindex = 0;
    bool m_multicast = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace camsim
