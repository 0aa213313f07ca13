// Four live previews of camsim's RTSP sub stream at once, as a technician opens them, next to Debian's ffmpeg
// (`ffmpeg -rtsp_transport tcp -threads 1 -i <address> -pix_fmt bgra -f null -`) on the same stream in the same run.
// Both do the same work per picture: RTSP over TCP, decoding, conversion to 32-bit BGRA at the picture's size.
// Prints, over several rounds:
// - CPU per picture of the players' threads (decoding and conversion) and of ffmpeg (all its threads), and the
//   ratio ffmpeg / players (median over rounds); target at least 0.9;
// - the time from play to the first painted picture of each player (median and worst) next to the fixture's
//   key-frame interval (a viewer joins the live stream anywhere and waits for a key frame); target at most that
//   interval + 0.5 s.
#include "annexb.h"
#include "bench_util.h"
#include "camsim_process.h"
#include "stream_media.h"

#include "media/VlcCommon.h"
#include "media/VlcInstance.h"
#include "media/VlcMedia.h"
#include "media/VlcMediaPlayer.h"
#include "media/VlcWidgetVideo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const int kPlayers = 4;
const int kRounds = 5;
const int kRtspPort = 28554; // any port: the address carries it
const int kFirstPictureBoundMs = 20000;
const int kWarmUpMs = 1000;
const int kWindowMs = 3000;

class TimedWidget : public VlcWidgetVideo
{
public:
    explicit TimedWidget(const QElapsedTimer *clock) : m_clock(clock) {}
    qint64 firstPaintNs() const { return m_firstPaintNs; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        VlcWidgetVideo::paintEvent(event);
        if (m_firstPaintNs < 0 && !pictureSize().isEmpty())
            m_firstPaintNs = m_clock->nsecsElapsed();
    }

private:
    const QElapsedTimer *m_clock;
    qint64 m_firstPaintNs = -1;
};

// Seconds on a CPU of the threads of a process (its /proc folder), all of them or those of that name.
double cpuSeconds(const QString &process, const QByteArray &name = QByteArray())
{
    double ns = 0;
    const QString tasks = process + QStringLiteral("/task");
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + '/' + task + QStringLiteral("/comm"));
        if (!name.isEmpty() && (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name))
            continue;
        QFile schedstat(tasks + '/' + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            ns += schedstat.readAll().split(' ').first().toDouble();
    }
    return ns / 1e9;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

QString address(int n)
{
    return QStringLiteral("rtsp://admin:admin@%1:%2/mpeg4cif").arg(CamsimProcess::loopbackAddress(n)).arg(kRtspPort);
}

struct Round {
    std::vector<double> firstPictureSeconds;
    double playersCpuPerPicture = 0;
    double ffmpegCpuPerPicture = 0;
};

bool runRound(const QString &ffmpeg, Round *round, QString *error)
{
    QElapsedTimer clock;
    clock.start();
    QProcess reference;
    qint64 referencePictures = 0;
    QObject::connect(&reference, &QProcess::readyReadStandardOutput, [&] {
        while (reference.canReadLine()) {
            const QByteArray line = reference.readLine().trimmed();
            if (line.startsWith("frame="))
                referencePictures = line.mid(6).toLongLong();
        }
    });
    // Only reporting options are added to the command: progress on standard output, errors only.
    reference.start(ffmpeg, {"-nostdin", "-hide_banner", "-loglevel", "error", "-progress", "pipe:1", "-stats_period",
                             "0.25", "-rtsp_transport", "tcp", "-threads", "1", "-i", address(1), "-pix_fmt", "bgra",
                             "-f", "null", "-"});
    VlcInstance instance(VlcCommon::args());
    std::vector<std::unique_ptr<TimedWidget>> widgets;
    std::vector<std::unique_ptr<VlcMediaPlayer>> players;
    std::vector<qint64> openedNs;
    for (int n = 1; n <= kPlayers; ++n) {
        widgets.push_back(std::make_unique<TimedWidget>(&clock));
        widgets.back()->resize(320, 180);
        widgets.back()->show();
        players.push_back(std::make_unique<VlcMediaPlayer>(&instance));
        players.back()->setVideoWidget(widgets.back().get());
        VlcMedia media(address(n), &instance);
        openedNs.push_back(clock.nsecsElapsed());
        players.back()->open(&media);
    }
    const bool painted = waitUntil(
        [&] {
            for (const auto &w : widgets)
                if (w->firstPaintNs() < 0)
                    return false;
            return true;
        },
        kFirstPictureBoundMs);
    if (!painted || !reference.waitForStarted(0)) {
        *error = painted ? QStringLiteral("ffmpeg is not running: ") + reference.errorString() + QLatin1Char(' ') +
                               QString::fromLocal8Bit(reference.readAllStandardError())
                         : QStringLiteral("a player painted no picture");
        return false;
    }
    for (int i = 0; i < kPlayers; ++i)
        round->firstPictureSeconds.push_back((widgets[size_t(i)]->firstPaintNs() - openedNs[size_t(i)]) / 1e9);

    const QString ffmpegProc = QStringLiteral("/proc/%1").arg(reference.processId());
    auto playerPictures = [&] {
        quint64 total = 0;
        for (const auto &w : widgets)
            total += w->frameCount();
        return double(total);
    };
    waitUntil([] { return false; }, kWarmUpMs);
    const double playersCpu0 = cpuSeconds(QStringLiteral("/proc/self"), "media-player");
    const double ffmpegCpu0 = cpuSeconds(ffmpegProc);
    const double playersPictures0 = playerPictures();
    const double ffmpegPictures0 = referencePictures;
    waitUntil([] { return false; }, kWindowMs);
    const double playersCpu = cpuSeconds(QStringLiteral("/proc/self"), "media-player") - playersCpu0;
    const double ffmpegCpu = cpuSeconds(ffmpegProc) - ffmpegCpu0;
    const double playersPictures = playerPictures() - playersPictures0;
    const double ffmpegPictures = referencePictures - ffmpegPictures0;
    reference.kill();
    reference.waitForFinished(5000);
    if (playersPictures <= 0 || ffmpegPictures <= 0 || ffmpegCpu <= 0) {
        *error = QStringLiteral("no pictures in the measured window (players %1, ffmpeg %2)")
                     .arg(playersPictures)
                     .arg(ffmpegPictures);
        return false;
    }
    round->playersCpuPerPicture = playersCpu / playersPictures;
    round->ffmpegCpuPerPicture = ffmpegCpu / ffmpegPictures;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The link the build makes beside the programs, else the one on the path.
    QString ffmpeg = QCoreApplication::applicationDirPath() + QStringLiteral("/ffmpeg/ffmpeg");
    if (!QFileInfo(ffmpeg).isExecutable())
        ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));

    QString error;
    const std::shared_ptr<const camsim::StreamMedia> media =
        camsim::loadStreamMedia(camsim::defaultFixtureFolder(), &error);
    if (!media) {
        std::fprintf(stderr, "bench_preview: %s\n", qPrintable(error));
        return 1;
    }
    const std::vector<camsim::AccessUnit> &frames = media->video[0][1].frames;
    size_t secondKey = 1;
    while (secondKey < frames.size() && !frames[secondKey].key)
        ++secondKey;
    const double keyInterval = double(secondKey) / media->fps;

    QJsonArray identities;
    for (int n = 1; n <= kPlayers; ++n)
        identities.append(QJsonObject{{"id", QStringLiteral("C%1").arg(n)},
                                      {"address", CamsimProcess::loopbackAddress(n)},
                                      {"ports", QJsonObject{{"http", 28551}, {"stream", 28552}, {"rtsp", kRtspPort}}}});
    CamsimProcess camsim;
    if (!camsim.start(QJsonObject{{"identities", identities}}, &error)) {
        std::fprintf(stderr, "bench_preview: %s\n", qPrintable(error));
        return 1;
    }

    std::vector<double> firstPicture;
    std::vector<double> ratios;
    std::vector<double> playersCpu;
    std::vector<double> ffmpegCpu;
    for (int r = 0; r < kRounds; ++r) {
        Round round;
        if (!runRound(ffmpeg, &round, &error)) {
            std::fprintf(stderr, "bench_preview: round %d: %s\n", r + 1, qPrintable(error));
            return 1;
        }
        firstPicture.insert(firstPicture.end(), round.firstPictureSeconds.begin(), round.firstPictureSeconds.end());
        playersCpu.push_back(round.playersCpuPerPicture * 1000);
        ffmpegCpu.push_back(round.ffmpegCpuPerPicture * 1000);
        ratios.push_back(round.ffmpegCpuPerPicture / round.playersCpuPerPicture);
    }
    const double worst = *std::max_element(firstPicture.begin(), firstPicture.end());
    std::printf("CPU per picture (%dx%d): players %.3f ms, ffmpeg %.3f ms, ratio ffmpeg/players %.2f (target >= 0.9)\n",
                media->video[0][1].width, media->video[0][1].height, median(playersCpu), median(ffmpegCpu),
                median(ratios));
    std::printf("play to first painted picture, %d players at once: median %.2f s, worst %.2f s; key-frame interval "
                "%.2f s (target <= %.2f s)\n",
                kPlayers, median(firstPicture), worst, keyInterval, keyInterval + 0.5);
    return 0;
}
