// Title overlay: a pale ellipse with a rim and an inner ring, the name cut
// out of it so that the animated title picture shows through the letters.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tools/reader-art/art_palettes.h"
#include "tools/reader-art/overlay_art.h"
#include "tools/reader-art/text_mask.h"

namespace {

// Ellipse rows 45..161, columns 23..293 (from 0), both ends included.
constexpr double kCentreRow = 103;
constexpr double kCentreColumn = 158;
constexpr double kHalfWidth = 135.5;
constexpr double kHalfHeight = 58.5;

constexpr double kRingInset = 5.0;  // the inner ring: four pixels of fill in from the rim

// Distance in pixels from the pixel centre to the ellipse's edge, positive
// inside: the nearest of many points along the edge.
double inside_distance(int row, int column) {
    static const std::vector<std::pair<double, double>> edge = [] {
        std::vector<std::pair<double, double>> points;
        constexpr int kPoints = 4096;
        for (int k = 0; k < kPoints; ++k) {
            const double a = 2 * 3.14159265358979323846 * k / kPoints;
            points.push_back({kCentreColumn + kHalfWidth * std::cos(a), kCentreRow + kHalfHeight * std::sin(a)});
        }
        return points;
    }();
    double nearest = 1e9;
    for (const auto& [x, y] : edge) nearest = std::min(nearest, std::hypot(column - x, row - y));
    const double dx = (column - kCentreColumn) / kHalfWidth, dy = (row - kCentreRow) / kHalfHeight;
    return dx * dx + dy * dy <= 1 ? nearest : -nearest;
}

// Stamps `mask` (ink above one half) with its top-left at (top, left).
void cut_letters(const TextMask& mask, int top, int left, std::vector<bool>& letters) {
    for (int r = 0; r < mask.height; ++r) {
        for (int c = 0; c < mask.width; ++c) {
            if (mask.at(r, c) >= 0.5) letters[(top + r) * kArtWidth + left + c] = true;
        }
    }
}

}  // namespace

bool draw_title_overlay(const ArtFonts& fonts, IndexedPicture& picture, std::string& error) {
    picture = IndexedPicture{};
    // Fill, then two clean lines one pixel wide: the ellipse's own border and
    // the border of the part lying at least kRingInset inside it, each the
    // pixels of the region that have a neighbour (left, right, up or down)
    // outside it, so the lines step diagonally without doubled corners.
    std::vector<double> distance(kArtWidth * kArtHeight, -1);
    for (int row = 0; row < kArtHeight; ++row) {
        for (int column = 0; column < kArtWidth; ++column) {
            const double dx = (column - kCentreColumn) / kHalfWidth;
            const double dy = (row - kCentreRow) / kHalfHeight;
            if (dx * dx + dy * dy > 1.3) continue;
            distance[row * kArtWidth + column] = inside_distance(row, column);
        }
    }
    auto in_region = [&](int row, int column, double inset) {
        if (row < 0 || column < 0 || row >= kArtHeight || column >= kArtWidth) return false;
        return distance[row * kArtWidth + column] >= inset;
    };
    auto on_border = [&](int row, int column, double inset) {
        return in_region(row, column, inset) &&
               (!in_region(row - 1, column, inset) || !in_region(row + 1, column, inset) ||
                !in_region(row, column - 1, inset) || !in_region(row, column + 1, inset));
    };
    for (int row = 0; row < kArtHeight; ++row) {
        for (int column = 0; column < kArtWidth; ++column) {
            if (!in_region(row, column, 0)) continue;
            const bool line = on_border(row, column, 0) || on_border(row, column, kRingInset);
            picture.at(row, column) = line ? kEllipseRing : kEllipseFill;
        }
    }

    // The name in two lines: VOREL large, DIGEST beneath in open capitals,
    // spaced out.
    TextMask vorel, digest;
    if (!fit_text(fonts.name, "VOREL", 4, 4, 192, 45, vorel, error)) return false;
    if (!fit_text(fonts.heading, "DIGEST", 9, 4, 160, 19, digest, error)) return false;
    constexpr int kGap = 7;
    const int block_height = vorel.height + kGap + digest.height;
    const int top = static_cast<int>(std::lround(kCentreRow - block_height / 2.0));
    const int vorel_left = static_cast<int>(std::lround(kCentreColumn - vorel.width / 2.0));
    const int digest_left = static_cast<int>(std::lround(kCentreColumn - digest.width / 2.0));
    std::vector<bool> letters(kArtWidth * kArtHeight, false);
    cut_letters(vorel, top, vorel_left, letters);
    cut_letters(digest, top + vorel.height + kGap, digest_left, letters);

    // Dark edging all round each letter, and a shadow falling down and right.
    auto is_letter = [&](int row, int column) {
        if (row < 0 || column < 0 || row >= kArtHeight || column >= kArtWidth) return false;
        return bool(letters[row * kArtWidth + column]);
    };
    IndexedPicture result = picture;
    for (int row = 0; row < kArtHeight; ++row) {
        for (int column = 0; column < kArtWidth; ++column) {
            if (picture.at(row, column) == 0) continue;
            if (is_letter(row, column)) {
                if (inside_distance(row, column) < kRingInset + 4) {
                    error = "the name reaches the ellipse's inner ring";
                    return false;
                }
                result.at(row, column) = 0;
                continue;
            }
            bool edge = false;
            for (int dr = -1; dr <= 1 && !edge; ++dr) {
                for (int dc = -1; dc <= 1 && !edge; ++dc) edge = is_letter(row + dr, column + dc);
            }
            const bool shadow =
                is_letter(row - 2, column - 2) || is_letter(row - 2, column - 1) || is_letter(row - 1, column - 2);
            if (edge || shadow) result.at(row, column) = kEllipseRing;
        }
    }
    picture = result;
    return true;
}
