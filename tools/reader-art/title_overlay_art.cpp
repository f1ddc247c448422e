// Title overlay: a pale ellipse with a rim and an inner ring, the name cut
// out of it so that the animated title picture shows through the letters.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// A region symmetric about the ellipse's centre pixel, given by its
// half-widths: row kCentreRow +- v holds columns kCentreColumn +- width[v].
using HalfWidths = std::vector<int>;

// The half-widths of the part of the ellipse at least `inset` inside its edge.
HalfWidths half_widths(const std::vector<double>& distance, double inset) {
    HalfWidths width;
    for (int v = 0;; ++v) {
        const int row = static_cast<int>(kCentreRow) - v;
        int w = -1;
        while (row >= 0 && distance[row * kArtWidth + static_cast<int>(kCentreColumn) + w + 1] >= inset) ++w;
        if (w < 0) return width;
        width.push_back(w);
    }
}

// A quarter of the region's border as runs: from the middle row up, the
// rows per column where it is steep (the middle run left out), then the
// columns per row where it is flat (every row moves it a column or more).
struct BorderRuns {
    std::vector<int> vertical;
    std::vector<int> horizontal;
};

// The first row of the flat part: every later row moves the border.
int flat_start(const HalfWidths& width) {
    int flat = static_cast<int>(width.size()) - 1;
    while (flat > 0 && width[flat - 1] - width[flat] >= 1) --flat;
    return flat + 1;
}

// The rows where the steep part moves a column (false when it moves more).
bool steep_cuts(const HalfWidths& width, std::vector<int>& cuts) {
    const int flat = flat_start(width);
    cuts.clear();
    for (int v = 1; v < flat; ++v) {
        if (width[v - 1] - width[v] > 1) return false;
        if (width[v] < width[v - 1]) cuts.push_back(v);
    }
    if (flat < static_cast<int>(width.size())) cuts.push_back(flat);
    return true;
}

BorderRuns border_runs(const HalfWidths& width) {
    BorderRuns runs;
    std::vector<int> cuts;
    steep_cuts(width, cuts);
    for (size_t k = 1; k < cuts.size(); ++k) runs.vertical.push_back(cuts[k] - cuts[k - 1]);
    for (int v = flat_start(width); v < static_cast<int>(width.size()); ++v)
        runs.horizontal.push_back(width[v - 1] - width[v]);
    return runs;
}

bool runs_are_even(const BorderRuns& runs) {
    return std::is_sorted(runs.vertical.rbegin(), runs.vertical.rend()) &&
           std::is_sorted(runs.horizontal.begin(), runs.horizontal.end());
}

// Evens a quarter of the region's border as a pixel artist draws a curve:
// where it is steep its vertical runs shorten steadily towards the top, where
// it is flat its horizontal runs lengthen steadily. The runs are those of the
// exact region put in order, so the border keeps its ends and stays close to
// the curve.
HalfWidths even_runs(HalfWidths width) {
    const int rows = static_cast<int>(width.size());
    const int flat = flat_start(width);
    // Flat part: the steps, shortest first, from the last steep row on.
    std::vector<int> steps;
    for (int v = flat; v < rows; ++v) steps.push_back(width[v - 1] - width[v]);
    std::sort(steps.begin(), steps.end());
    for (int v = flat; v < rows; ++v) width[v] = width[v - 1] - steps[v - flat];
    // Steep part: the rows between its cuts, longest first; the last cut is
    // the first flat row, whose width the flat part keeps.
    std::vector<int> cuts;
    if (!steep_cuts(width, cuts) || cuts.size() < 3) return width;
    std::vector<int> runs;
    for (size_t k = 1; k < cuts.size(); ++k) runs.push_back(cuts[k] - cuts[k - 1]);
    std::sort(runs.rbegin(), runs.rend());
    int v = cuts.front(), w = width[v];
    for (size_t k = 0; k < runs.size(); ++k) {
        for (int j = 1; j < runs[k]; ++j) width[v + j] = w;
        v += runs[k];
        if (k + 1 < runs.size()) width[v] = --w;
    }
    return width;
}

std::string describe(const std::vector<int>& runs) {
    std::string text;
    for (int run : runs) text += (text.empty() ? "" : ",") + std::to_string(run);
    return text;
}

// Stamps `mask` (ink above one half) with its top-left at (top, left).
void cut_letters(const TextMask& mask, int top, int left, std::vector<bool>& letters) {
    for (int r = 0; r < mask.height; ++r) {
        for (int c = 0; c < mask.width; ++c) {
            if (mask.at(r, c) >= 0.5) letters[(top + r) * kArtWidth + left + c] = true;
        }
    }
}

// The generator's own check of the drawn plate: its two lines, read back
// from the picture, are the same in all four quarters and run evenly. Prints
// the upper-left quarter's runs for the record.
bool check_title_rim(const IndexedPicture& picture, std::string& error) {
    const int centre_row = static_cast<int>(kCentreRow), centre_column = static_cast<int>(kCentreColumn);
    // One quarter's half-widths of both lines, read from the outside in along
    // each row; up and left are -1.
    auto read_quarter = [&](int up, int left, HalfWidths& outer, HalfWidths& inner) {
        for (int v = 0;; ++v) {
            const int row = centre_row + up * v;
            if (row < 0 || row >= kArtHeight) return;
            int u = centre_column;  // columns from the centre, counted down
            auto at = [&](int k) { return picture.at(row, centre_column - left * k); };
            while (u >= 0 && at(u) == 0) --u;
            if (u < 0) return;
            outer.push_back(u);
            while (u >= 0 && at(u) == kEllipseRing) --u;
            const int fill = u;
            while (u >= 0 && at(u) == kEllipseFill) --u;
            if (u < fill && u >= 0 && at(u) == kEllipseRing && inner.size() + 1 == outer.size()) inner.push_back(u);
        }
    };
    HalfWidths outer, inner;
    read_quarter(-1, -1, outer, inner);
    for (const auto& [up, left] : {std::pair{-1, 1}, std::pair{1, -1}, std::pair{1, 1}}) {
        HalfWidths other_outer, other_inner;
        read_quarter(up, left, other_outer, other_inner);
        if (other_outer != outer || other_inner != inner) {
            return error = "the plate's lines are not the same in its four quarters", false;
        }
    }
    const BorderRuns outer_runs = border_runs(outer), inner_runs = border_runs(inner);
    std::printf("title overlay, upper-left quarter: outer line steep %s, flat %s; inner line steep %s, flat %s\n",
                describe(outer_runs.vertical).c_str(), describe(outer_runs.horizontal).c_str(),
                describe(inner_runs.vertical).c_str(), describe(inner_runs.horizontal).c_str());
    if (!runs_are_even(outer_runs) || !runs_are_even(inner_runs)) {
        return error = "the plate's lines run unevenly", false;
    }
    return true;
}

}  // namespace

bool draw_title_overlay(const ArtFonts& fonts, IndexedPicture& picture, std::string& error) {
    picture = IndexedPicture{};
    // Fill, then two clean lines one pixel wide: the ellipse's own border and
    // the border of the part lying at least kRingInset inside it, each the
    // pixels of the region that have a neighbour (left, right, up or down)
    // outside it, so the lines step diagonally without doubled corners. Each
    // region's border is evened first (even_runs), symmetric in all four
    // quarters.
    std::vector<double> distance(kArtWidth * kArtHeight, -1);
    for (int row = 0; row < kArtHeight; ++row) {
        for (int column = 0; column < kArtWidth; ++column) {
            const double dx = (column - kCentreColumn) / kHalfWidth;
            const double dy = (row - kCentreRow) / kHalfHeight;
            if (dx * dx + dy * dy > 1.3) continue;
            distance[row * kArtWidth + column] = inside_distance(row, column);
        }
    }
    const HalfWidths outer = even_runs(half_widths(distance, 0));
    const HalfWidths inner = even_runs(half_widths(distance, kRingInset));
    auto in_region = [&](int row, int column, double inset) {
        const HalfWidths& width = inset > 0 ? inner : outer;
        const int v = std::abs(row - static_cast<int>(kCentreRow));
        return v < static_cast<int>(width.size()) && std::abs(column - static_cast<int>(kCentreColumn)) <= width[v];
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
    return check_title_rim(picture, error);
}
