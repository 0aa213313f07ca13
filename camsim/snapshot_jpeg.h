// The picture that the simulated camera answers to a snapshot request.
#pragma once

namespace camsim {

extern const unsigned char kSnapshotJpeg[];
extern const unsigned kSnapshotJpegSize;

} // namespace camsim
