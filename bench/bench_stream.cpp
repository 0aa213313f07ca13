// The live stream of camsim's main-stream fixture, unpaced (camsim sends as fast as it can), received through the
// SDK (bytes handed to the data callback) next to a bare socket that reads the same frames from the same camsim in
// the same run. Prints both rates and their ratio (target at least 0.9).
#include "bench_util.h"
#include "camsim_process.h"
#include "netsdk.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const int kRounds = 5;
const double kSeconds = 1.5;
const int kHttpPort = 28097;
const int kStreamPort = 28098;
using Clock = std::chrono::steady_clock;

QByteArray g_address;

bool recvAll(int fd, void *buffer, size_t length)
{
    size_t done = 0;
    while (done < length) {
        ssize_t n = recv(fd, static_cast<char *>(buffer) + done, length - done, MSG_WAITALL);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

uint32_t be32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The stream without the SDK: request, acknowledgement, then heads and payloads; payload bytes per second.
double bareStream()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(kStreamPort);
    inet_pton(AF_INET, g_address.constData(), &to.sin_addr);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        std::fprintf(stderr, "bench_stream: bare connect failed\n");
        if (fd >= 0)
            close(fd);
        return -1;
    }
    uint8_t request[120] = {'K', 'W', 'V', 'M', 0, 0, 0, 120, 1, 0};
    uint8_t heads[40];
    std::vector<uint8_t> payload(2 << 20);
    double rate = -1;
    if (send(fd, request, sizeof request, MSG_NOSIGNAL) == ssize_t(sizeof request) && recvAll(fd, heads, 40)) {
        uint64_t bytes = 0;
        Clock::time_point t0 = Clock::now(), t1 = t0;
        while (std::chrono::duration<double>(t1 - t0).count() < kSeconds) {
            if (!recvAll(fd, heads, 40))
                break;
            const uint32_t length = be32(heads + 36);
            if (length > payload.size() || !recvAll(fd, payload.data(), length))
                break;
            bytes += length;
            t1 = Clock::now();
        }
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        if (seconds >= kSeconds)
            rate = double(bytes) / seconds;
    }
    close(fd);
    return rate;
}

struct Counter {
    std::atomic<uint64_t> bytes{0};
    std::atomic<int> frames{0};
};

int countFrame(StreamHandle *, int, int, int, const void *, int length, void *user)
{
    auto *c = static_cast<Counter *>(user);
    c->bytes += uint64_t(length - 448);
    ++c->frames;
    return 0;
}

// The same stream through the SDK on its own thread; payload bytes per second handed to the data callback,
// counted from the first frame.
double sdkStream(LoginHandle *login)
{
    StreamSelector selector = {0, 0};
    StreamHandle *stream = NETSDK_CreateRealPlay(login, &selector);
    Counter counter;
    if (!stream || NETSDK_StartRealPlay(stream, countFrame, &counter, 0) != 0) {
        std::fprintf(stderr, "bench_stream: NETSDK_StartRealPlay failed\n");
        NETSDK_DestoryRealPlay(stream);
        return -1;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (counter.frames == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const uint64_t b0 = counter.bytes;
    const Clock::time_point t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    const uint64_t b1 = counter.bytes;
    const Clock::time_point t1 = Clock::now();
    NETSDK_StopRealPlay(stream);
    NETSDK_DestoryRealPlay(stream);
    if (counter.frames == 0)
        return -1;
    return double(b1 - b0) / std::chrono::duration<double>(t1 - t0).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_address = CamsimProcess::loopbackAddress(97).toLatin1();
    const QJsonObject identity{
        {"id", "BENCH"},
        {"address", QString::fromLatin1(g_address)},
        {"ports", QJsonObject{{"http", kHttpPort}, {"stream", kStreamPort}}},
        {"params", QJsonObject{{"stream", QJsonObject{{"paced", false}, {"audio", false}, {"codec", "h264"}}}}}};
    CamsimProcess camsim;
    QString error;
    if (!camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, &error)) {
        std::fprintf(stderr, "bench_stream: %s\n", qPrintable(error));
        return 1;
    }
    NETSDK_Init();
    LoginHandle *login = NETSDK_Login(g_address.constData(), kHttpPort, kStreamPort, "admin", "admin", nullptr);
    if (!login) {
        std::fprintf(stderr, "bench_stream: NETSDK_Login failed\n");
        return 1;
    }
    std::vector<double> sdk, bare;
    for (int round = 0; round < kRounds; ++round) {
        // Interleaved, so that both see the same load of the machine.
        const double s = sdkStream(login);
        const double b = bareStream();
        if (s <= 0 || b <= 0) {
            std::fprintf(stderr, "bench_stream: round %d failed\n", round + 1);
            return 1;
        }
        sdk.push_back(s);
        bare.push_back(b);
    }
    NETSDK_Logout(login);
    NETSDK_Cleanup();
    const double s = median(sdk), b = median(bare);
    std::printf("stream, main-stream fixture unpaced, median of %d rounds of %.1f s\n", kRounds, kSeconds);
    std::printf("  SDK data callback: %8.1f MB/s\n", s / 1e6);
    std::printf("  bare socket:       %8.1f MB/s\n", b / 1e6);
    std::printf("  ratio SDK/bare:    %8.3f (target >= 0.9)\n", s / b);
    return 0;
}
