// The globe's surface: soft mottled dark green, wrapping around at the sides,
// with one stylised maple leaf standing upright in the left half.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/intro-art/art.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 160;
constexpr int kSamples = 4;  // per pixel side, for the leaf's edges

// Leaf box, pixels counted from 0, inclusive.
constexpr double kLeafLeft = 4, kLeafRight = 156, kLeafTop = 17, kLeafBottom = 139;

// Hash noise on a lattice that wraps every `period` cells horizontally.
double lattice(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double smooth_noise(double x, double y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = lattice(x0, y0, period, seed) * (1 - sx) + lattice(x0 + 1, y0, period, seed) * sx;
    const double bottom = lattice(x0, y0 + 1, period, seed) * (1 - sx) + lattice(x0 + 1, y0 + 1, period, seed) * sx;
    return top * (1 - sy) + bottom * sy;
}

// Several octaves, each wrapping exactly at the texture's width.
double mottle(double x, double y, uint32_t seed) {
    double sum = 0, weight = 0, amplitude = 1;
    for (int cells = 10; cells <= 80; cells *= 2) {
        const double scale = double(cells) / kWidth;
        sum += amplitude * smooth_noise(x * scale, y * scale, cells, seed + cells);
        weight += amplitude;
        amplitude *= 0.55;
    }
    return sum / weight;
}

struct Point {
    double x, y;
};

// Right half of the leaf, from the top tip round to the stem; x 0..1 from the
// midrib outwards, y 0..1 from the stem's foot upwards. Mirrored for the left.
constexpr std::array<Point, 17> kLeafHalf = {{
    {0.00, 1.00}, {0.10, 0.80}, {0.21, 0.86}, {0.18, 0.57}, {0.43, 0.70}, {0.49, 0.62},
    {0.74, 0.80}, {0.72, 0.66}, {1.00, 0.72}, {0.83, 0.54}, {0.90, 0.47}, {0.58, 0.36},
    {0.73, 0.24}, {0.44, 0.22}, {0.38, 0.13}, {0.05, 0.17}, {0.04, 0.00},
}};

std::vector<Point> leaf_polygon() {
    std::vector<Point> points(kLeafHalf.begin(), kLeafHalf.end());
    for (auto it = kLeafHalf.rbegin(); it != kLeafHalf.rend(); ++it) {
        if (it->x > 0) points.push_back({-it->x, it->y});
    }
    return points;
}

bool inside_polygon(const std::vector<Point>& polygon, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

double distance_to_segment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Screen position of a leaf point.
Point to_pixels(Point p) {
    return {(kLeafLeft + kLeafRight + 1) / 2 + p.x * (kLeafRight + 1 - kLeafLeft) / 2,
            kLeafBottom + 1 - p.y * (kLeafBottom + 1 - kLeafTop)};
}

// The midrib and the veins to the four side tips, in pixels.
std::vector<std::array<Point, 2>> leaf_veins() {
    const Point base = to_pixels({0, 0.31});
    const Point fork = to_pixels({0, 0.36});
    std::vector<std::array<Point, 2>> veins = {{to_pixels({0, 0.02}), to_pixels({0, 0.93})}};
    for (double side : {-1.0, 1.0}) {
        veins.push_back({fork, to_pixels({side * 0.90, 0.70})});
        veins.push_back({base, to_pixels({side * 0.66, 0.25})});
    }
    return veins;
}

}  // namespace

IndexedImage make_texture() {
    IndexedImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    std::vector<Point> polygon;
    for (const Point& p : leaf_polygon()) polygon.push_back(to_pixels(p));
    const auto veins = leaf_veins();
    const Point centre = to_pixels({-0.25, 0.70});
    for (int y = 0; y < kHeight; ++y) {
        // The texture's rows keep their place on the globe while it turns,
        // so latitude shading can live in the texture: darker to the poles.
        const double latitude = (y + 0.5 - 80.0) / 80.0;
        const double facing = std::sqrt(std::max(0.0, 1.0 - latitude * latitude));
        for (int x = 0; x < kWidth; ++x) {
            // Background: two layers of soft mottling.
            const double ground = 0.65 * mottle(x, y, 7) + 0.35 * mottle(x * 1.7, y * 1.7, 91);
            const double shade = std::clamp((ground - 0.3) / 0.45 * (0.2 + 0.8 * facing), 0.0, 1.0);
            int entry = kBackgroundFirst + static_cast<int>(std::lround(shade * (kBackgroundLast - kBackgroundFirst)));
            // Leaf coverage from sub-samples, for clean edges.
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    covered += inside_polygon(polygon, x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                }
            }
            if (covered > 0) {
                const Point p{x + 0.5, y + 0.5};
                double vein = 1e9;
                for (const auto& v : veins) vein = std::min(vein, distance_to_segment(p, v[0], v[1]));
                // Light from the upper left, a soft grain, darker veins.
                const double light = std::max(0.0, 1.0 - std::hypot(p.x - centre.x, p.y - centre.y) / 130.0);
                double t = (0.2 + 0.8 * light) * (0.55 + 0.45 * facing) + 0.2 * (mottle(x * 3.0, y * 3.0, 3) - 0.5);
                if (vein < 1.4) t -= 0.35 * (1.4 - vein) / 1.4 + 0.12;
                if (covered < kSamples * kSamples) t = std::min(t, 0.05 + 0.6 * covered / double(kSamples * kSamples));
                t = std::clamp(t, 0.0, 1.0);
                entry = kLeafFirst + static_cast<int>(std::lround(t * (kLeafLast - kLeafFirst)));
            }
            image.pixels[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(entry);
        }
    }
    return image;
}
