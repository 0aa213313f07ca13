// The camera's reply to the preset-list request (message 83), {"list": [1, 5, 9]}, as the PTZ panel may take it:
// only whole numbers a preset can have, each once, however the reply came.
#pragma once

#include <QByteArray>
#include <QList>

struct PresetListReply {
    // The camera's preset numbers run from 1 to this.
    static const int kLastPreset = 254;

    // Never fails: a reply it cannot use comes back not usable.
    static PresetListReply parse(const QByteArray &json);

    // A non-empty JSON object: its list replaces the panel's (a missing or non-array "list" empties it).
    bool usable = false;
    // The list's entries that are whole numbers 1..kLastPreset (also written as decimal texts, as some firmware
    // does), in the reply's order, each once.
    QList<int> presets;
    // Entries left out: anything else, and repeats.
    int skipped = 0;
};
