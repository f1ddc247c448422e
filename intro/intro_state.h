// The intro's program-wide state: the palettes, the two globe buffers and the
// chord table, with the constants of its flow.
#pragma once

#include <cstdint>

#include "common/indexed_array.h"
#include "common/platform/types.h"

// The two globe buffers together; the memory check asks for exactly this.
constexpr int32_t kMemoryRequired = 102400;
constexpr uint16_t kGlobeBufferBytes = 51200;

// globe_band mirrors screen rows 39 to 198 (counted from 0).
constexpr uint16_t kGlobeBandOffset = 12480;  // 39 * 320

constexpr int32_t kGlobeRows = 160;
constexpr int32_t kGlobeColumns = 320;
constexpr int32_t kGlobeRadius = 80;

constexpr uint16_t kPictureFadeDelay = 10;  // ms per level
constexpr uint16_t kRestoreFadeDelay = 5;  // ms per level, final fade-in

extern Palette saved_palette;  // the DAC as found at start
extern Palette picture_palette;  // working copy of builtin_palette
extern uint8_t* globe_texture;  // 160 x 320, turned two columns per pass
extern uint8_t* globe_band;  // off-screen copy of screen rows 39..198
extern IndexedArray<uint8_t, -kGlobeRadius, kGlobeRadius> chord_width;

// Pixel (row, column) of the texture and of the band, both counted from 1.
inline uint8_t& texture_pixel(int32_t row, int32_t column) {
    return globe_texture[pixel_offset(row, column)];
}
inline uint8_t& band_pixel(int32_t row, int32_t column) {
    return globe_band[pixel_offset(row, column)];
}
