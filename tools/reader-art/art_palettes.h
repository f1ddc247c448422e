// The reader's two palettes and the meaning of the graphics palette's
// overlay entries.
#pragma once

#include <string>

#include "tools/pack-picture/palette_file.h"

// Overlay entries of the graphics palette.
constexpr int kEllipseFill = 224;
constexpr int kEllipseRing = 225;
constexpr int kFrameFirst = 226;  // frames of entries 1..4: 226..229
constexpr int kLabelGreen = 231;  // digits, labels, the logo's name
constexpr int kNameRampFirst = 232;  // 232..238: label green towards white
constexpr int kNameRampLast = 238;
constexpr int kEntryText = 239;
constexpr int kEntryRampFirst = 240;  // 240..245: entry green towards white
constexpr int kEntryRampLast = 245;
constexpr int kMidGreen = 246;
constexpr int kLightGreen = 247;
constexpr int kPaleGreen = 248;
constexpr int kMintWhite = 249;
constexpr int kDeepGreen = 250;
constexpr int kGrey = 251;
constexpr int kLightGrey = 252;
constexpr int kPaperGrey = 253;
constexpr int kDarkGrey = 254;
constexpr int kWhite = 255;

// VGA default for 0..247 (read from `vga_default`, a palette file), then
// black and white alternating.
bool make_text_palette(const std::string& vga_default, Palette& palette, std::string& error);
Palette make_graphics_palette();
