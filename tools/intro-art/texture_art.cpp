// The globe's surface as pixel art: mottled dark green that wraps round
// seamlessly, drawn with pixel-scale grain and an ordered dither between its
// shades so that the turning reads on every part of the disc, darker towards
// the poles; one maple leaf standing upright in the left half (five pointed
// lobes with teeth, folded along their ribs, lit from the upper left with a
// bright rim on its lit side and a dark one on its shaded side), casting a
// soft shadow down and to the right onto the ground.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "tools/intro-art/art.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kWidth = 320;
constexpr int kHeight = 160;
constexpr int kSamples = 4;  // per pixel side, for the leaf's edges

// Leaf box, pixels counted from 0, inclusive.
constexpr ArtBox kLeafBox{4, 17, 156, 139};

// The ground's grain, in shades: each pixel moves up to half this many
// shades up or down.
constexpr double kGrain = 5.0;
// The leaf's shadow: how far it falls (down and right), its blur radius and
// how much of the ground's light it takes away.
constexpr int kShadowDrop = 6;
constexpr int kShadowShift = 4;
constexpr int kShadowSoftness = 2;
constexpr double kShadowDepth = 0.55;

// ---- Background -----------------------------------------------------------

// Hash noise on a lattice that wraps every `period` cells horizontally.
double lattice(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Smooth value noise; `cells` lattice cells across the texture's width, so it
// wraps exactly at column 320.
double smooth_noise(double x, double y, int cells, uint32_t seed) {
    const double scale = double(cells) / kWidth;
    x *= scale, y *= scale;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const double sx = fx * fx * fx * (fx * (fx * 6 - 15) + 10), sy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
    const double top = lattice(x0, y0, cells, seed) * (1 - sx) + lattice(x0 + 1, y0, cells, seed) * sx;
    const double bottom = lattice(x0, y0 + 1, cells, seed) * (1 - sx) + lattice(x0 + 1, y0 + 1, cells, seed) * sx;
    return top * (1 - sy) + bottom * sy;
}

// Brightness 0..1 of the mottled ground; `facing` is 1 on the equator and 0
// at the poles, where the ground darkens.
double ground(int x, int y, double facing) {
    const double px = x + 0.5, py = y + 0.5;
    // Large soft clouds, a middle layer of patches, and small clumps a few
    // pixels across, like moss seen from above.
    const double large = smooth_noise(px, py, 5, 11) * 0.6 + smooth_noise(px, py, 9, 23) * 0.4;
    const double middle = smooth_noise(px, py, 20, 37);
    const double clumps = smooth_noise(px, py, 80, 41);
    const double mottle = 0.5 + (large - 0.5) * 0.9 + (middle - 0.5) * 0.45 + (clumps - 0.5) * 0.35;
    return mottle * (0.22 + 0.78 * std::pow(facing, 0.9));
}

// The grain and the dither work on cells of two pixels side by side: on the
// 4:3 screen such a cell is about as wide as it is tall, and the runs it
// makes keep the packed texture within its 16-bit length.
constexpr int kCellWidth = 2;

// Threshold 0..1 of the 4x4 ordered dither at a pixel; 320 columns hold a
// whole number of its tiles, so it wraps round with the texture.
double dither_threshold(int x, int y) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kBayer[y & 3][(x / kCellWidth) & 3] + 0.5) / 16.0;
}

// Grain of one cell, -0.5..0.5, repeating every 320 columns.
double pixel_grain(int x, int y) {
    return lattice(x / kCellWidth, y, kWidth / kCellWidth, 97) - 0.5;
}

// Each value the mean of its (2r+1)x(2r+1) neighbourhood, the columns
// wrapping round, the rows clamped.
std::vector<double> box_blur(const std::vector<double>& values, int r) {
    std::vector<double> blurred(values.size(), 0.0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            double sum = 0;
            for (int dy = -r; dy <= r; ++dy) {
                const int yy = std::clamp(y + dy, 0, kHeight - 1);
                for (int dx = -r; dx <= r; ++dx) sum += values[static_cast<size_t>(yy) * kWidth + (x + dx + kWidth) % kWidth];
            }
            blurred[static_cast<size_t>(y) * kWidth + x] = sum / ((2 * r + 1) * (2 * r + 1));
        }
    }
    return blurred;
}

// ---- Leaf -------------------------------------------------------------------

struct Vec {
    double x = 0, y = 0;
};

// One pointed lobe growing from `base` along `angle` (radians, 0 to the
// right, counter-clockwise, y up): its half-width at distance s is
// width * sin(pi * (s/length)^0.75) tapered to a point at the tip.
struct Lobe {
    Vec base;
    double angle, length, width;
};

// Position along the lobe (s) and across it (t, positive to its left).
Vec lobe_frame(const Lobe& lobe, Vec p) {
    const double c = std::cos(lobe.angle), s = std::sin(lobe.angle);
    const double dx = p.x - lobe.base.x, dy = p.y - lobe.base.y;
    return {dx * c + dy * s, -dx * s + dy * c};
}

double lobe_half_width(const Lobe& lobe, double s) {
    const double u = s / lobe.length;
    if (u <= 0 || u >= 1) return 0;
    return lobe.width * std::pow(std::sin(kPi * std::pow(u, 0.72)), 1.15);
}

// Approximate signed distance, in leaf units, negative inside.
double lobe_distance(const Lobe& lobe, Vec p) {
    const Vec f = lobe_frame(lobe, p);
    if (f.x <= 0) return std::hypot(f.x, f.y);
    if (f.x >= lobe.length) return std::hypot(f.x - lobe.length, f.y);
    return (std::abs(f.y) - lobe_half_width(lobe, f.x)) * 0.8;
}

double smooth_min(double a, double b, double k) {
    const double h = std::clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
    return b + (a - b) * h - k * h * (1 - h);
}

struct Leaf {
    std::vector<Lobe> lobes;  // main lobes first, then the teeth
    int main_lobes = 0;
    Lobe stem;
};

Leaf make_leaf() {
    Leaf leaf;
    const Vec centre{0, 0};
    const double deg = kPi / 180;
    // Main lobes: the top one, two upper side ones, two small lower ones.
    const std::array<std::array<double, 3>, 5> mains = {{
        {90, 1.00, 0.27},
        {32, 0.90, 0.25},
        {148, 0.90, 0.25},
        {-18, 0.50, 0.16},
        {198, 0.50, 0.16},
    }};
    for (const auto& m : mains) leaf.lobes.push_back({centre, m[0] * deg, m[1], m[2]});
    leaf.main_lobes = static_cast<int>(leaf.lobes.size());
    // Two teeth on each main lobe, pointing out and forward.
    for (int i = 0; i < leaf.main_lobes; ++i) {
        const Lobe main = leaf.lobes[i];
        for (double side : {-1.0, 1.0}) {
            const double at = main.length * 0.56;
            const Vec base{main.base.x + at * std::cos(main.angle), main.base.y + at * std::sin(main.angle)};
            leaf.lobes.push_back({base, main.angle + side * 52 * deg, main.length * 0.30, main.width * 0.34});
        }
    }
    leaf.stem = {{0.0, 0.02}, -88 * deg, 0.34, 0.022};
    return leaf;
}

double leaf_distance(const Leaf& leaf, Vec p) {
    double d = std::numeric_limits<double>::max();
    for (const Lobe& lobe : leaf.lobes) d = smooth_min(d, lobe_distance(lobe, p), 0.035);
    d = smooth_min(d, std::hypot(p.x, p.y - 0.04) - 0.16, 0.05);
    // The stem: a thin rod, no smoothing into the blade.
    const Vec f = lobe_frame(leaf.stem, p);
    const double along = std::clamp(f.x, 0.0, leaf.stem.length);
    const double stem = std::hypot(f.x - along, f.y) - leaf.stem.width * (1.1 - 0.5 * along / leaf.stem.length);
    return std::min(d, stem);
}

// Leaf units to texture pixels: fitted so that the blade and stem fill the box.
struct LeafMap {
    double scale_x, scale_y, left, top;  // pixel = left + (x - min_x) * scale_x ...
    double min_x, max_y;
    Vec to_leaf(double px, double py) const { return {min_x + (px - left) / scale_x, max_y - (py - top) / scale_y}; }
};

LeafMap fit_leaf(const Leaf& leaf) {
    double min_x = 1e9, max_x = -1e9, min_y = 1e9, max_y = -1e9;
    for (double y = -0.6; y <= 1.2; y += 0.002) {
        for (double x = -1.2; x <= 1.2; x += 0.002) {
            if (leaf_distance(leaf, {x, y}) < 0) {
                min_x = std::min(min_x, x), max_x = std::max(max_x, x);
                min_y = std::min(min_y, y), max_y = std::max(max_y, y);
            }
        }
    }
    LeafMap map;
    map.min_x = min_x;
    map.max_y = max_y;
    map.left = kLeafBox.left + 0.05;
    map.top = kLeafBox.top + 0.05;
    map.scale_x = (kLeafBox.right + 1 - 0.05 - map.left) / (max_x - min_x);
    map.scale_y = (kLeafBox.bottom + 1 - 0.05 - map.top) / (max_y - min_y);
    return map;
}

// Brightness 0..1 of the leaf's surface at leaf point p.
double leaf_light(const Leaf& leaf, Vec p, double pixel) {
    // Each main lobe is folded along its rib, its two halves facing apart;
    // a tooth belongs to its main lobe. Near the notches the folds of the
    // neighbouring lobes blend smoothly.
    double nx = 0, ny = 0, total = 0;
    std::vector<double> group(leaf.main_lobes);
    double nearest_group = std::numeric_limits<double>::max();
    for (int m = 0; m < leaf.main_lobes; ++m) {
        group[m] = lobe_distance(leaf.lobes[m], p);
        for (int k = 0; k < 2; ++k) {
            group[m] = std::min(group[m], lobe_distance(leaf.lobes[leaf.main_lobes + 2 * m + k], p));
        }
        nearest_group = std::min(nearest_group, group[m]);
    }
    for (int m = 0; m < leaf.main_lobes; ++m) {
        const double weight = std::exp(-(group[m] - nearest_group) / (3 * pixel));
        const Lobe& lobe = leaf.lobes[m];
        const Vec f = lobe_frame(lobe, p);
        const double half = std::max(lobe_half_width(lobe, std::clamp(f.x, 0.0, lobe.length)), 0.05);
        const double across = std::clamp(f.y / half, -1.5, 1.5);
        const double fold = std::tanh(across * 4.0) * 0.7 + across * 0.3;
        nx += weight * -std::sin(lobe.angle) * fold;  // the lobe's left, y up
        ny += weight * std::cos(lobe.angle) * fold;
        total += weight;
    }
    nx /= total, ny /= total;
    double nz = 1.0;
    // The rim curls down a little.
    const double eps = pixel;
    const double d = leaf_distance(leaf, p);
    const double gx = leaf_distance(leaf, {p.x + eps, p.y}) - leaf_distance(leaf, {p.x - eps, p.y});
    const double gy = leaf_distance(leaf, {p.x, p.y + eps}) - leaf_distance(leaf, {p.x, p.y - eps});
    const double g = std::max(std::hypot(gx, gy), 1e-9);
    const double curl = std::exp(d / (5 * pixel)) * 0.8;  // d < 0 inside
    nx += gx / g * curl, ny += gy / g * curl;
    const double n = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Light from the upper left and in front (y up).
    const double lx = -0.45, ly = 0.55, lz = 0.70;
    const double lambert = std::max(0.0, (nx * lx + ny * ly + nz * lz) / n);
    // A broad sheen over the upper left of the blade.
    const double sheen = std::exp(-std::hypot(p.x + 0.25, p.y - 0.55) * 1.6);
    double light = 0.05 + 0.75 * lambert + 0.25 * sheen;
    // Ribs: the main lobes' midribs and the veins to the teeth, darker, thinning out.
    for (const Lobe& l : leaf.lobes) {
        const Vec r = lobe_frame(l, p);
        if (r.x < 0 || r.x > l.length * 0.92) continue;
        const double u = r.x / l.length;
        const bool main = &l - leaf.lobes.data() < leaf.main_lobes;
        const double width = (main ? 1.5 : 0.9) * pixel * (1.0 - 0.7 * u);
        const double vein = std::clamp(1.0 - std::abs(r.y) / width, 0.0, 1.0);
        light -= vein * (main ? 0.30 : 0.20);
    }
    return std::clamp(light, 0.0, 1.0);
}

}  // namespace

IndexedImage make_texture() {
    IndexedImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);

    // The ground's brightness.
    std::vector<double> shade(image.pixels.size());
    for (int y = 0; y < kHeight; ++y) {
        // The texture's rows keep their place on the globe while it turns,
        // so latitude shading can live in the texture.
        const double latitude = (y + 0.5 - kHeight / 2.0) / (kHeight / 2.0);
        const double facing = std::sqrt(std::max(0.0, 1.0 - latitude * latitude));
        for (int x = 0; x < kWidth; ++x) shade[static_cast<size_t>(y) * kWidth + x] = ground(x, y, facing);
    }

    const Leaf leaf = make_leaf();
    const LeafMap map = fit_leaf(leaf);
    const double pixel = 1.0 / map.scale_y;
    // The leaf's coverage of each pixel and the mean light on it.
    std::vector<double> coverage(image.pixels.size(), 0.0), lit(image.pixels.size(), 0.0),
        rim(image.pixels.size(), 0.0);
    double darkest = 1, brightest = 0;
    for (int y = kLeafBox.top - 1; y <= kLeafBox.bottom + 1; ++y) {
        const double latitude = (y + 0.5 - kHeight / 2.0) / (kHeight / 2.0);
        const double facing = std::sqrt(std::max(0.0, 1.0 - latitude * latitude));
        for (int x = kLeafBox.left - 1; x <= kLeafBox.right + 1; ++x) {
            const size_t i = static_cast<size_t>(y) * kWidth + x;
            int covered = 0;
            double light = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Vec p = map.to_leaf(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                    if (leaf_distance(leaf, p) < 0) {
                        ++covered;
                        light += leaf_light(leaf, p, pixel);
                    }
                }
            }
            if (covered == 0) continue;
            coverage[i] = double(covered) / (kSamples * kSamples);
            // The globe's shading towards the poles darkens the leaf as well.
            lit[i] = light / covered * (0.62 + 0.38 * facing);
            if (covered == kSamples * kSamples)
                darkest = std::min(darkest, lit[i]), brightest = std::max(brightest, lit[i]);
            // Within two pixels of the edge: lit where the edge faces the
            // upper left, dark where it faces the lower right.
            const Vec centre = map.to_leaf(x + 0.5, y + 0.5);
            const double d = leaf_distance(leaf, centre);
            if (d < 0 && d > -2.2 * pixel) {
                const double gx = leaf_distance(leaf, {centre.x + pixel, centre.y}) -
                                  leaf_distance(leaf, {centre.x - pixel, centre.y});
                const double gy = leaf_distance(leaf, {centre.x, centre.y + pixel}) -
                                  leaf_distance(leaf, {centre.x, centre.y - pixel});
                const double g = std::max(std::hypot(gx, gy), 1e-9);
                const double facing_light = (-0.6 * gx + 0.8 * gy) / g;  // y up: the light is up and left
                rim[i] = facing_light > 0 ? 0.45 * facing_light : 0.6 * facing_light;
            }
        }
    }

    // The ground's darkest and lightest visible points take the first and
    // the last background entry.
    double lowest = 1e9, highest = -1e9;
    for (size_t i = 0; i < shade.size(); ++i) {
        if (coverage[i] >= 0.5) continue;
        lowest = std::min(lowest, shade[i]), highest = std::max(highest, shade[i]);
    }

    // The leaf's shadow on the ground: its coverage moved down and to the
    // right, away from the light, and softened by two box blurs.
    std::vector<double> shadow(image.pixels.size(), 0.0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int from_y = y - kShadowDrop, from_x = x - kShadowShift;
            if (from_y >= 0 && from_x >= 0) shadow[static_cast<size_t>(y) * kWidth + x] =
                coverage[static_cast<size_t>(from_y) * kWidth + from_x];
        }
    }
    for (int pass = 0; pass < 2; ++pass) shadow = box_blur(shadow, kShadowSoftness);

    const int ground_steps = kBackgroundLast - kBackgroundFirst;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * kWidth + x;
            // The ground is shaded a cell at a time, from its first pixel.
            const size_t cell = i - x % kCellWidth;
            const double t = (shade[cell] - lowest) / (highest - lowest) * (1.0 - kShadowDepth * shadow[cell]);
            // Grain and the ordered dither pick between neighbouring shades.
            const double at = t * ground_steps + kGrain * pixel_grain(x, y) + dither_threshold(x, y) - 0.5;
            const int ground_entry = kBackgroundFirst + std::clamp(static_cast<int>(std::lround(at)), 0, ground_steps);
            image.pixels[i] = static_cast<uint8_t>(ground_entry);
            if (coverage[i] < 0.5) continue;
            // The leaf's light over all of its entries, dithered, its rim
            // bright where it faces the light and dark where it turns away.
            double level = (lit[i] - darkest) / (brightest - darkest) + rim[i];
            const int leaf_steps = kLeafLast - kLeafFirst;
            const double leaf_at = level * leaf_steps + dither_threshold(x, y) - 0.5;
            image.pixels[i] =
                static_cast<uint8_t>(kLeafFirst + std::clamp(static_cast<int>(std::lround(leaf_at)), 0, leaf_steps));
        }
    }
    return image;
}
