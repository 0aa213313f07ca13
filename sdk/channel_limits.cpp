/*
 * Keeps one process-wide ChannelLimits behind a mutex; readers get a copy, so a concurrent set
 * never tears a read.
 */
#include "channel_limits.h"

#include <mutex>

namespace netsdk {

namespace {
std::mutex limitsMutex;
ChannelLimits currentLimits;
} // namespace

ChannelLimits channel_limits()
{
    std::lock_guard<std::mutex> lock(limitsMutex);
    return currentLimits;
}

void channel_set_limits(const ChannelLimits &limits)
{
    std::lock_guard<std::mutex> lock(limitsMutex);
    currentLimits = limits;
}

} // namespace netsdk
