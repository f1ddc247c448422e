/*
 * Checks scale_indexed and scale_rgb against pixel-by-pixel nearest-neighbour results, and checks
 * that later frames write only what changed. Each parameterised case runs one ScalerState through
 * a fixed sequence of frames, and the state carries between calls, so the order of the steps
 * matters. Pixels a frame must not touch hold 0xDEAD, so any stray write shows in the comparison.
 */
#include "host/sdl/surface_scaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 20;

// A buffer with a frame of unused pixels around the picture, and the
// expected content computed pixel by pixel.
struct Canvas {
    int width, height;
    PlacedRect rect;
    std::vector<uint32_t> pixels;
    // Every pixel starts as 0xDEAD, so pixels outside rect stay recognisable.
    Canvas(int w, int h, PlacedRect r) : width(w), height(h), rect(r), pixels(static_cast<size_t>(w) * h, 0xDEAD) {}
    ScaleTarget target() { return ScaleTarget{reinterpret_cast<uint8_t*>(pixels.data()), width * 4, rect}; }
    std::vector<uint32_t> expected(const std::vector<uint8_t>& indexes, const ColourTable& colours) const {
        std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0xDEAD);
        for (int y = 0; y < rect.height; ++y) {
            for (int x = 0; x < rect.width; ++x) {
                // Floor mapping, as in the scaler: for Stretched, width 50, target column 49 shows
                // source column 49 * 32 / 50 = 31.
                const int sx = x * kWidth / rect.width;
                const int sy = y * kHeight / rect.height;
                out[(rect.y + y) * width + rect.x + x] = colours[indexes[sy * kWidth + sx]];
            }
        }
        return out;
    }
};

struct Case {
    const char* name;
    PlacedRect rect;
};

class SurfaceScalerTest : public ::testing::TestWithParam<Case> {};

TEST_P(SurfaceScalerTest, RedrawsExactlyWhatChanged) {
    const PlacedRect rect = GetParam().rect;
    // Equal margins on both sides: Triple4To3 gets a 106 x 78 buffer.
    Canvas canvas(rect.x * 2 + rect.width, rect.y * 2 + rect.height, rect);
    std::vector<uint8_t> indexes(kWidth * kHeight);
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<uint8_t>(i % 7);
    std::vector<uint8_t> dac(768);
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(i % 64);
    ColourTable colours{};
    dac_colour_table(dac.data(), PixelFormat32{}, colours);
    ScalerState state;

    // whole is false, but a fresh state still draws everything, so the whole rect comes back.
    PlacedRect drawn = scale_indexed(state, indexes.data(), kWidth, kHeight, colours, canvas.target(), false);
    EXPECT_EQ(canvas.pixels, canvas.expected(indexes, colours));
    EXPECT_EQ(drawn.width, rect.width);
    EXPECT_EQ(drawn.height, rect.height);

    // Nothing changed: nothing written.
    std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0xDEAD);
    drawn = scale_indexed(state, indexes.data(), kWidth, kHeight, colours, canvas.target(), false);
    EXPECT_EQ(drawn.width, 0);
    EXPECT_TRUE(std::all_of(canvas.pixels.begin(), canvas.pixels.end(), [](uint32_t p) { return p == 0xDEAD; }));

    // One pixel and one colour change: the picture is right again, and only
    // the changed part was touched.
    scale_indexed(state, indexes.data(), kWidth, kHeight, colours, canvas.target(), true);
    indexes[5 * kWidth + 9] = 200;
    // Green of DAC entry 6 drops from 19 to 0, so colour 6 differs from the one shown.
    dac[6 * 3 + 1] = 0;  // colour 6: pixels i % 7 == 6, spread over the picture
    dac_colour_table(dac.data(), PixelFormat32{}, colours);
    drawn = scale_indexed(state, indexes.data(), kWidth, kHeight, colours, canvas.target(), false);
    EXPECT_EQ(canvas.pixels, canvas.expected(indexes, colours));
    EXPECT_GT(drawn.width, 0);

    // The last pixel shown alone (a shrunk picture leaves some out).
    const int last_x = (rect.width - 1) * kWidth / rect.width;
    // For Shrunk (21 x 13) this is source column 640 / 21 = 30 and row 240 / 13 = 18; only target
    // row 12 shows row 18.
    const int last_y = (rect.height - 1) * kHeight / rect.height;
    indexes[last_y * kWidth + last_x] = 201;
    drawn = scale_indexed(state, indexes.data(), kWidth, kHeight, colours, canvas.target(), false);
    EXPECT_EQ(canvas.pixels, canvas.expected(indexes, colours));
    EXPECT_EQ(drawn.x + drawn.width, rect.x + rect.width);
    EXPECT_EQ(drawn.y + drawn.height, rect.y + rect.height);
    // Quadruple shows source row 19 on target rows 92..95, four rows, below 96 / 4 + 2 = 26.
    EXPECT_LT(drawn.height, rect.height / 4 + 2);  // the rows of that one source row

    // A colour no pixel uses: nothing to draw.
    dac[250 * 3] = 63;
    // Entry 250 is in no row's colour set (the picture uses 0..6, 200 and 201), so every row
    // reports no change.
    dac_colour_table(dac.data(), PixelFormat32{}, colours);
    std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0xDEAD);
    drawn = scale_indexed(state, indexes.data(), kWidth, kHeight, colours, canvas.target(), false);
    EXPECT_EQ(drawn.width, 0);
    EXPECT_TRUE(std::all_of(canvas.pixels.begin(), canvas.pixels.end(), [](uint32_t p) { return p == 0xDEAD; }));
}

// Covers 1:1, whole multiples 2, 3 and 4, a shrunk picture that drops rows and columns, and a
// non-integer stretch that uses the column table.
INSTANTIATE_TEST_SUITE_P(Sizes, SurfaceScalerTest,
                         ::testing::Values(Case{"Own", {0, 0, 32, 20}}, Case{"Triple4To3", {5, 3, 96, 72}},
                                           Case{"Double", {0, 7, 64, 40}}, Case{"Quadruple", {4, 0, 128, 96}}, Case{"Shrunk", {1, 1, 21, 13}},
                                           Case{"Stretched", {2, 0, 50, 37}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SurfaceScaler, RgbPicturesInTheSurfaceFormat) {
    RgbImage image;
    image.width = 2;
    image.height = 1;
    image.rgb = {255, 0, 0, 0, 128, 255};
    PixelFormat32 format;  // ARGB with a fixed alpha
    format.alpha = 0xFF000000;
    std::vector<uint32_t> pixels(4);
    ScalerState state;
    // A pitch of 16 bytes is one 4-pixel line; each source pixel is written twice.
    scale_rgb(state, image, format, ScaleTarget{reinterpret_cast<uint8_t*>(pixels.data()), 16, {0, 0, 4, 1}}, true);
    // (0, 128, 255) packs as 0x0080FF before alpha 0xFF000000 is ORed in.
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF0080FF, 0xFF0080FF}));
}

}  // namespace

namespace {

TEST(SurfaceScaler, RgbPicturesRedrawOnlyTheirChangedPixels) {
    RgbImage image;
    image.width = 16;
    image.height = 4;
    image.rgb.assign(16 * 4 * 3, 10);
    std::vector<uint32_t> pixels(32 * 8);
    const ScaleTarget target{reinterpret_cast<uint8_t*>(pixels.data()), 32 * 4, {0, 0, 32, 8}};
    ScalerState state;
    scale_rgb(state, image, PixelFormat32{}, target, false);
    EXPECT_EQ(scale_rgb(state, image, PixelFormat32{}, target, false).width, 0);
    // Row 2, column 13: red becomes 255, packed 0xFF0A0A with the default format's zero alpha.
    uint8_t* pixel = &image.rgb[(2 * 16 + 13) * 3];
    pixel[0] = 255;
    const PlacedRect drawn = scale_rgb(state, image, PixelFormat32{}, target, false);
    EXPECT_EQ(drawn.y, 4);
    EXPECT_EQ(drawn.height, 2);
    EXPECT_LE(drawn.x, 26);
    EXPECT_GE(drawn.x + drawn.width, 28);
    // Column 13 lies in block 8..15, so the run starts at source column 8 (target 16) and the
    // unchanged block 0..7 is not rewritten.
    EXPECT_LT(drawn.width, 32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 32; ++x) {
            const uint32_t expected = (y / 2 == 2 && x / 2 == 13) ? 0xFF0A0A : 0x0A0A0A;
            EXPECT_EQ(pixels[y * 32 + x], expected) << x << "," << y;
        }
    }
}

}  // namespace
