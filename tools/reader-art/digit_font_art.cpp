/*
 * Writes the digit font as source text. A comment header comes first, then a colour line carrying
 * kLabelGreen's index, then for each digit 0..9 a "digit n" line followed by its five glyph rows.
 */
#include "tools/reader-art/digit_font_art.h"

#include "tools/reader-art/art_palettes.h"

namespace {

// Each glyph leaves its fifth column empty: glyphs drawn 5 columns apart
// keep a gap between them.
const char* const kGlyphs[10][5] = {
    {".##..", "#..#.", "#..#.", "#..#.", ".##.."}, {".#...", ".#...", ".#...", ".#...", ".#..."},
    {"###..", "...#.", ".##..", "#....", "####."}, {"###..", "...#.", ".###.", "...#.", "###.."},
    {"#..#.", "#..#.", "####.", "...#.", "...#."}, {"####.", "#....", "###..", "...#.", "###.."},
    {".###.", "#....", "###..", "#..#.", ".##.."}, {"###..", "...#.", "...#.", "...#.", "...#."},
    {".##..", "#..#.", ".##..", "#..#.", ".##.."}, {".##..", "#..#.", ".###.", "...#.", "...#."},
};

}  // namespace

std::string digit_font_text() {
    std::string text =
        "# The menu's digit font: '#' is drawn in the colour below, '.' leaves the\n"
        "# screen as it is. Five rows of five columns per digit.\n"
        "colour " +
        std::to_string(kLabelGreen) + "\n";
    // A blank line separates each digit's block from the one before.
    for (int digit = 0; digit < 10; ++digit) {
        text += "\ndigit " + std::to_string(digit) + "\n";
        // Rows are copied as they stand, so each digit keeps its empty fifth column in the file.
        for (const char* row : kGlyphs[digit]) text += std::string(row) + "\n";
    }
    return text;
}
