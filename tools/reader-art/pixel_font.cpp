/*
 * Draws text in a small hand-made pixel alphabet. The glyphs live in a map that is built once, on
 * first use, inside alphabet. A glyph's width is the length of its first row, and all widths and
 * drawing positions derive from it. Characters with no glyph have width 0 and draw nothing.
 */
#include "tools/reader-art/pixel_font.h"

#include <array>
#include <map>

namespace {

using Glyph = std::array<const char*, 5>;

const std::map<char, Glyph>& alphabet() {
    static const std::map<char, Glyph> glyphs = {
        {'A', {".##.", "#..#", "####", "#..#", "#..#"}},
        {'B', {"###.", "#..#", "###.", "#..#", "###."}},
        {'C', {".###", "#...", "#...", "#...", ".###"}},
        {'D', {"###.", "#..#", "#..#", "#..#", "###."}},
        {'E', {"####", "#...", "###.", "#...", "####"}},
        {'F', {"####", "#...", "###.", "#...", "#..."}},
        {'G', {".###", "#...", "#.##", "#..#", ".###"}},
        {'H', {"#..#", "#..#", "####", "#..#", "#..#"}},
        {'I', {"#", "#", "#", "#", "#"}},
        {'K', {"#..#", "#.#.", "##..", "#.#.", "#..#"}},
        {'L', {"#...", "#...", "#...", "#...", "####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
        {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
        {'O', {".##.", "#..#", "#..#", "#..#", ".##."}},
        {'P', {"###.", "#..#", "###.", "#...", "#..."}},
        {'R', {"###.", "#..#", "###.", "#.#.", "#..#"}},
        {'S', {".###", "#...", ".##.", "...#", "###."}},
        {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
        {'U', {"#..#", "#..#", "#..#", "#..#", ".##."}},
        {'V', {"#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
        {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
        {'X', {"#..#", "#..#", ".##.", "#..#", "#..#"}},
        {'Y', {"#...#", ".#.#.", "..#..", "..#..", "..#.."}},
        // Small letter v: three rows at the foot of the line.
        {'v', {"....", "....", "#..#", "#..#", ".##."}},
        {'.', {".", ".", ".", ".", "#"}},
        {' ', {"..", "..", "..", "..", ".."}},
    };
    return glyphs;
}

int glyph_width(char ch) {
    const auto found = alphabet().find(ch);
    // For an unknown character this returns 0, so only the one-pixel gap counts toward the width.
    return found == alphabet().end() ? 0 : static_cast<int>(std::string(found->second[0]).size());
}

// Rows of the glyph that each drawn row shows, per size: the large size
// doubles the second and the fourth row, so the bars stay one pixel thin.
constexpr int kSmallRows[] = {0, 1, 2, 3, 4};
// Seven drawn rows map onto the five glyph rows, with rows 1 and 3 repeated.
constexpr int kLargeRows[] = {0, 1, 1, 2, 3, 3, 4};

}  // namespace

int pixel_text_height(PixelSize size) {
    return size == PixelSize::small ? 5 : 7;
}

int pixel_text_width(const std::string& text, PixelSize size) {
    const int widen = size == PixelSize::small ? 1 : 2;
    int width = 0;
    // Glyph widths scale with the size, but the gap between letters stays one pixel. In small
    // size, "ISSUE" is 1 + 4 + 4 + 4 + 4 plus 4 gaps, which is 21.
    for (size_t i = 0; i < text.size(); ++i) width += widen * glyph_width(text[i]) + (i ? 1 : 0);
    return width;
}

int draw_pixel_text(IndexedPicture& picture, int row, int column, const std::string& text, uint8_t colour,
                    PixelSize size) {
    const int widen = size == PixelSize::small ? 1 : 2;
    const int* rows = size == PixelSize::small ? kSmallRows : kLargeRows;
    int x = column;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto found = alphabet().find(text[i]);
        // Unknown characters are skipped without moving x.
        if (found == alphabet().end()) continue;
        const Glyph& glyph = found->second;
        for (int r = 0; r < pixel_text_height(size); ++r) {
            const char* line = glyph[rows[r]];
            for (int c = 0; line[c] != '\0'; ++c) {
                if (line[c] != '#') continue;
                // Each glyph column is painted widen times side by side, so a large 'I' fills
                // columns x and x+1.
                for (int k = 0; k < widen; ++k) picture.at(row + r, x + widen * c + k) = colour;
            }
        }
        x += widen * glyph_width(text[i]) + 1;
    }
    // The returned width comes from pixel_text_width, not from how far x moved.
    return pixel_text_width(text, size);
}
