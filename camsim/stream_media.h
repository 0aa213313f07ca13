// The media a camera streams: the build-time fixtures (H.264 and H.265 for the main and the sub-stream, G.711
// A-law audio) cut into frames, loaded once per folder and shared by every camera and connection.
//
// Folder: the identity's params "stream": {"fixtures": "<dir>"}, else "camsim-fixtures" beside the program.
// It holds main.h264, sub.h264, main.h265, sub.h265, audio.g711a and manifest.json
// ({"fps": 25, "main": {"width": w, "height": h}, "sub": {...}}).
#pragma once

#include "annexb.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace camsim {

struct VideoTrack {
    std::vector<AccessUnit> frames;
    int width = 0;
    int height = 0;
};

struct StreamMedia {
    VideoTrack video[2][2]; // [codec: 0 H.264, 1 H.265][stream: 0 main, 1 sub]
    QByteArray audio;       // A-law, 8000 Hz mono
    int fps = 25;
};

// The media of a folder, loaded on first use; null with a reason when a file is missing or unreadable.
// Main thread only.
std::shared_ptr<const StreamMedia> loadStreamMedia(const QString &folder, QString *error);

// The default folder beside the program.
QString defaultFixtureFolder();

} // namespace camsim
