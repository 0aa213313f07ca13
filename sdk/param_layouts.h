// param_layouts.h - per-command field tables of the record converters (internal to the codec).
#pragma once

#include <cstdint>

namespace netsdk {

// What a field is; sizes are record / wire bytes.
enum class FieldKind : uint8_t {
    Item,   // ParamItem 16/16: read all four words, write the current word
    Range,  // ParamItem + 2 words + list of 32: 160/156; read all, write the current word
    Choice, // ParamItem + list of 64 record slots: 280/148; read all, write the current word
    Words,  // n int32 words copied
    Bytes,  // n bytes copied
    Text,   // text[n]: at most n - 1 characters, always terminated
    List,   // a lone value list with n record slots (32 or 64); read only
    Period, // ArmingPeriod 656/640: read through ConvTimeSegment, write its five current words
    Grid,   // motion grid: columns, rows, 24 x 32 cells; counts clamped
    Group   // a sub-table repeated with its own strides
};

enum FieldDirection : uint8_t { DirRead = 1, DirWrite = 2, DirBoth = 3 };

enum FieldFlag : uint8_t {
    FlagFloatList = 1,  // the list holds floats: compare as floats (+0.0 == -0.0)
    FlagPointCount = 2, // ROI point count: current and default clamped to 0..8
};

struct FieldTable;

struct Field {
    FieldKind kind;
    uint8_t dir;
    uint8_t flags;
    uint16_t n;          // words, bytes, text size or list slots
    uint16_t repeat;     // consecutive fields of the same kind (groups: repetitions)
    uint32_t rec;        // record offset of the first
    uint32_t wire;       // wire offset of the first
    uint32_t recStride;  // groups only
    uint32_t wireStride; // groups only
    const FieldTable *sub;
};

struct FieldTable {
    const Field *fields;
    int count;
};

// The table of a property command (20..44), or null.
const FieldTable *param_field_table(int command);
// The ArmingPeriod table (what ConvTimeSegment reads).
const FieldTable &param_arming_period_table();

} // namespace netsdk
