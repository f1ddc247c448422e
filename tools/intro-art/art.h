// The pieces of the intro's art generator.
#pragma once

#include <string>

#include "common/platform/types.h"
#include "host/png/png_io.h"

// Palette layout the pictures are drawn in.
constexpr int kGreyMaxLevel = 56;  // the backdrop's brightest grey, entry 170
constexpr int kBackgroundFirst = 198;  // texture background shades, dark to light
constexpr int kBackgroundLast = 229;
constexpr int kLeafFirst = 230;  // leaf shades, dark to light
constexpr int kLeafLast = 254;

// Entry of grey level 0..56: 0 for black, 3n + 2 otherwise.
constexpr int grey_entry(int level) {
    return level <= 0 ? 0 : 3 * level + 2;
}

// The least distance, in pixels between centres, from a visible pixel of the
// small letters to the globe's disc: the rim turns beside them, and a letter
// that all but touches it looks cramped.
constexpr double kSmallLetterClearance = 3.0;

// A rectangle of pixels counted from 0, both ends included.
struct ArtBox {
    int left, top, right, bottom;
};

Palette make_builtin_palette();
// 320x200, letters of the title word on black.
IndexedImage make_backdrop();
// 320x160, mottled green with one leaf in the left half.
IndexedImage make_texture();

// Whether the globe's disc covers the screen pixel (row, column).
bool inside_globe_disc(int row, int column);

// Checks the pictures against their layout and prints the figures; false
// (with the reason in `error`) when one fails.
bool check_backdrop(const IndexedImage& backdrop, std::string& error);
bool check_texture(const IndexedImage& texture, const Palette& palette, std::string& error);

// Gives an indexed image the colours of `palette`, for viewing.
void attach_palette(IndexedImage& image, const Palette& palette);
