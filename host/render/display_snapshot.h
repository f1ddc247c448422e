// A copy of what decides the emulated display's look, so a backend redraws
// only what changed: a program idling in a static screen then costs a
// comparison per frame, not a render, and a moving cursor redraws one row.
// This is a backend's one change detection.
#pragma once

#include <array>
#include <cstdint>

#include "common/platform/machine_view.h"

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
};

// The rows of the display that changed, first to end (exclusive), out of
// `count`: the picture's lines in mode 13h, the character rows in text mode.
struct ChangedRows {
    int first = 0;
    int end = 0;
    int count = 0;
    bool empty() const { return end <= first; }
};

// Takes a new snapshot of `machine` at `now_ns` and says what differs from
// the one held (everything when none was held).
ChangedRows update_snapshot(DisplaySnapshot& snapshot, const Machine& machine, uint64_t now_ns);
