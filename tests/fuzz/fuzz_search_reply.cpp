// Reply handling of the LAN search: classifier, key and body readers, SEARCH_ACK into a record, ack Status.
// The datagram is handed over as the receive loop does (at most 2047 bytes, NUL after them).
#include "sdk/search_client.h"

#include <cstring>

namespace {

const char kId[] = "XvFuzzFuzzFuzzFuzzFuzzFuzzFuzzFu";

bool terminated(const char *field, size_t width)
{
    return strnlen(field, width) < width;
}

int onFound(int, const DeviceRecord *r, void *)
{
    bool ok = terminated(r->DeviceID, sizeof r->DeviceID) && terminated(r->DeviceName, sizeof r->DeviceName) &&
              terminated(r->UserName, sizeof r->UserName) && terminated(r->Password, sizeof r->Password) &&
              terminated(r->NIC[0].MAC, sizeof r->NIC[0].MAC) && terminated(r->NIC[1].IP, sizeof r->NIC[1].IP) &&
              r->HttpPort >= 1 && r->HttpPort <= 65535 && r->StreamPort >= 1 && r->StreamPort <= 65535;
    if (!ok)
        __builtin_trap();
    return 0;
}

void onStatus(int, const char *deviceId, void *)
{
    if (strnlen(deviceId, 64) >= 64)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace netsdk;
    if (size > SEARCH_BUFFER_SIZE - 1)
        size = SEARCH_BUFFER_SIZE - 1;
    char datagram[SEARCH_BUFFER_SIZE];
    std::memcpy(datagram, data, size);
    datagram[size] = '\0';

    SearchClient client;
    std::memcpy(client.id, kId, sizeof kId);
    CLIENT_SEARCH_SetCallback(&client, onFound, onStatus, nullptr);
    int result = MultcatSearch_RecvSearchData(&client, datagram, size);
    if (result < SEARCH_REPLY_UNREADABLE || result > SEARCH_REPLY_HANDLED)
        __builtin_trap(); // the found callback never asks to stop here

    DeviceRecord record;
    MultcastSearch_PaseRecvSearchData(datagram, size, &record);
    char body[SEARCH_BODY_SIZE];
    int n = CORE_SEARCH_GetBoyVaule(datagram, size, body, sizeof body);
    if (n > static_cast<int>(size) || (n >= 0 && body[n] != '\0'))
        __builtin_trap();
    char value[8];
    CORE_SEARCH_GetKeyVaule(datagram, size, "Objective:", value, sizeof value);
    if (value[sizeof value - 1] != '\0')
        __builtin_trap();
    return 0;
}
