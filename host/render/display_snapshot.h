// A copy of what decides the emulated display's look, so a backend redraws
// only what changed: a program idling in a static screen then costs a
// comparison per frame, not a render, and a moving cursor redraws one cell.
// This is a backend's one change detection.
#pragma once

#include <array>
#include <cstdint>

#include "common/platform/machine_view.h"

// Rows first_row..end_row and columns first_column..end_column (ends
// exclusive).
struct ChangedRect {
    int first_row = 0;
    int end_row = 0;
    int first_column = 0;
    int end_column = 0;
};

// The most rectangles a change is told in; more are joined.
constexpr int kMaxChangedRects = 16;

// The part of the display that changed: rows first_row..end_row and columns
// first_column..end_column (ends exclusive), out of `rows` x `columns`: the
// picture's lines and pixels in mode 13h, the character rows and columns in
// text mode. In mode 13h also as up to kMaxChangedRects rectangles within
// it that hold every changed pixel, top to bottom and left to right
// (rect_count 0: the area is one).
struct ChangedArea {
    int first_row = 0;
    int end_row = 0;
    int first_column = 0;
    int end_column = 0;
    int rows = 0;
    int columns = 0;
    std::array<ChangedRect, kMaxChangedRects> rects{};
    int rect_count = 0;
    bool empty() const { return end_row <= first_row; }
};

struct DisplaySnapshot {
    bool valid = false;
    uint8_t mode = 0;
    std::array<uint8_t, kPictureBytes> graphics{};
    std::array<uint8_t, kTextScreenBytes> text{};
    Palette dac{};
    std::array<uint8_t, 16> attribute_palette{};
    uint8_t cursor_column = 0;
    uint8_t cursor_row = 0;
    uint64_t blink_phase = 0;  // text mode: cursor and blinking characters
    // Mode 13h: the colour entries that moved since the picture last changed
    // and the pixels that show them (a palette rotation moves the same ones).
    bool moved_area_known = false;
    std::array<bool, 256> moved{};
    ChangedArea moved_area;
};

// Takes a new snapshot of `machine` at `now_ns` and says what differs from
// the one held (everything when none was held). New colours in mode 13h
// change the pixels of the entries that moved, and only those: a palette
// rotation leaves the rest of the picture alone.
ChangedArea update_snapshot(DisplaySnapshot& snapshot, const Machine& machine, uint64_t now_ns);
// True when `snapshot` holds mode 13h's picture and colours as they are now
// (nothing to redraw); false in text mode, whose blink the snapshot tells.
bool snapshot_current(const DisplaySnapshot& snapshot, const Machine& machine);
