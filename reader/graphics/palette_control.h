// Every DAC write of the reader: whole palettes, the fade to black, the
// timer-driven rotation of entries 1..223 and the menu highlight.
#pragma once

#include <cstdint>

#include "common/platform/types.h"

// The four menu-entry frames sit at DAC entries 226..229; the highlight
// rewrites them whenever the selection moves.
constexpr uint8_t kFirstFrameEntry = 226;
constexpr uint8_t kLastFrameEntry = 229;

void set_palette(const Palette& palette);
void fade_palette(uint8_t first, uint8_t last, uint16_t steps, const Palette& palette);
void rotate_palette();
void timer_handler();
void hook_timer(bool install);
void highlight_menu_entry(int8_t selected);
