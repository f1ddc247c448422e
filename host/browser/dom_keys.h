// Turns the page's keyboard events into the key words a PC keyboard would
// have put into the BIOS buffer, by the rules every backend shares
// (common/platform/key_events.h): the PC key comes from the physical key
// (KeyboardEvent.code), the character of a character key from the user's
// layout (KeyboardEvent.key).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/platform/key_events.h"

// The flags the page sends with each event (site/page.js sets them, from the
// values tools/site-facts writes into issue-facts.js).
constexpr uint32_t kDomShift = 1;
constexpr uint32_t kDomCtrl = 2;
constexpr uint32_t kDomAlt = 4;
constexpr uint32_t kDomAltGraph = 8;  // types the layout's third level; no Alt combination
constexpr uint32_t kDomNumLock = 16;
constexpr uint32_t kDomRepeat = 32;
constexpr uint32_t kDomKeyUp = 64;

struct DomKeyEvent {
    std::string_view code;  // KeyboardEvent.code: "KeyA", "ArrowUp", "Numpad7"
    char32_t character = 0;  // the one character KeyboardEvent.key names, or 0
    uint32_t flags = 0;
};

// The PC key at the place a KeyboardEvent.code names.
PcKey dom_key(std::string_view code);

struct DomKeyboard {
    KeyComposer composer;
};

// Appends the words one key event stores (none for most key-up events).
void dom_key_event(DomKeyboard& keyboard, const DomKeyEvent& event, std::vector<uint16_t>& words);
