// Client layer of the LAN search: client id, Cseq, request maker and reply handling over the socket layer.
// The request maker, classifier and readers are pure and usable without a socket (core may be null).
#pragma once

#include "netsdk.h"
#include "search_core.h"

#include <cstddef>
#include <cstdint>

namespace netsdk {

enum { SEARCH_CLIENT_ID_LENGTH = 32 };

// Reply classes of the classifier.
enum SearchReplyClass {
    SEARCH_REPLY_SEARCH_ACK = 1,
    SEARCH_REPLY_SETNET_ACK = 3,
    SEARCH_REPLY_COMMAND_ACK = 7,
    SEARCH_REPLY_OTHER = 8 // not for this client, unknown action, or unreadable
};

// Results of the reply handler.
enum SearchReplyResult {
    SEARCH_REPLY_UNREADABLE = -1, // foreign or unreadable: skipped, the wait goes on
    SEARCH_REPLY_HANDLED = 0,
    SEARCH_REPLY_STOP = 1 // the found callback asked to end the wait
};

struct SearchClient {
    char id[SEARCH_CLIENT_ID_LENGTH + 1] = {};
    uint32_t cseq = 0; // last Cseq sent
    CoreSearch *core = nullptr;
    SearchFoundCallback found = nullptr;
    SearchStatusCallback status = nullptr;
    void *user = nullptr;
};

// "Xv" and 30 letters of either case, from std::random_device; NUL-terminated.
void search_client_make_id(char id[SEARCH_CLIENT_ID_LENGTH + 1]);
// Advances the client's Cseq and returns it: 1, 2, ... and after 4294967295 again 1 (0 is never sent).
uint32_t search_client_next_cseq(SearchClient *client);

// Request maker installed in the socket layer. argument: null for SEARCH, const DeviceRecord * for SETNET,
// const ProductCommandEntry * for COMMAND. Returns the request's length or -1 (logged).
int search_client_make_request(void *client, int kind, const void *argument, char *out, size_t capacity);

// "Multcast", "Multcat" and "Pase" below are the names the log lines carry: not to be corrected.
// Class of a datagram for the client id: its "Objective:" must equal the id apart from letter case and its
// "Action:" be one of the three acks (also apart from case). Logs nothing: the wait counts what is skipped.
int MultcastSearch_PasePackAckType(const char *clientId, const char *data, size_t length);
// SEARCH_ACK into a record (defaults, "DeviceID:", body). 0, or -1 when unreadable.
int MultcastSearch_PaseRecvSearchData(const char *data, size_t length, DeviceRecord *record);
// SETNET_ACK / COMMAND_ACK: the body's Status and the "DeviceID:" value (at most 63 characters). 0 or -1.
int MultcastSearch_ParseRecvStatus(const char *data, size_t length, int *status, char deviceId[64]);
// Reply handler installed in the socket layer: classifies and calls the installed callback. Returns a
// SearchReplyResult; an unreadable or foreign datagram is not logged here (the wait logs their count once).
int MultcatSearch_RecvSearchData(void *client, const char *data, size_t length);

// Opens the channel on the local address (host order, 0 = any). Null (logged) on failure.
SearchClient *CLIENT_SEARCH_Init(uint32_t localAddress);
void CLIENT_SEARCH_SetCallback(SearchClient *client, SearchFoundCallback found, SearchStatusCallback status,
                               void *user);
// One SEARCH, then the wait. Returns 0 whatever the send gave.
int CLIENT_SEARCH_Start(SearchClient *client, int seconds);
// One SETNET per record (COMMAND per entry) in order, then the wait. The first request that cannot be made or
// sent ends the operation at once with -1; otherwise 0.
int CLIENT_SEARCH_SetLanConfig(SearchClient *client, const DeviceRecord *records, int count, int seconds);
int CLIENT_SEARCH_ProductCommand(SearchClient *client, const ProductCommandEntry *entries, int count, int seconds);
// Closes the channel and frees the client; null is accepted. Returns 0.
int CLIENT_SEARCH_Exit(SearchClient *client);

} // namespace netsdk
