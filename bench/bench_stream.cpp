// The live stream received through the SDK (bytes handed to the data callback) next to a bare socket loop that
// reads the same frames. While measured neither talks to camsim: senders in this program replay a capture of
// camsim's unpaced main-stream fixture from memory as fast as the socket takes it, the same bytes to both, so the
// receiver is what is measured. camsim only answers the log-in and serves the capture.
// Both receivers run at the same time, so that they see the same load. Each shares one CPU with its own sender
// (a receiver waking on another CPU than its sender's made single rounds swing by half), and the two swap CPUs
// every other round. Prints, per receiver, the rate and the receiving thread's CPU time per MiB, and the ratios
// SDK/bare: the median over pairs of rounds of each pair's geometric mean. The ratio held against the target (at
// least 0.95) is the one of CPU time per MiB (bare/SDK): on a busy machine the rates follow the share of the CPU
// the scheduler gives each thread, the work per MiB does not.
#include "bench_util.h"
#include "camsim_process.h"
#include "sdk/netsdk.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const int kPairs = 12;
const double kSeconds = 0.3;
const double kWarmUpSeconds = 0.1;
const int kMaxStalls = 4;
const int kHttpPort = 28097;
const int kStreamPort = 28098;    // camsim's, for the capture
const int kSdkReplayPort = 28099; // the SDK's sender; the log-in hands it to the stream handle
const int kBareReplayPort = 28100;
const int kHeadsSize = 40; // message head and frame head of a live frame
const int kAckSize = 40;
const int kRequestSize = 120;
const int kMediaHeaderSize = 448; // in front of the payload handed to the data callback
const uint32_t kMaxPayload = 2u << 20;
const size_t kMaxCapture = 64u << 20;
const double kMiB = 1024.0 * 1024.0;
using Clock = std::chrono::steady_clock;

QByteArray g_address;

// Moves length bytes, one call of step (a receive or a send from the offset given) at a time; false when the
// peer fails or goes away.
template <typename Step> bool transferAll(size_t length, Step step)
{
    size_t done = 0;
    while (done < length) {
        ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool recvAll(int fd, void *buffer, size_t length)
{
    return transferAll(
        length, [&](size_t done) { return recv(fd, static_cast<char *>(buffer) + done, length - done, MSG_WAITALL); });
}

bool sendAll(int fd, const void *data, size_t length)
{
    return transferAll(length, [&](size_t done) {
        return send(fd, static_cast<const char *>(data) + done, length - done, MSG_NOSIGNAL);
    });
}

// Bounds every blocking receive and send, so that a peer gone quiet fails the round instead of hanging it.
void limitWaits(int fd)
{
    const timeval limit = {5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

uint32_t be32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Binds the calling thread to one CPU; -1 leaves it free.
void pinTo(int cpu)
{
    if (cpu < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

int connectTo(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, g_address.constData(), &to.sin_addr);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
        limitWaits(fd);
        return fd;
    }
    if (fd >= 0)
        close(fd);
    return -1;
}

// A live request for channel 0, main stream.
bool sendRequest(int fd)
{
    uint8_t request[kRequestSize] = {'K', 'W', 'V', 'M', 0, 0, 0, kRequestSize, 1, 0};
    return sendAll(fd, request, sizeof request);
}

struct Capture {
    std::vector<uint8_t> ack;
    std::vector<uint8_t> frames; // heads and payloads, back to back
    int count = 0;
};

// One pass over camsim's fixture: the frames up to the first that repeats the first frame's payload.
bool capture(Capture *out)
{
    int fd = connectTo(kStreamPort);
    out->ack.resize(kAckSize);
    bool ok = fd >= 0 && sendRequest(fd) && recvAll(fd, out->ack.data(), kAckSize);
    std::vector<uint8_t> first;
    while (ok && out->frames.size() < kMaxCapture) {
        uint8_t heads[kHeadsSize];
        ok = recvAll(fd, heads, sizeof heads);
        const uint32_t length = ok ? be32(heads + 36) : 0;
        std::vector<uint8_t> payload(length);
        ok = ok && length <= kMaxPayload && recvAll(fd, payload.data(), length);
        if (!ok || (out->count > 0 && payload == first))
            break;
        if (out->count == 0)
            first = payload;
        out->frames.insert(out->frames.end(), heads, heads + sizeof heads);
        out->frames.insert(out->frames.end(), payload.begin(), payload.end());
        ++out->count;
    }
    if (fd >= 0)
        close(fd);
    return out->count > 0;
}

// Serves the replay port one connection at a time: takes the request, sends the acknowledgement, then the
// captured frames over and over until the receiver goes away. Runs on the CPU last set.
class Sender
{
public:
    Sender(const Capture &capture, int port) : m_capture(capture), m_port(port) {}
    ~Sender()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            close(m_listen);
    }

    bool start()
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in at = {};
        at.sin_family = AF_INET;
        at.sin_port = htons(m_port);
        inet_pton(AF_INET, g_address.constData(), &at.sin_addr);
        if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
            listen(m_listen, 4) != 0)
            return false;
        m_thread = std::thread([this] { serve(); });
        return true;
    }
    // For connections accepted from now on.
    void setCpu(int cpu) { m_cpu = cpu; }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd p = {m_listen, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            pinTo(m_cpu);
            limitWaits(fd);
            uint8_t request[kRequestSize];
            if (recvAll(fd, request, sizeof request) && sendAll(fd, m_capture.ack.data(), m_capture.ack.size())) {
                while (replay(fd)) {
                }
            }
            close(fd);
        }
    }

    // One pass over the capture; false once the receiver has gone or the sender stops. A receiver that stops
    // may leave its end waiting for the close with a zero window, which a blocked send would wait out: its FIN
    // (POLLRDHUP) ends the connection instead.
    bool replay(int fd)
    {
        size_t done = 0;
        while (done < m_capture.frames.size() && !m_stop) {
            pollfd p = {fd, POLLOUT | POLLRDHUP, 0};
            if (poll(&p, 1, 50) < 0 && errno != EINTR)
                return false;
            if (p.revents & (POLLRDHUP | POLLHUP | POLLERR))
                return false;
            if (!(p.revents & POLLOUT))
                continue;
            ssize_t n =
                send(fd, m_capture.frames.data() + done, m_capture.frames.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return !m_stop;
    }

    const Capture &m_capture;
    const int m_port;
    int m_listen = -1;
    std::atomic<int> m_cpu{-1};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

double cpuSeconds(clockid_t clock)
{
    timespec t = {};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// What one receiver has taken so far; written by its receiving thread, sampled by the main thread.
struct Receiver {
    explicit Receiver(int cpu) : cpu(cpu) {}
    const int cpu;
    std::atomic<uint64_t> bytes{0};
    std::atomic<bool> clockKnown{false};
    clockid_t clock = {};
    std::atomic<bool> failed{false};

    bool flowing() const { return bytes > 0 && clockKnown && !failed; }
    // Only the receiving thread adds.
    void add(uint64_t n) { bytes.store(bytes.load(std::memory_order_relaxed) + n, std::memory_order_relaxed); }
    // Called on the receiving thread.
    void takeThread()
    {
        pinTo(cpu);
        pthread_getcpuclockid(pthread_self(), &clock);
        clockKnown = true;
    }
};

// The stream without the SDK on a thread of its own: request, acknowledgement, then heads and payloads.
class BareLoop
{
public:
    explicit BareLoop(int cpu) : m_receiver(cpu)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~BareLoop()
    {
        m_stop = true;
        m_thread.join();
    }
    Receiver &receiver() { return m_receiver; }

private:
    void run()
    {
        m_receiver.takeThread();
        int fd = connectTo(kBareReplayPort);
        uint8_t heads[kHeadsSize];
        std::vector<uint8_t> payload(kMaxPayload);
        bool ok = fd >= 0 && sendRequest(fd) && recvAll(fd, heads, kAckSize);
        while (ok && !m_stop) {
            ok = recvAll(fd, heads, sizeof heads);
            const uint32_t length = ok ? be32(heads + 36) : 0;
            ok = ok && length <= payload.size() && recvAll(fd, payload.data(), length);
            if (ok)
                m_receiver.add(length);
        }
        m_receiver.failed = !ok;
        if (fd >= 0)
            close(fd);
    }

    Receiver m_receiver;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

int countFrame(StreamHandle *, int, int, int, const void *, int length, void *user)
{
    auto *r = static_cast<Receiver *>(user);
    // The SDK's own receive thread runs this.
    if (!r->clockKnown.load(std::memory_order_relaxed))
        r->takeThread();
    r->add(uint64_t(length - kMediaHeaderSize));
    return 0;
}

// The same stream through the SDK on its own receive thread, counted in the data callback.
class SdkLoop
{
public:
    SdkLoop(LoginHandle *login, int cpu) : m_receiver(cpu)
    {
        StreamSelector selector = {0, 0};
        m_stream = NETSDK_CreateRealPlay(login, &selector);
        if (!m_stream || NETSDK_StartRealPlay(m_stream, countFrame, &m_receiver, 0) != 0) {
            std::fprintf(stderr, "bench_stream: NETSDK_StartRealPlay failed\n");
            m_receiver.failed = true;
        }
    }
    ~SdkLoop()
    {
        NETSDK_StopRealPlay(m_stream);
        NETSDK_DestoryRealPlay(m_stream);
    }
    Receiver &receiver() { return m_receiver; }

private:
    Receiver m_receiver;
    StreamHandle *m_stream = nullptr;
};

struct Sample {
    double rate = -1;      // payload bytes per second
    double cpuPerMiB = -1; // seconds of the receiving thread's CPU time per MiB of payload
};

enum Outcome { Measured, Stalled, Failed };

// Both receivers over the same window, once both flow and have warmed up. Stalled when one received nothing in
// the window (*who says which: 0 the SDK, 1 the bare loop); Failed with the reason in *why.
Outcome measure(Receiver &sdk, Receiver &bare, Sample *s, Sample *b, int *who, std::string *why)
{
    Receiver *receivers[2] = {&sdk, &bare};
    const char *names[2] = {"SDK", "bare"};
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (!(sdk.flowing() && bare.flowing()) && !sdk.failed && !bare.failed && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < 2; ++i) {
        if (!receivers[i]->flowing()) {
            *why =
                std::string(names[i]) + (receivers[i]->failed ? " receiver failed" : " receiver got no data in 10 s");
            return Failed;
        }
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds));
    Sample *samples[2] = {s, b};
    uint64_t bytes[2];
    double cpu[2];
    for (int i = 0; i < 2; ++i) {
        bytes[i] = receivers[i]->bytes;
        cpu[i] = cpuSeconds(receivers[i]->clock);
    }
    const Clock::time_point t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    for (int i = 0; i < 2; ++i) {
        const uint64_t got = receivers[i]->bytes - bytes[i];
        if (receivers[i]->failed) {
            *why = std::string(names[i]) + " receiver failed";
            return Failed;
        }
        if (got == 0) {
            *who = i;
            return Stalled;
        }
        samples[i]->rate = double(got) / seconds;
        samples[i]->cpuPerMiB = (cpuSeconds(receivers[i]->clock) - cpu[i]) / (double(got) / kMiB);
    }
    return Measured;
}

// Two CPUs this process may run on, the last ones (the first tends to take the interrupts); the same one twice
// when only one is allowed.
void pickCpus(int *a, int *b)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> allowed;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &set))
                allowed.push_back(cpu);
        }
    }
    *a = allowed.empty() ? -1 : allowed.back();
    *b = allowed.size() < 2 ? *a : allowed[allowed.size() - 2];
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
    Capture recorded;
    if (!capture(&recorded)) {
        std::fprintf(stderr, "bench_stream: no stream captured from camsim\n");
        return 1;
    }
    Sender sdkSender(recorded, kSdkReplayPort), bareSender(recorded, kBareReplayPort);
    if (!sdkSender.start() || !bareSender.start()) {
        std::fprintf(stderr, "bench_stream: cannot listen on %s:%d and :%d\n", g_address.constData(), kSdkReplayPort,
                     kBareReplayPort);
        return 1;
    }
    NETSDK_Init();
    // The log-in goes to camsim; the stream handle takes the SDK sender's port from it.
    LoginHandle *login = NETSDK_Login(g_address.constData(), kHttpPort, kSdkReplayPort, "admin", "admin", nullptr);
    if (!login) {
        std::fprintf(stderr, "bench_stream: NETSDK_Login failed\n");
        return 1;
    }
    int cpus[2];
    pickCpus(&cpus[0], &cpus[1]);
    std::vector<double> sdkRate, bareRate, sdkCpu, bareCpu, rateRatio, cpuRatio;
    int stalls[2] = {0, 0};
    for (int pair = 0; pair < kPairs; ++pair) {
        double rate = 1, cpu = 1;
        for (int swap = 0; swap < 2;) {
            const int sdkCpuNumber = cpus[swap], bareCpuNumber = cpus[1 - swap];
            sdkSender.setCpu(sdkCpuNumber);
            bareSender.setCpu(bareCpuNumber);
            Sample s, b;
            std::string why;
            int who = 0;
            Outcome outcome;
            {
                SdkLoop sdk(login, sdkCpuNumber);
                BareLoop bare(bareCpuNumber);
                outcome = measure(sdk.receiver(), bare.receiver(), &s, &b, &who, &why);
            }
            // A busy host may hold a CPU back for a whole window: such a round is repeated, and counted.
            if (outcome == Stalled && stalls[0] + stalls[1] < kMaxStalls) {
                ++stalls[who];
                continue;
            }
            if (outcome != Measured) {
                std::fprintf(stderr, "bench_stream: round %d failed: %s\n", 2 * pair + swap + 1,
                             outcome == Stalled ? "too many rounds stalled" : why.c_str());
                return 1;
            }
            sdkRate.push_back(s.rate);
            bareRate.push_back(b.rate);
            sdkCpu.push_back(s.cpuPerMiB);
            bareCpu.push_back(b.cpuPerMiB);
            rate *= s.rate / b.rate;
            cpu *= b.cpuPerMiB / s.cpuPerMiB;
            ++swap;
        }
        rateRatio.push_back(std::sqrt(rate));
        cpuRatio.push_back(std::sqrt(cpu));
    }
    NETSDK_Logout(login);
    NETSDK_Cleanup();
    std::printf("stream: %d frames (%.1f MiB) of the main-stream fixture replayed from memory to both receivers at "
                "once; %d pairs of rounds of %.2f s on CPUs %d and %d\n",
                recorded.count, recorded.frames.size() / kMiB, kPairs, kSeconds, cpus[0], cpus[1]);
    std::printf("                     rate (median)  receiving thread CPU (median)\n");
    std::printf("  SDK data callback: %8.1f MB/s  %7.3f ms/MiB\n", median(sdkRate) / 1e6, median(sdkCpu) * 1e3);
    std::printf("  bare socket:       %8.1f MB/s  %7.3f ms/MiB\n", median(bareRate) / 1e6, median(bareCpu) * 1e3);
    if (stalls[0] + stalls[1] > 0)
        std::printf("  rounds repeated as a receiver got nothing for %.2f s: SDK %d, bare %d\n", kSeconds, stalls[0],
                    stalls[1]);
    std::printf("  ratio SDK/bare:    %8.3f (CPU time per MiB bare/SDK, target >= 0.95); rates SDK/bare %.3f\n",
                median(cpuRatio), median(rateRatio));
    return 0;
}
