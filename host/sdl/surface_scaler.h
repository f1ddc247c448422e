// Nearest-neighbour scaling of the emulated display into a 32-bit pixel
// buffer (the window's surface). Only what changed since the last frame is
// written: a source row is converted once, widened into a line of our own
// and streamed to every target line that shows it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/png/png_io.h"
#include "host/sdl/image_placement.h"

// Where the red, green and blue bits of a 32-bit pixel go.
struct PixelFormat32 {
    uint8_t red_shift = 16;
    uint8_t green_shift = 8;
    uint8_t blue_shift = 0;
    uint8_t red_loss = 0;
    uint8_t green_loss = 0;
    uint8_t blue_loss = 0;
    uint32_t alpha = 0;  // bits always set
};

uint32_t pack_pixel(const PixelFormat32& format, uint8_t red, uint8_t green, uint8_t blue);

// The 256 DAC entries (6-bit components) as pixels.
using ColourTable = std::array<uint32_t, 256>;
void dac_colour_table(const uint8_t* dac, const PixelFormat32& format, ColourTable& table);

// The colours (DAC entries) a row of a mode 13h picture uses, one bit each.
using ColourSet = std::array<uint64_t, 4>;

// What the target shows, to find what changed, and scratch rows.
struct ScalerState {
    int source_width = 0;
    int source_height = 0;
    bool indexed = false;
    // RGB pictures: the last one's bytes, and its pixels as shown.
    std::vector<uint8_t> rgb;
    std::vector<uint32_t> shown;
    // Mode 13h: the indexes and colours shown, and each row's colour set.
    std::vector<uint8_t> indexes;
    ColourTable colours{};
    std::vector<ColourSet> row_colours;
    std::vector<uint8_t> old_indexes;  // scratch: one row's indexes before the frame
    std::vector<uint32_t> row;   // one source row
    std::vector<uint32_t> wide;  // one target line
    std::vector<int> columns;  // source column of each target column (shrunk pictures)
    int columns_target_width = 0;
};

struct ScaleTarget {
    uint8_t* pixels = nullptr;  // the whole buffer
    int pitch = 0;              // bytes per line
    PlacedRect rect;            // where the picture goes
};

// Scales a mode 13h picture (`width` x `height` colour indexes) into `target`.
// With `whole` every pixel is written; otherwise only those that differ from
// the last frame. Returns the rectangle written (width 0 when none).
PlacedRect scale_indexed(ScalerState& state, const uint8_t* indexes, int width, int height,
                         const ColourTable& colours, const ScaleTarget& target, bool whole);
// The same for an RGB picture.
PlacedRect scale_rgb(ScalerState& state, const RgbImage& image, const PixelFormat32& format,
                     const ScaleTarget& target, bool whole);
