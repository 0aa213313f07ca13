// The decoder library on a 1080p H.264 clip (made at build time by the recipe of camsim's fixtures), each access
// unit behind its MediaHeader through SDR_DecodeStream as the previewer feeds it, next to Debian's ffmpeg decoding
// the same clip on one thread (`ffmpeg -threads 1 -i <clip> -f null -`) in the same run.
// Prints, over several rounds, the CPU time per picture of both (ffmpeg's as the cost of the pictures after the
// first: its run on the whole clip minus its run on one picture, so that its start-up does not count) and the ratio
// ffmpeg / library (median over rounds); target at least 0.9.
#include "annexb.h"
#include "bench_util.h"
#include "sdr_decoder.h"
#include "stream_buffer.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

const int kRounds = 7;

double processCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int countPicture(int, DecodedFrame *frame, void *user)
{
    if (frame->type == SDR_FRAME_VIDEO)
        ++*static_cast<int *>(user);
    return 0;
}

// CPU seconds (user + system) of one ffmpeg run; negative when it failed.
double ffmpegCpuSeconds(const QByteArray &ffmpeg, const QByteArray &clip, bool onePicture)
{
    std::vector<const char *> args = {ffmpeg.constData(), "-nostdin", "-hide_banner", "-loglevel",     "error",
                                      "-threads",         "1",        "-i",           clip.constData()};
    if (onePicture) {
        args.push_back("-frames:v");
        args.push_back("1");
    }
    for (const char *a : {"-f", "null", "-"})
        args.push_back(a);
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, ffmpeg.constData(), nullptr, nullptr, const_cast<char *const *>(args.data()), environ) != 0)
        return -1;
    int status = 0;
    rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString clipPath = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-fixtures/decode1080.h264");
    QFile clipFile(clipPath);
    if (!clipFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_decode: %s: %s\n", qPrintable(clipPath), qPrintable(clipFile.errorString()));
        return 1;
    }
    const QByteArray clip = clipFile.readAll();
    const std::vector<camsim::AccessUnit> units =
        camsim::groupAccessUnits(camsim::splitNalUnits(reinterpret_cast<const uint8_t *>(clip.constData()),
                                                       size_t(clip.size()), camsim::VideoCodec::H264),
                                 camsim::VideoCodec::H264);
    const QByteArray ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).toLocal8Bit();
    if (units.size() < 2 || ffmpeg.isEmpty()) {
        std::fprintf(stderr, "bench_decode: %s\n", units.size() < 2 ? "the clip has no pictures" : "no ffmpeg");
        return 1;
    }
    MediaInfo info;
    info.width = 1920;
    info.height = 1080;
    std::vector<QByteArray> buffers;
    for (const camsim::AccessUnit &unit : units)
        buffers.push_back(
            streamBuffer(netsdk::PAYLOAD_H264, unit.key,
                         QByteArray(reinterpret_cast<const char *>(unit.bytes.data()), int(unit.bytes.size())), info));
    const int pictures = int(buffers.size());
    std::printf("clip: %s, %d pictures 1920 x 1080\n", qPrintable(clipPath), pictures);

    std::vector<double> ours, theirs, ratios;
    for (int round = 1; round <= kRounds; ++round) {
        int decoded = 0;
        const int handle = SDR_CreateMediaServices(0);
        SDR_SetDecoderCallback(handle, countPicture, &decoded);
        const double start = processCpuSeconds();
        for (const QByteArray &b : buffers)
            SDR_DecodeStream(handle, reinterpret_cast<const uint8_t *>(b.constData()), b.size());
        const double library = (processCpuSeconds() - start) / pictures;
        SDR_DestroyMediaServices(handle);
        if (decoded != pictures) {
            std::fprintf(stderr, "bench_decode: %d of %d pictures decoded\n", decoded, pictures);
            return 1;
        }
        const double whole = ffmpegCpuSeconds(ffmpeg, clipPath.toLocal8Bit(), false);
        const double one = ffmpegCpuSeconds(ffmpeg, clipPath.toLocal8Bit(), true);
        if (whole < 0 || one < 0) {
            std::fprintf(stderr, "bench_decode: ffmpeg failed\n");
            return 1;
        }
        const double reference = (whole - one) / (pictures - 1);
        ours.push_back(library);
        theirs.push_back(reference);
        ratios.push_back(reference / library);
        std::printf("round %d: library %.3f ms/picture, ffmpeg %.3f ms/picture (whole clip %.3f s, one picture "
                    "%.3f s), ratio %.3f\n",
                    round, library * 1e3, reference * 1e3, whole, one, reference / library);
    }
    std::printf("median: library %.3f ms/picture, ffmpeg %.3f ms/picture\n", median(ours) * 1e3, median(theirs) * 1e3);
    std::printf("ratio ffmpeg / library (CPU per picture): %.3f (target >= 0.9)\n", median(ratios));
    return 0;
}
