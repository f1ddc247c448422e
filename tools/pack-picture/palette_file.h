// Palette sources: a text file of 256 lines "index red green blue", each
// value a 6-bit DAC value 0..63. Blank lines and lines starting with '#'
// are comments. Every index appears exactly once.
#pragma once

#include "common/platform/types.h"

#include <array>
#include <cstdint>
#include <string>

bool read_palette_file(const std::string& path, Palette& palette, std::string& error);
bool parse_palette_text(const std::string& text, Palette& palette, std::string& error);
// `header` lines are written as comments first.
bool write_palette_file(const std::string& path, const Palette& palette, const std::string& header, std::string& error);
