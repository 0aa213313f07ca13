// NETSDK_GetParam(device information) against camsim on loopback, next to the same HTTP exchange over a bare
// socket (connect, send the same bytes, read the reply to its end) in the same run. Prints both medians and their
// ratio; the target is at most 1.5.
#include "bench_util.h"
#include "camsim_process.h"

#include "sdk/netsdk.h"
#include <QJsonArray>
#include <QJsonDocument>

#include <QCoreApplication>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

const char *const kAddress = "127.0.5.40";
const int kPort = 28090;
const int kRounds = 300;

using Clock = std::chrono::steady_clock;

// The exchange NETSDK_GetParam performs, byte for byte, without the SDK.
bool bareExchange(const QByteArray &request, QByteArray *reply)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(kPort);
    inet_pton(AF_INET, kAddress, &sa.sin_addr);
    bool ok = connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0 &&
              send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size();
    reply->clear();
    char buffer[32768];
    ssize_t got;
    while (ok && (got = recv(fd, buffer, sizeof buffer, 0)) > 0)
        reply->append(buffer, int(got));
    close(fd);
    return ok && reply->startsWith("HTTP/1.1 200");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CamsimProcess camsim;
    const QJsonObject identity{{"id", "BENCH"},
                               {"address", kAddress},
                               {"ports", QJsonObject{{"http", kPort}, {"stream", 28691}}},
                               {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", "admin"}}}}};
    QString error;
    if (!camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, &error)) {
        std::fprintf(stderr, "bench_getparam: %s\n", qPrintable(error));
        return 1;
    }
    NETSDK_Init();
    LoginHandle *handle = NETSDK_Login(kAddress, kPort, 28691, "admin", "admin", nullptr);
    if (!handle) {
        std::fprintf(stderr, "bench_getparam: log-in failed\n");
        return 1;
    }
    StreamSelector selector{0, 0};
    DeviceInfoConfig info;
    // The request as the SDK sends it: Authorization, Host, Content-Length, then the 16-byte head.
    QByteArray head("KWVM\x00\x00\x06\x10\x01\x03\x00\x00\x00\x00\x00\x00", 16);
    QByteArray request = QByteArray("GET /NetSDK/Device/Property HTTP/1.1\r\nAuthorization: Basic ") +
                         QByteArray("admin:admin").toBase64() + "\r\nHost: " + kAddress + ":" +
                         QByteArray::number(kPort) + "\r\nContent-Length: 16\r\n\r\n" + head;
    QByteArray reply;
    std::vector<double> sdk, bare;
    for (int round = 0; round < kRounds; ++round) {
        // Interleaved, so that both see the same load of the machine.
        auto t0 = Clock::now();
        if (NETSDK_GetParam(handle, &selector, PARAM_DEVICE_INFO, &info, sizeof info) != 0) {
            std::fprintf(stderr, "bench_getparam: NETSDK_GetParam failed\n");
            return 1;
        }
        auto t1 = Clock::now();
        if (!bareExchange(request, &reply) || reply.size() < 16 + 1552) {
            std::fprintf(stderr, "bench_getparam: bare exchange failed\n");
            return 1;
        }
        auto t2 = Clock::now();
        sdk.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        bare.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    NETSDK_Logout(handle);
    NETSDK_Cleanup();
    const double a = median(sdk), b = median(bare);
    std::printf("NETSDK_GetParam(20) median %.3f ms, bare socket exchange median %.3f ms, ratio %.2f (target <= 1.5)\n",
                a, b, a / b);
    return 0;
}
