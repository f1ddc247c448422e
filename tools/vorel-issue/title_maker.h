// `vorel-issue title`: a title picture for the reader made from any picture.
// The picture is fitted to the screen's 4:3 shape (320x200 pixels that are
// taller than wide) and its brightness becomes a place in the reader's
// cycling ramp, so that the colours flow along its shapes; chosen parts may
// keep their look in the fixed colours instead.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/platform/types.h"
#include "host/png/png_io.h"

enum class TitleFit {
    crop,  // fill the screen, cutting what sticks out
    pad,  // show the whole picture, black bars where it does not reach
};

struct TitleOptions {
    TitleFit fit = TitleFit::crop;
    double black_below = 0.08;  // brightness 0..1 under which a pixel is colour 0
    int turns = 1;  // times the brightness range goes round the ramp
    bool dither = true;  // error diffusion in the fixed colours
};

// Which parts are drawn in the fixed colours: none, all, or where a mask
// picture of the same size as the input is light.
struct FixedParts {
    enum class Kind { none, all, mask } kind = Kind::none;
    RgbImage mask;
};

// The reader's graphics palette, unpacked by the reader's decoder.
Palette reader_graphics_palette();
// The same as a monitor shows it, 8 bits a component.
std::vector<std::array<uint8_t, 3>> reader_graphics_palette_rgb();

// The colours a fixed part may take: 0 and 224..255, less the menu frames'
// entries that the menu highlight rewrites.
std::vector<uint8_t> fixed_colour_entries();

// `image` scaled and cropped or padded to the 320x200 screen; `covered`
// tells which pixels show the picture (the others are padding).
struct FittedImage {
    RgbImage rgb;
    std::vector<bool> covered;
};
FittedImage fit_to_screen(const RgbImage& image, TitleFit fit);

// The title picture: 64000 colour indices of the reader's graphics palette.
// `fixed.mask`, when given, must have the size of `image`.
std::vector<uint8_t> make_title_picture(const RgbImage& image, const TitleOptions& options, const FixedParts& fixed);
