// NETSDK_UpgradeFirmware of a 64 MiB image to camsim (a separate process) on loopback, next to a bare socket that
// sends the same head and the same file, mapped, and reads the progress messages to 100 percent, in the same run.
// Prints both throughputs and their ratio (target at least 0.8), and the peak memory the upgrade adds to this
// process (target under image size + 16 MiB).
#include "bench_util.h"
#include "camsim_process.h"
#include "sdk/netsdk.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTemporaryDir>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

const size_t kImageSize = 64u << 20;
const int kRounds = 5;
using Clock = std::chrono::steady_clock;

QString g_address;

// Resident set figures of this process in KiB ("VmRSS", "VmHWM").
long statusKiB(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line)) {
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::stol(line.substr(n + 1));
    }
    return -1;
}

// Lets the peak-resident figure start again from the current size.
bool resetPeak()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    return bool(out);
}

int keepGoing(int, const char *, void *)
{
    return 0;
}

// The upgrade without the SDK: head, then the mapped file, then progress messages up to 100.
bool bareUpgrade(const uint8_t *image, size_t size)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(8001);
    inet_pton(AF_INET, g_address.toLatin1().constData(), &sa.sin_addr);
    uint8_t head[16] = {'K', 'W', 'V', 'M', 0, 0, 0x10, 0x01, 0, 0, 0, 0};
    head[12] = uint8_t(size >> 24);
    head[13] = uint8_t(size >> 16);
    head[14] = uint8_t(size >> 8);
    head[15] = uint8_t(size);
    bool ok = connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0 &&
              send(fd, head, sizeof head, MSG_NOSIGNAL) == ssize_t(sizeof head);
    for (size_t sent = 0; ok && sent < size;) {
        ssize_t n = send(fd, image + sent, size - sent, MSG_NOSIGNAL);
        ok = n > 0;
        sent += ok ? size_t(n) : 0;
    }
    uint8_t message[16];
    size_t filled = 0;
    bool done = false;
    while (ok && !done) {
        ssize_t n = recv(fd, message + filled, sizeof message - filled, 0);
        ok = n > 0;
        filled += ok ? size_t(n) : 0;
        if (filled == sizeof message) {
            done = int32_t(uint32_t(message[8]) << 24 | uint32_t(message[9]) << 16 | uint32_t(message[10]) << 8 |
                           message[11]) >= 100;
            filled = 0;
        }
    }
    close(fd);
    return done;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_address = CamsimProcess::loopbackAddress(90);
    const QJsonObject identity{{"id", "BENCH"},
                               {"address", g_address},
                               {"ports", QJsonObject{{"http", 28095}, {"stream", 28096}}},
                               {"awayMs", 1},
                               {"params", QJsonObject{{"upgrade", QJsonObject{{"paceMs", 0}, {"step", 10}}}}}};
    CamsimProcess camsim;
    QString error;
    if (!camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, &error)) {
        std::fprintf(stderr, "bench_upgrade: %s\n", qPrintable(error));
        return 1;
    }

    QTemporaryDir dir;
    const QByteArray path = dir.filePath("image.rom").toLocal8Bit();
    {
        std::vector<char> chunk(1 << 20);
        std::ofstream out(path.constData(), std::ios::binary);
        for (size_t i = 0; i < kImageSize / chunk.size(); ++i) {
            for (size_t k = 0; k < chunk.size(); ++k)
                chunk[k] = char(k * 31 + i);
            out.write(chunk.data(), std::streamsize(chunk.size()));
        }
        if (!out) {
            std::fprintf(stderr, "bench_upgrade: cannot write the image\n");
            return 1;
        }
    }
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    void *mapped = fd < 0 ? MAP_FAILED : mmap(nullptr, kImageSize, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        std::fprintf(stderr, "bench_upgrade: cannot map the image\n");
        return 1;
    }

    NETSDK_Init();
    // Each upgrade ends with a reboot: wait for the camera to be back before the next one.
    int reboots = 0;
    auto waitBack = [&] { return camsim.events().waitFor({"state", "back", "BENCH"}, 30000, nullptr, ++reboots); };

    // Memory first, before the mapped file is touched: what the SDK's own upgrade adds at its peak.
    const bool peakKnown = resetPeak();
    const long before = statusKiB("VmRSS");
    if (NETSDK_UpgradeFirmware(g_address.toLatin1().constData(), path.constData(), keepGoing, nullptr) != 0 ||
        !waitBack()) {
        std::fprintf(stderr, "bench_upgrade: NETSDK_UpgradeFirmware failed\n");
        return 1;
    }
    const long added = statusKiB("VmHWM") - before;

    std::vector<double> sdk, bare;
    for (int round = 0; round < kRounds; ++round) {
        // Interleaved, so that both see the same load of the machine.
        auto t0 = Clock::now();
        if (NETSDK_UpgradeFirmware(g_address.toLatin1().constData(), path.constData(), keepGoing, nullptr) != 0) {
            std::fprintf(stderr, "bench_upgrade: NETSDK_UpgradeFirmware failed\n");
            return 1;
        }
        auto t1 = Clock::now();
        if (!waitBack())
            return 1;
        auto t2 = Clock::now();
        if (!bareUpgrade(static_cast<const uint8_t *>(mapped), kImageSize)) {
            std::fprintf(stderr, "bench_upgrade: bare upgrade failed\n");
            return 1;
        }
        auto t3 = Clock::now();
        if (!waitBack())
            return 1;
        sdk.push_back(std::chrono::duration<double>(t1 - t0).count());
        bare.push_back(std::chrono::duration<double>(t3 - t2).count());
    }
    NETSDK_Cleanup();
    munmap(mapped, kImageSize);
    close(fd);

    const double mib = double(kImageSize) / (1 << 20);
    const double sdkRate = mib / median(sdk), bareRate = mib / median(bare);
    std::printf("upgrade of %.0f MiB: NETSDK_UpgradeFirmware %.1f MiB/s, bare socket %.1f MiB/s, ratio %.2f "
                "(target >= 0.8)\n",
                mib, sdkRate, bareRate, sdkRate / bareRate);
    if (peakKnown && before >= 0)
        std::printf("peak memory added by the upgrade: %.1f MiB (target < %.0f MiB)\n", added / 1024.0, mib + 16);
    else
        std::printf("peak memory added by the upgrade: not measurable here\n");
    return 0;
}
