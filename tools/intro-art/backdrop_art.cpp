// The title word as thin outline letters: each letter is a pen-drawn body
// (thick stems, hairlines, rounded ends) of which only the contour is drawn,
// lit from the upper left, with a faint glow just inside. The first and the last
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
constexpr int kSamples = 8;  // per pixel side

// Letter boxes, screen pixels counted from 0, inclusive.
constexpr ArtBox kFirstBox{14, 13, 67, 187};
constexpr ArtBox kLastBox{253, 13, 306, 188};
constexpr ArtBox kSmallBox{103, 8, 215, 47};

struct Look {
    double line;  // width of the contour line, pixels
    double glow;  // brightness of the glow inside the contour, 0..1
    double reach;  // how far the glow reaches in, pixels
};
constexpr Look kTall{1.35, 0.16, 3.0};
constexpr Look kSmall{1.05, 0.14, 1.6};

// The tall first letter, V: a thick left arm and a hairline right arm, both
// with rounded ends. Any units; it is fitted to its box.
Glyph first_letter() {
    return {
        {{8, 6.5, 6.2}, {9, 14, 7.2}, {27, 168, 2.8}},
        line_stroke({46, 3.5}, {27, 168}, 2.7, 2.2),
    };
}

// The tall last letter, l: a thick stem with a rounded top, ending in a tail
// that sweeps out to the right, so that it cannot be read as a 1 or an I.
Glyph last_letter() {
    return {
        {{23.5, 5.5, 5.2}, {23, 12, 6.5}, {21, 132, 6.5}},
        curve_stroke({21, 130}, {20.5, 165}, {32, 180}, {50, 160}, 6.5, 1.6),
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

// Accumulates one glyph's contour and glow into `level` (0..1 per pixel).
void render_glyph(const Glyph& glyph, const Look& look, const ArtBox& box, std::vector<double>& level) {
    const double light_x = -0.6, light_y = -0.8;  // towards the light, upper left
    for (int row = box.top - 1; row <= box.bottom + 1; ++row) {
        for (int column = box.left - 1; column <= box.right + 1; ++column) {
            double line = 0, glow = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Point p{column + (sx + 0.5) / kSamples, row + (sy + 0.5) / kSamples};
                    const Distance d = body_distance(glyph, p);
                    if (std::abs(d.value) <= look.line / 2) {
                        const double facing = d.normal.x * light_x + d.normal.y * light_y;
                        line += 0.55 + 0.45 * (facing + 1) / 2;
                    } else if (d.value < 0) {
                        glow += look.glow * std::exp((d.value + look.line / 2) / look.reach);
                    }
                }
            }
            const double samples = kSamples * kSamples;
            // Brighter towards the top of the screen, as if lit from above.
            const double height_light = 1.0 - 0.22 * double(row) / kScreenHeight;
            double& cell = level[static_cast<size_t>(row) * kScreenWidth + column];
            cell = std::max(cell, height_light * line / samples + glow / samples);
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
