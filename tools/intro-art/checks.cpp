// The generator's own checks of the intro's pictures, with the figures they
// measure printed for the record.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "tools/intro-art/art.h"
#include "intro/intro_state.h"
#include "tools/pack-runs/run_length.h"

namespace {

constexpr size_t kLongestStream = 65535;
// In every phase of a turn at least this share of the disc's pixels is grain.
constexpr double kLeastDiscGrain = 0.15;

ArtBox lit_extent(const IndexedImage& image, int first_column, int last_column, int lowest_entry) {
    ArtBox box{1000, 1000, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = first_column; x <= last_column; ++x) {
            if (image.pixels[static_cast<size_t>(y) * image.width + x] < lowest_entry) continue;
            box.left = std::min(box.left, x), box.right = std::max(box.right, x);
            box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

bool same(const ArtBox& a, const ArtBox& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Packed size of a picture of `rows` rows (colour 0 below the image), as the
// build packs it: all bytes but the last.
size_t stream_bytes(const IndexedImage& image, int rows) {
    std::vector<uint8_t> picture(static_cast<size_t>(image.width) * rows, 0);
    std::copy(image.pixels.begin(), image.pixels.end(), picture.begin());
    return encode_runs(picture.data(), picture.size() - 1).size();
}

// Brighter than 16 of 255 on a monitor: the backdrop's grey level n (6-bit
// DAC units) at entry 3n+2.
bool visible(uint8_t entry) {
    return entry != 0 && (entry - 2) / 3 * 255 > 16 * 63;
}

// The least distance, between pixel centres, from a visible pixel of the
// small letters (columns first..last) to a pixel of the globe's disc.
double disc_clearance(const IndexedImage& image, int first_column, int last_column) {
    std::vector<std::pair<int, int>> rim;  // disc pixels with a neighbour outside it
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (inside_globe_disc(y, x) && (!inside_globe_disc(y - 1, x) || !inside_globe_disc(y + 1, x) ||
                                            !inside_globe_disc(y, x - 1) || !inside_globe_disc(y, x + 1)))
                rim.push_back({y, x});
        }
    }
    double nearest = 1e9;
    for (int y = 0; y < image.height; ++y) {
        for (int x = first_column; x <= last_column; ++x) {
            if (!visible(image.pixels[static_cast<size_t>(y) * image.width + x])) continue;
            for (const auto& [ry, rx] : rim) nearest = std::min(nearest, std::hypot(double(y - ry), double(x - rx)));
        }
    }
    return nearest;
}

// The share of the disc's pixels, with the texture turned by `turn` passes
// (two columns each), that stand out from both neighbours across or both
// along the row: grain, which a smooth gradient never has. The disc is drawn
// as the intro draws it: row i (-79..79) of half-width w squeezes texture
// columns 80 * j / w (j = 1..2w) into 2w pixels.
double disc_grain(const IndexedImage& texture, int turn) {
    std::vector<std::vector<int>> disc;
    for (int i = 1 - kGlobeRadius; i < kGlobeRadius; ++i) {
        const int w = static_cast<int>(std::sqrt(double(kGlobeRadius * kGlobeRadius - i * i)));
        std::vector<int> row;
        for (int j = 1; j <= 2 * w; ++j) {
            const int column = (kGlobeRadius * j / w - 1 + 2 * turn) % texture.width;
            row.push_back(texture.pixels[static_cast<size_t>(i + kGlobeRadius - 1) * texture.width + column]);
        }
        disc.push_back(row);
    }
    auto stands_out = [](int a, int v, int b) { return (v > a && v > b) || (v < a && v < b); };
    int grain = 0, pixels = 0;
    for (size_t r = 1; r + 1 < disc.size(); ++r) {
        const std::vector<int>& row = disc[r];
        for (size_t j = 1; j + 1 < row.size(); ++j) {
            // The same place on the rows above and below, by its share of the row.
            const double along = (j + 0.5) / row.size();
            const std::vector<int>& up = disc[r - 1];
            const std::vector<int>& down = disc[r + 1];
            const int above = up[std::min(up.size() - 1, static_cast<size_t>(along * up.size()))];
            const int below = down[std::min(down.size() - 1, static_cast<size_t>(along * down.size()))];
            grain += stands_out(row[j - 1], row[j], row[j + 1]) || stands_out(above, row[j], below);
            ++pixels;
        }
    }
    return double(grain) / pixels;
}

}  // namespace

bool check_backdrop(const IndexedImage& backdrop, std::string& error) {
    int under_disc = 0;
    for (int y = 0; y < backdrop.height; ++y) {
        for (int x = 0; x < backdrop.width; ++x) {
            if (backdrop.pixels[static_cast<size_t>(y) * backdrop.width + x] != 0 && inside_globe_disc(y, x))
                ++under_disc;
        }
    }
    const ArtBox first = lit_extent(backdrop, 0, 90, 1);
    const ArtBox small = lit_extent(backdrop, 91, 229, 1);
    const ArtBox last = lit_extent(backdrop, 230, 319, 1);
    const int brightest = *std::max_element(backdrop.pixels.begin(), backdrop.pixels.end());
    const size_t bytes = stream_bytes(backdrop, 200);
    // The small letters one by one: o, r and e.
    const double clearances[3] = {disc_clearance(backdrop, 91, 140), disc_clearance(backdrop, 141, 180),
                                  disc_clearance(backdrop, 181, 229)};
    const double clearance = std::min({clearances[0], clearances[1], clearances[2]});
    std::printf(
        "backdrop: letter pixels under the disc %d; clearance from the disc o %.2f, r %.2f, e %.2f px; "
        "boxes V %d..%d x %d..%d, ore %d..%d x %d..%d, l %d..%d x %d..%d; brightest entry %d; packed %zu bytes\n",
        under_disc, clearances[0], clearances[1], clearances[2], first.left, first.right, first.top, first.bottom,
        small.left, small.right, small.top, small.bottom, last.left, last.right, last.top, last.bottom, brightest,
        bytes);
    if (under_disc != 0) return error = "letter pixels under the globe's disc", false;
    if (clearance < kSmallLetterClearance) return error = "a small letter less than 3 px from the disc", false;
    // The small letters, lifted clear of the disc, may end a row above their
    // box's bottom.
    const bool small_fits =
        small.left == 103 && small.top == 8 && small.right == 215 && (small.bottom == 47 || small.bottom == 46);
    if (!same(first, {14, 13, 67, 187}) || !small_fits || !same(last, {253, 13, 306, 188})) {
        return error = "a letter outside its box, or short of it", false;
    }
    if (brightest > grey_entry(kGreyMaxLevel)) return error = "a grey above entry 170", false;
    if (bytes > kLongestStream) return error = "the backdrop packs to more than 65535 bytes", false;
    return true;
}

bool check_texture(const IndexedImage& texture, const Palette& palette, std::string& error) {
    // Entries: all in range, all used, no two alike.
    std::vector<int> uses(256, 0);
    for (uint8_t v : texture.pixels) ++uses[v];
    int used = 0;
    std::set<std::pair<int, int>> colours;
    for (int e = kBackgroundFirst; e <= kLeafLast; ++e) {
        used += uses[e] > 0;
        colours.insert({palette[3 * e], palette[3 * e + 1]});
    }
    const int outside = static_cast<int>(texture.pixels.size()) -
                        std::count_if(texture.pixels.begin(), texture.pixels.end(),
                                      [](uint8_t v) { return v >= kBackgroundFirst && v <= kLeafLast; });
    const int entries = kLeafLast - kBackgroundFirst + 1;

    // Mean colour step between neighbouring columns, the wrap (319 to 0) included.
    auto step = [&](int a, int b) {
        double sum = 0;
        for (int y = 0; y < texture.height; ++y) {
            const int p = texture.pixels[static_cast<size_t>(y) * texture.width + a];
            const int q = texture.pixels[static_cast<size_t>(y) * texture.width + b];
            double d = 0;
            for (int c = 0; c < 3; ++c)
                d += double(palette[3 * p + c] - palette[3 * q + c]) * (palette[3 * p + c] - palette[3 * q + c]);
            sum += std::sqrt(d);
        }
        return sum / texture.height;
    };
    const double wrap = step(texture.width - 1, 0);
    // Where no leaf is, between the two-pixel cells of the ground's grain
    // (the wrap is such a step too).
    std::vector<double> ground_steps;
    for (int x = 161; x + 1 < texture.width; x += 2) ground_steps.push_back(step(x, x + 1));
    std::sort(ground_steps.begin(), ground_steps.end());
    const double median = ground_steps[ground_steps.size() / 2];
    const ArtBox leaf = lit_extent(texture, 0, texture.width - 1, kLeafFirst);
    const size_t bytes = stream_bytes(texture, 200);
    double least_grain = 1, most_grain = 0;
    for (int turn = 0; turn < texture.width / 2; ++turn) {
        const double grain = disc_grain(texture, turn);
        least_grain = std::min(least_grain, grain), most_grain = std::max(most_grain, grain);
    }
    std::printf(
        "texture: %d of %d green entries used, %zu distinct colours, %d pixels outside them; "
        "wrap step %.3f, other steps %.3f..%.3f (median %.3f); leaf %d..%d x %d..%d; "
        "grain on the disc %.1f..%.1f%% of its pixels over a turn; packed %zu bytes\n",
        used, entries, colours.size(), outside, wrap, ground_steps.front(), ground_steps.back(), median, leaf.left,
        leaf.right, leaf.top, leaf.bottom, 100 * least_grain, 100 * most_grain, bytes);
    if (outside != 0) return error = "texture pixels outside the green entries", false;
    if (used != entries || static_cast<int>(colours.size()) != entries) {
        return error = "green entries unused or alike", false;
    }
    if (wrap > median) return error = "the wrap is rougher than the steps between other columns", false;
    if (!same(leaf, {4, 17, 156, 139})) return error = "the leaf does not fill its box", false;
    if (least_grain < kLeastDiscGrain) return error = "a phase of the turn where the disc shows no grain", false;
    if (bytes > kLongestStream) return error = "the texture packs to more than 65535 bytes", false;
    return true;
}
