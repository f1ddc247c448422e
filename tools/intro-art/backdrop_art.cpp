// The title word as outline letters set pixel by pixel: each letter is a
// pen-drawn body (thick stems, hairlines, rounded ends) of which only the
// contour is drawn, one pixel wide, lit from the upper left, with a glow
// just inside. The first and the last
// letter stand tall at the screen's sides; the three small ones sit on an
// arc round the globe, every visible pixel of them at least 3 px from the disc.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "intro/intro_state.h"
#include "tools/intro-art/art.h"
#include "tools/intro-art/strokes.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Letter boxes, screen pixels counted from 0, inclusive.
constexpr ArtBox kFirstBox{14, 13, 67, 187};
constexpr ArtBox kLastBox{253, 13, 306, 188};
constexpr ArtBox kSmallBox{103, 8, 215, 47};

struct Look {
    double line;  // width of the contour line, pixels
    double glow;  // brightness of the glow inside the contour, 0..1
    double reach;  // how far in from the line the glow reaches, pixels
};
constexpr Look kTall{1.0, 0.2, 1.6};
constexpr Look kSmall{1.0, 0.18, 1.0};

// The tall first letter, V: a thick left arm and a hairline right arm, both
// with rounded ends. Any units; it is fitted to its box.
Glyph first_letter() {
    return {
        {{8, 6.5, 6.2}, {9, 14, 7.2}, {27, 168, 2.8}},
        line_stroke({46, 3.5}, {27, 168}, 2.7, 2.2),
    };
}

// The tall last letter, l: a thick stem with a flag at its top pointing up
// and to the left, as a book face's l has, and a short foot curling up to
// the right: a lower-case l, neither a 1, an I nor a capital L.
Glyph last_letter() {
    return {
        line_stroke({17, 10}, {26, 5}, 2.4, 6.0),
        {{26, 5, 6.5}, {26, 12, 8.0}, {25, 140, 8.0}},
        curve_stroke({25, 136}, {25, 166}, {33, 176}, {42, 168}, 8.0, 2.6),
    };
}

// Small letters on their baseline (y = 0), x-height kXHeight, centred on x = 0.
constexpr double kXHeight = 25.2;
constexpr double kStem = 2.9;
constexpr double kHair = 1.25;
// Half the width of the round letters: 0.52 and 0.5 of the x-height.
constexpr double kOHalfWidth = 13.1;
constexpr double kEHalfWidth = 12.6;

Glyph letter_o() {
    const double h = kXHeight;
    return {arc_stroke({0, -h / 2}, kOHalfWidth - kStem / 2, h / 2 - kHair, 0, 2 * kPi, kHair, kStem, -0.35)};
}

Glyph letter_r() {
    const double h = kXHeight;
    return {
        line_stroke({-5, -h + 1.8}, {-5, -kStem}, kStem, kStem),
        curve_stroke({-5, -h * 0.55}, {-2.5, -h + 0.3}, {6, -h}, {10, -h + 3.2}, kHair, kHair),
        line_stroke({9.4, -h + 4.2}, {9.4, -h + 4.2}, 2.5, 2.5),
    };
}

Glyph letter_e() {
    const double h = kXHeight;
    const double rx = kEHalfWidth - kStem / 2, ry = h / 2 - kHair;
    return {
        arc_stroke({0, -h / 2}, rx, ry, -0.08, -2 * kPi + 0.75, kHair, kStem, -0.35),
        line_stroke({-rx, -h / 2 - 0.4}, {rx, -h / 2 - 0.4}, kHair, kHair),
    };
}

// Where the small letters sit: on an arc about the globe's centre.
// The disc's centre: between columns 159 and 160, in the middle of row 118
// (the band starts at screen row 39 and its widest row is band row 80).
constexpr double kGlobeCentreX = kGlobeColumns / 2.0;
constexpr double kGlobeCentreY = kGlobeBandOffset / kGlobeColumns + kGlobeRadius - 1 + 0.5;
constexpr double kBaseRadius = 83.5;
constexpr double kLetterAngles[3] = {-0.455, -0.012, 0.442};  // radians, clockwise from straight up

// Sets one glyph's contour pixel by pixel into `level` (0..1 per pixel):
//  - the line: the pixels whose centre lies within half a pixel of the
//    body's edge, thinned so that no pixel doubles a corner (the line steps
//    from pixel to pixel, one pixel wide);
//  - anti-aliasing only where a curve or a slant needs it: a pixel beside
//    the line that the ideal edge passes close to, on an edge that is
//    neither level nor upright, takes a dim grey;
//  - light along the contour: brightest where the edge faces the upper left,
//    dimmest where it faces the lower right, a little brighter towards the
//    top of the screen;
//  - a glow: the pixels just inside the line in a low grey.
void render_glyph(const Glyph& glyph, const Look& look, const ArtBox& box, std::vector<double>& level) {
    const double light_x = -0.6, light_y = -0.8;  // towards the light, upper left
    const int left = box.left - 1, top = box.top - 1, width = box.right - box.left + 3, height = box.bottom - box.top + 3;
    std::vector<Distance> distance(static_cast<size_t>(width) * height);
    std::vector<char> line(distance.size(), 0);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const size_t i = static_cast<size_t>(r) * width + c;
            distance[i] = body_distance(glyph, {left + c + 0.5, top + r + 0.5});
            line[i] = std::abs(distance[i].value) <= look.line / 2;
        }
    }
    auto on = [&](int r, int c) { return r >= 0 && c >= 0 && r < height && c < width && line[static_cast<size_t>(r) * width + c]; };
    // Thinning: a pixel with a line neighbour across and one up or down,
    // whose diagonal joins them anyway, is a doubled corner.
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            if (!on(r, c)) continue;
            for (int dr : {-1, 1}) {
                for (int dc : {-1, 1}) {
                    if (on(r + dr, c) && on(r, c + dc) && !on(r + dr, c + dc) && !on(r - dr, c) && !on(r, c - dc))
                        line[static_cast<size_t>(r) * width + c] = 0;
                }
            }
        }
    }
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const size_t i = static_cast<size_t>(r) * width + c;
            const Distance& d = distance[i];
            const int row = top + r, column = left + c;
            const double facing = (d.normal.x * light_x + d.normal.y * light_y + 1) / 2;  // 0..1
            // Brighter towards the top of the screen, as if lit from above.
            const double height_light = 1.0 - 0.2 * double(row) / kScreenHeight;
            double value = 0;
            if (line[i]) {
                value = height_light * (0.5 + 0.5 * facing);
            } else if (std::abs(d.value) < look.line / 2 + 0.45 && (on(r - 1, c) || on(r + 1, c) || on(r, c - 1) || on(r, c + 1))) {
                // Beside the line, close to the ideal edge: smoothing only on
                // edges that are neither level nor upright.
                const double slant = std::min(std::abs(d.normal.x), std::abs(d.normal.y));
                if (slant > 0.2) value = height_light * (0.18 + 0.2 * facing);
            }
            if (value == 0 && d.value < 0 && d.value > -look.line / 2 - look.reach) value = look.glow;
            double& cell = level[static_cast<size_t>(row) * kScreenWidth + column];
            cell = std::max(cell, value);
        }
    }
}

}  // namespace

bool inside_globe_disc(int row, int column) {
    const int i = row - static_cast<int>(kGlobeCentreY);
    if (i <= -kGlobeRadius || i >= kGlobeRadius) return false;
    const int w = static_cast<int>(std::sqrt(double(kGlobeRadius * kGlobeRadius - i * i)));
    return column >= kGlobeColumns / 2 - w && column < kGlobeColumns / 2 + w;
}

IndexedImage make_backdrop() {
    IndexedImage image;
    image.width = kScreenWidth;
    image.height = kScreenHeight;
    image.pixels.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
    std::vector<double> level(image.pixels.size(), 0.0);

    auto fit = [](const Glyph& g, const ArtBox& box, const Look& look) {
        return fit_glyph(g, look.line / 2 + 0.08, box.left, box.top, box.right + 1, box.bottom + 1);
    };
    render_glyph(fit(first_letter(), kFirstBox, kTall), kTall, kFirstBox, level);
    render_glyph(fit(last_letter(), kLastBox, kTall), kTall, kLastBox, level);

    const Glyph small[3] = {letter_o(), letter_r(), letter_e()};
    for (int k = 0; k < 3; ++k) {
        const double a = kLetterAngles[k];
        const Glyph placed = place_glyph(small[k], a, kGlobeCentreX + kBaseRadius * std::sin(a),
                                         kGlobeCentreY - kBaseRadius * std::cos(a));
        render_glyph(placed, kSmall, {kSmallBox.left - 4, kSmallBox.top - 4, kSmallBox.right + 4, kSmallBox.bottom + 4},
                     level);
    }

    for (size_t i = 0; i < level.size(); ++i) {
        const int grey = std::clamp(static_cast<int>(std::lround(level[i] * kGreyMaxLevel)), 0, kGreyMaxLevel);
        image.pixels[i] = static_cast<uint8_t>(grey_entry(grey));
    }
    return image;
}
