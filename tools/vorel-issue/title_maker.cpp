/*
 * Turns an RGB picture into a title picture. fit_to_screen scales it onto the screen, then
 * make_title_picture sorts pixels into two groups. Cycling pixels are mapped by brightness onto
 * the cycling colour ramp. Fixed pixels are drawn afterwards in their nearest fixed palette
 * colour, with optional dithering. Colours come from the reader's built-in palette item, and
 * screen area the picture does not cover stays entry 0.
 */
#include "tools/vorel-issue/title_maker.h"

#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>

#include "common/issue_format/issue_format.h"
#include "common/platform/types.h"
#include "reader/data/builtin_items.h"
#include "reader/graphics/palette_control.h"
#include "reader/graphics/unpack_picture.h"

namespace {

// The screen in square units: 4:3 at 320 pixels across.
constexpr double kSquareHeight = kScreenWidth * 3.0 / 4.0;  // 240

// These are the Rec. 601 luma weights, giving a value from 0 to 1.
double brightness_of(const uint8_t* rgb) {
    return (0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]) / 255.0;
}

// Example with black_below 0.2 and turns 1: brightness 0.6 gives 0.4 / 0.8 = 0.5, the middle of
// the ramp. With turns 3, brightness 0.6 gives 1.5, whose fraction 0.5 repeats the ramp. Full
// brightness stays at 3 and is capped at 1.0, giving the last entry. A span of 0 or less puts
// every pixel at the top.
uint8_t ramp_entry(double brightness, const TitleOptions& options) {
    const double span = 1.0 - options.black_below;
    double place = span > 0 ? (brightness - options.black_below) / span : 1.0;
    place = std::clamp(place, 0.0, 1.0) * options.turns;
    if (options.turns > 1 && place < options.turns) place -= std::floor(place);
    if (place > 1.0) place = 1.0;
    return static_cast<uint8_t>(kFirstCyclingColour + std::lround(place * (kCyclingColourCount - 1)));
}

// Nearest of `entries` to an RGB colour, weighted as the eye weighs them.
uint8_t nearest_entry(const std::array<double, 3>& colour, const std::vector<uint8_t>& entries,
                      const std::vector<std::array<uint8_t, 3>>& palette) {
    constexpr double kWeight[3] = {2, 4, 3};
    // entries is never empty when it comes from fixed_colour_entries. The strict comparison below
    // keeps the earlier entry on a tie.
    uint8_t best = entries.front();
    double best_distance = 1e30;
    for (uint8_t entry : entries) {
        double distance = 0;
        for (int c = 0; c < 3; ++c) {
            const double d = colour[c] - palette[entry][c];
            distance += kWeight[c] * d * d;
        }
        if (distance < best_distance) {
            best_distance = distance;
            best = entry;
        }
    }
    return best;
}

// The fixed parts in their nearest colours, with Floyd-Steinberg error
// diffusion (serpentine) among fixed pixels when `dither` is on.
void draw_fixed_parts(const RgbImage& screen, const std::vector<bool>& fixed, bool dither,
                      std::vector<uint8_t>& picture) {
    // Rows are walked in a serpentine: even rows run left to right and odd rows right to left.
    // Error passes only to fixed neighbours, so cycling pixels neither receive error nor pass it
    // on.
    const std::vector<uint8_t> entries = fixed_colour_entries();
    const std::vector<std::array<uint8_t, 3>> palette = reader_graphics_palette_rgb();
    const int width = screen.width, height = screen.height;
    std::vector<std::array<double, 3>> colour(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < colour.size(); ++i)
        for (int c = 0; c < 3; ++c) colour[i][c] = screen.rgb[i * 3 + c];
    for (int y = 0; y < height; ++y) {
        const bool forward = y % 2 == 0;
        for (int step = 0; step < width; ++step) {
            const int x = forward ? step : width - 1 - step;
            const size_t at = static_cast<size_t>(y) * width + x;
            if (!fixed[at]) continue;
            std::array<double, 3> wanted = colour[at];
            // Accumulated error can push a colour past 0..255. The clamped value is both matched
            // and used to compute the error passed on.
            for (double& c : wanted) c = std::clamp(c, 0.0, 255.0);
            const uint8_t entry = nearest_entry(wanted, entries, palette);
            picture[at] = entry;
            if (!dither) continue;
            const int ahead = forward ? 1 : -1;
            const struct {
                int dx, dy;
                double share;
            } spread[] = {{ahead, 0, 7 / 16.0}, {-ahead, 1, 3 / 16.0}, {0, 1, 5 / 16.0}, {ahead, 1, 1 / 16.0}};
            for (const auto& s : spread) {
                const int nx = x + s.dx, ny = y + s.dy;
                if (nx < 0 || nx >= width || ny >= height) continue;
                const size_t next = static_cast<size_t>(ny) * width + nx;
                if (!fixed[next]) continue;
                for (int c = 0; c < 3; ++c) colour[next][c] += (wanted[c] - palette[entry][c]) * s.share;
            }
        }
    }
}

}  // namespace

Palette reader_graphics_palette() {
    Palette palette{};
    // Decodes the built-in palette item into three stored components per entry.
    unpack_picture(graphics_palette_item.bytes, graphics_palette_item.length, palette.data(),
                   static_cast<uint16_t>(palette.size()));
    return palette;
}

std::vector<std::array<uint8_t, 3>> reader_graphics_palette_rgb() {
    const Palette palette = reader_graphics_palette();
    std::vector<std::array<uint8_t, 3>> rgb(256);
    for (int entry = 0; entry < 256; ++entry)
        for (int c = 0; c < 3; ++c) rgb[entry][c] = dac_to_8bit(palette[entry * 3 + c]);
    return rgb;
}

std::vector<uint8_t> fixed_colour_entries() {
    // Entry 0 is always present, followed by every entry from kFirstFixedColour up except the
    // frame range.
    std::vector<uint8_t> entries = {0};
    for (int entry = kFirstFixedColour; entry <= 255; ++entry)
        if (entry < kFirstFrameEntry || entry > kLastFrameEntry) entries.push_back(static_cast<uint8_t>(entry));
    return entries;
}

// Crop takes a centred slice with a 4:3 shape in square units. Example: 1920x1080 is wider than
// 4:3, so from_w is lround(1080 * 4/3) = 1440 and from_x is 240. Fit scales the whole picture into
// 320x240 square units, then converts its height to screen rows. For 1920x1080, scale is min(1/6,
// 2/9) = 1/6, so to_w is 320 and the height of 180 square units is multiplied by kScreenHeight /
// 240.
FittedImage fit_to_screen(const RgbImage& image, TitleFit fit) {
    FittedImage fitted;
    fitted.rgb.width = kScreenWidth;
    fitted.rgb.height = kScreenHeight;
    fitted.rgb.rgb.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3, 0);
    fitted.covered.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, false);
    const int width = image.width, height = image.height;
    // The part of the picture shown, and where on the screen it goes.
    int from_x = 0, from_y = 0, from_w = width, from_h = height;
    int to_x = 0, to_y = 0, to_w = kScreenWidth, to_h = kScreenHeight;
    const double screen_aspect = kScreenWidth / kSquareHeight;  // 4:3
    if (fit == TitleFit::crop) {
        if (static_cast<double>(width) / height > screen_aspect) {
            from_w = std::clamp(static_cast<int>(std::lround(height * screen_aspect)), 1, width);
            from_x = (width - from_w) / 2;
        } else {
            from_h = std::clamp(static_cast<int>(std::lround(width / screen_aspect)), 1, height);
            from_y = (height - from_h) / 2;
        }
    } else {
        const double scale =
            std::min(kScreenWidth / static_cast<double>(width), kSquareHeight / static_cast<double>(height));
        to_w = std::clamp(static_cast<int>(std::lround(width * scale)), 1, kScreenWidth);
        to_h =
            std::clamp(static_cast<int>(std::lround(height * scale * kScreenHeight / kSquareHeight)), 1, kScreenHeight);
        to_x = (kScreenWidth - to_w) / 2;
        to_y = (kScreenHeight - to_h) / 2;
    }
    std::vector<uint8_t> scaled(static_cast<size_t>(to_w) * to_h * 3);
    // The source pointer starts at the crop corner, and the stride of width * 3 makes the resize
    // read only that window.
    const uint8_t* source = image.rgb.data() + (static_cast<size_t>(from_y) * width + from_x) * 3;
    // The sRGB variant of the stb resizer averages in linear light. Passing 0 for the output
    // stride means packed rows.
    stbir_resize_uint8_srgb(source, from_w, from_h, width * 3, scaled.data(), to_w, to_h, 0, 3,
                            STBIR_ALPHA_CHANNEL_NONE, 0);
    for (int y = 0; y < to_h; ++y) {
        const size_t row = static_cast<size_t>(to_y + y) * kScreenWidth + to_x;
        std::copy_n(&scaled[static_cast<size_t>(y) * to_w * 3], to_w * 3, &fitted.rgb.rgb[row * 3]);
        // covered marks only the pixels under the picture, so padding can be told apart from black
        // picture content.
        std::fill_n(fitted.covered.begin() + static_cast<std::ptrdiff_t>(row), to_w, true);
    }
    return fitted;
}

std::vector<uint8_t> make_title_picture(const RgbImage& image, const TitleOptions& options, const FixedParts& fixed) {
    const FittedImage fitted = fit_to_screen(image, options.fit);
    // Every pixel starts fixed for Kind::all and cycling otherwise. A mask then decides pixel by
    // pixel.
    std::vector<bool> in_fixed(fitted.covered.size(), fixed.kind == FixedParts::Kind::all);
    if (fixed.kind == FixedParts::Kind::mask) {
        // The mask is fitted the same way as the picture so that the two line up. A covered mask
        // pixel at least half bright marks a fixed pixel.
        const FittedImage mask = fit_to_screen(fixed.mask, options.fit);
        for (size_t i = 0; i < in_fixed.size(); ++i)
            in_fixed[i] = mask.covered[i] && brightness_of(&mask.rgb.rgb[i * 3]) >= 0.5;
    }
    std::vector<uint8_t> picture(fitted.covered.size(), 0);
    for (size_t i = 0; i < picture.size(); ++i) {
        if (!fitted.covered[i]) {
            // Clearing the flag keeps draw_fixed_parts from painting padding or spreading error
            // into it.
            in_fixed[i] = false;  // padding stays black
            continue;
        }
        if (in_fixed[i]) continue;
        const double brightness = brightness_of(&fitted.rgb.rgb[i * 3]);
        // Pixels darker than black_below become entry 0. Brighter ones take a place on the cycling
        // ramp.
        picture[i] = brightness < options.black_below ? 0 : ramp_entry(brightness, options);
    }
    // draw_fixed_parts writes only pixels flagged fixed, so the cycling entries set above stay as
    // they are.
    draw_fixed_parts(fitted.rgb, in_fixed, options.dither, picture);
    return picture;
}
