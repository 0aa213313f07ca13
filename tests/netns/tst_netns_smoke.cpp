// Runs inside tests/netns/run.sh: camsim in the camera namespace answers raw search requests sent from the client
// namespace (192.0.2.1) to the multicast group.
#include "camsim_process.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The DeviceID of every request; replies must carry it back exactly in their Objective header, so
// a reply that changes its case counts as not addressed to this client.
const char kClientId[] = "XvSmokeTestClientAbcdefghijklmno";

// One parsed reply: the sender's IPv4 text, the header lines keyed by the text before their first
// colon, and the body as a JSON object, which is empty when the body is not a JSON object.
struct Reply {
    QString from;
    QMap<QString, QString> head;
    QJsonObject body;
};

// A bare multicast client, as small as possible and independent of the SDK.
class RawClient
{
public:
    bool open()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // The 4 MiB receive buffer holds a burst of datagrams until receive or receiveAll reads
        // them.
        const int one = 1, big = 4 << 20;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        local.sin_port = htons(19128);
        // On failure the descriptor stays open until the destructor closes it.
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0)
            return false;
        ip_mreqn mreq = {};
        inet_pton(AF_INET, "239.255.255.250", &mreq.imr_multiaddr);
        inet_pton(AF_INET, "192.0.2.1", &mreq.imr_address);
        const unsigned char loop = 0;
        // All three options must succeed; after the first failure the remaining ones are not set.
        return ::setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) == 0 &&
               ::setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_IF, &mreq, sizeof mreq) == 0 &&
               ::setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) == 0;
    }
    // m_fd stays -1 when open was never called, so nothing is closed.
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Builds CRLF header lines, a blank line, then the body. Cseq is incremented first, so the
    // first request carries 1. BodySize counts only the body, not its trailing CRLF. For
    // send("SEARCH", "IPC") it is BodySize:0 with nothing after the blank line. The result is true
    // only when the whole datagram was sent.
    bool send(const QByteArray &action, const QByteArray &objective, const QByteArray &body = QByteArray())
    {
        QByteArray text = "Objective:" + objective + "\r\nCseq:" + QByteArray::number(++m_cseq) +
                          "\r\nAction:" + action + "\r\nDeviceID:" + kClientId +
                          "\r\nSDKversion:2.0\r\nAcceptEncoding:None\r\nContxtType:JSON\r\nBodySize:" +
                          QByteArray::number(body.size()) + "\r\n\r\n";
        if (!body.isEmpty())
            text += body + "\r\n";
        sockaddr_in group = {};
        group.sin_family = AF_INET;
        group.sin_port = htons(19128);
        inet_pton(AF_INET, "239.255.255.250", &group.sin_addr);
        return ::sendto(m_fd, text.constData(), text.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr *>(&group),
                        sizeof group) == text.size();
    }

    // Replies of the given action until `expected` arrived or the bound ran out.
    QList<Reply> receive(const QString &action, int expected, int boundMs)
    {
        QList<Reply> replies;
        QDeadlineTimer deadline(boundMs);
        // Only replies with the wanted action count towards expected. The poll timeout is at least
        // 1 ms, so the last instant before the deadline still waits instead of polling with 0.
        while (replies.size() < expected && !deadline.hasExpired()) {
            pollfd p = {m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))) <= 0)
                continue;
            // A datagram longer than 4096 bytes is cut to that length.
            char buffer[4096];
            sockaddr_in from = {};
            socklen_t fromLength = sizeof from;
            const ssize_t n =
                ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
            if (n <= 0)
                continue;
            const QByteArray text(buffer, static_cast<int>(n));
            const int blank = text.indexOf("\r\n\r\n");
            Reply r;
            char address[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &from.sin_addr, address, sizeof address);
            r.from = QString::fromLatin1(address);
            // Lines are split on LF only, so each value keeps its CR, which trimmed() removes. A
            // later header with the same name replaces an earlier one.
            for (const QByteArray &line : text.left(blank).split('\n')) {
                const int colon = line.indexOf(':');
                r.head.insert(QString::fromUtf8(line.left(colon)), QString::fromUtf8(line.mid(colon + 1).trimmed()));
            }
            // The body is exactly BodySize bytes after the blank line. A missing or non-numeric
            // BodySize gives 0 and therefore an empty body object.
            const int size = r.head.value(QStringLiteral("BodySize")).toInt();
            r.body = QJsonDocument::fromJson(text.mid(blank + 4, size)).object();
            // Replies with another action are parsed and then dropped.
            if (r.head.value(QStringLiteral("Action")) == action)
                replies.append(r);
        }
        return replies;
    }

    // Every datagram that arrives within windowMs, with the time it came (ms after the call).
    QList<QPair<qint64, QByteArray>> receiveAll(int windowMs)
    {
        // Unlike receive, this neither parses nor filters, and it always runs the whole window.
        // That lets a caller count duplicates and junk that arrive after the first answer.
        QList<QPair<qint64, QByteArray>> all;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < windowMs) {
            pollfd p = {m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(qMax<qint64>(1, windowMs - clock.elapsed()))) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n > 0)
                all.append({clock.elapsed(), QByteArray(buffer, static_cast<int>(n))});
        }
        return all;
    }

private:
    // -1 until open succeeds in creating the socket.
    int m_fd = -1;
    // One sequence for the client's whole life, shared by every slot.
    int m_cseq = 0;
};

// A camsim identity with the given id and address and an awayMs of 60000.
QJsonObject camera(const QString &id, const QString &address)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("address"), address}, {QStringLiteral("awayMs"), 60000}};
}

} // namespace

// QTest runs the slots in the order they are declared, and each slot depends on the ones before
// it. setNetMovesTheCamera moves C1, and rebootTakesTheCameraAway takes C2 away, so the later
// searches expect fewer cameras. searchFaults stops the shared camsim.
class TestNetnsSmoke : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void searchIsAnsweredByEveryCamera();
    void setNetMovesTheCamera();
    void rebootTakesTheCameraAway();
    void unknownCommandIsRefused();
    void searchFaults_data();
    void searchFaults();

private:
    // Started in initTestCase with four identities and stopped by the first searchFaults row.
    CamsimProcess m_camsim;
    // One socket for every slot, so Cseq keeps counting across slots.
    RawClient m_client;
};

void TestNetnsSmoke::initTestCase()
{
    QVERIFY2(CamsimProcess::inHarness(), "run this test through tests/netns/run.sh");
    // S4 has the search fault "silent": it never answers, but camsim still logs the request.
    QJsonObject silent = camera(QStringLiteral("S4"), QStringLiteral("192.0.2.14"));
    silent.insert(QStringLiteral("faults"),
                  QJsonObject{{QStringLiteral("search"), QJsonObject{{QStringLiteral("silent"), true}}}});
    const QJsonObject scenario{{QStringLiteral("identities"),
                                QJsonArray{camera(QStringLiteral("C1"), QStringLiteral("192.0.2.11")),
                                           camera(QStringLiteral("C2"), QStringLiteral("192.0.2.12")),
                                           camera(QStringLiteral("C3"), QStringLiteral("198.51.100.13")), silent}}};
    QString error;
    QVERIFY2(m_camsim.startInCameraNamespace(scenario, &error), qPrintable(error));
    // The client opens after camsim, so the cameras exist before the first request.
    QVERIFY(m_client.open());
}

void TestNetnsSmoke::searchIsAnsweredByEveryCamera()
{
    QVERIFY(m_client.send("SEARCH", "IPC"));
    // Four replies are asked for although S4 stays silent. receive therefore waits out its 3000
    // ms, and any extra reply still shows up in found.
    const QList<Reply> replies = m_client.receive(QStringLiteral("SEARCH_ACK"), 4, 3000);
    QMap<QString, QString> found; // DeviceID -> sender
    for (const Reply &r : replies) {
        QCOMPARE(r.head.value(QStringLiteral("Objective")), QString::fromLatin1(kClientId));
        const QJsonObject nic =
            r.body.value(QStringLiteral("NetWork")).toObject().value(QStringLiteral("NIC")).toArray().at(0).toObject();
        // The IP of the body's first NIC must equal the packet's source, so each camera answers
        // from its own address.
        QCOMPARE(nic.value(QStringLiteral("IP")).toString(), r.from);
        found.insert(r.head.value(QStringLiteral("DeviceID")), r.from);
    }
    const QMap<QString, QString> expected{{QStringLiteral("C1"), QStringLiteral("192.0.2.11")},
                                          {QStringLiteral("C2"), QStringLiteral("192.0.2.12")},
                                          {QStringLiteral("C3"), QStringLiteral("198.51.100.13")}};
    // found is keyed by DeviceID, so duplicate replies from one camera collapse. The check covers
    // which cameras answered and from where, not how often.
    QCOMPARE(found, expected);
    // S4's silence is confirmed through camsim's event log: the SEARCH reached it.
    QVERIFY(
        m_camsim.events().waitFor({QStringLiteral("search"), QStringLiteral("SEARCH"), QStringLiteral("S4")}, 5000));
}

void TestNetnsSmoke::setNetMovesTheCamera()
{
    const QByteArray body = R"({"NetWork":{"NIC":[{"Name":"","IP":"192.0.2.51","NetMask":"255.255.255.0"}]}})";
    // The Objective is C1, so only that camera should act on the new address.
    QVERIFY(m_client.send("SETNET", "C1", body));
    const QList<Reply> acks = m_client.receive(QStringLiteral("SETNET_ACK"), 1, 3000);
    QCOMPARE(acks.size(), 1);
    QCOMPARE(acks.first().head.value(QStringLiteral("DeviceID")), QStringLiteral("C1"));
    // With a default of -1, a reply without Status fails instead of reading as success.
    QCOMPARE(acks.first().body.value(QStringLiteral("Status")).toInt(-1), 0);
    // Waiting for camsim's address event makes the next search see C1 at its new address.
    QVERIFY(
        m_camsim.events().waitFor({QStringLiteral("state"), QStringLiteral("address"), QStringLiteral("C1")}, 5000));

    QVERIFY(m_client.send("SEARCH", "IPC"));
    QStringList senders;
    // C1, C2 and C3 answer; S4 stays silent.
    for (const Reply &r : m_client.receive(QStringLiteral("SEARCH_ACK"), 3, 3000)) {
        if (r.head.value(QStringLiteral("DeviceID")) == QLatin1String("C1"))
            senders << r.from;
    }
    // Exactly one C1 reply, and it comes from the new address.
    QCOMPARE(senders, QStringList{QStringLiteral("192.0.2.51")});
    // The old address is free: nothing answers ping there any more, the new one does.
    QCOMPARE(QProcess::execute(QStringLiteral("ping"), {"-c", "1", "-W", "1", "-q", "192.0.2.11"}), 1);
    QCOMPARE(QProcess::execute(QStringLiteral("ping"), {"-c", "1", "-W", "2", "-q", "192.0.2.51"}), 0);
}

void TestNetnsSmoke::rebootTakesTheCameraAway()
{
    // Asks C2 to act on CmdType "201".
    QVERIFY(m_client.send("COMMAND", "C2", R"({"CmdType":"201"})"));
    const QList<Reply> acks = m_client.receive(QStringLiteral("COMMAND_ACK"), 1, 3000);
    QCOMPARE(acks.size(), 1);
    QCOMPARE(acks.first().body.value(QStringLiteral("Status")).toInt(-1), 0);
    QJsonObject command;
    QVERIFY(m_camsim.events().waitFor({QStringLiteral("search"), QStringLiteral("COMMAND"), QStringLiteral("C2")}, 5000,
                                      &command));
    // 513 is 0x201, so the logged command equals the CmdType text read as hexadecimal.
    QCOMPARE(command.value(QStringLiteral("command")).toInt(), 513);

    QVERIFY(m_client.send("SEARCH", "IPC"));
    QStringList ids;
    // Three replies are awaited but only two cameras remain, so the shorter 1500 ms bound limits
    // the wait. The sort removes arrival order.
    for (const Reply &r : m_client.receive(QStringLiteral("SEARCH_ACK"), 3, 1500))
        ids << r.head.value(QStringLiteral("DeviceID"));
    ids.sort();
    // C2 is gone, while C1 still answers, now from its moved address.
    QCOMPARE(ids, (QStringList{QStringLiteral("C1"), QStringLiteral("C3")}));
}

void TestNetnsSmoke::unknownCommandIsRefused()
{
    QVERIFY(m_client.send("COMMAND", "C3", R"({"CmdType":"7ff"})"));
    const QList<Reply> acks = m_client.receive(QStringLiteral("COMMAND_ACK"), 1, 3000);
    QCOMPARE(acks.size(), 1);
    // With a default of 0, a reply without Status fails the non-zero check.
    QVERIFY(acks.first().body.value(QStringLiteral("Status")).toInt(0) != 0);
}

void TestNetnsSmoke::searchFaults_data()
{
    QTest::addColumn<QJsonObject>("fault");
    // Per row: the faulted camera's settings, and what searchFaults should see. A datagram counts
    // as good only when it is fully readable; every other datagram counts as other.
    QTest::addColumn<int>("good");     // well-formed SEARCH_ACKs to this client
    QTest::addColumn<int>("otherMin"); // anything else, at least
    QTest::addColumn<int>("otherMax"); // and at most
    QTest::addColumn<int>("minDelayMs");
    QTest::addColumn<QByteArray>("contains"); // some datagram holds this text

    QTest::newRow("no fault") << QJsonObject{} << 1 << 0 << 0 << 0 << QByteArray("DeviceID:F1");
    QTest::newRow("silent") << QJsonObject{{"silent", true}} << 0 << 0 << 0 << 0 << QByteArray();
    // Two duplicates plus the original give 3 good replies.
    QTest::newRow("duplicates") << QJsonObject{{"duplicates", 2}} << 3 << 0 << 0 << 0 << QByteArray();
    // A delay of 600 ms is checked against 500, which leaves slack for the time between sending
    // and the start of the receive window.
    QTest::newRow("late") << QJsonObject{{"delayMs", 600}} << 1 << 0 << 0 << 500 << QByteArray();
    QTest::newRow("truncated") << QJsonObject{{"truncate", 30}} << 0 << 1 << 1 << 0 << QByteArray("Objective:");
    QTest::newRow("negative BodySize") << QJsonObject{{"malformed", "bodysize-negative"}} << 0 << 1 << 1 << 0
                                       << QByteArray("BodySize:-5\r\n");
    QTest::newRow("BodySize beyond the data")
        << QJsonObject{{"malformed", "bodysize-large"}} << 0 << 1 << 1 << 0 << QByteArray();
    QTest::newRow("foreign client ids") << QJsonObject{{"foreign", 3}} << 1 << 3 << 3 << 0 << QByteArray();
    QTest::newRow("burst of junk") << QJsonObject{{"burst", 5}} << 1 << 5 << 5 << 0 << QByteArray("garbage");
    QTest::newRow("objective in upper case")
        << QJsonObject{{"objectiveCase", "upper"}} << 0 << 1 << 1 << 0 << QByteArray(kClientId).toUpper();
    QTest::newRow("stream of foreign datagrams")
        << QJsonObject{{"foreignStreamMs", 600}, {"foreignIntervalMs", 20}} << 1 << 10 << 40 << 0 << QByteArray();
    QTest::newRow("body member replaced")
        << QJsonObject{{"bodyMerge", QJsonObject{{"NetWork", QJsonObject{{"HttpPort", "80"}}}}}} << 1 << 0 << 0 << 0
        << QByteArray("\"HttpPort\":\"80\"");
}

void TestNetnsSmoke::searchFaults()
{
    QFETCH(QJsonObject, fault);
    QFETCH(int, good);
    QFETCH(int, otherMin);
    QFETCH(int, otherMax);
    QFETCH(int, minDelayMs);
    QFETCH(QByteArray, contains);

    // searchFaults is the last slot, so the shared camsim is no longer needed after this.
    m_camsim.stop(); // only the camera of this row may answer
    QJsonObject identity = camera(QStringLiteral("F1"), QStringLiteral("192.0.2.31"));
    identity.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("search"), fault}});
    // Each row starts a camsim of its own, local to the row, with F1 as its only identity.
    CamsimProcess camsim;
    QString error;
    QVERIFY2(camsim.startInCameraNamespace({{QStringLiteral("identities"), QJsonArray{identity}}}, &error),
             qPrintable(error));
    QVERIFY(m_client.send("SEARCH", "IPC"));
    int goodSeen = 0, otherSeen = 0;
    qint64 firstGood = -1;
    // An empty contains asks for no text, so the check starts out passed.
    bool containsSeen = contains.isEmpty();
    for (const auto &d : m_client.receiveAll(1500)) {
        const QByteArray &text = d.second;
        containsSeen = containsSeen || text.contains(contains);
        const int blank = text.indexOf("\r\n\r\n");
        const int sizeAt = text.indexOf("BodySize:");
        bool ok = false;
        // Reads the digits between "BodySize:" (9 characters) and the next CRLF; ok stays false
        // when they are not an integer. "BodySize:-5\r\n" gives -5 with ok true, and the size >= 0
        // check then rejects it.
        const int size = sizeAt < 0 ? -1 : text.mid(sizeAt + 9, text.indexOf("\r\n", sizeAt) - sizeAt - 9).toInt(&ok);
        // A good reply needs: a blank line; a non-negative BodySize that fits in the bytes after
        // the blank line (the "bodysize-large" row fails here); this client's exact id as
        // Objective; the SEARCH_ACK action; and a body that parses as a JSON object.
        const bool readable = blank > 0 && ok && size >= 0 && size <= text.size() - blank - 4 &&
                              text.contains(QByteArray("Objective:") + kClientId + "\r\n") &&
                              text.contains("Action:SEARCH_ACK\r\n") &&
                              QJsonDocument::fromJson(text.mid(blank + 4, size)).isObject();
        if (readable) {
            ++goodSeen;
            if (firstGood < 0)
                firstGood = d.first;
        } else {
            ++otherSeen;
        }
    }
    QCOMPARE(goodSeen, good);
    QVERIFY2(otherSeen >= otherMin && otherSeen <= otherMax, qPrintable(QString::number(otherSeen)));
    // Timing is checked only when a good reply arrived, so rows with good 0 skip it.
    QVERIFY(firstGood < 0 || firstGood >= minDelayMs);
    QVERIFY(containsSeen);
    // Received and logged whatever the answer.
    QVERIFY(camsim.events().waitFor({QStringLiteral("search"), QStringLiteral("SEARCH"), QStringLiteral("F1")}, 5000));
}

QTEST_GUILESS_MAIN(TestNetnsSmoke)
#include "tst_netns_smoke.moc"
