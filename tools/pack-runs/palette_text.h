// Palettes as editable text: one entry a line, "index red green blue", each
// component 0..63. Lines starting with '#' and blank lines are skipped.
#pragma once

#include <string>

#include "common/platform/types.h"

// Every one of the 256 entries must appear exactly once.
bool read_palette_text(const std::string& path, Palette& palette, std::string& error);
bool write_palette_text(const std::string& path, const Palette& palette, const std::string& comment,
                        std::string& error);
