// One LAN search answered by a full /24 at once: camsim serves 253 cameras (192.0.2.2 .. 192.0.2.254) in the
// camera namespace of tests/netns/run.sh; the search runs from 192.0.2.1 with the batch program's default wait.
// Prints the cameras found out of 253 and when the last answer arrived against that wait. Run it through
// bench/run_bench_search.sh. Exit status 0 when all 253 were found within the wait.
#include "netsdk.h"

#include "camsim_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSet>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace {

const int kCameras = 253;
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!CamsimProcess::inHarness()) {
        std::fprintf(stderr, "bench_search: run it through bench/run_bench_search.sh (needs the namespace pair)\n");
        return 2;
    }
    QJsonArray identities;
    for (int i = 0; i < kCameras; ++i)
        identities.append(QJsonObject{{"id", QString("BENCH%1").arg(i + 2, 4, 10, QLatin1Char('0'))},
                                      {"address", QString("192.0.2.%1").arg(i + 2)},
                                      {"name", QString("Camera %1").arg(i + 2)},
                                      {"firmwareVersion", "V5.2.1"},
                                      {"uuid", QString(31, QLatin1Char('C'))}});
    CamsimProcess camsim;
    QString error;
    if (!camsim.startInCameraNamespace(QJsonObject{{"identities", identities}}, &error, 60000)) {
        std::fprintf(stderr, "bench_search: %s\n", qPrintable(error));
        return 2;
    }
    in_addr local {};
    inet_pton(AF_INET, "192.0.2.1", &local);
    NETSDK_Init();
    Tally tally;
    tally.clock.start();
    int rc = NETSDK_SearchDevice(onFound, &tally, kWaitSeconds, ntohl(local.s_addr));
    const qint64 callMs = tally.clock.elapsed();
    NETSDK_Cleanup();
    camsim.stop();

    const int found = tally.ids.size();
    const qint64 limitMs = kWaitSeconds * 1000;
    std::printf("search result %d, replies %d\n", rc, tally.replies);
    std::printf("cameras found: %d/%d (%.1f %%)\n", found, kCameras, 100.0 * found / kCameras);
    std::printf("last answer after %lld ms of the %lld ms wait (ratio %.3f); call returned after %lld ms\n",
                static_cast<long long>(tally.lastMs), static_cast<long long>(limitMs),
                double(tally.lastMs) / double(limitMs), static_cast<long long>(callMs));
    return rc == 0 && found == kCameras && tally.lastMs <= limitMs ? 0 : 1;
}
