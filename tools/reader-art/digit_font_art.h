// The 5x5 digit font the menu draws the issue and version numbers with.
#pragma once

#include <string>

// The font source text (see tools/pack-picture/glyph_file.h for the format).
std::string digit_font_text();
