// One LAN search answered by a whole subnet at once, through the batch program's table model: camsim serves N
// cameras on a prefix of the benchmarking range 198.18.0.0/15 in the camera namespace of tests/netns/run.sh; the
// table model searches from the prefix's first address (added to the client namespace's veth here) with the
// program's default wait, its rows shown in a table view set up as the main window's (offscreen unless
// QT_QPA_PLATFORM says otherwise). Prints the rows listed out of N, the datagrams lost on the way (the SDK's count,
// the client's UDP drop counters and camsim's failed sends), when the last answer arrived against that wait, and how
// many answers a second the model handles (the time spent handing each one to the model and the view, against 2000
// a second). Run it through bench/run_bench_search.sh.
//
//     bench_search [cameras] [prefix] [rmem_max]
//
// Defaults: 1021 198.18.0.0/22 (every host address of the /22) 212992. The search socket gets the receive buffer
// of a process without CAP_NET_ADMIN on a host whose net.core.rmem_max is rmem_max (212992 on a stock host, as a
// technician runs the program); 0 asks for the full buffer, as root gets it.
//
// Exit status 0 when every camera was listed once within the wait's bound and the model kept above 2000 answers a
// second, 1 when not, 2 when it could not run.
#include "AppSettings.h"
#include "ColumnFitter.h"
#include "DeviceItem.h"
#include "DeviceTableModel.h"
#include "NetSDKInstance.h"
#include "TableViewSetup.h"
#include "camsim_process.h"
#include "sdk/search_core.h"
#include "udp_counters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QSet>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

const int kDefaultCameras = 1021;
const char kDefaultPrefix[] = "198.18.0.0/22";
const char kBenchmarkRange[] = "198.18.0.0/15";
const int kStockReceiveBufferMax = 212992; // net.core.rmem_max of a stock host
const double kLeastRate = 2000;            // answers a second the model must keep up with

using Clock = std::chrono::steady_clock;

// The program's search, timed: each answer goes to the model as NetSDKInstance::searchDevice hands it on.
class TimedSdk : public NetSDKInstance
{
public:
    explicit TimedSdk(DeviceTableModel *model) : NetSDKInstance(model) {}

    int searchDevice(const QHostAddress &bindAddress) override
    {
        timeout = AppSettings::instance()->searchTimeout();
        clock.start();
        result = NETSDK_SearchDevice(&TimedSdk::onFound, this, timeout, bindAddress.toIPv4Address());
        callMs = clock.elapsed();
        NETSDK_GetSearchLostCount(&lost);
        return int(lost);
    }

    int timeout = 0;
    int result = -1;
    uint32_t lost = 0;
    int answers = 0;
    double busySeconds = 0;    // handing answers to the model, all told
    double longestSeconds = 0; // the longest single answer (the window's repaints fall into some)
    qint64 lastMs = 0;
    qint64 callMs = 0;
    QElapsedTimer clock;

private:
    static int onFound(int, const DeviceRecord *record, void *user)
    {
        TimedSdk *self = static_cast<TimedSdk *>(user);
        const Clock::time_point start = Clock::now();
        self->buildDeviceInfo(*record);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        ++self->answers;
        self->busySeconds += seconds;
        self->longestSeconds = std::max(self->longestSeconds, seconds);
        self->lastMs = self->clock.elapsed();
        return 0;
    }
};

// The program logs a line per camera found; the benchmark keeps its own output readable.
void dropInfo(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtInfoMsg && type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool parseArguments(const QStringList &args, int *cameras, quint32 *network, int *length, int *receiveCap,
                    QString *error)
{
    bool ok = true;
    *receiveCap = args.size() > 3 ? args[3].toInt(&ok) : kStockReceiveBufferMax;
    if (!ok || *receiveCap < 0) {
        *error = QStringLiteral("rmem_max \"%1\" is not a number of bytes").arg(args[3]);
        return false;
    }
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of its own: the program's default search time.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "bench_search: no temporary folder\n");
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath("config"));
    QApplication app(argc, argv);
    int cameras = 0, length = 0, receiveCap = 0;
    quint32 network = 0;
    QString error;
    if (!parseArguments(app.arguments(), &cameras, &network, &length, &receiveCap, &error)) {
        std::fprintf(stderr, "bench_search: %s\nusage: bench_search [cameras] [prefix] [rmem_max]\n",
                     qPrintable(error));
        return 2;
    }
    netsdk::search_core_cap_receive_buffer(receiveCap);
    if (!CamsimProcess::inHarness()) {
        std::fprintf(stderr, "bench_search: run it through bench/run_bench_search.sh (needs the namespace pair)\n");
        return 2;
    }
    const QHostAddress client(network + 1);
    if (!CamsimProcess::addClientAddress(client.toIPv4Address(), length, &error)) {
        std::fprintf(stderr, "bench_search: %s\n", qPrintable(error));
        return 2;
    }
    const QJsonArray identities = CamsimProcess::segmentCameras(network, length, cameras, QStringLiteral("BENCH"));
    CamsimProcess camsim;
    if (!camsim.startInCameraNamespace(QJsonObject{{"identities", identities}}, &error, 120000)) {
        std::fprintf(stderr, "bench_search: %s\n", qPrintable(error));
        return 2;
    }

    // The table as the main window shows it.
    QTableView view;
    DeviceTableModel model;
    TableViewSetup::apply(&view, &model, &view);
    ColumnFitter columns(&view, DeviceTableModel::StatusColumn);
    columns.setCapText(DeviceTableModel::tr("Unknown Accessibility"));
    view.resize(1280, 600);
    view.show();
    auto *sdk = new TimedSdk(&model);
    model.setSdk(sdk);
    qInstallMessageHandler(dropInfo);

    const QHash<QByteArray, qint64> before = udpCounters();
    model.search({client}, {client.toString()});
    const QHash<QByteArray, qint64> after = udpCounters();
    // What the rows left for the window to do (measuring and painting them) counts as handling them too.
    const Clock::time_point caughtUp = Clock::now();
    QCoreApplication::processEvents();
    const double catchUpSeconds = std::chrono::duration<double>(Clock::now() - caughtUp).count();
    qInstallMessageHandler(nullptr);
    const int failedSends = camsim.events().count({QStringLiteral("search"), QStringLiteral("sendFailed"), QString()});
    camsim.stop();

    const int rows = model.rowCount();
    QSet<QByteArray> ids;
    for (int row = 0; row < rows; ++row) {
        if (const DeviceItem *cell = model.deviceItem(row))
            ids.insert(cell->deviceInfo().deviceId);
    }
    const qint64 limitMs = sdk->timeout * 1000;
    const double handlingSeconds = sdk->busySeconds + catchUpSeconds;
    const double rate = handlingSeconds > 0 ? sdk->answers / handlingSeconds : 0;
    auto delta = [&](const char *name) { return after.value(name) - before.value(name); };
    std::printf("table model search from %s over %d cameras on %s/%d: result %d, answers %d\n",
                qPrintable(client.toString()), cameras, qPrintable(QHostAddress(network).toString()), length,
                sdk->result, sdk->answers);
    std::printf("rows listed: %d/%d (%.1f %%), distinct devices %d\n", rows, cameras, 100.0 * rows / cameras,
                int(ids.size()));
    std::printf(
        "receive buffer: %s\n",
        receiveCap > 0
            ? qPrintable(QStringLiteral("as a process without CAP_NET_ADMIN gets with rmem_max %1").arg(receiveCap))
            : "the full size");
    std::printf("datagrams lost: %d (counted by the SDK %u; client UDP receive-buffer drops %lld, receive errors %lld; "
                "camsim failed sends %d)\n",
                cameras - sdk->answers, sdk->lost, static_cast<long long>(delta("RcvbufErrors")),
                static_cast<long long>(delta("InErrors")), failedSends);
    std::printf("last answer handled after %lld ms of the %lld ms wait; call returned after %lld ms\n",
                static_cast<long long>(sdk->lastMs), static_cast<long long>(limitMs),
                static_cast<long long>(sdk->callMs));
    std::printf("answers handled through the table model: %.0f a second (%.1f ms for %d, the longest %.2f ms, and "
                "%.1f ms for the window to catch up after; ratio to %.0f a second %.2f)\n",
                rate, sdk->busySeconds * 1000, sdk->answers, sdk->longestSeconds * 1000, catchUpSeconds * 1000,
                kLeastRate, rate / kLeastRate);
    const bool listed = sdk->result == 0 && rows == cameras && ids.size() == cameras;
    return listed && rate > kLeastRate ? 0 : 1;
}
