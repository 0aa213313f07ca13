// Firmware upgrade over the camera's upgrade port (8001), without log-in.
#pragma once

#include "netsdk.h"

namespace netsdk {

enum { UPGRADE_PORT = 8001 };
// Largest image the 32-bit length of the head can announce.
constexpr unsigned long long UPGRADE_MAX_IMAGE = 0xFFFFFFFFull;

// Checks the image (a regular file of at most 4 GiB - 1 bytes) before connecting, sends the 16-byte head and the
// whole image (streamed from the file through a 1 MiB buffer), then follows the camera's progress messages, calling
// progress(percent, address, user) once per message on the calling thread. Returns 0 at 100 percent or more, the
// callback's value when it returns non-zero, and -1 for every failure (bad file, no connection, send failed, camera
// closed or silent). Limits: see channel_limits.h.
int CLIENT_UPGRADE_Firmware(const char *address, const char *path, UpgradeProgressCallback progress, void *user);

} // namespace netsdk
