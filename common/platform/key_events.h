// What the PC's keyboard interrupt stores for a key event, for every backend:
// a backend says which PC key went down (its scan code and kind), which
// modifiers are held and, for a character key, the character the user's
// layout types with it; the words come from the BIOS key table
// (bios_keys.h) by the same rules in every backend. Layouts are the one
// thing the PC did not have: a character key stores the layout's character
// with the scan code of the key's place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// How a key's word is found.
enum class KeyKind : uint8_t {
    none,  // modifiers, locks and keys the PC lacks: nothing stored
    character,  // its character comes from the layout
    fixed,  // Esc, Enter, Backspace, Tab, function keys: from the table
    grey,  // cursor block, Ins, Del, keypad Enter and slash
    keypad_digit,  // keypad 0-9 and the point: Num Lock decides
    keypad_symbol,  // keypad * - +
};

// A physical key as the PC knows it.
struct PcKey {
    uint8_t scan_code = 0;  // set 1; 0 for keys the PC lacks
    KeyKind kind = KeyKind::none;
    int8_t keypad_value = -1;  // 0-9 for the keypad's digit keys
};

// A row of a backend's table of physical keys: the backend's name for a
// place on the keyboard, and the PC key at that place.
template <typename Place>
struct PlacedKey {
    Place place;
    PcKey key;
};

// The PC key at `place` in a backend's table; none for a place it lacks.
template <typename Place, size_t N>
constexpr PcKey pc_key_at(const PlacedKey<Place> (&table)[N], const Place& place) {
    for (const PlacedKey<Place>& row : table) {
        if (row.place == place) return row.key;
    }
    return {};
}

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;  // the real Alt: Alt Gr types the layout's characters
    bool num_lock = false;
};

// What the interrupt remembers between events: Alt + keypad digits compose
// a character code, stored when Alt goes up.
struct KeyComposer {
    bool composing = false;
    int code = 0;
};

// A key went down (or repeats): appends the words it stores. `letter` is the
// character the layout puts on the key (Ctrl with a letter stores that
// letter's control code), 0 when there is none. Returns true when the key
// types a character instead, without Ctrl or Alt: its word is then
// character_word's, from the character the layout types.
bool key_down_words(KeyComposer& composer, const PcKey& key, const KeyModifiers& modifiers, char32_t letter,
                    std::vector<uint16_t>& words);

// Alt went down: a fresh composition. Alt went up: a composed character is
// stored (with scan code 0, as the BIOS does).
void alt_pressed(KeyComposer& composer);
void alt_released(KeyComposer& composer, std::vector<uint16_t>& words);

// The character a key typed, in the PC's code page, with the scan code of the
// key that typed it (0 for a key the PC lacks); nothing for a character the
// code page lacks or a control character.
void character_word(uint8_t scan_code, char32_t character, std::vector<uint16_t>& words);
