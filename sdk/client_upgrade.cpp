#include "client_upgrade.h"

#include "channel_limits.h"
#include "core_connect.h"
#include "core_transport.h"
#include "sdk_log.h"
#include "upgrade_progress.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace netsdk {

namespace {

struct FreeDeleter {
    void operator()(uint8_t *p) const { std::free(p); }
};
using ImageBuffer = std::unique_ptr<uint8_t, FreeDeleter>;

struct FileCloser {
    int fd;
    ~FileCloser()
    {
        if (fd >= 0)
            close(fd);
    }
};

// The whole image in memory, read before any connection is opened so that a bad file costs the camera nothing.
int readImage(const char *path, ImageBuffer *image, size_t *length)
{
    static const char name[] = "_UPGRADE_SendFirmwareFile";
    FileCloser file{open(path, O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    struct stat info;
    if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<unsigned long long>(info.st_size) > UPGRADE_MAX_IMAGE) {
        NETSDK_LOG_RESULT(name, 2, -1);
        return -1;
    }
    *length = static_cast<size_t>(info.st_size);
    image->reset(static_cast<uint8_t *>(std::malloc(*length ? *length : 1)));
    if (!*image) {
        NETSDK_LOG_NULL(name, 3);
        return -1;
    }
    size_t done = 0;
    while (done < *length) {
        ssize_t n = read(file.fd, image->get() + done, *length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            logLine(name, 4, "fread(%ld bytes) failed\n", static_cast<long>(*length));
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Head and image go out completely; the socket is non-blocking, so every piece waits for writability anew.
int sendImage(int fd, const uint8_t *image, size_t length, int waitMs)
{
    uint8_t head[UPGRADE_HEAD_SIZE];
    makeUpgradeHead(head, static_cast<uint32_t>(length));
    if (_socket_send_timeout(fd, head, sizeof head, 0, waitMs) != static_cast<int>(sizeof head))
        return -1;
    // The whole-buffer routine counts in int: hand it the image in pieces it can count.
    const size_t piece = size_t(1) << 30;
    for (size_t sent = 0; sent < length;) {
        size_t n = length - sent < piece ? length - sent : piece;
        if (_socket_send_timeout(fd, image + sent, n, 0, waitMs) != static_cast<int>(n))
            return -1;
        sent += n;
    }
    return 0;
}

// One byte per read: the message must be complete within the caller's wait, however slowly the bytes trickle.
long readProgressByte(void *context, uint8_t *buffer, size_t capacity, int waitMs)
{
    if (capacity == 0)
        return -1;
    return _socket_recv_timeout(*static_cast<int *>(context), buffer, 1, 0, waitMs);
}

void pauseFor(void *, int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

int CLIENT_UPGRADE_Firmware(const char *address, const char *path, UpgradeProgressCallback progress, void *user)
{
    static const char name[] = "CLIENT_UPGRADE_Firmware";
    if (!path || !progress || !address) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    char device[16] = {};
    std::strncpy(device, address, sizeof device - 1);
    const ChannelLimits limits = channelLimits();

    ImageBuffer image;
    size_t length = 0;
    if (readImage(path, &image, &length) != 0)
        return -1;

    int fd = socket_connect_timeout(address, UPGRADE_PORT, limits.upgradeConnectMs);
    if (fd < 0) {
        NETSDK_LOG_RESULT(name, 2, fd);
        return -1;
    }
    FileCloser connection{fd};
    if (sendImage(fd, image.get(), length, limits.upgradeSendWaitMs) != 0) {
        NETSDK_LOG_RESULT("_UPGRADE_SendFirmwareFile", 5, 1);
        return -1;
    }
    image.reset();

    UpgradeProgressLoop loop;
    loop.read = readProgressByte;
    loop.pause = pauseFor;
    loop.context = &fd;
    loop.messageWaitMs = limits.upgradeProgressWaitMs;
    loop.pauseMs = limits.upgradePauseMs;
    loop.callback = progress;
    loop.address = device;
    loop.user = user;
    int result = -1;
    if (followUpgradeProgress(loop, &result) == UPGRADE_CANCELLED)
        logLine("_UPGRADE_RecvProgressThread", 1, "User cancel upgrade...\n");
    return result;
}

} // namespace netsdk
