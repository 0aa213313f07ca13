// The intercom (port 9265) and OSD-refresh (port 9266) side channels: opened by address without log-in, kept open
// by the caller, write-only. A handle is used by one thread at a time.
#pragma once

#include "netsdk.h"

namespace netsdk {

enum { INTERCOM_PORT = 9265, OSD_REFRESH_PORT = 9266 };

// Connects within the channel connect limit; null when the address is null or the connection fails.
ChannelHandle CLIENT_INTERCOM_Called(const char *address);
// Waits up to the channel send limit for writability and sends once. Returns the bytes of that one send (a partial
// send is not completed), 0 when the socket stayed unwritable or length is 0, the negated socket error when the
// camera closed or the send failed, -1 for a null handle, null data or a negative length.
int CLIENT_INTERCOM_Send(ChannelHandle channel, const void *data, int length);
// Closes and frees the channel; -1 for a null handle.
int CLIENT_INTERCOM_HungUp(ChannelHandle channel);

ChannelHandle CLIENT_OSDREFRESH_Start(const char *address);
// Sends the 88 bytes of the record as CLIENT_INTERCOM_Send does; -1 also for a null record.
int CLIENT_OSDREFRESH_Send(ChannelHandle channel, const OsdRefreshRecord *record);
int CLIENT_OSDREFRESH_Stop(ChannelHandle channel);

} // namespace netsdk
