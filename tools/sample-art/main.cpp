// Draws the sample issue's title picture: a bending tunnel of colours 1..223
// whose rings follow the reader's palette rotation, so the cycling makes the
// viewer fly into it. About three turns of the ramp lie between the screen's
// edge and the far end, so each ring is narrow and sharp; higher colours lie
// deeper, so the ramp's wrap (entry 223 outside, entry 1 inside) is the bright
// front edge of each ring as the rings come out towards the viewer. The indices change by a few steps at most between
// neighbouring pixels, so the only hard border the cycling shows is the one
// where entry 223 meets entry 1. Run by hand; its output is kept as
// samples/title.png, and it prints the figures of its checks.
//
//   vorel-sample-art OUT.png [PREVIEW.png]
//
// PREVIEW shows, in the colours a 4:3 monitor would show, two moments of the
// rotation, the title screen with its overlay and the menu over the picture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/issue_format/issue_format.h"
#include "common/platform/types.h"
#include "host/png/png_io.h"
#include "reader/data/builtin_items.h"
#include "reader/graphics/unpack_picture.h"
#include "tools/cli/tool_cli.h"

namespace {

constexpr int kWidth = kScreenWidth;
constexpr int kHeight = kScreenHeight;
constexpr double kPi = 3.14159265358979323846;
// Mode 13h pixels are 1.2 times as tall as wide on a 4:3 monitor.
constexpr double kPixelAspect = 1.2;

Palette graphics_palette() {
    Palette palette{};
    unpack_picture(graphics_palette_item.bytes, graphics_palette_item.length, palette.data(),
                   static_cast<uint16_t>(palette.size()));
    return palette;
}

// Tunnel geometry, in pixels as a monitor shows them (rows stretched).
constexpr double kCentreX = 160.0;  // the mouth, centred on the screen
constexpr double kCentreY = 100.0;
constexpr double kFarX = 171.0;  // the far end, a little up and right:
constexpr double kFarY = 88.0;  // the tunnel bends
constexpr double kDepth = 380.0;  // colour steps of perspective towards the far end
constexpr double kSoftRadius = 50.0;  // how far out the far end's glow reaches
constexpr double kWallSteps = 2.2;  // colour steps per pixel along the walls: about three turns of the ramp across the screen
constexpr int kRibs = 5;  // ribs along the walls, winding
constexpr double kRibDepth = 8.0;  // colour steps
constexpr double kRibWind = 1.3;  // turns of the ribs per cycle of depth

// Position in the colour cycle, 0 <= phase < 223, of the pixel (x, y).
// Higher colours lie deeper, so the downward rotation carries every colour
// outwards, towards the viewer. The phase changes smoothly everywhere: the
// depth flattens out towards the far end instead of piling up rings there.
double tunnel_phase(double x, double y) {
    // Distance from the mouth's centre, then the rings' own centre, which
    // moves from the mouth towards the far end as the rings get smaller.
    const double mx = x - kCentreX, my = (y - kCentreY) * kPixelAspect;
    const double reach = std::sqrt(mx * mx + my * my);
    const double pull = kSoftRadius / (kSoftRadius + reach);
    const double cx = kCentreX + (kFarX - kCentreX) * pull * 1.6;
    const double cy = kCentreY + (kFarY - kCentreY) * pull * 1.6;
    const double dx = x - cx, dy = (y - cy) * kPixelAspect;
    const double radius = std::sqrt(dx * dx + dy * dy);
    const double angle = std::atan2(dy, dx);
    const double depth =
        kDepth * kSoftRadius / std::sqrt(radius * radius + kSoftRadius * kSoftRadius) - kWallSteps * radius;
    // Ribs that wind along the walls, fading out towards the far end so that
    // they never crowd together there.
    const double fade = radius / (radius + 32.0);
    const double ribs = kRibDepth * fade * std::sin(kRibs * angle + kRibWind * 2 * kPi * depth / kCyclingColourCount);
    const double phase = std::fmod(depth + ribs, kCyclingColourCount);
    return phase < 0 ? phase + kCyclingColourCount : phase;
}

uint8_t title_pixel(int x, int y) {
    const int index = static_cast<int>(std::lround(tunnel_phase(x + 0.5, y + 0.5))) % kCyclingColourCount;
    return static_cast<uint8_t>(index + 1);
}

// The colour the monitor shows at `index` after `steps` rotation steps.
std::array<uint8_t, 3> shown_colour(const Palette& palette, uint8_t index, int steps) {
    int entry = index;
    if (index >= 1 && index <= kCyclingColourCount) entry = (index - 1 + steps) % kCyclingColourCount + 1;
    return {dac_to_8bit(palette[entry * 3]), dac_to_8bit(palette[entry * 3 + 1]), dac_to_8bit(palette[entry * 3 + 2])};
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
    const Panel panels[] = {
        {0, {}}, {112, {}}, {40, unpacked_overlay(title_overlay_item)}, {150, unpacked_overlay(menu_overlay_item)}};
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
                if (!panel.overlay.empty() && panel.overlay[pixel] != 0) index = panel.overlay[pixel];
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

// The picture's own checks, with their figures printed: no area of colour 0
// (which never cycles) over 50 pixels, and indices that flow: neighbours
// differ by a few steps of the cycle, counted round it (223 is next to 1).
bool check_title(const IndexedImage& title) {
    constexpr int kLargestBlack = 50;
    // Three turns of the ramp across the screen make the rings steep: up to
    // 8 steps between neighbours, each step moving a component by one.
    constexpr int kLargestStep = 8;
    auto at = [&](int x, int y) { return title.pixels[y * kWidth + x]; };
    // Colour-0 areas, 4-connected.
    std::vector<int> area_of(kWidth * kHeight, -1);
    int largest_black = 0;
    for (int start = 0; start < kWidth * kHeight; ++start) {
        if (title.pixels[start] != 0 || area_of[start] >= 0) continue;
        std::vector<int> stack{start};
        area_of[start] = start;
        int area = 0;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++area;
            const int x = p % kWidth, y = p / kWidth;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= kWidth || n[1] >= kHeight) continue;
                const int q = n[1] * kWidth + n[0];
                if (title.pixels[q] == 0 && area_of[q] < 0) area_of[q] = start, stack.push_back(q);
            }
        }
        largest_black = std::max(largest_black, area);
    }
    int largest_step = 0, seam = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int here = at(x, y);
            for (const int other : {x + 1 < kWidth ? at(x + 1, y) : here, y + 1 < kHeight ? at(x, y + 1) : here}) {
                if (here == 0 || other == 0) continue;
                const int d = std::abs(here - other);
                largest_step = std::max(largest_step, std::min(d, kCyclingColourCount - d));
                seam += d > kCyclingColourCount / 2;
            }
        }
    }
    std::printf(
        "title: largest colour-0 area %d pixels; largest step between neighbours %d; "
        "neighbours across the 223/1 edge %d\n",
        largest_black, largest_step, seam);
    if (largest_black > kLargestBlack) {
        std::fprintf(stderr, "vorel-sample-art: an area of colour 0 over %d pixels\n", kLargestBlack);
        return false;
    }
    if (largest_step > kLargestStep) {
        std::fprintf(stderr, "vorel-sample-art: neighbours more than %d colour steps apart\n", kLargestStep);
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
    app.add_option("PREVIEW", preview_path, "A sheet of four moments of the picture as a monitor shows it")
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
    return check_title(title) ? 0 : 1;
}
