// Shared record types of both programs. Sizes are fixed: these are laid out
// exactly as the PC programs laid them out in memory and on disk.
#pragma once

#include <array>
#include <cstdint>

// 256 colour-table entries of red, green, blue; each a 6-bit value in a byte.
using Palette = std::array<uint8_t, 768>;

// A 6-bit DAC value as 8 bits, as a monitor shows it: 63 -> 255.
constexpr uint8_t dac_to_8bit(uint8_t v) {
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// One 320x200 frame of colour indices, row after row from the top.
constexpr uint16_t kPictureBytes = 64000;
using Picture = uint8_t[kPictureBytes];

// One 80x25 text frame: (character, attribute) pairs, row after row.
constexpr uint16_t kTextScreenBytes = 4000;
using TextScreen = std::array<uint8_t, kTextScreenBytes>;

// Screen geometry, counted from 1 as the programs count it.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

// Byte offset of the pixel at (row, column), both counted from 1.
constexpr int32_t pixel_offset(int32_t row, int32_t column) {
    return (row - 1) * kScreenWidth + (column - 1);
}

// Byte offset of the character byte of text cell (column, row), both from 1.
constexpr int32_t cell_offset(int32_t column, int32_t row) {
    return ((row - 1) * kTextColumns + (column - 1)) * 2;
}
