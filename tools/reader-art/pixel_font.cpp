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
    return found == alphabet().end() ? 0 : static_cast<int>(std::string(found->second[0]).size());
}

}  // namespace

int pixel_text_width(const std::string& text) {
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) width += glyph_width(text[i]) + (i ? 1 : 0);
    return width;
}

int draw_pixel_text(IndexedPicture& picture, int row, int column, const std::string& text, uint8_t colour) {
    int x = column;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto found = alphabet().find(text[i]);
        if (found == alphabet().end()) continue;
        const Glyph& glyph = found->second;
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; glyph[r][c] != '\0'; ++c) {
                if (glyph[r][c] == '#') picture.at(row + r, x + c) = colour;
            }
        }
        x += glyph_width(text[i]) + 1;
    }
    return pixel_text_width(text);
}
