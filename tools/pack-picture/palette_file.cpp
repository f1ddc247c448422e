/*
 * Reads and writes the 256-entry palette text. The parser marks each index as seen, stores its
 * three components at 3*index, and after the last line requires every index. A read error gets the
 * path in front. The writer puts the header lines first as '#' comments and then all entries in
 * index order, so a written file parses back.
 */
#include "tools/pack-picture/palette_file.h"

#include <sstream>

#include "tools/files/file_io.h"

namespace {

constexpr int kEntries = 256;
constexpr int kMaxDac = 63;

}  // namespace

bool parse_palette_text(const std::string& text, Palette& palette, std::string& error) {
    std::array<bool, kEntries> seen{};
    std::istringstream lines(text);
    std::string line;
    int line_number = 0;
    while (std::getline(lines, line)) {
        ++line_number;
        // Blank lines, lines of only spaces, tabs or CR, and lines whose first other character is
        // '#' are all skipped, indented comments included.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        int index = 0, red = 0, green = 0, blue = 0;
        std::string rest;
        // Reading a fifth field succeeds only if there is extra text, so a line with more than
        // four fields is refused.
        if (!(fields >> index >> red >> green >> blue) || (fields >> rest)) {
            error = "line " + std::to_string(line_number) + ": expected \"index red green blue\"";
            return false;
        }
        if (index < 0 || index >= kEntries) {
            error = "line " + std::to_string(line_number) + ": index outside 0..255";
            return false;
        }
        for (int value : {red, green, blue}) {
            if (value < 0 || value > kMaxDac) {
                error = "line " + std::to_string(line_number) + ": value outside 0..63";
                return false;
            }
        }
        // A repeated index is refused even if its values are the same.
        if (seen[index]) {
            error = "line " + std::to_string(line_number) + ": index " + std::to_string(index) + " given twice";
            return false;
        }
        seen[index] = true;
        // Entry i takes bytes 3i..3i+2; index 100 fills bytes 300, 301 and 302.
        palette[3 * index] = static_cast<uint8_t>(red);
        palette[3 * index + 1] = static_cast<uint8_t>(green);
        palette[3 * index + 2] = static_cast<uint8_t>(blue);
    }
    for (int index = 0; index < kEntries; ++index) {
        if (!seen[index]) {
            error = "entry " + std::to_string(index) + " is missing";
            return false;
        }
    }
    return true;
}

bool read_palette_file(const std::string& path, Palette& palette, std::string& error) {
    std::string text;
    if (!read_whole_file(path, text, error)) return false;
    if (!parse_palette_text(text, palette, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool write_palette_file(const std::string& path, const Palette& palette, const std::string& header,
                        std::string& error) {
    std::ostringstream text;
    std::istringstream header_lines(header);
    std::string line;
    while (std::getline(header_lines, line)) text << "# " << line << "\n";
    for (int index = 0; index < kEntries; ++index) {
        // The int conversions print the bytes as numbers rather than as characters.
        text << index << ' ' << int{palette[3 * index]} << ' ' << int{palette[3 * index + 1]} << ' '
             << int{palette[3 * index + 2]} << "\n";
    }
    return write_file_atomically(path, text.str(), error);
}
