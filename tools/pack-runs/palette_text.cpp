/*
 * Reads and writes palettes as text, one "index r g b" line per entry. Each index must appear once
 * and each component must be 0..63. The reader marks each index seen and stores its components at
 * 3*index, then requires all 256. The writer puts the comment first and then lists the entries in
 * index order.
 */
#include "tools/pack-runs/palette_text.h"

#include <array>
#include <fstream>
#include <sstream>

bool read_palette_text(const std::string& path, Palette& palette, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::array<bool, 256> seen{};
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        // Only '#' in the first column starts a comment; a line of spaces is parsed as an entry
        // and fails.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int index, red, green, blue;
        // Because of short-circuit evaluation, seen[index] is read only after index has passed the
        // 0..255 check.
        if (!(fields >> index >> red >> green >> blue) || index < 0 || index > 255 || red < 0 ||
            red > 63 || green < 0 || green > 63 || blue < 0 || blue > 63 || seen[index]) {
            error = path + ":" + std::to_string(line_number) + ": expected a new \"index r g b\", 0..255 and 0..63";
            return false;
        }
        seen[index] = true;
        palette[3 * index] = static_cast<uint8_t>(red);
        palette[3 * index + 1] = static_cast<uint8_t>(green);
        palette[3 * index + 2] = static_cast<uint8_t>(blue);
    }
    for (int index = 0; index < 256; ++index) {
        if (!seen[index]) {
            error = path + ": entry " + std::to_string(index) + " missing";
            return false;
        }
    }
    return true;
}

bool write_palette_text(const std::string& path, const Palette& palette, const std::string& comment,
                        std::string& error) {
    std::ofstream out(path);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    // An empty comment writes no line.
    if (!comment.empty()) out << "# " << comment << "\n";
    for (int index = 0; index < 256; ++index) {
        out << index << ' ' << int(palette[3 * index]) << ' ' << int(palette[3 * index + 1]) << ' '
            << int(palette[3 * index + 2]) << '\n';
    }
    // The stream state reports a write that failed after opening.
    return static_cast<bool>(out);
}
