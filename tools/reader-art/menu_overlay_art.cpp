// Menu overlay: the logo box (name, DIGEST, a globe emblem, the version and
// issue labels) and the menu box with the four entries, each inside a frame
// of its own colour that the palette shows or hides.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/reader-art/art_palettes.h"
#include "tools/reader-art/menu_layout.h"
#include "tools/reader-art/overlay_art.h"
#include "tools/reader-art/pixel_font.h"
#include "tools/reader-art/text_mask.h"

namespace {

struct Box {
    int top, left, bottom, right;
};

// Rows and columns counted from 0, both ends included.
constexpr Box kLogoBox{6, 78, 65, 234};
constexpr Box kMenuBox{79, 78, 165, 234};
constexpr int kCornerCut = 3;

const char* const kEntries[4] = {"VOREL ARTICLES", "VOREL NEWS", "VOREL INFO", "EXIT TO DOS"};

constexpr int kLabelRow = 57;  // the logo's bottom line, rows 57..61
constexpr int kVersionV = 86;
constexpr int kIssueLabel = 119;
constexpr int kRuleRow = 53;

// How many steps in from the edge of a box with cut corners the pixel lies:
// 0 on the outer line, negative outside.
int inset(const Box& box, int row, int column) {
    const int top = row - box.top, bottom = box.bottom - row;
    const int left = column - box.left, right = box.right - column;
    return std::min({top, bottom, left, right, top + left - kCornerCut, top + right - kCornerCut,
                     bottom + left - kCornerCut, bottom + right - kCornerCut});
}

void draw_box_edges(const Box& box, IndexedPicture& picture) {
    for (int row = box.top; row <= box.bottom; ++row) {
        for (int column = box.left; column <= box.right; ++column) {
            const int level = inset(box, row, column);
            if (level == 0) picture.at(row, column) = kLabelGreen;
            if (level == 1) picture.at(row, column) = kLightGreen;
            if (level == 2) picture.at(row, column) = kMintWhite;
        }
    }
}

void composite(RgbLayer& layer, const TextMask& mask, int top, int left, Colour colour) {
    for (int r = 0; r < mask.height; ++r) {
        for (int c = 0; c < mask.width; ++c) {
            const double coverage = std::min(1.0, mask.at(r, c));
            if (coverage > 0) layer.at(top + r, left + c) = mix(layer.at(top + r, left + c), colour, coverage);
        }
    }
}

// A globe with parallels and meridians inside a ring: the magazine's emblem.
void paint_emblem(RgbLayer& layer, const Palette& palette, double centre_row, double centre_column, double radius) {
    const Colour ring = palette_colour(palette, kLabelGreen);
    const Colour dark = palette_colour(palette, kLightGreen);
    const Colour light = palette_colour(palette, kMintWhite);
    const Colour grid = palette_colour(palette, kDeepGreen);
    const double globe = radius - 3.2;
    const int top = int(centre_row - radius) - 1, bottom = int(centre_row + radius) + 1;
    const int left = int(centre_column - radius) - 1, right = int(centre_column + radius) + 1;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            double r = 0, g = 0, b = 0;
            double weight = 0;
            constexpr int kSamples = 8;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = column + (sx + 0.5) / kSamples - centre_column;
                    const double y = row + (sy + 0.5) / kSamples - centre_row;
                    const double d = std::hypot(x, y);
                    Colour c;
                    if (d > radius) continue;
                    if (d > radius - 1.7) {
                        c = ring;
                    } else if (d > globe) {
                        c = {63, 63, 63};
                    } else {
                        // Lit from the upper left, as a sphere.
                        const double nx = x / globe, ny = y / globe;
                        const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
                        const double lit = std::clamp(-0.45 * nx - 0.55 * ny + 0.7 * nz, 0.0, 1.0);
                        c = mix(dark, light, lit);
                        bool on_grid = false;
                        for (double latitude : {-0.5, 0.0, 0.5}) {
                            on_grid |= std::abs(ny + latitude) * globe < 0.5;
                        }
                        for (double longitude : {0.0, 50.0, -50.0}) {
                            const double s = std::sin(longitude * std::numbers::pi / 180);
                            if (s == 0) {
                                on_grid |= std::abs(x) < 0.5;
                                continue;
                            }
                            // Meridian: an ellipse of half-width globe*|s|.
                            const double e = std::sqrt(std::max(0.0, 1 - ny * ny)) * s * globe;
                            on_grid |= std::abs(x - e) < 0.55;
                        }
                        if (on_grid) c = mix(c, grid, 0.9);
                    }
                    r += c.r, g += c.g, b += c.b;
                    weight += 1;
                }
            }
            if (weight == 0) continue;
            const double total = kSamples * kSamples;
            const Colour painted{r / weight, g / weight, b / weight};
            layer.at(row, column) = mix(layer.at(row, column), painted, weight / total);
        }
    }
}

void draw_entry_frame(IndexedPicture& picture, int top, uint8_t colour) {
    const int bottom = top + kFrameHeight - 1;
    for (int row = top; row <= bottom; ++row) {
        for (int column = kFrameLeft; column <= kFrameRight; ++column) {
            const int from_top = row - top, from_bottom = bottom - row;
            const int from_left = column - kFrameLeft, from_right = kFrameRight - column;
            const int level = std::min({from_top, from_bottom, from_left, from_right, from_top + from_left - kFrameCut,
                                        from_top + from_right - kFrameCut, from_bottom + from_left - kFrameCut,
                                        from_bottom + from_right - kFrameCut});
            if (level >= 0 && level < kFrameWidth) picture.at(row, column) = colour;
        }
    }
}

}  // namespace

bool draw_menu_overlay_art(const ArtFonts& fonts, const Palette& palette, IndexedPicture& picture, std::string& error) {
    picture = IndexedPicture{};
    RgbLayer layer;
    for (Colour& c : layer.pixels) c = {63, 63, 63};

    // Logo: the name, DIGEST spaced out beneath it, the emblem at the right.
    TextMask name, digest;
    if (!fit_text(fonts.name, "VOREL", 1.5, 4, 96, 26, name, error)) return false;
    if (!fit_text(fonts.heading, "DIGEST", 6, 4, name.width, 9, digest, error)) return false;
    const int name_top = 12, name_left = 87;
    composite(layer, name, name_top, name_left, palette_colour(palette, kLabelGreen));
    composite(layer, digest, name_top + name.height + 5, name_left + (name.width - digest.width) / 2,
              palette_colour(palette, kEntryText));
    paint_emblem(layer, palette, 29.5, 211.0, 18.5);

    // Everything smooth becomes the nearest logo colour; the frame colours
    // 226..230 stay out, they must change with the palette alone.
    std::vector<int> entries;
    for (int index = kLabelGreen; index <= kWhite; ++index) entries.push_back(index);
    for (const Box& box : {kLogoBox, kMenuBox}) {
        quantise(layer, palette, entries, box.top, box.left, box.bottom, box.right, picture);
        for (int row = box.top; row <= box.bottom; ++row) {
            for (int column = box.left; column <= box.right; ++column) {
                if (inset(box, row, column) < 0) picture.at(row, column) = 0;
            }
        }
        draw_box_edges(box, picture);
    }

    // The rule and the bottom line of the logo box.
    for (int column = kLogoBox.left + 6; column <= kLogoBox.right - 6; ++column) {
        picture.at(kRuleRow, column) = kMidGreen;
    }
    draw_pixel_text(picture, kLabelRow, kVersionV, "v", kLabelGreen);
    draw_pixel_text(picture, kLabelRow, kIssueLabel, "ISSUE", kLabelGreen);

    // The menu box's heading and the hint at its foot, each on a pale band.
    const int centre = (kMenuBox.left + kMenuBox.right + 1) / 2;
    const struct {
        int top;
        const char* text;
    } bands[] = {{82, "CONTENTS"}, {156, "CURSOR KEYS AND ENTER"}};
    for (const auto& band : bands) {
        for (int row = band.top; row < band.top + 7; ++row) {
            for (int column = kMenuBox.left + 3; column <= kMenuBox.right - 3; ++column) {
                picture.at(row, column) = kMintWhite;
            }
        }
        draw_pixel_text(picture, band.top + 1, centre - pixel_text_width(band.text) / 2, band.text, kMidGreen);
    }

    // The entries in the large pixel letters, in their one colour, centred
    // in their frames.
    for (int i = 0; i < 4; ++i) {
        const int top = kFrameTops[i] + (kFrameHeight - pixel_text_height(PixelSize::large)) / 2;
        const int width = pixel_text_width(kEntries[i], PixelSize::large);
        const int left = kFrameLeft + (kFrameRight - kFrameLeft + 1 - width) / 2;
        draw_pixel_text(picture, top, left, kEntries[i], kEntryText, PixelSize::large);
        draw_entry_frame(picture, kFrameTops[i], static_cast<uint8_t>(kFrameFirst + i));
    }
    return true;
}
