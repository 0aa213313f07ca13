// Time limits of the upgrade, intercom and OSD-refresh channels. The defaults are the cameras'; tests and
// tools may shorten them for the whole process.
#pragma once

namespace netsdk {

struct ChannelLimits {
    int upgradeConnectMs = 40000;
    int upgradeSendWaitMs = 20000;     // each wait for writability while the image goes out
    int upgradeProgressWaitMs = 20000; // each progress message must be complete within this
    int upgradePauseMs = 1;            // pause between progress messages
    int channelConnectMs = 2000;       // intercom and OSD refresh
    int channelSendWaitMs = 2000;
};

ChannelLimits channel_limits();
void channel_set_limits(const ChannelLimits &limits);

} // namespace netsdk
