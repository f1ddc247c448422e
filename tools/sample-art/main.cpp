// Draws the sample issue's title picture: a spiral tunnel of colours 1..223
// whose bands follow the reader's palette rotation, so the cycling makes the
// viewer fly into it. Run by hand; its output is kept as samples/title.png.
//
//   vorel-sample-art OUT.png [PREVIEW.png]
//
// PREVIEW shows, in the colours a 4:3 monitor would show, two moments of the
// rotation, the title screen with its overlay and the menu over the picture.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/platform/types.h"
#include "host/png/png_io.h"
#include "reader/data/builtin_items.h"
#include "reader/graphics/unpack_picture.h"
#include "tools/cli/tool_cli.h"

namespace {

constexpr int kWidth = kScreenWidth;
constexpr int kHeight = kScreenHeight;
constexpr int kCycle = 223;  // colours 1..223 rotate
constexpr double kPi = 3.14159265358979323846;
// Mode 13h pixels are 1.2 times as tall as wide on a 4:3 monitor.
constexpr double kPixelAspect = 1.2;

// Tunnel geometry.
constexpr double kCentreX = 160.0;
constexpr double kCentreY = 96.0;
constexpr double kRingsPerLogRadius = 1.3;  // colour cycles per e-fold of radius
constexpr int kSpiralArms = 2;               // whole cycles around the centre
constexpr int kPetals = 5;
constexpr double kPetalDepth = 0.12;  // in e-folds of radius
constexpr double kPetalWind = 2.5;
constexpr double kBlackRadius = 9.0;         // the far end: plain black
constexpr double kFogRadius = 26.0;          // dithered into black inside this

// 4x4 ordered dither thresholds, 0..15.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

Palette graphics_palette() {
    Palette palette{};
    unpack_picture(graphics_palette_item.bytes, graphics_palette_item.length, palette.data(),
                   static_cast<uint16_t>(palette.size()));
    return palette;
}

// Position in the colour cycle, 0 <= phase < 223, of the point (x, y).
double tunnel_phase(double x, double y) {
    const double dx = x - kCentreX;
    const double dy = (y - kCentreY) * kPixelAspect;
    const double radius = std::sqrt(dx * dx + dy * dy);
    const double angle = std::atan2(dy, dx);  // -pi..pi
    // Depth grows towards the centre; higher colours lie deeper, so the
    // downward rotation carries every colour outwards, towards the viewer.
    const double log_radius = std::log(radius);
    // Petals that wind along the tunnel give its walls some relief.
    const double petals = kPetalDepth * std::sin(kPetals * angle + kPetalWind * log_radius);
    const double depth = -(log_radius + petals) * kRingsPerLogRadius * kCycle;
    const double twist = angle / (2 * kPi) * kSpiralArms * kCycle;
    const double phase = std::fmod(depth + twist, kCycle);
    return phase < 0 ? phase + kCycle : phase;
}

uint8_t title_pixel(int x, int y) {
    const double dx = x - kCentreX;
    const double dy = (y - kCentreY) * kPixelAspect;
    const double radius = std::sqrt(dx * dx + dy * dy);
    if (radius < kBlackRadius) return 0;
    if (radius < kFogRadius) {
        const double light = (radius - kBlackRadius) / (kFogRadius - kBlackRadius);
        if (light * 16 <= kBayer[y & 3][x & 3] + 0.5) return 0;
    }
    const int index = static_cast<int>(std::lround(tunnel_phase(x, y))) % kCycle;
    return static_cast<uint8_t>(index + 1);
}

// The colour the monitor shows at `index` after `steps` rotation steps.
std::array<uint8_t, 3> shown_colour(const Palette& palette, uint8_t index, int steps) {
    int entry = index;
    if (index >= 1 && index <= kCycle) entry = (index - 1 + steps) % kCycle + 1;
    return {dac_to_8bit(palette[entry * 3]), dac_to_8bit(palette[entry * 3 + 1]),
            dac_to_8bit(palette[entry * 3 + 2])};
}

std::vector<uint8_t> unpacked_overlay(const PackedItem& item) {
    std::vector<uint8_t> overlay(kWidth * kHeight, 0);
    unpack_picture(item.bytes, item.length, overlay.data(), static_cast<uint16_t>(overlay.size()));
    return overlay;
}

bool write_preview(const std::string& path, const IndexedImage& title, const Palette& palette) {
    constexpr int kShownHeight = 240;  // 4:3, as a monitor shows mode 13h
    struct Panel {
        int steps;
        std::vector<uint8_t> overlay;  // 0 lets the picture through
    };
    const Panel panels[] = {{0, {}},
                            {112, {}},
                            {40, unpacked_overlay(title_overlay_item)},
                            {150, unpacked_overlay(menu_overlay_item)}};
    RgbImage sheet;
    sheet.width = kWidth * 2;
    sheet.height = kShownHeight * 2;
    sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 0);
    for (int p = 0; p < 4; ++p) {
        const Panel& panel = panels[p];
        const int left = (p % 2) * kWidth;
        const int top = (p / 2) * kShownHeight;
        for (int y = 0; y < kShownHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int pixel = y * kHeight / kShownHeight * kWidth + x;
                uint8_t index = title.pixels[pixel];
                if (!panel.overlay.empty() && panel.overlay[pixel] != 0)
                    index = panel.overlay[pixel];
                const auto rgb = shown_colour(palette, index, panel.steps);
                uint8_t* out = &sheet.rgb[((top + y) * sheet.width + left + x) * 3];
                out[0] = rgb[0];
                out[1] = rgb[1];
                out[2] = rgb[2];
            }
    }
    std::string error;
    if (!write_png_rgb(path, sheet, error)) {
        std::fprintf(stderr, "vorel-sample-art: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Draws the sample issue's title picture.", "vorel-sample-art");
    add_version_flag(app);
    std::string out_path, preview_path;
    app.add_option("OUT", out_path, "The title picture to write")->required()->type_name("OUT.png");
    app.add_option("PREVIEW", preview_path,
                   "A sheet of four moments of the picture as a monitor shows it")
        ->type_name("PREVIEW.png");
    if (const std::optional<int> code = parse_command_line(app, argc, argv)) return *code;
    const Palette palette = graphics_palette();
    IndexedImage title;
    title.width = kWidth;
    title.height = kHeight;
    title.pixels.resize(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) title.pixels[y * kWidth + x] = title_pixel(x, y);
    for (int entry = 0; entry < 256; ++entry) title.palette.push_back(shown_colour(palette, entry, 0));

    std::string error;
    if (!write_png_indexed(out_path, title, error)) {
        std::fprintf(stderr, "vorel-sample-art: %s\n", error.c_str());
        return 1;
    }
    if (!preview_path.empty() && !write_preview(preview_path, title, palette)) return 1;
    return 0;
}
