#include "intro/fades.h"

#include <algorithm>

#include "common/platform/platform.h"

namespace {

constexpr int kTopLevel = 63;

// One level of a fade. The index is sent again for every entry, as the
// original loop did; the DAC would have advanced by itself.
void write_clamped_level(uint8_t first, uint8_t last, uint16_t delay, uint8_t level, const Palette& palette) {
    delay_ms(delay);
    wait_retrace();
    if (first > last) return;
    for (int32_t entry = first; entry <= last; ++entry) {
        port_out(kDacWriteIndex, static_cast<uint8_t>(entry));
        for (int32_t component = 0; component < 3; ++component) {
            port_out(kDacData, std::min(palette[3 * entry + component], level));
        }
    }
}

}  // namespace

void fade_out_clamp(uint8_t first, uint8_t last, uint16_t delay, const Palette& palette) {
    for (int32_t level = kTopLevel; level >= 0; --level) {
        write_clamped_level(first, last, delay, static_cast<uint8_t>(level), palette);
    }
}

void fade_in_clamp(uint8_t first, uint8_t last, uint16_t delay, const Palette& palette) {
    for (int32_t level = 0; level <= kTopLevel; ++level) {
        write_clamped_level(first, last, delay, static_cast<uint8_t>(level), palette);
    }
}
