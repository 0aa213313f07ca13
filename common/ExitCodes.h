// Exit codes that one program returns and another reads.
#pragma once

namespace korvane {

// The remote configuration program could not log in to the camera (failed or given up); the batch program reports it.
inline constexpr int kExitLoginFailed = 13;

} // namespace korvane
