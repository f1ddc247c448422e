#include "reader/graphics/palette_control.h"

#include "common/issue_format/issue_format.h"
#include "common/platform/platform.h"
#include "reader/shell/reader_state.h"

namespace {

// The ramp that rotates: DAC entries 1..223, the title picture's cycling
// colours. Entry 0 stays the black background, 224 and up keep their own
// colours.
constexpr uint16_t kFirstRotated = kFirstCyclingColour;
constexpr uint16_t kLastRotated = kLastCyclingColour;

// The highlight takes its two colours for the menu-entry frames from these
// graphics_palette entries.
constexpr uint8_t kSelectedColourEntry = 226;  // green
constexpr uint8_t kUnselectedColourEntry = 227;  // near-white, vanishes on the box

void write_entry(const Palette& palette, uint16_t entry) {
    for (int component = 0; component < 3; ++component) port_out(kDacData, palette[entry * 3 + component]);
}

}  // namespace

void set_palette(const Palette& palette) {
    port_out(kDacWriteIndex, 0);
    for (uint8_t value : palette) port_out(kDacData, value);
}

void fade_palette(uint8_t first, uint8_t last, uint16_t steps, const Palette& palette) {
    // steps + 1 passes, the last at level 0 (black).
    for (int32_t level = steps; level >= 0; --level) {
        port_out(kDacWriteIndex, first);
        wait_retrace();
        for (uint16_t entry = first; entry <= last; ++entry) {
            for (int component = 0; component < 3; ++component) {
                const uint16_t scaled = palette[entry * 3 + component] * level / steps;
                port_out(kDacData, static_cast<uint8_t>(scaled));
            }
        }
    }
}

void rotate_palette() {
    // Two steps a tick; only the second one's colours stay in the DAC.
    for (int step = 1; step <= 2; ++step) {
        ++rotation_index;
        if (rotation_index > kLastRotated) rotation_index = kFirstRotated;
        port_out(kDacWriteIndex, kFirstRotated);
        for (uint16_t dac_entry = kFirstRotated; dac_entry <= kLastRotated; ++dac_entry) {
            const uint16_t source = (dac_entry - kFirstRotated + rotation_index) % kLastRotated + kFirstRotated;
            for (int component = 0; component < 3; ++component) {
                const uint16_t scaled = graphics_palette[source * 3 + component] * brightness / 100;
                port_out(kDacData, static_cast<uint8_t>(scaled));
            }
        }
    }
}

void timer_handler() {
    rotate_palette();
    // The previous handler runs after the rotation: it counts the clock tick
    // and ends the interrupt.
    call_interrupt_handler(saved_timer_vector);
}

void hook_timer(bool install) {
    if (!use_interrupts) return;
    if (install) {
        // Saved before the vector is set, so the handler never chains to an
        // unset address.
        saved_timer_vector = get_interrupt_vector(kTimerInterrupt);
        set_interrupt_vector(kTimerInterrupt, timer_handler);
    } else {
        set_interrupt_vector(kTimerInterrupt, saved_timer_vector);
    }
}

void highlight_menu_entry(int8_t selected) {
    // The timer handler rewrites the DAC index on every tick; a tick between
    // our index write and the last data byte would send the frame colours to
    // the wrong entries. No tick is taken until all 13 writes are out.
    InterruptGuard no_ticks;
    port_out(kDacWriteIndex, kFirstFrameEntry);
    for (int entry = kFirstFrameEntry; entry <= kLastFrameEntry; ++entry) {
        const bool is_selected = entry == kFirstFrameEntry - 1 + selected;
        write_entry(graphics_palette, is_selected ? kSelectedColourEntry : kUnselectedColourEntry);
    }
}
