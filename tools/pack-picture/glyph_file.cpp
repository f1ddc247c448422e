/*
 * Turns the digit font text into one flat byte array of ten 5×5 glyphs. Each pixel is the font
 * colour or 0. parse_glyph_text reads the lines in one pass, keeping the current colour, the
 * current digit and the number of rows read for it. read_glyph_file loads the file and puts the
 * path in front of any error.
 */
#include "tools/pack-picture/glyph_file.h"

#include <sstream>

#include "tools/files/file_io.h"

bool parse_glyph_text(const std::string& text, GlyphBytes& glyphs, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int line_number = 0;
    int colour = -1;
    int digit = -1;
    // Starting at kGlyphSide lets the first "digit" line pass the row-count check, and makes a
    // pixel row before any digit fail as "row outside a digit".
    int row = kGlyphSide;  // rows read of the current digit
    std::array<bool, kGlyphCount> seen{};
    // Puts the 1-based line number in front of the message.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(line_number) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        ++line_number;
        // A trailing CR is dropped so CRLF files parse the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        int number = 0;
        if (word == "colour") {
            // Colour 0 is refused because '.' pixels are stored as 0. A later "colour" line
            // changes the colour for the digits that follow it.
            if (!(fields >> number) || number < 1 || number > 255) return fail("bad colour");
            colour = number;
        } else if (word == "digit") {
            if (row != kGlyphSide) return fail("previous digit has fewer than 5 rows");
            if (!(fields >> number) || number < 0 || number >= kGlyphCount) {
                return fail("bad digit");
            }
            if (seen[number]) return fail("digit given twice");
            if (colour < 0) return fail("\"colour N\" must come first");
            seen[number] = true;
            digit = number;
            row = 0;
        } else {
            // A five-character line of '.' and '#' is a pixel row even when it starts with '#';
            // only other lines starting with '#' are comments.
            const bool pixel_row = line.size() == kGlyphSide && line.find_first_not_of(".#") == std::string::npos;
            if (!pixel_row && line[0] == '#') continue;  // a comment
            if (!pixel_row) return fail("a row is five characters of '.' and '#'");
            if (digit < 0 || row == kGlyphSide) return fail("row outside a digit");
            for (int column = 0; column < kGlyphSide; ++column) {
                // Digit-major, then row, then column: digit 9, row 1, column 1 lands at
                // (9*5+1)*5+1 = 231.
                glyphs[(digit * kGlyphSide + row) * kGlyphSide + column] =
                    line[column] == '#' ? static_cast<uint8_t>(colour) : 0;
            }
            ++row;
        }
    }
    // Also passes when no digit was given at all; that case is then reported by the loop below as
    // digit 0 missing.
    if (row != kGlyphSide) return fail("last digit has fewer than 5 rows");
    for (int d = 0; d < kGlyphCount; ++d) {
        if (!seen[d]) {
            error = "digit " + std::to_string(d) + " is missing";
            return false;
        }
    }
    return true;
}

bool read_glyph_file(const std::string& path, GlyphBytes& glyphs, std::string& error) {
    std::string text;
    if (!read_whole_file(path, text, error)) return false;
    if (!parse_glyph_text(text, glyphs, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
