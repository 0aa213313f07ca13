/*
 * Converts between the LAN search's JSON bodies and the SDK's fixed-layout records with cJSON.
 * Parsers copy a member into its field only when it has the expected type, so absent or mistyped
 * members leave the field as it was. Builders assemble a tree, and printInto copies its printed
 * text into the caller's buffer. Every tree is held by a unique_ptr with JsonDeleter, so each
 * return path frees it.
 */
#include "ipjson_search.h"

#include "http_auth.h"
#include "sdk_log.h"

#include <cjson/cJSON.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace netsdk {

namespace {

struct JsonDeleter {
    void operator()(cJSON *item) const { cJSON_Delete(item); }
};

void copyText(char *field, size_t width, const cJSON *item)
{
    // A non-string member returns before the memset, so the field keeps its old text. width must
    // be at least 1.
    if (!cJSON_IsString(item) || !item->valuestring)
        return;
    std::memset(field, 0, width);
    // After zeroing, at most width - 1 bytes are copied, so the last byte stays NUL: "ABCDEFGHIJ"
    // into width 8 gives "ABCDEFG".
    std::strncpy(field, item->valuestring, width - 1);
}

template <size_t N> void copyText(char (&field)[N], const cJSON *item)
{
    copyText(field, N, item);
}

void copyInt(int32_t &field, const cJSON *item)
{
    if (cJSON_IsNumber(item))
        field = item->valueint; // cJSON saturates at the int range and cuts the fraction
}

void copyPort(int32_t &field, const cJSON *item)
{
    // The cast cuts a fraction (8080.7 becomes 8080), while 0 or 70000 leaves the field unchanged.
    if (cJSON_IsNumber(item) && item->valuedouble >= 1 && item->valuedouble <= 65535)
        field = static_cast<int32_t>(item->valuedouble);
}

// Decoded into a temporary first: 63 characters decode to up to 48 bytes, the field keeps 31 and its NUL.
template <size_t N> void copyBase64(char (&field)[N], const cJSON *item)
{
    if (!cJSON_IsString(item) || !item->valuestring)
        return;
    const size_t maxText = 63;
    uint8_t decoded[(maxText + 3) / 4 * 3];
    // strnlen stops at 63 characters, so a longer value is decoded from its first 63 only.
    int n = base64_decode(decoded, sizeof decoded, item->valuestring, strnlen(item->valuestring, maxText));
    // Clearing the whole field first means a shorter value leaves none of the old bytes, such as
    // the default "admin", behind.
    std::memset(field, 0, N);
    std::memcpy(field, decoded, static_cast<size_t>(n) < N - 1 ? static_cast<size_t>(n) : N - 1);
}

void readNic(DeviceNic &nic, const cJSON *element)
{
    if (!cJSON_IsObject(element))
        return;
    copyText(nic.Name, cJSON_GetObjectItem(element, "Name"));
    copyText(nic.IP, cJSON_GetObjectItem(element, "IP"));
    copyText(nic.Mask, cJSON_GetObjectItem(element, "Mask"));
    copyText(nic.GateWay, cJSON_GetObjectItem(element, "GateWay"));
    copyText(nic.MAC, cJSON_GetObjectItem(element, "MAC"));
    copyInt(nic.DHCP, cJSON_GetObjectItem(element, "DHCP"));
    const cJSON *all = cJSON_GetObjectItem(element, "AllNetConnect");
    // Only a JSON boolean sets AllNetConnect (true 1, false 2). Any other type keeps the value,
    // which is 0 after search_record_defaults.
    if (cJSON_IsTrue(all))
        nic.AllNetConnect = 1;
    else if (cJSON_IsFalse(all))
        nic.AllNetConnect = 2;
}

int printInto(const char *function, cJSON *root, char *body, size_t capacity)
{
    char *printed = cJSON_Print(root);
    if (!printed) {
        NETSDK_LOG_NULL(function, 2);
        return -1;
    }
    size_t length = std::strlen(printed);
    int result = -1;
    // The length must stay below capacity so the NUL fits too: 100 printed bytes need a capacity
    // of at least 101. Otherwise the length is logged and -1 returned. printed is freed on both
    // paths.
    if (length < capacity) {
        std::memcpy(body, printed, length + 1);
        result = static_cast<int>(length);
    } else {
        NETSDK_LOG_RESULT(function, 3, length);
    }
    cJSON_free(printed);
    return result;
}

} // namespace

void search_record_defaults(DeviceRecord *record)
{
    std::memset(record, 0, sizeof *record);
    record->HttpPort = 80;
    record->StreamPort = 1680;
    std::strcpy(record->UserName, "admin");
}

int IPJSON_ParseJsonSearchDevice(const char *body, DeviceRecord *record)
{
    if (!body || !record)
        return -1;
    std::unique_ptr<cJSON, JsonDeleter> root(cJSON_Parse(body));
    // Nothing is written to the record before this check, so a body that is not a JSON object
    // leaves it unchanged.
    if (!cJSON_IsObject(root.get()))
        return -1;
    const cJSON *network = cJSON_GetObjectItem(root.get(), "NetWork");
    if (cJSON_IsObject(network)) {
        copyPort(record->HttpPort, cJSON_GetObjectItem(network, "HttpPort"));
        copyPort(record->StreamPort, cJSON_GetObjectItem(network, "StreamPort"));
        copyText(record->DNS1, cJSON_GetObjectItem(network, "DNS1"));
        copyText(record->DNS2, cJSON_GetObjectItem(network, "DNS2"));
        const cJSON *nics = cJSON_GetObjectItem(network, "NIC");
        if (cJSON_IsArray(nics)) {
            int count = cJSON_GetArraySize(nics);
            // Only the first two elements are read, one per NIC entry. With a single element,
            // NIC[1] keeps its value.
            for (int i = 0; i < count && i < 2; ++i)
                readNic(record->NIC[i], cJSON_GetArrayItem(nics, i));
        }
    }
    copyInt(record->Model, cJSON_GetObjectItem(root.get(), "Model"));
    copyText(record->DeviceName, cJSON_GetObjectItem(root.get(), "DeviceName"));
    copyText(record->FirmwareVision, cJSON_GetObjectItem(root.get(), "FirmwareVision"));
    copyText(record->HardwareVision, cJSON_GetObjectItem(root.get(), "HardwareVision"));
    copyText(record->UUID, cJSON_GetObjectItem(root.get(), "UUID"));
    copyText(record->UID, cJSON_GetObjectItem(root.get(), "UID"));
    copyBase64(record->UserName, cJSON_GetObjectItem(root.get(), "UserName"));
    copyBase64(record->Password, cJSON_GetObjectItem(root.get(), "Password"));
    return 0;
}

int IPJSON_MakeJsonModifyIp(const DeviceRecord *record, char *body, size_t capacity)
{
    static const char kName[] = "IPJSON_MakeJsonModifyIp";
    if (!record || !body) {
        NETSDK_LOG_NULL(kName, 1);
        return -1;
    }
    const DeviceNic &nic = record->NIC[0];
    std::unique_ptr<cJSON, JsonDeleter> root(cJSON_CreateObject());
    cJSON *network = cJSON_AddObjectToObject(root.get(), "NetWork");
    cJSON *array = cJSON_AddArrayToObject(network, "NIC");
    cJSON *element = cJSON_CreateObject();
    // An element the array did not take is not owned by the tree, so it is deleted here.
    if (!element || !cJSON_AddItemToArray(array, element)) {
        cJSON_Delete(element);
        NETSDK_LOG_NULL(kName, 1);
        return -1;
    }
    // Fields of the caller's record may lack their NUL: each is read within its width.
    auto text = [](const char *field, size_t width) { return std::string(field, strnlen(field, width)); };
    // Name is always sent, even when empty. made collects the success of each addition and
    // short-circuits, so after a failure nothing more is added and -1 follows.
    bool made = cJSON_AddStringToObject(element, "Name", text(nic.Name, sizeof nic.Name).c_str()) != nullptr;
    const std::pair<const char *, std::string> optional[] = {
        {"IP", text(nic.IP, sizeof nic.IP)},
        {"NetMask", text(nic.Mask, sizeof nic.Mask)}, // "Mask" in SEARCH_ACK, "NetMask" here
        {"GateWay", text(nic.GateWay, sizeof nic.GateWay)},
    };
    // Empty IP, NetMask or GateWay values are left out of the body.
    for (const auto &member : optional) {
        if (!member.second.empty())
            made = made && cJSON_AddStringToObject(element, member.first, member.second.c_str()) != nullptr;
    }
    // A value of 0 omits the member; 1 sends true, and any other value, 2 included, sends false.
    if (nic.AllNetConnect != 0)
        made = made && cJSON_AddBoolToObject(element, "AllNetConnect", nic.AllNetConnect == 1) != nullptr;
    if (!made) {
        NETSDK_LOG_NULL(kName, 1);
        return -1;
    }
    return printInto(kName, root.get(), body, capacity);
}

int IPJSON_MakeJsonProductCmd(int command, char *body, size_t capacity)
{
    static const char kName[] = "IPJSON_MakeJsonProductCmd";
    if (!body) {
        NETSDK_LOG_NULL(kName, 1);
        return -1;
    }
    std::unique_ptr<cJSON, JsonDeleter> root(cJSON_CreateObject());
    if (!root) {
        NETSDK_LOG_NULL(kName, 1);
        return -1;
    }
    // Example: 255 is sent as "ff" and 2049 as "801". 0, negative numbers and 2050 give {}.
    if (command >= 1 && command <= 2049) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(command));
        if (!cJSON_AddStringToObject(root.get(), "CmdType", hex)) {
            NETSDK_LOG_NULL(kName, 1);
            return -1;
        }
    }
    return printInto(kName, root.get(), body, capacity);
}

int IPJSON_ParseJsonSearchStatus(const char *body, int *status, char *context, size_t contextCapacity)
{
    if (!body || !status)
        return -1;
    std::unique_ptr<cJSON, JsonDeleter> root(cJSON_Parse(body));
    if (!cJSON_IsObject(root.get()))
        return -1;
    *status = 0;
    // *status is written only after the body parsed as an object, so on -1 it is unchanged. A
    // missing or non-number Status reports 0.
    int32_t value = 0;
    copyInt(value, cJSON_GetObjectItem(root.get(), "Status"));
    *status = value;
    if (context && contextCapacity > 0) {
        // Clearing context in full first means an absent or non-string StatusContext gives empty
        // text.
        std::memset(context, 0, contextCapacity);
        copyText(context, contextCapacity, cJSON_GetObjectItem(root.get(), "StatusContext"));
    }
    return 0;
}

} // namespace netsdk
