// Drawing surfaces of the art generator: a 320x200 picture of colour indices,
// and a layer of 6-bit RGB colours that is painted smoothly (anti-aliased)
// and then quantised to chosen palette entries.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/platform/types.h"
#include "tools/pack-picture/palette_file.h"

constexpr int kArtWidth = kScreenWidth;
constexpr int kArtHeight = kScreenHeight;

struct Colour {
    double r = 0, g = 0, b = 0;  // 6-bit DAC units, 0..63
};

Colour palette_colour(const Palette& palette, int index);
Colour mix(Colour from, Colour to, double amount);

struct IndexedPicture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kArtWidth * kArtHeight, 0);
    uint8_t& at(int row, int column) { return pixels[row * kArtWidth + column]; }
    uint8_t at(int row, int column) const { return pixels[row * kArtWidth + column]; }
};

struct RgbLayer {
    std::vector<Colour> pixels = std::vector<Colour>(kArtWidth * kArtHeight);
    Colour& at(int row, int column) { return pixels[row * kArtWidth + column]; }
};

// Coverage of a pixel by a shape given as an inside test at sample points,
// 8x8 samples per pixel. Coordinates are pixel units, (0,0) the top-left
// corner of pixel (row 0, column 0).
double pixel_coverage(int row, int column, const std::function<bool(double x, double y)>& inside);

// Replaces each layer pixel of the rectangle by the nearest of `entries`.
void quantise(const RgbLayer& layer, const Palette& palette, const std::vector<int>& entries, int top, int left,
              int bottom, int right, IndexedPicture& picture);
