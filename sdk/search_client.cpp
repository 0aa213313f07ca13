/*
 * Implements the client side of the LAN search, on top of the socket layer in search_core.
 * CLIENT_SEARCH_Init gives the client a random id and installs two functions in the core, with the
 * client as owner: search_client_make_request and MultcatSearch_RecvSearchData. Each operation
 * sends requests through the core, which calls the maker to build them. It then waits in
 * CORE_SEARCH_Start, which passes every datagram it receives to the reply handler on the calling
 * thread. The handler keeps only replies whose Objective equals the client id, parses them and
 * calls the user's found or status callback. Calls run in this order: Init, SetCallback, one or
 * more operations, then Exit.
 */
#include "search_client.h"

#include "ipjson_search.h"
#include "sdk_log.h"

#include <chrono>
#include <cstring>
#include <new>
#include <random>
#include <strings.h>

namespace netsdk {

namespace {

// Values 0..25 give 'A'..'Z' and 26..51 give 'a'..'z', so 27 gives 'b'.
char letterOf(unsigned value) // 0..51
{
    return value < 26 ? static_cast<char>('A' + value) : static_cast<char>('a' + (value - 26));
}

// Each position is drawn uniformly from 0..51, so all 52 letters are equally likely.
template <class Engine> void fillLetters(char *out, size_t count, Engine &engine)
{
    std::uniform_int_distribution<unsigned> pick(0, 51);
    for (size_t i = 0; i < count; ++i)
        out[i] = letterOf(pick(engine));
}

// A whole value (its full length as read, so a cut or a NUL inside cannot match) against a text.
bool equalsNoCase(const char *value, int valueLength, const char *text)
{
    // A negative valueLength, meaning the read failed, never matches. Lengths must be equal, so
    // "SEARCH_ACKX" does not match "SEARCH_ACK", while "search_ack" of length 10 does.
    size_t length = std::strlen(text);
    return valueLength >= 0 && static_cast<size_t>(valueLength) == length && strncasecmp(value, text, length) == 0;
}

} // namespace

// Fills positions 0..1 with the fixed prefix and 2..31 with 30 random letters, then puts the NUL
// at index 32.
void search_client_make_id(char id[SEARCH_CLIENT_ID_LENGTH + 1])
{
    id[0] = 'X';
    id[1] = 'v';
    try {
        // Constructing or reading std::random_device may throw when no entropy source is
        // available, which sends control to the fallback below.
        std::random_device device;
        fillLetters(id + 2, SEARCH_CLIENT_ID_LENGTH - 2, device);
    } catch (...) {
        // No entropy source: a clock-seeded engine still gives distinct ids to operations one after another.
        std::mt19937_64 engine(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                               reinterpret_cast<uintptr_t>(id));
        fillLetters(id + 2, SEARCH_CLIENT_ID_LENGTH - 2, engine);
    }
    id[SEARCH_CLIENT_ID_LENGTH] = '\0';
}

// Wraps past zero: after 4294967295 the increment gives 0, which is replaced by 1.
uint32_t search_client_next_cseq(SearchClient *client)
{
    if (++client->cseq == 0)
        client->cseq = 1;
    return client->cseq;
}

// The core calls this with the owner it was given, which is the SearchClient. For SEARCH, both
// target and body stay null.
int search_client_make_request(void *owner, int kind, const void *argument, char *out, size_t capacity)
{
    static const char kName[] = "search_client_make_request";
    SearchClient *client = static_cast<SearchClient *>(owner);
    if (!client || !out) {
        NETSDK_LOG_NULL(kName, 1);
        return -1;
    }
    char body[SEARCH_BODY_SIZE] = {};
    const char *target = nullptr;
    size_t targetLength = 0;
    int made = 0;
    if (kind == SEARCH_KIND_SETNET || kind == SEARCH_KIND_COMMAND) {
        if (!argument) {
            NETSDK_LOG_NULL(kName, 2);
            return -1;
        }
        if (kind == SEARCH_KIND_SETNET) {
            const DeviceRecord *record = static_cast<const DeviceRecord *>(argument);
            made = IPJSON_MakeJsonModifyIp(record, body, sizeof body);
            // The whole DeviceID array size is passed as targetLength, not the length of the
            // string it holds.
            target = record->DeviceID;
            targetLength = sizeof record->DeviceID;
        } else {
            const ProductCommandEntry *entry = static_cast<const ProductCommandEntry *>(argument);
            made = IPJSON_MakeJsonProductCmd(entry->command, body, sizeof body);
            target = entry->DeviceID;
            targetLength = sizeof entry->DeviceID;
        }
        if (made < 0) {
            NETSDK_LOG_RESULT(kName, 3, made);
            return -1;
        }
    } else if (kind != SEARCH_KIND_SEARCH) {
        NETSDK_LOG_RESULT(kName, 4, kind);
        return -1;
    }
    // The Cseq is advanced before the request is built, so a request that fails still uses up a
    // number.
    int length = search_make_request(out, capacity, kind, target, targetLength, search_client_next_cseq(client),
                                     client->id, kind == SEARCH_KIND_SEARCH ? nullptr : body);
    if (length < 0)
        NETSDK_LOG_RESULT(kName, 5, length);
    return length;
}

int MultcastSearch_PasePackAckType(const char *clientId, const char *data, size_t length)
{
    if (!clientId || !data)
        return SEARCH_REPLY_OTHER;
    char value[SEARCH_KEY_VALUE_SIZE];
    // A negative count means the key was not found or could not be read. Otherwise n is the
    // value's length, which equalsNoCase compares exactly.
    int n = CORE_SEARCH_GetKeyVaule(data, length, "Objective:", value, sizeof value);
    if (n < 0 || !equalsNoCase(value, n, clientId))
        return SEARCH_REPLY_OTHER; // another client's traffic on the group, or noise
    n = CORE_SEARCH_GetKeyVaule(data, length, "Action:", value, sizeof value);
    if (n < 0)
        return SEARCH_REPLY_OTHER;
    if (equalsNoCase(value, n, "SEARCH_ACK"))
        return SEARCH_REPLY_SEARCH_ACK;
    if (equalsNoCase(value, n, "SETNET_ACK"))
        return SEARCH_REPLY_SETNET_ACK;
    if (equalsNoCase(value, n, "COMMAND_ACK"))
        return SEARCH_REPLY_COMMAND_ACK;
    return SEARCH_REPLY_OTHER;
}

int MultcastSearch_PaseRecvSearchData(const char *data, size_t length, DeviceRecord *record)
{
    if (!data || !record)
        return -1;
    // The record is reset before parsing and again on failure, so a caller never receives a
    // half-filled record.
    search_record_defaults(record);
    char body[SEARCH_BODY_SIZE];
    if (CORE_SEARCH_GetKeyVaule(data, length, "DeviceID:", record->DeviceID, sizeof record->DeviceID) < 0 ||
        CORE_SEARCH_GetBoyVaule(data, length, body, sizeof body) < 0 ||
        IPJSON_ParseJsonSearchDevice(body, record) != 0) {
        search_record_defaults(record);
        return -1;
    }
    return 0;
}

int MultcastSearch_ParseRecvStatus(const char *data, size_t length, int *status, char deviceId[64])
{
    if (!data || !status || !deviceId)
        return -1;
    *status = 0;
    char body[SEARCH_BODY_SIZE];
    char context[SEARCH_KEY_VALUE_SIZE];
    // The context text that IPJSON_ParseJsonSearchStatus reads is not used. On failure, status is
    // set to 0 and deviceId is cleared.
    if (CORE_SEARCH_GetKeyVaule(data, length, "DeviceID:", deviceId, SEARCH_KEY_VALUE_SIZE) < 0 ||
        CORE_SEARCH_GetBoyVaule(data, length, body, sizeof body) < 0 ||
        IPJSON_ParseJsonSearchStatus(body, status, context, sizeof context) != 0) {
        *status = 0;
        std::memset(deviceId, 0, SEARCH_KEY_VALUE_SIZE);
        return -1;
    }
    return 0;
}

// The wait treats a positive result as the end of the wait. Each negative result adds to the
// skipped count that the wait logs once.
int MultcatSearch_RecvSearchData(void *owner, const char *data, size_t length)
{
    SearchClient *client = static_cast<SearchClient *>(owner);
    if (!client || !data || length == 0)
        return SEARCH_REPLY_UNREADABLE;
    int type = MultcastSearch_PasePackAckType(client->id, data, length);
    switch (type) {
    case SEARCH_REPLY_SEARCH_ACK: {
        // Without a found callback, a search ack is not parsed at all.
        if (!client->found)
            return SEARCH_REPLY_HANDLED; // read and dropped: no one asked for records
        DeviceRecord record;
        if (MultcastSearch_PaseRecvSearchData(data, length, &record) != 0)
            return SEARCH_REPLY_UNREADABLE;
        // The found callback receives one record per call. A nonzero return ends the whole wait.
        return client->found(1, &record, client->user) != 0 ? SEARCH_REPLY_STOP : SEARCH_REPLY_HANDLED;
    }
    case SEARCH_REPLY_SETNET_ACK:
    case SEARCH_REPLY_COMMAND_ACK: {
        int status = 0;
        char deviceId[SEARCH_KEY_VALUE_SIZE];
        if (MultcastSearch_ParseRecvStatus(data, length, &status, deviceId) != 0)
            return SEARCH_REPLY_UNREADABLE;
        // The status callback is optional: the reply still counts as handled when none is
        // installed.
        if (client->status)
            client->status(status, deviceId, client->user);
        return SEARCH_REPLY_HANDLED;
    }
    default:
        return SEARCH_REPLY_UNREADABLE;
    }
}

// If the core cannot open its socket, the client is freed again and null is returned, so a
// non-null result always has a core.
SearchClient *CLIENT_SEARCH_Init(uint32_t localAddress)
{
    SearchClient *client = new (std::nothrow) SearchClient;
    if (!client) {
        sdk_log_line("CLIENT_SEARCH_Init", 1, "Out of memory");
        return nullptr;
    }
    // Each operation has an id of its own, so replies to an earlier one are not taken for replies to this one.
    search_client_make_id(client->id);
    client->core = CORE_SEARCH_Init(localAddress);
    if (!client->core) {
        sdk_log_line("CLIENT_SEARCH_Init", 2, "Core search init failed, now free client object.");
        delete client;
        return nullptr;
    }
    // From here on, the core passes this client as owner to both installed functions.
    CORE_SEARCH_SetCallback(client->core, search_client_make_request, MultcatSearch_RecvSearchData, client);
    return client;
}

// Replaces all three values together. The reply handler reads them on the thread that runs the
// wait, so they are set before an operation starts.
void CLIENT_SEARCH_SetCallback(SearchClient *client, SearchFoundCallback found, SearchStatusCallback status, void *user)
{
    if (!client)
        return;
    client->found = found;
    client->status = status;
    client->user = user;
}

int CLIENT_SEARCH_Start(SearchClient *client, int seconds)
{
    if (!client) {
        NETSDK_LOG_NULL("CLIENT_SEARCH_Start", 1);
        return -1;
    }
    // The send result is ignored: the wait runs even when the SEARCH request could not be made or
    // sent.
    CORE_SEARCH_SendDataPack(client->core, SEARCH_KIND_SEARCH, nullptr);
    return CORE_SEARCH_Start(client->core, seconds);
}

namespace {

template <class Element>
int sendEach(const char *name, SearchClient *client, int kind, const Element *elements, int count, int seconds)
{
    // A count of zero or less sends nothing and goes straight to the wait, and in that case
    // elements may be null.
    if (!client || (count > 0 && !elements)) {
        NETSDK_LOG_NULL(name, 1);
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        int sent = CORE_SEARCH_SendDataPack(client->core, kind, &elements[i]);
        // On the first failure, requests already sent stay on the network, but no wait follows to
        // read their replies.
        if (sent != 0) {
            NETSDK_LOG_RESULT(name, 2, sent);
            return -1;
        }
    }
    // One wait after all the sends handles the replies to every request together.
    return CORE_SEARCH_Start(client->core, seconds);
}

} // namespace

int CLIENT_SEARCH_SetLanConfig(SearchClient *client, const DeviceRecord *records, int count, int seconds)
{
    return sendEach("CLIENT_SEARCH_SetLanConfig", client, SEARCH_KIND_SETNET, records, count, seconds);
}

int CLIENT_SEARCH_ProductCommand(SearchClient *client, const ProductCommandEntry *entries, int count, int seconds)
{
    return sendEach("CLIENT_SEARCH_ProductCommand", client, SEARCH_KIND_COMMAND, entries, count, seconds);
}

int CLIENT_SEARCH_Exit(SearchClient *client)
{
    if (!client)
        return 0;
    // The core leaves the group and closes the socket before the client is freed, and the client
    // must not be used afterwards.
    CORE_SEARCH_Exit(client->core);
    delete client;
    return 0;
}

} // namespace netsdk
