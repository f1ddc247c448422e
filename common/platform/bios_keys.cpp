#include "common/platform/bios_keys.h"

#include <initializer_list>

namespace {

// One row of the BIOS's key table: the word stored plain, with Shift, with
// Ctrl and with Alt; 0 stores nothing.
struct KeyRow {
    uint8_t scan;
    uint16_t plain, shift, ctrl, alt;
};

// The Alt words with character F0h are the BIOS's marker for combinations that
// only the enhanced read (function 10h) returns; a read with function 00h
// skips them, so they are left out here (0).
constexpr KeyRow kRows[] = {
    {0x01, 0x011B, 0x011B, 0x011B, 0},  // Esc
    {0x02, 0x0231, 0x0221, 0, 0x7800},  // 1 !
    {0x03, 0x0332, 0x0340, 0x0300, 0x7900},  // 2 @
    {0x04, 0x0433, 0x0423, 0, 0x7A00},  // 3 #
    {0x05, 0x0534, 0x0524, 0, 0x7B00},  // 4 $
    {0x06, 0x0635, 0x0625, 0, 0x7C00},  // 5 %
    {0x07, 0x0736, 0x075E, 0x071E, 0x7D00},  // 6 ^
    {0x08, 0x0837, 0x0826, 0, 0x7E00},  // 7 &
    {0x09, 0x0938, 0x092A, 0, 0x7F00},  // 8 *
    {0x0A, 0x0A39, 0x0A28, 0, 0x8000},  // 9 (
    {0x0B, 0x0B30, 0x0B29, 0, 0x8100},  // 0 )
    {0x0C, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},  // - _
    {0x0D, 0x0D3D, 0x0D2B, 0, 0x8300},  // = +
    {0x0E, 0x0E08, 0x0E08, 0x0E7F, 0},  // Backspace
    {0x0F, 0x0F09, 0x0F00, 0x9400, 0},  // Tab
    {0x10, 0x1071, 0x1051, 0x1011, 0x1000},  // Q
    {0x11, 0x1177, 0x1157, 0x1117, 0x1100},  // W
    {0x12, 0x1265, 0x1245, 0x1205, 0x1200},  // E
    {0x13, 0x1372, 0x1352, 0x1312, 0x1300},  // R
    {0x14, 0x1474, 0x1454, 0x1414, 0x1400},  // T
    {0x15, 0x1579, 0x1559, 0x1519, 0x1500},  // Y
    {0x16, 0x1675, 0x1655, 0x1615, 0x1600},  // U
    {0x17, 0x1769, 0x1749, 0x1709, 0x1700},  // I
    {0x18, 0x186F, 0x184F, 0x180F, 0x1800},  // O
    {0x19, 0x1970, 0x1950, 0x1910, 0x1900},  // P
    {0x1A, 0x1A5B, 0x1A7B, 0x1A1B, 0},  // [ {
    {0x1B, 0x1B5D, 0x1B7D, 0x1B1D, 0},  // ] }
    {0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0},  // Enter
    {0x1E, 0x1E61, 0x1E41, 0x1E01, 0x1E00},  // A
    {0x1F, 0x1F73, 0x1F53, 0x1F13, 0x1F00},  // S
    {0x20, 0x2064, 0x2044, 0x2004, 0x2000},  // D
    {0x21, 0x2166, 0x2146, 0x2106, 0x2100},  // F
    {0x22, 0x2267, 0x2247, 0x2207, 0x2200},  // G
    {0x23, 0x2368, 0x2348, 0x2308, 0x2300},  // H
    {0x24, 0x246A, 0x244A, 0x240A, 0x2400},  // J
    {0x25, 0x256B, 0x254B, 0x250B, 0x2500},  // K
    {0x26, 0x266C, 0x264C, 0x260C, 0x2600},  // L
    {0x27, 0x273B, 0x273A, 0, 0},  // ; :
    {0x28, 0x2827, 0x2822, 0, 0},  // ' "
    {0x29, 0x2960, 0x297E, 0, 0},  // ` ~
    {0x2B, 0x2B5C, 0x2B7C, 0x2B1C, 0},  // \ |
    {0x2C, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},  // Z
    {0x2D, 0x2D78, 0x2D58, 0x2D18, 0x2D00},  // X
    {0x2E, 0x2E63, 0x2E43, 0x2E03, 0x2E00},  // C
    {0x2F, 0x2F76, 0x2F56, 0x2F16, 0x2F00},  // V
    {0x30, 0x3062, 0x3042, 0x3002, 0x3000},  // B
    {0x31, 0x316E, 0x314E, 0x310E, 0x3100},  // N
    {0x32, 0x326D, 0x324D, 0x320D, 0x3200},  // M
    {0x33, 0x332C, 0x333C, 0, 0},  // , <
    {0x34, 0x342E, 0x343E, 0, 0},  // . >
    {0x35, 0x352F, 0x353F, 0, 0},  // / ?
    {0x37, 0x372A, 0x372A, 0x9600, 0},  // keypad *
    {0x39, 0x3920, 0x3920, 0x3920, 0x3920},  // Space
    {0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C, 0x3C00, 0x5500, 0x5F00, 0x6900},  // F2
    {0x3D, 0x3D00, 0x5600, 0x6000, 0x6A00},  // F3
    {0x3E, 0x3E00, 0x5700, 0x6100, 0x6B00},  // F4
    {0x3F, 0x3F00, 0x5800, 0x6200, 0x6C00},  // F5
    {0x40, 0x4000, 0x5900, 0x6300, 0x6D00},  // F6
    {0x41, 0x4100, 0x5A00, 0x6400, 0x6E00},  // F7
    {0x42, 0x4200, 0x5B00, 0x6500, 0x6F00},  // F8
    {0x43, 0x4300, 0x5C00, 0x6600, 0x7000},  // F9
    {0x44, 0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    // Keypad; Alt with a digit composes a character (keyboard_input.cpp).
    {0x47, 0x4700, 0x4737, 0x7700, 0},  // 7 Home
    {0x48, 0x4800, 0x4838, 0x8D00, 0},  // 8 Up
    {0x49, 0x4900, 0x4939, 0x8400, 0},  // 9 PgUp
    {0x4A, 0x4A2D, 0x4A2D, 0x8E00, 0},  // -
    {0x4B, 0x4B00, 0x4B34, 0x7300, 0},  // 4 Left
    {0x4C, 0, 0x4C35, 0x8F00, 0},  // 5 (plain 4CF0h: enhanced read only)
    {0x4D, 0x4D00, 0x4D36, 0x7400, 0},  // 6 Right
    {0x4E, 0x4E2B, 0x4E2B, 0x9000, 0},  // +
    {0x4F, 0x4F00, 0x4F31, 0x7500, 0},  // 1 End
    {0x50, 0x5000, 0x5032, 0x9100, 0},  // 2 Down
    {0x51, 0x5100, 0x5133, 0x7600, 0},  // 3 PgDn
    {0x52, 0x5200, 0x5230, 0x9200, 0},  // 0 Ins
    {0x53, 0x5300, 0x532E, 0x9300, 0},  // . Del
    {0x56, 0x565C, 0x567C, 0, 0},  // the key between left Shift and Z
    {0x57, 0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x58, 0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
};

const KeyRow* find_row(uint8_t scan_code) {
    for (const KeyRow& row : kRows) {
        if (row.scan == scan_code) return &row;
    }
    return nullptr;
}

}  // namespace

uint16_t bios_key_word(uint8_t scan_code, KeyModifier modifier) {
    const KeyRow* row = find_row(scan_code);
    if (row == nullptr) return 0;
    switch (modifier) {
        case KeyModifier::none:
            return row->plain;
        case KeyModifier::shift:
            return row->shift;
        case KeyModifier::ctrl:
            return row->ctrl;
        case KeyModifier::alt:
            return row->alt;
    }
    return 0;
}

uint16_t grey_key_word(uint8_t scan_code, KeyModifier modifier) {
    // Keypad Enter and slash store scan code E0h with their character.
    if (scan_code == kScanEnter) {
        if (modifier == KeyModifier::ctrl) return 0xE00A;
        if (modifier == KeyModifier::alt) return 0xA600;
        return 0xE000 | kCharEnter;
    }
    if (scan_code == kScanSlash) {
        if (modifier == KeyModifier::ctrl) return 0x9500;
        if (modifier == KeyModifier::alt) return 0xA400;
        return 0xE02F;
    }
    const KeyRow* row = find_row(scan_code);
    // The grey block has the keypad's cursor keys, not its -, 5 and +.
    const bool grey = scan_code >= kScanKeypadFirst && scan_code <= kScanKeypadLast && scan_code != kScanKeypadMinus &&
                      scan_code != kScanKeypad5 && scan_code != kScanKeypadPlus;
    if (row == nullptr || !grey) return 0;
    switch (modifier) {
        case KeyModifier::none:
        case KeyModifier::shift:
            return static_cast<uint16_t>(scan_code << 8 | kCharGreyKey);
        case KeyModifier::ctrl:
            if (row->ctrl == 0) return 0;
            return static_cast<uint16_t>((row->ctrl & 0xFF00) | kCharGreyKey);
        case KeyModifier::alt:
            return static_cast<uint16_t>((scan_code + 0x50) << 8);
    }
    return 0;
}

uint16_t bios_read_form(uint16_t stored_word) {
    uint8_t character = stored_word & 0xFF;
    uint8_t scan_code = stored_word >> 8;
    if (scan_code == 0xE0) {
        // Keypad Enter and slash read as the main block's keys.
        scan_code = (character == kCharEnter || character == 0x0A) ? kScanEnter : kScanSlash;
    } else if (character == kCharGreyKey && scan_code != 0) {
        character = 0;
    }
    return static_cast<uint16_t>(scan_code << 8 | character);
}

uint16_t key_word_for_character(char character) {
    if (character < 0x20 || character > 0x7E) return 0;
    // The first key that types it, plain or shifted: the main block comes
    // before the keypad's * and +.
    for (const KeyRow& row : kRows) {
        for (const uint16_t word : {row.plain, row.shift}) {
            if (word != 0 && (word & 0xFF) == static_cast<uint8_t>(character)) return word;
        }
    }
    return 0;
}
