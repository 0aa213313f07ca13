// The batch program's OSD operation over 100 camsim cameras on loopback addresses, next to the ideal for the pool
// size measured in the same run: one camera's time x ceil(100 / pool threads). Prints both and their ratio; the
// target is at most 1.5. Each camera answers every request 10 ms late, as an embedded camera's server does, so
// that the run measures the pool's parallelism rather than the one-threaded simulator's own speed.
// Rounds interleave the two: one camera three times, all cameras, one camera three times again, so that the
// baseline of a round sees the load its run saw; the ratio printed is the median of the rounds' ratios.
#include "DeviceTableModel.h"
#include "bench_util.h"
#include "camsim_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const int kCameras = 100;
const int kHttpPort = 28190;
const int kRounds = 9;
const int kSinglesBeside = 3; // one-camera runs before and after each run over all cameras
const int kWaitMs = 300000;
const int kAnswerDelayMs = 10;

// One OSD run over the checked rows; milliseconds until the model's wait ends, -1 when it does not.
double runOSD(DeviceTableModel *model, const QString &title)
{
    QEventLoop loop;
    bool idle = false;
    const auto connection = QObject::connect(model, &DeviceTableModel::tasksFinished, &loop, [&] {
        idle = true;
        loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    model->setOSD(true, 0, title);
    if (!idle)
        loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(connection);
    return idle ? ms : -1;
}

void checkOnly(DeviceTableModel *model, int count)
{
    for (int row = 0; row < model->rowCount(); ++row)
        model->item(row, 0)->setCheckState(row < count ? Qt::Checked : Qt::Unchecked);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // "bench_osd N" runs the pool with N threads instead of one per core.
    if (argc > 1 && std::atoi(argv[1]) > 0)
        QThreadPool::globalInstance()->setMaxThreadCount(std::atoi(argv[1]));

    QJsonArray identities;
    for (int n = 1; n <= kCameras; ++n) {
        identities.append(QJsonObject{{"id", QStringLiteral("OSD%1").arg(n, 3, 10, QLatin1Char('0'))},
                                      {"address", CamsimProcess::loopbackAddress(n)},
                                      {"ports", QJsonObject{{"http", kHttpPort}}},
                                      {"faults", QJsonObject{{"http", QJsonObject{{"delayMs", kAnswerDelayMs}}}}}});
    }
    CamsimProcess camsim;
    QString error;
    if (!camsim.start(QJsonObject{{"identities", identities}}, &error)) {
        std::fprintf(stderr, "bench_osd: camsim did not start: %s\n", qPrintable(error));
        return 1;
    }

    // The rows a search would give; the cameras' /24 is the local segment.
    DeviceTableModel model;
    model.search({}, {CamsimProcess::loopbackAddress(1)});
    for (int n = 1; n <= kCameras; ++n) {
        DEVICE_INFO info;
        info.deviceId = QStringLiteral("OSD%1").arg(n, 3, 10, QLatin1Char('0')).toUtf8();
        info.ipAddress = QHostAddress(CamsimProcess::loopbackAddress(n));
        info.user = QStringLiteral("admin");
        info.password = QStringLiteral("admin");
        info.sessionPort = kHttpPort;
        model.deviceFound(info);
    }

    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    const int waves = (kCameras + threads - 1) / threads;
    // Runs over the first camera alone, appending their times; false when one fails.
    auto oneCamera = [&model](const QString &title, std::vector<double> *times) {
        checkOnly(&model, 1);
        for (int i = 0; i < kSinglesBeside; ++i) {
            times->push_back(runOSD(&model, title + QString::number(i)));
            if (times->back() <= 0)
                return false;
        }
        return true;
    };
    std::vector<double> warmUp;
    if (!oneCamera(QStringLiteral("warm-up "), &warmUp)) {
        std::fprintf(stderr, "bench_osd: the warm-up over one camera failed\n");
        return 1;
    }
    std::vector<double> ones, totals, ratios;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<double> beside;
        const bool before = oneCamera(QStringLiteral("before %1.").arg(round), &beside);
        checkOnly(&model, kCameras);
        const double total = runOSD(&model, QStringLiteral("all %1").arg(round));
        int succeeded = 0;
        for (int row = 0; row < model.rowCount(); ++row)
            succeeded += model.item(row, DeviceTableModel::StatusColumn)->text() == QLatin1String("Successfully set");
        const bool after = oneCamera(QStringLiteral("after %1.").arg(round), &beside);
        if (!before || !after) {
            std::fprintf(stderr, "bench_osd: round %d: a run over one camera failed\n", round + 1);
            return 1;
        }
        if (total <= 0 || succeeded != kCameras) {
            std::fprintf(stderr, "bench_osd: round %d failed (all %.1f ms, %d of %d set)\n", round + 1, total,
                         succeeded, kCameras);
            return 1;
        }
        // The median, as one late answer must not move the baseline of a whole round.
        const double single = median(beside);
        ones.push_back(single);
        totals.push_back(total);
        ratios.push_back(total / (single * waves));
    }
    camsim.stop();

    const double one = median(ones);
    std::printf("OSD over %d cameras: %.1f ms; one camera %.2f ms; pool threads %d; ideal %.1f ms (%d waves); "
                "medians of %d rounds\n",
                kCameras, median(totals), one, threads, one * waves, waves, kRounds);
    std::printf("ratio %.2f (target <= 1.5)\n", median(ratios));
    return 0;
}
