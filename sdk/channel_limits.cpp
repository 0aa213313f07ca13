#include "channel_limits.h"

#include <mutex>

namespace netsdk {

namespace {
std::mutex limitsMutex;
ChannelLimits currentLimits;
} // namespace

ChannelLimits channelLimits()
{
    std::lock_guard<std::mutex> lock(limitsMutex);
    return currentLimits;
}

void setChannelLimits(const ChannelLimits &limits)
{
    std::lock_guard<std::mutex> lock(limitsMutex);
    currentLimits = limits;
}

} // namespace netsdk
