// The key words the PC's BIOS stores for each key: (scan code << 8) | character,
// by the modifier held, as its keyboard interrupt handler builds them.
#pragma once

#include <cstdint>

enum class KeyModifier : uint8_t { none, shift, ctrl, alt };

// PC scan codes of the keys whose words depend on the key's place rather than
// the keyboard layout.
constexpr uint8_t kScanEsc = 0x01;
constexpr uint8_t kScanBackspace = 0x0E;
constexpr uint8_t kScanTab = 0x0F;
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanSlash = 0x35;
constexpr uint8_t kScanSpace = 0x39;
constexpr uint8_t kScanF5 = 0x3F;
constexpr uint8_t kScanKeypadFirst = 0x47;  // 7/Home
constexpr uint8_t kScanKeypadLast = 0x53;   // ./Del

// The word the BIOS stores for a key of the main block, the function keys or
// the keypad; 0 when that combination stores nothing. Keypad keys read as
// their cursor functions here; with Num Lock their digits are the shift column.
uint16_t bios_key_word(uint8_t scan_code, KeyModifier modifier);

// The word of a grey key of the enhanced keyboard (cursor block, Ins, Del,
// the keypad's Enter and slash) as a read with function 00h returns it: the
// grey form's E0h character becomes 00h, so these read like the keypad keys.
uint16_t grey_key_word(uint8_t scan_code, KeyModifier modifier);
