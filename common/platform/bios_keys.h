// The key words the PC's BIOS stores for each key: (scan code << 8) | character,
// by the modifier held, as its keyboard interrupt handler builds them.
#pragma once

#include <cstdint>

#include "common/platform/scan_codes.h"

enum class KeyModifier : uint8_t { none, shift, ctrl, alt };

// The word the BIOS stores for a key of the main block, the function keys or
// the keypad; 0 when that combination stores nothing. Keypad keys read as
// their cursor functions here; with Num Lock their digits are the shift column.
uint16_t bios_key_word(uint8_t scan_code, KeyModifier modifier);

// The word the keyboard interrupt stores for a grey key of the enhanced
// keyboard (cursor block, Ins, Del, the keypad's Enter and slash): character
// E0h (or scan code E0h for keypad Enter and slash), which the BIOS read
// turns into the keypad key's word (bios_read_form).
uint16_t grey_key_word(uint8_t scan_code, KeyModifier modifier);

// A stored word as the BIOS read and test services (functions 00h and 01h)
// return it: a grey key reads like its keypad twin.
uint16_t bios_read_form(uint16_t stored_word);

// The word a US keyboard stores for a printable ASCII character (20h..7Eh),
// plain or shifted; 0 for any other character.
uint16_t key_word_for_character(char character);
