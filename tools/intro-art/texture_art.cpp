// The globe's surface: soft mottled dark green that wraps round seamlessly,
// darker and plainer towards the poles, with one maple leaf standing upright
// in the left half: five pointed lobes with teeth, folded along their ribs,
// lit from the upper left, with anti-aliased edges.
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
// at the poles, where the detail fades out and the ground darkens.
double ground(int x, int y, double facing) {
    const double px = x + 0.5, py = y + 0.5;
    // Large soft clouds, a middle layer, and a little fine grain near the equator.
    const double large = smooth_noise(px, py, 5, 11) * 0.6 + smooth_noise(px, py, 9, 23) * 0.4;
    const double middle = smooth_noise(px, py, 18, 37);
    const double detail = std::pow(facing, 3.0);
    const double mottle = 0.5 + (large - 0.5) * (0.55 + 0.45 * facing) + (middle - 0.5) * 0.32 * detail;
    return mottle * (0.30 + 0.70 * std::pow(facing, 0.8));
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

// ---- Colours ----------------------------------------------------------------

struct Rgb {
    double r = 0, g = 0;
};

Rgb entry_colour(const Palette& palette, int entry) {
    return {double(palette[3 * entry]), double(palette[3 * entry + 1])};
}

// The entry of first..last nearest to c.
int nearest(const Palette& palette, Rgb c, int first, int last) {
    int best = first;
    double best_distance = std::numeric_limits<double>::max();
    for (int e = first; e <= last; ++e) {
        const Rgb p = entry_colour(palette, e);
        const double distance = 0.4 * (c.r - p.r) * (c.r - p.r) + (c.g - p.g) * (c.g - p.g);
        if (distance < best_distance) best_distance = distance, best = e;
    }
    return best;
}

// Colour of brightness t along the entries first..last.
Rgb ramp_colour(const Palette& palette, double t, int first, int last) {
    const double at = std::clamp(t, 0.0, 1.0) * (last - first);
    const int k = std::min(static_cast<int>(at), last - first - 1);
    const Rgb a = entry_colour(palette, first + k), b = entry_colour(palette, first + k + 1);
    const double f = at - k;
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f};
}

}  // namespace

IndexedImage make_texture(const Palette& palette) {
    IndexedImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);

    // The ground, scaled so that its darkest and lightest points take the
    // first and the last background entry.
    std::vector<double> shade(image.pixels.size());
    for (int y = 0; y < kHeight; ++y) {
        // The texture's rows keep their place on the globe while it turns,
        // so latitude shading can live in the texture.
        const double latitude = (y + 0.5 - kHeight / 2.0) / (kHeight / 2.0);
        const double facing = std::sqrt(std::max(0.0, 1.0 - latitude * latitude));
        for (int x = 0; x < kWidth; ++x) shade[static_cast<size_t>(y) * kWidth + x] = ground(x, y, facing);
    }
    const auto [low, high] = std::minmax_element(shade.begin(), shade.end());
    const double lowest = *low, highest = *high;

    const Leaf leaf = make_leaf();
    const LeafMap map = fit_leaf(leaf);
    const double pixel = 1.0 / map.scale_y;
    // The leaf's coverage of each pixel and the mean light on it.
    std::vector<double> coverage(image.pixels.size(), 0.0), lit(image.pixels.size(), 0.0);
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
        }
    }

    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * kWidth + x;
            const double t = (shade[i] - lowest) / (highest - lowest);
            const int ground_entry =
                kBackgroundFirst + static_cast<int>(std::lround(t * (kBackgroundLast - kBackgroundFirst)));
            image.pixels[i] = static_cast<uint8_t>(ground_entry);
            if (coverage[i] == 0) continue;
            // The leaf's light spread over all of its entries.
            const double level = (lit[i] - darkest) / (brightest - darkest);
            const Rgb leaf_colour = ramp_colour(palette, level, kLeafFirst, kLeafLast);
            const Rgb ground_colour = entry_colour(palette, ground_entry);
            const Rgb mixed{ground_colour.r + (leaf_colour.r - ground_colour.r) * coverage[i],
                            ground_colour.g + (leaf_colour.g - ground_colour.g) * coverage[i]};
            const int entry = coverage[i] >= 0.5 ? nearest(palette, mixed, kLeafFirst, kLeafLast)
                                                 : nearest(palette, mixed, kBackgroundFirst, kBackgroundLast);
            image.pixels[i] = static_cast<uint8_t>(entry);
        }
    }
    return image;
}
