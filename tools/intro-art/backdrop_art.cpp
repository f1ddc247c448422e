// The title word as thin outline letters, shaded as if lit from the upper
// left, with a faint glow inside each letter.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tools/intro-art/art.h"

namespace {

constexpr int kFine = 8;                // fine pixels per screen pixel
constexpr double kStroke = 1.5 * kFine; // outline thickness, fine pixels
constexpr double kInf = 1e20;

struct Box {  // screen pixels, inclusive
    int left, top, right, bottom;
};

struct Field {
    int width = 0, height = 0;
    std::vector<double> value;
    double& at(int x, int y) { return value[static_cast<size_t>(y) * width + x]; }
};

// One dimension of the exact squared distance transform.
void distance_1d(const std::vector<double>& f, std::vector<double>& d, int n) {
    std::vector<int> v(n);
    std::vector<double> z(n + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -kInf;
    z[1] = kInf;
    for (int q = 1; q < n; ++q) {
        double s;
        while (true) {
            s = ((f[q] + q * double(q)) - (f[v[k]] + v[k] * double(v[k]))) / (2.0 * q - 2.0 * v[k]);
            if (s > z[k] || k == 0) break;
            --k;
        }
        if (s <= z[k]) s = z[k];
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kInf;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        d[q] = (q - v[k]) * double(q - v[k]) + f[v[k]];
    }
}

// Distance from every pixel to the nearest pixel where `inside` equals `target`.
Field distance_to(const std::vector<uint8_t>& inside, int width, int height, bool target) {
    Field field{width, height, std::vector<double>(static_cast<size_t>(width) * height)};
    for (size_t i = 0; i < field.value.size(); ++i) field.value[i] = (inside[i] != 0) == target ? 0 : kInf;
    std::vector<double> f(std::max(width, height)), d(std::max(width, height));
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) f[y] = field.at(x, y);
        distance_1d(f, d, height);
        for (int y = 0; y < height; ++y) field.at(x, y) = d[y];
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) f[x] = field.at(x, y);
        distance_1d(f, d, width);
        for (int x = 0; x < width; ++x) field.at(x, y) = std::sqrt(d[x]);
    }
    return field;
}

// Renders `text` stretched so that its outlines fill a canvas of the given
// fine size, inset by `margin` fine pixels. Returns 1 inside the letters.
bool render_word(FT_Face face, const char* text, int width, int height, int margin,
                 std::vector<uint8_t>& inside, std::string& error) {
    // Outline bounds of the whole word in font units.
    long pen = 0, min_x = std::numeric_limits<long>::max(), min_y = min_x;
    long max_x = std::numeric_limits<long>::min(), max_y = max_x;
    std::vector<long> pens;
    for (const char* c = text; *c; ++c) {
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP)) {
            error = "glyph missing";
            return false;
        }
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        min_x = std::min(min_x, pen + box.xMin);
        max_x = std::max(max_x, pen + box.xMax);
        min_y = std::min(min_y, long(box.yMin));
        max_y = std::max(max_y, long(box.yMax));
        pens.push_back(pen);
        pen += face->glyph->advance.x;
    }
    const double scale_x = double(width - 2 * margin) / double(max_x - min_x);
    const double scale_y = double(height - 2 * margin) / double(max_y - min_y);
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * height, 0);
    size_t index = 0;
    for (const char* c = text; *c; ++c, ++index) {
        FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP);
        FT_Outline& outline = face->glyph->outline;
        // Font units -> 26.6 fine pixels, y up from the canvas bottom.
        for (int p = 0; p < outline.n_points; ++p) {
            FT_Vector& v = outline.points[p];
            v.x = std::lround(((pens[index] + v.x - min_x) * scale_x + margin) * 64);
            v.y = std::lround(((v.y - min_y) * scale_y + margin) * 64);
        }
        FT_Bitmap bitmap{};
        std::vector<uint8_t> glyph(static_cast<size_t>(width) * height, 0);
        bitmap.rows = static_cast<unsigned>(height);
        bitmap.width = static_cast<unsigned>(width);
        bitmap.pitch = width;
        bitmap.buffer = glyph.data();
        bitmap.num_grays = 256;
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
        if (FT_Outline_Get_Bitmap(face->glyph->library, &outline, &bitmap)) {
            error = "rasterising failed";
            return false;
        }
        for (size_t i = 0; i < glyph.size(); ++i) coverage[i] = std::max(coverage[i], glyph[i]);
    }
    inside.resize(coverage.size());
    for (size_t i = 0; i < coverage.size(); ++i) inside[i] = coverage[i] >= 128;
    return true;
}

// Draws one word into the backdrop, filling `box`.
bool draw_word(FT_Face face, const char* text, const Box& box, IndexedImage& image, std::string& error) {
    const int width = (box.right - box.left + 1) * kFine;
    const int height = (box.bottom - box.top + 1) * kFine;
    std::vector<uint8_t> inside;
    if (!render_word(face, text, width, height, static_cast<int>(kStroke / 2) + 1, inside, error)) return false;
    const Field to_outside = distance_to(inside, width, height, false);
    const Field to_inside = distance_to(inside, width, height, true);
    auto signed_distance = [&](int x, int y) {  // positive inside, in fine pixels
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const size_t i = static_cast<size_t>(y) * width + x;
        return inside[i] ? to_outside.value[i] : -to_inside.value[i];
    };
    const double light_x = -0.6, light_y = -0.8;  // from the upper left (y down)
    for (int row = box.top; row <= box.bottom; ++row) {
        for (int column = box.left; column <= box.right; ++column) {
            double line = 0, glow = 0;
            for (int sy = 0; sy < kFine; ++sy) {
                for (int sx = 0; sx < kFine; ++sx) {
                    const int x = (column - box.left) * kFine + sx;
                    const int y = (row - box.top) * kFine + sy;  // bitmap rows run downwards
                    const double d = signed_distance(x, y);
                    if (std::abs(d) <= kStroke / 2) {
                        // Outward normal: against the gradient of the distance inward.
                        const double gx = signed_distance(x - 2, y) - signed_distance(x + 2, y);
                        const double gy = signed_distance(x, y - 2) - signed_distance(x, y + 2);
                        const double length = std::hypot(gx, gy);
                        const double facing = length > 0 ? (gx * light_x + gy * light_y) / length : 0;
                        line += 0.62 + 0.38 * facing;
                    } else if (d > 0) {
                        glow += std::exp(-d / (3.0 * kFine));
                    }
                }
            }
            const double samples = kFine * kFine;
            // A little brighter towards the top of the screen.
            const double height_light = 1.0 - 0.18 * double(row) / 200.0;
            const double level = kGreyMaxLevel * height_light * line / samples + 9.0 * glow / samples;
            const int grey = std::clamp(static_cast<int>(std::lround(level)), 0, kGreyMaxLevel);
            image.pixels[static_cast<size_t>(row) * image.width + column] = static_cast<uint8_t>(grey_entry(grey));
        }
    }
    return true;
}

}  // namespace

bool make_backdrop(const std::string& font_path, IndexedImage& image, std::string& error) {
    image.width = kScreenWidth;
    image.height = kScreenHeight;
    image.pixels.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, font_path.c_str(), 0, &face)) {
        error = "cannot load font " + font_path;
        return false;
    }
    const bool ok = draw_word(face, "V", {14, 13, 67, 187}, image, error) &&
                    draw_word(face, "l", {253, 13, 306, 188}, image, error) &&
                    draw_word(face, "ore", {103, 8, 215, 47}, image, error);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}
