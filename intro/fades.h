// Palette fades that clamp every colour component at a moving level, one
// level per vertical retrace.
#pragma once

#include <cstdint>

#include "common/platform/types.h"

// Levels 63 down to 0 over DAC entries first..last (inclusive); each level
// waits `delay` ms and a retrace, then writes min(component, level).
void fade_out_clamp(uint8_t first, uint8_t last, uint16_t delay, const Palette& palette);
// The same with the level going from 0 up to 63.
void fade_in_clamp(uint8_t first, uint8_t last, uint16_t delay, const Palette& palette);
