// How a program that the batch program started tells it that its window refused a close request (SIGTERM), for
// instance because its user kept an unsaved label: the batch program hands it one end of a socket pair, names that
// descriptor in this environment variable, and reads one byte from the other end for each refusal.
#pragma once

namespace korvane {

inline constexpr char kCloseRefusalFdVariable[] = "KORVANE_CLOSE_REFUSAL_FD";

} // namespace korvane
