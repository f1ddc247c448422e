// Digit font source: "colour N" once, then for each digit 0..9 a line
// "digit D" followed by five rows of five characters, '#' for a pixel in
// the font's colour and '.' for a transparent one. Blank lines are skipped;
// other lines starting with '#' are comments.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kGlyphCount = 10;
constexpr int kGlyphSide = 5;
using GlyphBytes = std::array<uint8_t, kGlyphCount * kGlyphSide * kGlyphSide>;

bool read_glyph_file(const std::string& path, GlyphBytes& glyphs, std::string& error);
bool parse_glyph_text(const std::string& text, GlyphBytes& glyphs, std::string& error);
