// One LAN search answered by a whole subnet at once: camsim serves N cameras on a prefix of the benchmarking range
// 198.18.0.0/15 in the camera namespace of tests/netns/run.sh; the search runs from the prefix's first address
// (added to the client namespace's veth here) with the batch program's default wait. Prints the cameras found out
// of N, the datagrams lost on the way (with the client's UDP drop counters and camsim's failed sends), and when
// the last answer arrived against that wait. Run it through bench/run_bench_search.sh.
//
//     bench_search [cameras] [prefix]      defaults: 1021 198.18.0.0/22 (every host address of the /22)
//
// Exit status 0 when every camera was found within the wait, 1 when not, 2 when it could not run.
#include "sdk/netsdk.h"

#include "camsim_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QProcess>
#include <QSet>

#include <cstdio>
#include <cstring>

namespace {

const int kDefaultCameras = 1021;
const char kDefaultPrefix[] = "198.18.0.0/22";
const char kBenchmarkRange[] = "198.18.0.0/15";
const int kWaitSeconds = 2; // "Search/Timeout" default of the batch program

struct Tally {
    QSet<QByteArray> ids;
    int replies = 0;
    qint64 lastMs = 0;
    QElapsedTimer clock;
};

int onFound(int, const DeviceRecord *record, void *user)
{
    Tally *tally = static_cast<Tally *>(user);
    ++tally->replies;
    tally->ids.insert(QByteArray(record->DeviceID, int(strnlen(record->DeviceID, sizeof record->DeviceID))));
    tally->lastMs = tally->clock.elapsed();
    return 0;
}

// The "Udp:" counters of this namespace, by name; empty when unreadable.
QHash<QByteArray, qint64> udpCounters()
{
    QFile file(QStringLiteral("/proc/net/snmp"));
    QHash<QByteArray, qint64> counters;
    if (!file.open(QIODevice::ReadOnly))
        return counters;
    QList<QByteArray> names;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith("Udp: "))
            continue;
        const QList<QByteArray> fields = line.mid(5).split(' ');
        if (names.isEmpty()) {
            names = fields;
            continue;
        }
        for (int i = 0; i < fields.size() && i < names.size(); ++i)
            counters.insert(names[i], fields[i].toLongLong());
        break;
    }
    return counters;
}

bool parseArguments(const QStringList &args, int *cameras, quint32 *network, int *length, QString *error)
{
    bool ok = true;
    *cameras = args.size() > 1 ? args[1].toInt(&ok) : kDefaultCameras;
    const QPair<QHostAddress, int> prefix = QHostAddress::parseSubnet(args.size() > 2 ? args[2] : kDefaultPrefix);
    const QPair<QHostAddress, int> range = QHostAddress::parseSubnet(kBenchmarkRange);
    if (!ok || *cameras < 1) {
        *error = QStringLiteral("the number of cameras \"%1\" is not a positive number").arg(args[1]);
        return false;
    }
    if (prefix.first.protocol() != QAbstractSocket::IPv4Protocol || prefix.second > 30 ||
        !prefix.first.isInSubnet(range) || prefix.second < range.second) {
        *error = QStringLiteral("the prefix \"%1\" is not an IPv4 prefix of at most 30 bits inside %2")
                     .arg(args.value(2), QLatin1String(kBenchmarkRange));
        return false;
    }
    *length = prefix.second;
    *network = prefix.first.toIPv4Address() & ~((quint32(1) << (32 - *length)) - 1);
    // The first host address is the client's; the cameras take the next ones up to the broadcast address.
    const int room = int((quint32(1) << (32 - *length)) - 3);
    if (*cameras > room) {
        *error = QStringLiteral("a /%1 has room for %2 cameras beside the client, not %3")
                     .arg(*length)
                     .arg(room)
                     .arg(*cameras);
        return false;
    }
    return true;
}

// Gives the client namespace's veth the prefix's first address, with a broadcast address as a LAN has one.
bool addClientAddress(const QHostAddress &client, int length, QString *error)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"),
             {QStringLiteral("addr"), QStringLiteral("replace"),
              QStringLiteral("%1/%2").arg(client.toString()).arg(length), QStringLiteral("brd"), QStringLiteral("+"),
              QStringLiteral("dev"), qEnvironmentVariable("KORVANE_NETNS_CLIENT_IF")});
    if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0) {
        *error = QStringLiteral("cannot add %1/%2 to the client namespace: %3")
                     .arg(client.toString())
                     .arg(length)
                     .arg(QString::fromLocal8Bit(ip.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int cameras = 0, length = 0;
    quint32 network = 0;
    QString error;
    if (!parseArguments(app.arguments(), &cameras, &network, &length, &error)) {
        std::fprintf(stderr, "bench_search: %s\nusage: bench_search [cameras] [prefix]\n", qPrintable(error));
        return 2;
    }
    if (!CamsimProcess::inHarness()) {
        std::fprintf(stderr, "bench_search: run it through bench/run_bench_search.sh (needs the namespace pair)\n");
        return 2;
    }
    const QHostAddress client(network + 1);
    const QString mask = QHostAddress(~((quint32(1) << (32 - length)) - 1)).toString();
    if (!addClientAddress(client, length, &error)) {
        std::fprintf(stderr, "bench_search: %s\n", qPrintable(error));
        return 2;
    }
    QJsonArray identities;
    for (int i = 0; i < cameras; ++i)
        identities.append(QJsonObject{{"id", QString("BENCH%1").arg(i + 1, 4, 10, QLatin1Char('0'))},
                                      {"address", QHostAddress(network + 2 + quint32(i)).toString()},
                                      {"mask", mask},
                                      {"name", QString("Camera %1").arg(i + 1)},
                                      {"firmwareVersion", "V5.2.1"},
                                      {"uuid", QString(31, QLatin1Char('C'))}});
    CamsimProcess camsim;
    if (!camsim.startInCameraNamespace(QJsonObject{{"identities", identities}}, &error, 120000)) {
        std::fprintf(stderr, "bench_search: %s\n", qPrintable(error));
        return 2;
    }
    NETSDK_Init();
    const QHash<QByteArray, qint64> before = udpCounters();
    Tally tally;
    tally.clock.start();
    const int rc = NETSDK_SearchDevice(onFound, &tally, kWaitSeconds, client.toIPv4Address());
    const qint64 callMs = tally.clock.elapsed();
    const QHash<QByteArray, qint64> after = udpCounters();
    NETSDK_Cleanup();
    const int failedSends = camsim.events().count({QStringLiteral("search"), QStringLiteral("sendFailed"), QString()});
    camsim.stop();

    const int found = tally.ids.size();
    const qint64 limitMs = kWaitSeconds * 1000;
    auto delta = [&](const char *name) { return after.value(name) - before.value(name); };
    std::printf("search from %s over %d cameras on %s/%d: result %d, replies %d\n", qPrintable(client.toString()),
                cameras, qPrintable(QHostAddress(network).toString()), length, rc, tally.replies);
    std::printf("cameras found: %d/%d (%.1f %%)\n", found, cameras, 100.0 * found / cameras);
    std::printf("datagrams lost: %d (client UDP receive-buffer drops %lld, receive errors %lld; camsim failed sends "
                "%d)\n",
                cameras - found, static_cast<long long>(delta("RcvbufErrors")),
                static_cast<long long>(delta("InErrors")), failedSends);
    std::printf("last answer after %lld ms of the %lld ms wait (ratio %.3f); call returned after %lld ms\n",
                static_cast<long long>(tally.lastMs), static_cast<long long>(limitMs),
                double(tally.lastMs) / double(limitMs), static_cast<long long>(callMs));
    return rc == 0 && found == cameras && tally.lastMs <= limitMs ? 0 : 1;
}
