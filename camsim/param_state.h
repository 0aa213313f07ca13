// One simulated camera's binary parameters: a wire image per property (per stream for the video encoder), seeded
// from the identity and the scenario, merged on writes, and the accounts that Basic authorization accepts. What the
// configuration pages show holds the values an ordinary camera holds, each one its page lists, some of them away
// from their defaults; the other items keep the table's seed (distinct values by position).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace camsim {

struct PropertySpec;

struct CameraAccount {
    std::string name;
    std::string password;
    uint32_t flag = 1;
    uint32_t level = 0;
};

struct CameraIdentity {
    std::string deviceId;
    std::string hardwareVersion = "HW-1.0";
    std::string softwareVersion = "V1.0.0";
    std::string compileTime = "2024-01-01 00:00:00";
    std::string serial = "SN0000000001";
    std::string productId = "PID-0001";
    std::string address = "127.0.0.1";
    std::string mask = "255.255.255.0";
    std::string gateway = "127.0.0.254";
    std::string mac = "02:00:00:00:00:01";
    bool dhcp = false;              // what the search reports: the network record's DHCP item agrees
    std::string title = "Camera 1"; // of the first OSD overlay, which is also the name the search reports
    std::vector<CameraAccount> accounts{{"admin", "admin", 1, 0}};
};

// What a write changed beyond the stored image.
struct WriteEffect {
    bool networkChanged = false;
    std::string address, mask, gateway;
    bool dhcp = false;
    bool accountsChanged = false;
    bool titleChanged = false; // the OSD record was written
};

// The 16-byte head of a property message.
struct PropertyHead {
    uint32_t length = 0;
    uint16_t stream = 0;
    uint16_t property = 0;
};
bool parseHead(const std::string &message, PropertyHead *head); // false unless "KWVM" and 01 03
std::string makeHead(uint32_t length, uint16_t stream, uint16_t property);

class ParamState
{
public:
    explicit ParamState(const CameraIdentity &identity);

    // Scenario overrides, a JSON array of {command, [stream], offset, and word | float | text + size | current |
    // default | list | hex}. Applied to the seed, so a factory reset keeps them. False with a reason on bad input.
    bool applyOverrides(const std::string &json, std::string *error);

    // 200 with the wire image, or an HTTP status for a property or stream that does not exist.
    int read(int property, int stream, std::string *wire);
    // Merges the written fields of a wire image; 200, or 400 for a body that does not fit the property.
    int write(int property, int stream, const std::string &wire, WriteEffect *effect);

    bool checkAccount(const std::string &user, const std::string &password) const;
    std::vector<CameraAccount> accounts() const;
    // Everything back to the seed except the address the camera now has.
    void factoryReset();
    // The current text of the first OSD title (UTF-8).
    std::string firstTitle() const;
    // Records an address the camera moved to (search side or network write).
    void setAddress(const std::string &address, const std::string &mask, const std::string &gateway);

private:
    using Key = std::pair<int, int>; // property, stream (0 unless per stream)
    std::string &image(const PropertySpec &spec, int stream);
    void seedAll();
    void applyAddress(const std::string &address, const std::string &mask, const std::string &gateway);
    void writeUsers(const std::string &wire, WriteEffect *effect, int *status);
    std::string usersImage() const;

    mutable std::mutex m_mutex;
    CameraIdentity m_identity;
    std::map<Key, std::string> m_seed;
    std::map<Key, std::string> m_images;
    std::vector<CameraAccount> m_accounts;
};

} // namespace camsim
