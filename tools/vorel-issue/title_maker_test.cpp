#include "tools/vorel-issue/title_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/issue_format/issue_format.h"
#include "reader/graphics/palette_control.h"

namespace {

// An image painted pixel by pixel by `paint(x, y)` -> {r, g, b}.
template <typename Paint>
RgbImage image_of(int width, int height, Paint paint) {
    RgbImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::array<uint8_t, 3> rgb = paint(x, y);
            image.rgb.insert(image.rgb.end(), rgb.begin(), rgb.end());
        }
    return image;
}

uint8_t at(const std::vector<uint8_t>& picture, int x, int y) {
    return picture[static_cast<size_t>(y) * kScreenWidth + x];
}

// The screen shows 4:3: a 4:3 picture fills it either way; a wider one is
// cut at the sides (crop) or gets bars above and below (pad), a taller one
// the other way round.
TEST(TitleMaker, FitKeepsTheScreensShape) {
    const struct {
        int width, height;
        TitleFit fit;
        int columns, rows;  // covered, centred
    } cases[] = {
        {640, 480, TitleFit::crop, 320, 200},  {640, 480, TitleFit::pad, 320, 200},
        {1600, 600, TitleFit::crop, 320, 200}, {1600, 600, TitleFit::pad, 320, 100},
        {480, 1000, TitleFit::pad, 115, 200},  {1, 1, TitleFit::pad, 240, 200},  // a square stays square
    };
    for (const auto& c : cases) {
        const RgbImage image = image_of(c.width, c.height, [](int, int) {
            return std::array<uint8_t, 3>{200, 200, 200};
        });
        const FittedImage fitted = fit_to_screen(image, c.fit);
        long covered = std::count(fitted.covered.begin(), fitted.covered.end(), true);
        EXPECT_EQ(covered, static_cast<long>(c.columns) * c.rows) << c.width << "x" << c.height;
        const int left = (kScreenWidth - c.columns) / 2, top = (kScreenHeight - c.rows) / 2;
        EXPECT_TRUE(fitted.covered[top * kScreenWidth + left]);
        EXPECT_EQ(fitted.rgb.rgb[(top * kScreenWidth + left) * 3], 200);
    }
}

TEST(TitleMaker, CropKeepsTheMiddle) {
    // Only the middle 800 of 1600 columns are light: cropped to 4:3 (800x600),
    // they fill the screen.
    const RgbImage image = image_of(1600, 600, [](int x, int) {
        const uint8_t v = x >= 400 && x < 1200 ? 255 : 0;
        return std::array<uint8_t, 3>{v, v, v};
    });
    const std::vector<uint8_t> picture = make_title_picture(image, {}, {});
    for (int x : {0, 1, 160, 318, 319}) EXPECT_EQ(at(picture, x, 100), kLastCyclingColour) << x;
}

// A grey wedge from black to white: black below the threshold, then the
// ramp climbing from its first to its last colour, --turns times round.
TEST(TitleMaker, BrightnessBecomesAPlaceInTheRamp) {
    const RgbImage wedge = image_of(320, 240, [](int x, int) {
        const auto v = static_cast<uint8_t>(x * 255 / 319);
        return std::array<uint8_t, 3>{v, v, v};
    });
    for (int turns : {1, 3}) {
        TitleOptions options;
        options.turns = turns;
        const std::vector<uint8_t> picture = make_title_picture(wedge, options, {});
        EXPECT_EQ(at(picture, 0, 100), 0);
        EXPECT_EQ(at(picture, 319, 100), kLastCyclingColour);
        int wraps = 0;
        for (int x = 1; x < kScreenWidth; ++x) {
            const uint8_t before = at(picture, x - 1, 100), now = at(picture, x, 100);
            if (before == 0) continue;
            ASSERT_NE(now, 0) << x;
            ASSERT_LE(now, kLastCyclingColour);
            if (now < before) ++wraps;
        }
        EXPECT_EQ(wraps, turns - 1);
    }
    TitleOptions no_black;
    no_black.black_below = 0;
    const std::vector<uint8_t> all_ramp = make_title_picture(wedge, no_black, {});
    EXPECT_EQ(std::count(all_ramp.begin(), all_ramp.end(), 0), 0);
}

// Fixed parts take the nearest fixed colour, never a menu frame's entry;
// undithered a flat colour is one entry, dithered it mixes neighbours; a mask
// chooses where.
TEST(TitleMaker, FixedPartsTakeTheNearestFixedColours) {
    const std::vector<std::array<uint8_t, 3>> palette = reader_graphics_palette_rgb();
    const RgbImage flat = image_of(64, 48, [](int, int) { return std::array<uint8_t, 3>{40, 120, 60}; });
    FixedParts all;
    all.kind = FixedParts::Kind::all;
    TitleOptions plain;
    plain.dither = false;
    const std::vector<uint8_t> undithered = make_title_picture(flat, plain, all);
    const std::set<uint8_t> one(undithered.begin(), undithered.end());
    ASSERT_EQ(one.size(), 1u);
    const uint8_t entry = *one.begin();
    EXPECT_GE(entry, kFirstFixedColour);
    for (uint8_t other : fixed_colour_entries()) {
        auto distance = [&](uint8_t e) {
            const double w[3] = {2, 4, 3};
            double d = 0;
            const uint8_t want[3] = {40, 120, 60};
            for (int c = 0; c < 3; ++c) d += w[c] * (want[c] - palette[e][c]) * (want[c] - palette[e][c]);
            return d;
        };
        EXPECT_LE(distance(entry), distance(other)) << int{other};
    }
    const std::vector<uint8_t> dithered = make_title_picture(flat, {}, all);
    const std::set<uint8_t> mixed(dithered.begin(), dithered.end());
    EXPECT_GT(mixed.size(), 1u);
    for (uint8_t e : mixed) EXPECT_TRUE(e == 0 || e >= kFirstFixedColour) << int{e};
    for (uint8_t e : mixed) EXPECT_FALSE(e >= kFirstFrameEntry && e <= kLastFrameEntry) << int{e};

    FixedParts left;
    left.kind = FixedParts::Kind::mask;
    left.mask = image_of(64, 48, [](int x, int) {
        const uint8_t v = x < 32 ? 255 : 0;
        return std::array<uint8_t, 3>{v, v, v};
    });
    const std::vector<uint8_t> half = make_title_picture(flat, plain, left);
    EXPECT_EQ(at(half, 10, 100), entry);
    EXPECT_GE(at(half, 300, 100), kFirstCyclingColour);
    EXPECT_LE(at(half, 300, 100), kLastCyclingColour);
}

}  // namespace
