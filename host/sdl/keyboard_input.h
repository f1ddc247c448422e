// Turns the window's keyboard events into the key words a PC keyboard would
// have put into the BIOS buffer, by the rules every backend shares
// (common/platform/key_events.h). Characters come from the desktop's text
// input, so they follow the user's layout; scan codes come from the physical
// key. A few combinations belong to the window and never reach the program.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "common/platform/key_events.h"

enum class HostKey : uint8_t { none, toggle_fullscreen, screenshot };

struct KeyboardInput {
    uint8_t character_scan_code = 0;  // physical key of the last character key
    bool text_suppressed = false;  // the last key down was handled without its text
    KeyComposer composer;  // Alt + keypad digits
};

// A key went down (or repeats). Appends the key words it stores, or returns
// the window's own function.
HostKey keyboard_key_down(KeyboardInput& input, const SDL_Keysym& key, bool repeat, std::vector<uint16_t>& words);
// A key went up: releasing Alt delivers a character composed on the keypad.
void keyboard_key_up(KeyboardInput& input, const SDL_Keysym& key, std::vector<uint16_t>& words);
// Text typed (UTF-8): each character the PC's code page has, paired with the
// scan code of the key that typed it.
void keyboard_text(KeyboardInput& input, const char* utf8, std::vector<uint16_t>& words);

// The PC key at a physical key's place; none for keys the PC lacks.
PcKey pc_key(SDL_Scancode scancode);
