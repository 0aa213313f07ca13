#include "client_upgrade.h"

#include "channel_limits.h"
#include "core_connect.h"
#include "core_transport.h"
#include "sdk_log.h"
#include "unique_fd.h"
#include "upgrade_progress.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace netsdk {

namespace {

// The image must be a regular file whose length the head can announce; checked before any connection is opened.
int openImage(const char *path, UniqueFd *file, size_t *length)
{
    static const char name[] = "_UPGRADE_SendFirmwareFile";
    file->reset(open(path, O_RDONLY | O_CLOEXEC));
    if (!file->valid()) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    struct stat info;
    if (fstat(file->get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<unsigned long long>(info.st_size) > UPGRADE_MAX_IMAGE) {
        NETSDK_LOG_RESULT(name, 2, -1);
        return -1;
    }
    *length = static_cast<size_t>(info.st_size);
    return 0;
}

// Head and image go out completely; the socket is non-blocking, so every piece waits for writability anew.
// The image streams through one buffer: the camera takes it only once all announced bytes have arrived, so a file
// that turns out shorter than announced fails the upgrade without harm.
int sendImage(int fd, int file, size_t length, int waitMs)
{
    static const char name[] = "_UPGRADE_SendFirmwareFile";
    uint8_t head[UPGRADE_HEAD_SIZE];
    upgrade_make_head(head, static_cast<uint32_t>(length));
    if (_socket_send_timeout(fd, head, sizeof head, 0, waitMs) != static_cast<int>(sizeof head)) {
        NETSDK_LOG_RESULT(name, 3, 1);
        return -1;
    }
    const size_t bufferSize = size_t(1) << 20;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferSize]);
    if (!buffer) {
        NETSDK_LOG_NULL(name, 4);
        return -1;
    }
    for (size_t sent = 0; sent < length;) {
        ssize_t n = read(file, buffer.get(), std::min(bufferSize, length - sent));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            sdk_log_line(name, 5, "fread(%ld bytes) failed\n", static_cast<long>(length));
            return -1;
        }
        if (_socket_send_timeout(fd, buffer.get(), size_t(n), 0, waitMs) != n) {
            NETSDK_LOG_RESULT(name, 6, 1);
            return -1;
        }
        sent += size_t(n);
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
    const ChannelLimits limits = channel_limits();

    UniqueFd image;
    size_t length = 0;
    if (openImage(path, &image, &length) != 0)
        return -1;

    UniqueFd connection(socket_connect_timeout(address, UPGRADE_PORT, limits.upgradeConnectMs));
    if (!connection.valid()) {
        NETSDK_LOG_RESULT(name, 2, connection.get());
        return -1;
    }
    int fd = connection.get();
    if (sendImage(fd, image.get(), length, limits.upgradeSendWaitMs) != 0)
        return -1;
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
    if (upgrade_follow_progress(loop, &result) == UPGRADE_CANCELLED)
        sdk_log_line("_UPGRADE_RecvProgressThread", 1, "User cancel upgrade...\n");
    return result;
}

} // namespace netsdk
