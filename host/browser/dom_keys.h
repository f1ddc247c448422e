// Turns the page's keyboard events into the key words a PC keyboard would
// have put into the BIOS buffer, as the window does with its events: the
// scan code comes from the physical key (KeyboardEvent.code), the character
// of a character key from the user's layout (KeyboardEvent.key), and every
// other word from the BIOS key table (common/platform/bios_keys.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The flags the page sends with each event (site/page.js sets them).
constexpr uint32_t kDomShift = 1;
constexpr uint32_t kDomCtrl = 2;
constexpr uint32_t kDomAlt = 4;
constexpr uint32_t kDomAltGraph = 8;  // types the layout's third level; no Alt combination
constexpr uint32_t kDomNumLock = 16;
constexpr uint32_t kDomRepeat = 32;
constexpr uint32_t kDomKeyUp = 64;

struct DomKeyEvent {
    std::string_view code;   // KeyboardEvent.code: "KeyA", "ArrowUp", "Numpad7"
    char32_t character = 0;  // the one character KeyboardEvent.key names, or 0
    uint32_t flags = 0;
};

// How a physical key's word is found.
enum class DomKeyKind : uint8_t {
    none,           // modifiers, locks and keys the PC lacks
    character,      // its character comes from the layout
    fixed,          // Esc, Enter, Backspace, Tab, function keys: from the table
    grey,           // cursor block, Ins, Del, keypad Enter and slash
    keypad_digit,   // keypad 0-9 and the point: Num Lock decides
    keypad_symbol,  // keypad * - +
};

struct DomKey {
    uint8_t scan_code = 0;  // PC (set 1); 0 for keys the PC lacks
    DomKeyKind kind = DomKeyKind::none;
    int8_t keypad_value = -1;  // 0-9 for the keypad's digit keys
};

// The PC key at the place a KeyboardEvent.code names.
DomKey dom_key(std::string_view code);

struct DomKeyboard {
    bool alt_composing = false;  // Alt + keypad digits compose a character code
    int alt_code = 0;
};

// Appends the words one key event stores (none for most key-up events).
void dom_key_event(DomKeyboard& keyboard, const DomKeyEvent& event, std::vector<uint16_t>& words);
