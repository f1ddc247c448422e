/*
 * Keeps copies of the machine state that decides the picture and tells whether any of it differs
 * from the last call, copying the new state as it compares. The first call and any mode switch
 * count as a change. Mode 13h compares the DAC and video memory; text mode compares the DAC, text,
 * attribute palette, cursor place and blink phase.
 */
#include "host/sdl/display_snapshot.h"

#include <cstring>

#include "common/platform/timing.h"

namespace {

// Compares and copies the held array's whole size; true only when the bytes differed and were
// replaced.
template <typename Array>
bool copy_if_different(Array& held, const Array& current) {
    if (std::memcmp(held.data(), current.data(), sizeof(held)) == 0) return false;
    std::memcpy(held.data(), current.data(), sizeof(held));
    return true;
}

}  // namespace

bool update_snapshot(DisplaySnapshot& snapshot, const Machine& machine, uint64_t now_ns) {
    bool changed = !snapshot.valid || snapshot.mode != machine.bios_mode;
    snapshot.valid = true;
    snapshot.mode = machine.bios_mode;
    // `|=` rather than `||` so every copy still runs after a change is found; otherwise later
    // arrays would stay stale and report the same change again next frame.
    changed |= copy_if_different(snapshot.dac, machine.dac.entries);
    if (machine.bios_mode == kModeGraphics) {
        changed |= copy_if_different(snapshot.graphics, machine.graphics);
        return changed;
    }
    changed |= copy_if_different(snapshot.text, machine.text);
    changed |= copy_if_different(snapshot.attribute_palette, machine.attribute_palette);
    // A new blink phase counts as a change even when nothing else moved.
    uint64_t phase = vga_blink_phase_at(now_ns);
    if (snapshot.cursor_column != machine.cursor_column || snapshot.cursor_row != machine.cursor_row ||
        snapshot.blink_phase != phase) {
        changed = true;
        snapshot.cursor_column = machine.cursor_column;
        snapshot.cursor_row = machine.cursor_row;
        snapshot.blink_phase = phase;
    }
    return changed;
}
