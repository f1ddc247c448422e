/*
 * Checks the palette and glyph text parsers on generated texts. A full palette with a comment and
 * a blank line must parse. Variants with a missing entry, a repeated entry, a component out of
 * range, or too few or too many fields must fail with a message. Glyph fonts are checked for pixel
 * placement, a missing digit and bad rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/pack-picture/glyph_file.h"
#include "tools/pack-picture/palette_file.h"

namespace {

std::string full_palette_text() {
    std::string text = "# comment\n\n";
    for (int i = 0; i < 256; ++i) {
        // Entry i is (i % 64, 1, 63), which keeps red inside 0..63; entry 100 has red 36.
        text += std::to_string(i) + " " + std::to_string(i % 64) + " 1 63\n";
    }
    return text;
}

TEST(PaletteText, ReadsAllEntries) {
    Palette palette{};
    std::string error;
    ASSERT_TRUE(parse_palette_text(full_palette_text(), palette, error)) << error;
    EXPECT_EQ(palette[3 * 100], 100 % 64);
    EXPECT_EQ(palette[3 * 255 + 2], 63);
}

TEST(PaletteText, RefusesBadFiles) {
    const std::string good = full_palette_text();
    const std::string bad_files[] = {
        good.substr(0, good.rfind("255 ")),  // entry 255 missing
        good + "3 0 0 0\n",  // entry given twice
        "0 0 0 64\n" + good.substr(good.find("1 1 1 63")),
        "0 0 0\n" + good.substr(good.find("1 1 1 63")),
        "0 0 0 0 0\n" + good.substr(good.find("1 1 1 63")),
    };
    for (const std::string& text : bad_files) {
        Palette palette{};
        std::string error;
        EXPECT_FALSE(parse_palette_text(text, palette, error));
        EXPECT_FALSE(error.empty());
    }
}

std::string glyph_text(int digits) {
    std::string text = "# a comment line\ncolour 231\n";
    for (int d = 0; d < digits; ++d) {
        // Each glyph is a diagonal on rows 0..3 with an empty fifth row; the "#...." row starts
        // with '#' but is read as pixels.
        text += "digit " + std::to_string(d) + "\n#....\n.#...\n..#..\n...#.\n.....\n\n";
    }
    return text;
}

TEST(GlyphText, ReadsTenGlyphsInTheFontColour) {
    GlyphBytes glyphs{};
    std::string error;
    ASSERT_TRUE(parse_glyph_text(glyph_text(10), glyphs, error)) << error;
    // Digit 9 starts at byte 225; row 1, column 1 is 6 bytes further on.
    EXPECT_EQ(glyphs[25 * 9 + 0], 231);
    EXPECT_EQ(glyphs[25 * 9 + 1], 0);
    EXPECT_EQ(glyphs[25 * 9 + 5 + 1], 231);
}

TEST(GlyphText, RefusesMissingDigitsAndBadRows) {
    GlyphBytes glyphs{};
    std::string error;
    EXPECT_FALSE(parse_glyph_text(glyph_text(9), glyphs, error));
    // The four-character "#..." is not a pixel row, so it counts as a comment and digit 0 ends
    // with no rows.
    EXPECT_FALSE(parse_glyph_text("colour 231\ndigit 0\n#...\n", glyphs, error));
    EXPECT_FALSE(parse_glyph_text("digit 0\n#....\n", glyphs, error));
}

}  // namespace
