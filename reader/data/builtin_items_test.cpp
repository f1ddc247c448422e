/*
 * Checks the reader's built-in items against the editable sources they are generated from, and
 * against fixed expectations. Packed items are decoded with unpack_picture into buffers prefilled
 * with a marker byte, so unwritten bytes show. Overlay and palette items are compared with the PNG
 * and palette text files found under the VOREL_READER_DATA_DIR folder. Further tests pin the
 * graphics palette's fixed entries and ramp, the text palette and the digit font. Others pin the
 * layout and colours of the title and menu overlay sources themselves.
 */
#include "reader/data/builtin_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "common/issue_format/issue_format.h"
#include "common/platform/default_palettes.h"
#include "host/png/png_io.h"
#include "reader/graphics/unpack_picture.h"
#include "tools/pack-picture/palette_file.h"

namespace {

// Prefill for decode buffers: a byte still holding it was not written by unpack_picture.
constexpr uint8_t kUntouched = 0xEE;
const std::string kSources = VOREL_READER_DATA_DIR;

// Takes its own length so that a test can decode a stream cut short.
std::vector<uint8_t> unpack(const PackedItem& item, uint16_t capacity, uint32_t length) {
    std::vector<uint8_t> destination(capacity, kUntouched);
    unpack_picture(item.bytes, length, destination.data(), capacity);
    return destination;
}

std::vector<uint8_t> unpack(const PackedItem& item, uint16_t capacity) {
    return unpack(item, capacity, item.length);
}

// Reads the little-endian 16-bit count held in bytes 1 and 2, after the method byte at 0.
uint16_t count_of(const PackedItem& item) {
    return static_cast<uint16_t>(item.bytes[1] | (item.bytes[2] << 8));
}

// Uses EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that returns a
// value.
std::vector<uint8_t> source_picture(const std::string& name) {
    IndexedImage image;
    std::string error;
    EXPECT_TRUE(read_png_indexed(kSources + "/" + name, image, error)) << error;
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);
    return image.pixels;
}

Palette source_palette(const std::string& name) {
    Palette palette{};
    std::string error;
    EXPECT_TRUE(read_palette_file(kSources + "/" + name, palette, error)) << error;
    return palette;
}

// One overlay case: the name that becomes the test's suffix, the built-in item, and its source
// file in the data folder.
struct OverlayCase {
    const char* name;
    const PackedItem* item;
    const char* source;
};

// Lets gtest print a case by its name and source file in failure messages.
void PrintTo(const OverlayCase& c, std::ostream* out) {
    *out << c.name << " (" << c.source << ")";
}

class OverlayItem : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(OverlayItem, DecodesToItsSourceAndUsesTheWholeStream) {
    const PackedItem& item = *GetParam().item;
    // All four header bytes must be present before bytes 0 to 3 are read.
    ASSERT_GE(item.length, 4u);
    EXPECT_EQ(item.bytes[0], 3);
    EXPECT_EQ(item.bytes[3], 1) << "escape byte";
    // The header is the method byte, two count bytes and the escape byte. Count plus four equal to
    // the length means no byte trails the counted data.
    EXPECT_EQ(count_of(item) + 4u, item.length);

    const std::vector<uint8_t> source = source_picture(GetParam().source);
    ASSERT_EQ(source.size(), 64000u);
    EXPECT_EQ(source.back(), 0) << "the last pixel is never carried; it must be transparent";
    const std::vector<uint8_t> decoded = unpack(item, 64000);
    // Only the first 63999 pixels are compared, because the decoder stops one byte short of the
    // 64000 capacity, as the next check confirms.
    EXPECT_TRUE(std::equal(source.begin(), source.end() - 1, decoded.begin()));
    EXPECT_EQ(decoded.back(), kUntouched);
    // Every stream byte is needed: one byte less and the picture comes out short.
    EXPECT_NE(unpack(item, 64000, item.length - 1), decoded);
}

// The lambda names each instance after its case, giving MenuOverlay and TitleOverlay.
INSTANTIATE_TEST_SUITE_P(Builtin, OverlayItem,
                         ::testing::Values(OverlayCase{"MenuOverlay", &menu_overlay_item, "menu-overlay.png"},
                                           OverlayCase{"TitleOverlay", &title_overlay_item, "title-overlay.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PaletteCase {
    const char* name;
    const PackedItem* item;
    const char* source;
};

void PrintTo(const PaletteCase& c, std::ostream* out) {
    *out << c.name << " (" << c.source << ")";
}

class PaletteItem : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteItem, StoredWholeAndEqualToItsSource) {
    const PackedItem& item = *GetParam().item;
    // 771 = one method byte + two count bytes + 768 palette bytes, stored whole under method 0.
    ASSERT_EQ(item.length, 771u);
    EXPECT_EQ(item.bytes[0], 0);
    EXPECT_EQ(count_of(item), 768);
    const Palette source = source_palette(GetParam().source);
    const std::vector<uint8_t> decoded = unpack(item, 768);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), decoded.begin()));
}

INSTANTIATE_TEST_SUITE_P(Builtin, PaletteItem,
                         ::testing::Values(PaletteCase{"TextPalette", &text_palette_item, "text-palette.txt"},
                                           PaletteCase{"GraphicsPalette", &graphics_palette_item,
                                                       "graphics-palette.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The graphics palette as 768 bytes, three per entry in red, green, blue order.
std::vector<uint8_t> graphics_palette() {
    return unpack(graphics_palette_item, 768);
}

TEST(GraphicsPalette, FixedEntries) {
    const std::vector<uint8_t> palette = graphics_palette();
    struct Entry {
        int first, last, r, g, b;
    };
    // Each row gives an inclusive range of entries and their red, green and blue; entries 227 to
    // 230 share one colour.
    const Entry fixed[] = {
        {0, 0, 0, 0, 0},        {1, 1, 0, 27, 63},      {68, 70, 0, 8, 14},     {100, 100, 27, 27, 27},
        {164, 164, 17, 17, 22}, {178, 178, 20, 6, 26},  {223, 223, 37, 10, 43}, {224, 224, 59, 63, 59},
        {225, 225, 10, 10, 13}, {226, 226, 0, 45, 0},   {227, 230, 63, 63, 62}, {231, 231, 0, 14, 3},
        {239, 239, 4, 28, 8},   {255, 255, 63, 63, 63},
    };
    for (const Entry& e : fixed) {
        for (int i = e.first; i <= e.last; ++i) {
            EXPECT_EQ(palette[3 * i], e.r) << "entry " << i;
            EXPECT_EQ(palette[3 * i + 1], e.g) << "entry " << i;
            EXPECT_EQ(palette[3 * i + 2], e.b) << "entry " << i;
        }
    }
}

TEST(GraphicsPalette, RampStepsAtMostOne) {
    const std::vector<uint8_t> palette = graphics_palette();
    // Along the cycling range, each step between neighbouring entries changes every channel by at
    // most one. Every byte also stays within the DAC's 0..63.
    for (int i = kFirstCyclingColour; i < kLastCyclingColour; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(std::abs(palette[3 * (i + 1) + k] - palette[3 * i + k]), 1)
                << "entries " << i << " and " << i + 1;
        }
    }
    for (uint8_t value : palette) EXPECT_LE(value, 63);
}

TEST(TextPalette, VgaDefaultThenBlackAndWhite) {
    const std::vector<uint8_t> palette = unpack(text_palette_item, 768);
    // Entries 0..247 match the default mode 13h palette. Entries 248..255 alternate black at even
    // entries and white at odd ones, so 248 is 0,0,0 and 249 is 63,63,63.
    EXPECT_TRUE(std::equal(palette.begin(), palette.begin() + 3 * 248, kDefaultPaletteMode13h.begin()));
    for (int i = 248; i <= 255; ++i) {
        const int v = i % 2 == 0 ? 0 : 63;
        EXPECT_EQ(palette[3 * i], v);
        EXPECT_EQ(palette[3 * i + 1], v);
        EXPECT_EQ(palette[3 * i + 2], v);
    }
}

TEST(DigitFont, GlyphForGlyph) {
    // Glyph g, row r, column j sits at byte 25 g + 5 r + j; '#' must be colour 231 and '.' must be
    // transparent 0. For example, digit 1's top row gives byte 25 = 0 and byte 26 = 231.
    const char* const glyphs[10][5] = {
        {".##..", "#..#.", "#..#.", "#..#.", ".##.."}, {".#...", ".#...", ".#...", ".#...", ".#..."},
        {"###..", "...#.", ".##..", "#....", "####."}, {"###..", "...#.", ".###.", "...#.", "###.."},
        {"#..#.", "#..#.", "####.", "...#.", "...#."}, {"####.", "#....", "###..", "...#.", "###.."},
        {".###.", "#....", "###..", "#..#.", ".##.."}, {"###..", "...#.", "...#.", "...#.", "...#."},
        {".##..", "#..#.", ".##..", "#..#.", ".##.."}, {".##..", "#..#.", ".###.", "...#.", "...#."},
    };
    for (int g = 0; g < 10; ++g) {
        for (int r = 0; r < 5; ++r) {
            for (int j = 0; j < 5; ++j) {
                EXPECT_EQ(digit_font[25 * g + 5 * r + j], glyphs[g][r][j] == '#' ? 231 : 0)
                    << "digit " << g << " row " << r + 1 << " column " << j + 1;
            }
        }
    }
}

// Pixel at (row, column), both from 0.
uint8_t pixel(const std::vector<uint8_t>& picture, int row, int column) {
    // Row-major with 320 pixels to a row, so (1, 2) is byte 322.
    return picture[row * 320 + column];
}

struct Extent {
    // Starts beyond every edge so that the first non-zero pixel sets all four sides. An all-zero
    // picture keeps top 200 greater than bottom -1.
    int top = 200, left = 320, bottom = -1, right = -1;
};

Extent non_zero_extent(const std::vector<uint8_t>& picture) {
    Extent e;
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 320; ++column) {
            if (pixel(picture, row, column) == 0) continue;
            e.top = std::min(e.top, row), e.bottom = std::max(e.bottom, row);
            e.left = std::min(e.left, column), e.right = std::max(e.right, column);
        }
    }
    return e;
}

TEST(TitleOverlay, EllipseInItsPlaceWithThreeColours) {
    const std::vector<uint8_t> title = source_picture("title-overlay.png");
    const std::set<uint8_t> colours(title.begin(), title.end());
    // Exactly transparent 0 plus two ring colours: 225 for the two lines and 224 for the fill.
    EXPECT_EQ(colours, (std::set<uint8_t>{0, 224, 225}));
    const Extent e = non_zero_extent(title);
    EXPECT_EQ(e.top, 45);
    EXPECT_EQ(e.bottom, 161);
    EXPECT_EQ(e.left, 23);
    EXPECT_EQ(e.right, 293);
    // Rim, four pixels of fill, inner ring, fill: along the middle row from
    // either end and down the middle column from the top and the bottom.
    const std::vector<uint8_t> rings = {225, 224, 224, 224, 224, 225, 224};
    // Row 103 and column 158 are the middles of the extent, (45 + 161) / 2 and (23 + 293) / 2. k
    // walks inward from each of the four ends.
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(pixel(title, 103, 23 + k), rings[k]) << k;
        EXPECT_EQ(pixel(title, 103, 293 - k), rings[k]) << k;
        EXPECT_EQ(pixel(title, 45 + k, 158), rings[k]) << k;
        EXPECT_EQ(pixel(title, 161 - k, 158), rings[k]) << k;
    }
    // Both lines are one pixel thin: no ring pixel has ring pixels both to
    // its right and below it (a doubled corner), letter edging left out.
    int doubled = 0;
    // The scan stops one short of the bottom row and the right column, so row + 1 and column + 1
    // stay inside the extent.
    for (int row = 45; row < 161; ++row) {
        for (int column = 23; column < 293; ++column) {
            if (row > 62 && row < 146 && column > 50 && column < 266) continue;  // the name
            doubled += pixel(title, row, column) == 225 && pixel(title, row, column + 1) == 225 &&
                       pixel(title, row + 1, column) == 225;
        }
    }
    EXPECT_EQ(doubled, 0);
}

TEST(MenuOverlay, LayoutAndColours) {
    const std::vector<uint8_t> menu = source_picture("menu-overlay.png");
    const Extent e = non_zero_extent(menu);
    EXPECT_EQ(e.top, 6);
    EXPECT_EQ(e.bottom, 165);
    EXPECT_EQ(e.left, 78);
    EXPECT_EQ(e.right, 234);
    for (int row = 66; row <= 78; ++row) {
        for (int column = 0; column < 320; ++column) EXPECT_EQ(pixel(menu, row, column), 0);
    }
    for (uint8_t colour : menu) {
        EXPECT_TRUE(colour == 0 || (colour >= 226 && colour <= 255)) << int{colour};
    }

    // Each entry's frame lies in its own rows, columns 91..225, in its colour;
    // no other pixel has a frame colour.
    const int frame_tops[4] = {91, 107, 123, 139};
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 320; ++column) {
            const uint8_t colour = pixel(menu, row, column);
            if (colour < 226 || colour > 230) continue;
            // Asserted before the lookup: colour 230 would index past the four frame tops.
            ASSERT_NE(colour, 230);
            // Entry k's frame colour is 226 + k, so its top is frame_tops[colour - 226]. A frame
            // spans 16 rows, from top to top + 15.
            const int top = frame_tops[colour - 226];
            EXPECT_TRUE(row >= top && row <= top + 15 && column >= 91 && column <= 225)
                << "frame colour " << int{colour} << " at " << row << "," << column;
        }
    }
    for (int entry = 0; entry < 4; ++entry) {
        const uint8_t colour = static_cast<uint8_t>(226 + entry);
        const int top = frame_tops[entry];
        // Column 158 and row top + 8 cross the middle of each side.
        EXPECT_EQ(pixel(menu, top, 158), colour);
        EXPECT_EQ(pixel(menu, top + 15, 158), colour);
        EXPECT_EQ(pixel(menu, top + 8, 91), colour);
        EXPECT_EQ(pixel(menu, top + 8, 225), colour);
        EXPECT_NE(pixel(menu, top, 91), colour) << "cut corner";
        // The frame is two pixels wide on every side: its inner line too, and
        // the third pixel in is paper.
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(pixel(menu, top + k, 158), colour) << k;
            EXPECT_EQ(pixel(menu, top + 15 - k, 158), colour) << k;
            EXPECT_EQ(pixel(menu, top + 8, 91 + k), colour) << k;
            EXPECT_EQ(pixel(menu, top + 8, 225 - k), colour) << k;
        }
        EXPECT_EQ(pixel(menu, top + 2, 158), 255);
        EXPECT_EQ(pixel(menu, top + 13, 158), 255);
        EXPECT_EQ(pixel(menu, top + 8, 93), 255);
        EXPECT_EQ(pixel(menu, top + 8, 223), 255);
        // Inside it, the entry's letters in colour 239 alone on white paper.
        int text_pixels = 0;
        // The area inside the two-pixel frame: rows top + 2 to top + 13, columns 93 to 223.
        for (int row = top + 2; row <= top + 13; ++row) {
            for (int column = 93; column <= 223; ++column) {
                const uint8_t v = pixel(menu, row, column);
                text_pixels += v == 239;
                EXPECT_TRUE(v == 239 || v == 255) << int{v} << " at " << row << "," << column;
            }
        }
        EXPECT_GT(text_pixels, 20) << "entry text in colour 239";
    }

    // The labels where the digits are drawn, on white.
    for (int row = 57; row <= 61; ++row) {
        // Columns 86 to 89 are white in rows 57 and 58 and may be 231 from row 59 on. The checks
        // after the loop pin both ends of row 59 to 231.
        for (int column = 86; column <= 89; ++column) {
            const uint8_t colour = pixel(menu, row, column);
            EXPECT_TRUE(colour == 255 || (colour == 231 && row >= 59)) << row << "," << column;
        }
        // Colour 231 marks the label letters. Column 119, the I's edge, is 231 in all five rows,
        // and columns 140 to 170 are plain white.
        for (int column = 119; column <= 139; ++column) {
            EXPECT_TRUE(pixel(menu, row, column) == 255 || pixel(menu, row, column) == 231);
        }
        EXPECT_EQ(pixel(menu, row, 119), 231) << "the I of ISSUE";
        for (int column = 140; column <= 170; ++column) EXPECT_EQ(pixel(menu, row, column), 255);
        // Where the version's 1 (column 92) and 0 (columns 101..104) are drawn,
        // and nothing between them.
        for (int column = 90; column <= 105; ++column) EXPECT_EQ(pixel(menu, row, column), 255) << row << "," << column;
    }
    EXPECT_EQ(pixel(menu, 59, 86), 231);
    EXPECT_EQ(pixel(menu, 59, 89), 231);
}

}  // namespace
