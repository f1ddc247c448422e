// A copy of what decides the emulated display's look, so the window redraws
// only when something changed: a program idling in a static screen then costs
// a comparison per frame, not a render.
#pragma once

#include <array>
#include <cstdint>

#include "common/platform/machine_view.h"

struct DisplaySnapshot {
    bool valid = false;
    uint8_t mode = 0;
    std::array<uint8_t, kPictureBytes> graphics{};
    std::array<uint8_t, kTextScreenBytes> text{};
    std::array<uint8_t, 768> dac{};
    std::array<uint8_t, 16> attribute_palette{};
    uint8_t cursor_column = 0;
    uint8_t cursor_row = 0;
    uint64_t blink_phase = 0;  // text mode: cursor and blinking characters
};

// Takes a new snapshot of `machine` at `now_ns`; true when it differs from
// the one held (or none was held).
bool update_snapshot(DisplaySnapshot& snapshot, const Machine& machine, uint64_t now_ns);
