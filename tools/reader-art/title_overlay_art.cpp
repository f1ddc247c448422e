// Title overlay: a pale ellipse with a rim and an inner ring, the name cut
// out of it so that the animated title picture shows through the letters.
#include <cmath>

#include "tools/reader-art/art_palettes.h"
#include "tools/reader-art/overlay_art.h"
#include "tools/reader-art/text_mask.h"

namespace {

// Ellipse rows 45..161, columns 23..293 (from 0), both ends included.
constexpr double kCentreRow = 103;
constexpr double kCentreColumn = 158;
constexpr double kHalfWidth = 135.5;
constexpr double kHalfHeight = 58.5;

constexpr double kRimWidth = 1.25;
constexpr double kRingInset = 5.0;  // the inner ring: four pixels of fill in from the rim
constexpr double kRingWidth = 1.25;

// Approximate distance in pixels from the pixel centre to the ellipse's
// edge, positive inside.
double inside_distance(int row, int column) {
    const double dx = column - kCentreColumn;
    const double dy = row - kCentreRow;
    const double f = std::sqrt(dx * dx / (kHalfWidth * kHalfWidth) +
                               dy * dy / (kHalfHeight * kHalfHeight));
    if (f == 0) return kHalfHeight;
    const double gx = dx / (kHalfWidth * kHalfWidth) / f;
    const double gy = dy / (kHalfHeight * kHalfHeight) / f;
    return (1 - f) / std::sqrt(gx * gx + gy * gy);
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
    for (int row = 0; row < kArtHeight; ++row) {
        for (int column = 0; column < kArtWidth; ++column) {
            const double d = inside_distance(row, column);
            const double dx = (column - kCentreColumn) / kHalfWidth;
            const double dy = (row - kCentreRow) / kHalfHeight;
            if (dx * dx + dy * dy > 1) continue;
            const bool rim = d < kRimWidth;
            const bool ring = d >= kRingInset && d < kRingInset + kRingWidth;
            picture.at(row, column) = rim || ring ? kEllipseRing : kEllipseFill;
        }
    }

    // The name in two lines: VOREL large, DIGEST spaced out to the same width.
    TextMask vorel, digest;
    if (!fit_text(fonts.name, "VOREL", 3, 4, 200, 47, vorel, error)) return false;
    if (!fit_text(fonts.heading, "DIGEST", 10, 4, vorel.width, 18, digest, error)) return false;
    constexpr int kGap = 8;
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
                if (inside_distance(row, column) < kRingInset + kRingWidth + 2) {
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
            const bool shadow = is_letter(row - 2, column - 2) || is_letter(row - 2, column - 1) ||
                                is_letter(row - 1, column - 2);
            if (edge || shadow) result.at(row, column) = kEllipseRing;
        }
    }
    picture = result;
    return true;
}
