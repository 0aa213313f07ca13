// Socket layer of the LAN search: one UDP socket on port 19128 joined to the group 239.255.255.250 on one local
// address, the send of one request and the receive loop. The only search code that touches sockets.
#pragma once

#include "search_text.h"
#include "unique_fd.h"

#include <cstddef>
#include <cstdint>

namespace netsdk {

#define NETSDK_SEARCH_GROUP "239.255.255.250"
// SEARCH_DRAIN_LIMIT: datagrams still taken once the wait has ended, more answers than a full receive buffer holds
// (each takes over 2 KiB of it); a flood that keeps coming ends there.
// SEARCH_QUEUE_LIMIT: datagrams taken off the socket and not yet handed to the handler; while that many wait, the
// socket's own buffer holds what comes (and the kernel drops and counts what does not fit).
enum { SEARCH_PORT = 19128, SEARCH_SEND_WAIT_MS = 2000, SEARCH_DRAIN_LIMIT = 4096, SEARCH_QUEUE_LIMIT = 4096 };

// Writes the request of "kind" for "argument" into out; returns its length or -1.
using SearchRequestMaker = int (*)(void *owner, int kind, const void *argument, char *out, size_t capacity);
// Handles one received datagram (NUL-terminated after length); a result above 0 ends the wait.
using SearchReplyHandler = int (*)(void *owner, const char *data, size_t length);

struct CoreSearch {
    UniqueFd socket;
    uint32_t localAddress = 0; // host order, 0 = any
    char group[64] = {};
    int port = 0;
    char receive[SEARCH_BUFFER_SIZE] = {};
    char request[SEARCH_BUFFER_SIZE] = {};
    SearchRequestMaker maker = nullptr;
    SearchReplyHandler handler = nullptr;
    void *owner = nullptr;
    int receiveBytes = 0;   // the receive buffer the kernel granted (SO_RCVBUF read back; it counts its overhead)
    uint32_t dropsSeen = 0; // the kernel's count of datagrams dropped at the socket since it was opened
    // Of the last wait: datagrams dropped, by the kernel because the receive buffer was full or by the reader
    // because they still came once SEARCH_DRAIN_LIMIT had come after the wait (taken off unread, up to what a full
    // buffer holds); and datagrams skipped (empty, longer than 2047 bytes, or refused by the handler with a result
    // below 0).
    uint32_t dropped = 0;
    uint32_t skipped = 0;
};

// Tests: every search socket opened afterwards gets the receive buffer that a process without CAP_NET_ADMIN gets on
// a host whose net.core.rmem_max is "bytes" (the kernel keeps twice that), whatever this host's setting and this
// process's privileges. 0, the default, asks for the full size again.
void search_core_cap_receive_buffer(int bytes);

// Opens the socket: bound to 0.0.0.0:19128 with address re-use, non-blocking, a large receive buffer, member of
// the group on localAddress (host order; 0 = the kernel's choice), sending through it with TTL 1, no loop-back
// and no datagrams of groups joined elsewhere. Null (logged) on failure; nothing stays open.
CoreSearch *CORE_SEARCH_Init(uint32_t localAddress);
void CORE_SEARCH_SetCallback(CoreSearch *core, SearchRequestMaker maker, SearchReplyHandler handler, void *owner);
// Makes the request and sends it to the group in one datagram, waiting up to 2 s for the socket to be writable.
// 0 when sent, -1 otherwise.
int CORE_SEARCH_SendDataPack(CoreSearch *core, int kind, const void *argument);
// Takes one waiting datagram into core->receive and notes the kernel's drop count that comes with it. Returns its
// length; 0 when none is waiting; -2 for a datagram that is empty or longer than 2047 bytes (dropped); -errno on
// another receive error.
int CORE_SEARCH_RecvDataPack(CoreSearch *core);
// Receives datagrams until "seconds" have passed on the monotonic clock, the handler returns above 0 or a receive
// error other than "nothing waiting" occurs. A reader thread takes them off the socket as they arrive, whatever the
// handler costs, into a queue of at most SEARCH_QUEUE_LIMIT; the handler runs on the calling thread. The time limit
// counts only when nothing waits, at the socket or for the handler: once it is up, datagrams are still taken while
// some wait, up to SEARCH_DRAIN_LIMIT of them, so every answer that arrived within the wait is reported, however
// long handling them takes; what still waits then is taken off unread and counted as dropped. Afterwards
// core->dropped and core->skipped hold the wait's counts, each logged once when not 0. Returns 0.
int CORE_SEARCH_Start(CoreSearch *core, int seconds);
// Leaves the group, closes the socket and frees the object; null is accepted. Returns 0.
int CORE_SEARCH_Exit(CoreSearch *core);

} // namespace netsdk
