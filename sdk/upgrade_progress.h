// Messages of the firmware upgrade channel (port 8001) and the loop that follows the camera's progress.
// Pure byte handling: the loop reads through a caller-supplied function, so it runs on a socket or on a
// scripted byte stream alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netsdk {

enum : uint32_t {
    UPGRADE_MAGIC = 0x4B57564Du, // "KWVM" read big-endian
    UPGRADE_REQUEST = 0x1001u,
    UPGRADE_PROGRESS = 0x1002u,
};
enum { UPGRADE_HEAD_SIZE = 16, UPGRADE_MESSAGE_SIZE = 16 };

// The 16-byte request head: magic, 0x1001, 0, file length; big-endian.
void upgrade_make_head(uint8_t head[UPGRADE_HEAD_SIZE], uint32_t fileLength);

// A 16-byte message counts as progress when it starts with the magic or carries code 0x1002 (either test is
// enough); then *percent is its signed word at offset 8. Returns false for any other message.
bool upgrade_read_progress(const uint8_t message[UPGRADE_MESSAGE_SIZE], int32_t *percent);

// Reads at most "capacity" bytes into "buffer", waiting no longer than "waitMs". Returns the bytes read (> 0),
// 0 when the peer closed, or a negative value for a time-out or an error.
using UpgradeReadFn = long (*)(void *context, uint8_t *buffer, size_t capacity, int waitMs);
// Sleeps between two messages; may be null.
using UpgradePauseFn = void (*)(void *context, int ms);
using UpgradeCallbackFn = int (*)(int percent, const char *address, void *user);

struct UpgradeProgressLoop {
    UpgradeReadFn read = nullptr;
    UpgradePauseFn pause = nullptr;
    void *context = nullptr;
    int messageWaitMs = 20000; // each message must be complete within this time
    int pauseMs = 1;
    UpgradeCallbackFn callback = nullptr;
    const char *address = "";
    void *user = nullptr;
};

enum UpgradeLoopEnd { UPGRADE_DONE, UPGRADE_CANCELLED, UPGRADE_LOST };

// Gathers each 16-byte message whole, however the bytes arrive, and calls the callback once per message with
// the last progress (unchanged by messages that are not progress). Ends with UPGRADE_DONE at 100 percent or
// more, UPGRADE_CANCELLED when the callback returned non-zero (*result = its value), UPGRADE_LOST when the
// peer closed, failed or did not complete a message within the wait (*result = -1).
UpgradeLoopEnd upgrade_follow_progress(const UpgradeProgressLoop &loop, int *result);

} // namespace netsdk
