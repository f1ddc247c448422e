// The built-in streams and palette against their editable sources, and the
// art against the layout it must keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "common/platform/types.h"
#include "host/png/png_io.h"
#include "intro/data/intro_data.h"
#include "intro/globe.h"
#include "intro/intro_state.h"
#include "intro/runs.h"
#include "tests/support/machine_fixture.h"
#include "tools/pack-picture/palette_file.h"

namespace {

const std::string kSources = VOREL_INTRO_DATA_DIR;
constexpr uint8_t kUntouched = 0xEE;

IndexedImage source_picture(const std::string& name) {
    IndexedImage image;
    std::string error;
    EXPECT_TRUE(read_png_indexed(kSources + "/" + name, image, error)) << error;
    return image;
}

class IntroDataTest : public MachineTest {};

TEST_F(IntroDataTest, TextureStreamUnpacksToTheSourceButItsLastByte) {
    const IndexedImage source = source_picture("texture.png");
    ASSERT_EQ(source.width, 320);
    ASSERT_EQ(source.height, 160);
    std::vector<uint8_t> texture(kGlobeBufferBytes, kUntouched);
    unpack_runs(texture_stream, texture_stream_length, texture.data(), kGlobeBufferBytes);
    EXPECT_TRUE(std::equal(texture.begin(), texture.end() - 1, source.pixels.begin()));
    EXPECT_EQ(texture.back(), kUntouched);
}

TEST_F(IntroDataTest, TextureStreamCarriesColourZeroRowsBelowTheTexture) {
    // Without the limit the runs cover 63999 bytes: rows 160..199 are 0.
    std::vector<uint8_t> picture(kPictureBytes, kUntouched);
    unpack_runs(texture_stream, texture_stream_length, picture.data(), kPictureBytes);
    for (size_t i = kGlobeBufferBytes; i + 1 < picture.size(); ++i) ASSERT_EQ(picture[i], 0) << i;
    EXPECT_EQ(picture.back(), kUntouched);
}

TEST_F(IntroDataTest, BackdropStreamCoversTheScreenButItsLastPixel) {
    const IndexedImage source = source_picture("backdrop.png");
    ASSERT_EQ(source.width, 320);
    ASSERT_EQ(source.height, 200);
    std::vector<uint8_t> screen(kPictureBytes, kUntouched);
    unpack_runs(backdrop_stream, backdrop_stream_length, screen.data(), kPictureBytes);
    EXPECT_TRUE(std::equal(screen.begin(), screen.end() - 1, source.pixels.begin()));
    EXPECT_EQ(screen.back(), kUntouched);
    // The runs end exactly there: nothing is cut by the limit.
    int covered = 0;
    for (int k = 0; k + 1 < backdrop_stream_length; k += 2) covered += backdrop_stream[k + 1];
    EXPECT_EQ(covered, kPictureBytes - 1);
}

TEST_F(IntroDataTest, BuiltinPaletteIsTheSourceFile) {
    Palette source{};
    std::string error;
    ASSERT_TRUE(read_palette_file(kSources + "/builtin_palette.txt", source, error)) << error;
    EXPECT_EQ(builtin_palette, source);
}

TEST_F(IntroDataTest, PaletteHasTheGreyRampGreensAndWhite) {
    auto entry = [](int e) {
        return std::array<int, 3>{builtin_palette[3 * e], builtin_palette[3 * e + 1], builtin_palette[3 * e + 2]};
    };
    for (int e = 0; e <= 4; ++e) EXPECT_EQ(entry(e), (std::array<int, 3>{0, 0, 0}));
    for (int n = 1; n <= 62; ++n)
        for (int e = 3 * n + 2; e <= 3 * n + 4; ++e) EXPECT_EQ(entry(e), (std::array<int, 3>{n, n, n})) << e;
    EXPECT_EQ(entry(191), (std::array<int, 3>{63, 63, 63}));
    for (int e = 192; e <= 254; ++e) {
        const auto rgb = entry(e);
        EXPECT_GE(rgb[0], 1) << e;
        EXPECT_LE(rgb[0], 14) << e;
        EXPECT_GE(rgb[1], 11) << e;
        EXPECT_LE(rgb[1], 53) << e;
        EXPECT_EQ(rgb[2], 0) << e;
    }
    EXPECT_EQ(entry(255), (std::array<int, 3>{63, 63, 63}));
}

struct Extent {
    int left = 1000, top = 1000, right = -1, bottom = -1;
    bool operator==(const Extent&) const = default;
};

template <typename Lit>
Extent extent(const IndexedImage& image, int left, int right, Lit lit) {
    Extent e;
    for (int y = 0; y < image.height; ++y)
        for (int x = left; x <= right; ++x)
            if (lit(image.pixels[y * image.width + x])) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

TEST_F(IntroDataTest, BackdropLettersStandWhereTheLayoutWantsThem) {
    const IndexedImage backdrop = source_picture("backdrop.png");
    auto lit = [](uint8_t v) { return v != 0; };
    EXPECT_EQ(extent(backdrop, 0, 90, lit), (Extent{14, 13, 67, 187}));  // V
    // ore: lifted 3 px clear of the disc, they end a row above their box's
    // bottom (row 47).
    EXPECT_EQ(extent(backdrop, 91, 229, lit), (Extent{103, 8, 215, 46}));
    EXPECT_EQ(extent(backdrop, 230, 319, lit), (Extent{253, 13, 306, 188}));  // l
    for (uint8_t v : backdrop.pixels) ASSERT_LE(v, 170);
}

TEST_F(IntroDataTest, TextureIsGreenWithTheLeafInItsLeftHalf) {
    const IndexedImage texture = source_picture("texture.png");
    for (uint8_t v : texture.pixels) {
        ASSERT_GE(v, 198);
        ASSERT_LE(v, 254);
    }
    // The leaf's shades (230 and up) fill its box.
    EXPECT_EQ(extent(texture, 0, 319, [](uint8_t v) { return v >= 230; }), (Extent{4, 17, 156, 139}));
}

TEST_F(IntroDataTest, NoLetterPixelLiesUnderTheGlobe) {
    // The disc covers the same pixels on every pass: row i of the chord table
    // shows on screen row 118 + i, columns 160 - w .. 159 + w.
    const IndexedImage backdrop = source_picture("backdrop.png");
    build_chord_table();
    int under = 0;
    for (int i = -kGlobeRadius; i <= kGlobeRadius; ++i) {
        const int row = i + kGlobeBandOffset / kGlobeColumns + kGlobeRadius - 1;
        const int w = chord_width[i];
        for (int column = 160 - w; column <= 159 + w; ++column) under += backdrop.pixels[row * 320 + column] != 0;
    }
    EXPECT_EQ(under, 0);
}

TEST_F(IntroDataTest, EveryGreenOfTheTextureIsUsedAndHasAColourOfItsOwn) {
    const IndexedImage texture = source_picture("texture.png");
    std::set<uint8_t> used(texture.pixels.begin(), texture.pixels.end());
    std::set<std::array<uint8_t, 3>> colours;
    for (int e = 198; e <= 254; ++e) {
        EXPECT_TRUE(used.count(static_cast<uint8_t>(e))) << "entry " << e << " unused";
        colours.insert({builtin_palette[3 * e], builtin_palette[3 * e + 1], builtin_palette[3 * e + 2]});
    }
    EXPECT_EQ(colours.size(), 57u);
}

TEST_F(IntroDataTest, TextureWrapsRoundWithoutASeam) {
    // Mean colour step down the rows between neighbouring columns: the wrap
    // from column 319 to column 0 is no rougher than the middle step between
    // the other columns of the half without the leaf. The ground's grain comes
    // in cells of two columns, so the steps compared are those between cells
    // (from an odd column to the next), as the wrap is.
    const IndexedImage texture = source_picture("texture.png");
    auto step = [&](int a, int b) {
        double sum = 0;
        for (int y = 0; y < 160; ++y) {
            const int p = texture.pixels[y * 320 + a], q = texture.pixels[y * 320 + b];
            double d = 0;
            for (int c = 0; c < 3; ++c) d += std::pow(builtin_palette[3 * p + c] - builtin_palette[3 * q + c], 2);
            sum += std::sqrt(d);
        }
        return sum / 160;
    };
    std::vector<double> steps;
    for (int x = 161; x < 319; x += 2) steps.push_back(step(x, x + 1));
    std::sort(steps.begin(), steps.end());
    EXPECT_LE(step(319, 0), steps[steps.size() / 2]);
}

TEST_F(IntroDataTest, TheDiscShowsGrainInEveryPhaseOfATurn) {
    // The globe drawn by the intro itself, pass after pass over a whole turn:
    // in every phase a good share of the disc's pixels stand out from both
    // their neighbours along the row or both above and below, which a smooth
    // gradient never does.
    const IndexedImage source = source_picture("texture.png");
    std::vector<uint8_t> texture(source.pixels), band(kGlobeBufferBytes, 0);
    globe_texture = texture.data();
    globe_band = band.data();
    build_chord_table();
    auto at = [&](int row, int column) { return int{band[row * 320 + column]}; };
    auto stands_out = [](int a, int v, int b) { return (v > a && v > b) || (v < a && v < b); };
    double least = 1;
    for (int pass = 0; pass < 160; ++pass) {
        draw_globe();
        int grain = 0, pixels = 0;
        for (int i = -78; i <= 78; ++i) {
            const int row = i + 79, w = chord_width[i];
            for (int column = 161 - w + 1; column < 160 + w - 1; ++column) {
                // Only where the rows above and below are disc as well.
                if (column < 161 - chord_width[i - 1] || column < 161 - chord_width[i + 1]) continue;
                if (column > 160 + chord_width[i - 1] || column > 160 + chord_width[i + 1]) continue;
                const int v = at(row, column);
                grain += stands_out(at(row, column - 1), v, at(row, column + 1)) ||
                         stands_out(at(row - 1, column), v, at(row + 1, column));
                ++pixels;
            }
        }
        least = std::min(least, double(grain) / pixels);
        scroll_texture();
    }
    globe_texture = nullptr;
    globe_band = nullptr;
    EXPECT_GE(least, 0.15);
}

}  // namespace
