/*
 * Checks the chord table, the disc that draw_globe lays into the band, and the turns done by
 * scroll_texture. SetUp points the globe_texture and globe_band globals at vectors the fixture
 * owns and fills the band with a backdrop byte, so any pixel left alone can be recognised. It also
 * builds the chord table that draw_globe reads. The pattern helpers fill the texture so that a
 * band pixel's value tells which texture column or row it was copied from.
 */
#include "intro/globe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "intro/intro_state.h"
#include "tests/support/machine_fixture.h"

namespace {

// The discs drawn in these tests show texture values of at most 166, so a band pixel still equal
// to this byte was never written.
constexpr uint8_t kBackdrop = 0xBB;

class GlobeTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        texture.assign(kGlobeBufferBytes, 0);
        band.assign(kGlobeBufferBytes, kBackdrop);
        globe_texture = texture.data();
        globe_band = band.data();
        build_chord_table();
    }
    void TearDown() override {
        // Cleared so the globals do not keep pointing into vectors that are freed with the
        // fixture.
        globe_texture = nullptr;
        globe_band = nullptr;
        MachineTest::TearDown();
    }
    // Every texture pixel holds its column (1..255; 0 beyond); or its row.
    void texture_of_columns() {
        for (int r = 1; r <= kGlobeRows; ++r)
            for (int x = 1; x <= kGlobeColumns; ++x) texture_pixel(r, x) = x <= 255 ? x : 0;
    }
    // A texture whose every pixel differs from its neighbours in the row.
    void texture_of_positions() {
        // Neighbours in a row differ by one modulo 256, so a pixel read from the wrong column
        // shows up.
        for (int r = 1; r <= kGlobeRows; ++r)
            for (int x = 1; x <= kGlobeColumns; ++x) texture_pixel(r, x) = static_cast<uint8_t>(r * 7 + x);
    }
    std::vector<uint8_t> texture, band;
};

// Screen column (counted from 0) of band column c (counted from 1).
int screen_column(int band_column) {
    return band_column - 1;
}

// Spot values come first, then every row's mirror symmetry and floor-root bounds. For i = 79, 6400
// - 6241 = 159 lies between 144 (12 squared) and 169 (13 squared), so the width is 12.
TEST_F(GlobeTest, ChordTableHoldsTheIntegerRootOfEachRow) {
    const struct {
        int i, width;
    } cases[] = {{0, 80},  {1, 79},  {20, 77}, {40, 69}, {48, 64}, {60, 52},
                 {64, 48}, {70, 38}, {78, 17}, {79, 12}, {80, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(chord_width[c.i], c.width) << "i = " << c.i;
        EXPECT_EQ(chord_width[-c.i], c.width) << "i = " << -c.i;
    }
    for (int i = -80; i <= 80; ++i) {
        const int w = chord_width[i];
        EXPECT_EQ(chord_width[-i], w);
        EXPECT_LE(w * w, 6400 - i * i);
        EXPECT_GT((w + 1) * (w + 1), 6400 - i * i);
    }
}

TEST_F(GlobeTest, CentreRowCopiesTextureColumnsOneToOne) {
    texture_of_columns();
    // With w = 80, pixel j reads column 80 j / 80 - 1 = j - 1 counted from 0. The row starts at
    // band column 1 + 160 - 80 = 81.
    draw_globe();
    // Band row 80 (i = 0): screen columns 80..239 show texture columns 1..160.
    for (int j = 1; j <= 160; ++j) EXPECT_EQ(band_pixel(80, j + 80), j);
    EXPECT_EQ(screen_column(81), 80);
    EXPECT_EQ(screen_column(240), 239);
    // Band columns 80 and 241 sit just outside the 160 drawn pixels.
    EXPECT_EQ(band_pixel(80, 80), kBackdrop);
    EXPECT_EQ(band_pixel(80, 241), kBackdrop);
}

TEST_F(GlobeTest, RowsNextToThePolesSqueezeTheSameColumnsIntoTwentyFourPixels) {
    texture_of_columns();
    draw_globe();
    // Width 12 reads column 80 j / 12 - 1 (from 0) for j = 1..24: j = 1 gives 5, which is column 6
    // counted from 1, and j = 24 gives column 160. The row starts at band column 1 + 160 - 12 =
    // 149.
    const std::vector<int> read = {6,  13, 20,  26,  33,  40,  46,  53,  60,  66,  73,  80,
                                   86, 93, 100, 106, 113, 120, 126, 133, 140, 146, 153, 160};
    for (int row : {1, 159}) {  // i = -79 and i = +79
        // Band columns 149..172 are screen columns 148..171.
        for (int j = 0; j < 24; ++j) EXPECT_EQ(band_pixel(row, 149 + j), read[j]) << "row " << row;
        EXPECT_EQ(band_pixel(row, 148), kBackdrop);
        EXPECT_EQ(band_pixel(row, 173), kBackdrop);
    }
}

TEST_F(GlobeTest, EachRowReadsItsOwnTextureRow) {
    for (int r = 1; r <= kGlobeRows; ++r)
        for (int x = 1; x <= kGlobeColumns; ++x) texture_pixel(r, x) = static_cast<uint8_t>(r);
    draw_globe();
    // Band column 160 lies inside every row from 1 to 159, since each of them has a width of at
    // least 1.
    for (int r = 1; r <= 159; ++r) EXPECT_EQ(band_pixel(r, 160), r);
}

TEST_F(GlobeTest, PixelsOutsideTheDiscKeepTheBackdropOnEveryPass) {
    texture_of_columns();
    for (int pass = 0; pass < 3; ++pass) {
        draw_globe();
        scroll_texture();
    }
    int drawn = 0;
    for (int r = 1; r <= kGlobeRows; ++r) {
        const int w = chord_width[r - 80];
        for (int c = 1; c <= kGlobeColumns; ++c) {
            const bool inside = r < 160 && c >= 161 - w && c <= 160 + w;
            if (inside) {
                ++drawn;
                EXPECT_NE(band_pixel(r, c), kBackdrop);
            } else {
                ASSERT_EQ(band_pixel(r, c), kBackdrop) << "row " << r << " column " << c;
            }
        }
    }
    int expected = 0;
    // The sum includes i = -80 and i = 80, both of width 0, so it covers the same rows as the
    // check above.
    for (int i = -80; i <= 80; ++i) expected += 2 * chord_width[i];
    EXPECT_EQ(drawn, expected);
}

TEST_F(GlobeTest, ARowOfWidthZeroDrawsNothing) {
    texture_of_columns();
    draw_globe();
    // Row 160 is i = 80, where the width is 0.
    for (int c = 1; c <= kGlobeColumns; ++c) EXPECT_EQ(band_pixel(160, c), kBackdrop);
}

TEST_F(GlobeTest, TurnsMoveEveryRowLeftByTwoWithWrapAround) {
    texture_of_positions();
    const std::vector<uint8_t> original = texture;
    scroll_texture();
    // After one turn, column x holds the former column x + 2, wrapping round: x = 319 reads column
    // 1 and x = 320 reads column 2.
    for (int r = 1; r <= kGlobeRows; ++r)
        for (int x = 1; x <= kGlobeColumns; ++x)
            ASSERT_EQ(texture_pixel(r, x), original[pixel_offset(r, (x + 1) % 320 + 1)]);
    // 160 turns of two columns go once round all 320 columns.
    for (int turn = 1; turn < 160; ++turn) scroll_texture();
    EXPECT_EQ(texture, original);
}

TEST_F(GlobeTest, EightyTurnsBringTheRightHalfOntoTheDisc) {
    texture_of_positions();
    const std::vector<uint8_t> original = texture;
    // 80 turns move the texture by 160 columns, so the left half now holds the former right half.
    for (int turn = 0; turn < 80; ++turn) scroll_texture();
    draw_globe();
    // The centre row now shows the former columns 161..320.
    for (int j = 1; j <= 160; ++j) EXPECT_EQ(band_pixel(80, j + 80), original[pixel_offset(80, j + 160)]);
}

}  // namespace
