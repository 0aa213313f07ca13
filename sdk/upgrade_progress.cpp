/*
 * Builds the upgrade request head and follows the camera's progress messages on the upgrade
 * channel. upgrade_follow_progress repeatedly gathers one whole 16-byte message through the
 * caller's read function within a wait that covers the entire message, reads its percentage,
 * reports it to the callback and pauses. The loop ends at 100 percent, on a non-zero callback
 * answer, or when a message cannot be completed.
 */
#include "upgrade_progress.h"

#include "byte_order.h"

#include <chrono>

namespace netsdk {

namespace {

// Fills the whole message or gives up; the wait covers the message, not each read.
bool gatherMessage(const UpgradeProgressLoop &loop, uint8_t *message)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(loop.messageWaitMs);
    size_t filled = 0;
    while (filled < UPGRADE_MESSAGE_SIZE) {
        // Once the deadline has passed, the wait is clamped to 0, so the read is still made once
        // with no wait instead of being given a negative time.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0)
            left = 0;
        long n = loop.read(loop.context, message + filled, UPGRADE_MESSAGE_SIZE - filled, int(left));
        // A count larger than the room left is treated as a failure rather than being added to
        // filled.
        if (n <= 0 || size_t(n) > UPGRADE_MESSAGE_SIZE - filled)
            return false;
        filled += size_t(n);
    }
    return true;
}

} // namespace

void upgrade_make_head(uint8_t head[UPGRADE_HEAD_SIZE], uint32_t fileLength)
{
    put_be32(head, UPGRADE_MAGIC);
    put_be32(head + 4, UPGRADE_REQUEST);
    put_be32(head + 8, 0);
    put_be32(head + 12, fileLength);
}

bool upgrade_read_progress(const uint8_t message[UPGRADE_MESSAGE_SIZE], int32_t *percent)
{
    // Only a message that matches neither the magic nor the code is refused; *percent is left
    // unchanged then.
    if (get_be32(message) != UPGRADE_MAGIC && get_be32(message + 4) != UPGRADE_PROGRESS)
        return false;
    *percent = int32_t(get_be32(message + 8));
    return true;
}

UpgradeLoopEnd upgrade_follow_progress(const UpgradeProgressLoop &loop, int *result)
{
    int32_t last = 0;
    for (;;) {
        uint8_t message[UPGRADE_MESSAGE_SIZE];
        if (!gatherMessage(loop, message)) {
            *result = -1;
            return UPGRADE_LOST;
        }
        // A message that is not progress leaves last at its earlier value, so the callback repeats
        // the previous percentage.
        upgrade_read_progress(message, &last);
        int answer = loop.callback(last, loop.address, loop.user);
        // The answer is checked before the percentage, so a non-zero answer at 100 percent ends as
        // UPGRADE_CANCELLED.
        if (answer != 0) {
            *result = answer;
            return UPGRADE_CANCELLED;
        }
        if (last >= 100) {
            *result = 0;
            return UPGRADE_DONE;
        }
        if (loop.pause && loop.pauseMs > 0)
            loop.pause(loop.context, loop.pauseMs);
    }
}

} // namespace netsdk
