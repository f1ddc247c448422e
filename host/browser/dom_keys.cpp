#include "host/browser/dom_keys.h"

namespace {

struct CodeRow {
    std::string_view code;
    uint8_t scan_code;
    KeyKind kind;
};

using K = KeyKind;

// KeyboardEvent.code names a key by its place on a US keyboard; the PC
// scan code of the key at that place.
constexpr CodeRow kCodes[] = {
    {"Escape", 0x01, K::fixed},
    {"Digit1", 0x02, K::character},
    {"Digit2", 0x03, K::character},
    {"Digit3", 0x04, K::character},
    {"Digit4", 0x05, K::character},
    {"Digit5", 0x06, K::character},
    {"Digit6", 0x07, K::character},
    {"Digit7", 0x08, K::character},
    {"Digit8", 0x09, K::character},
    {"Digit9", 0x0A, K::character},
    {"Digit0", 0x0B, K::character},
    {"Minus", 0x0C, K::character},
    {"Equal", 0x0D, K::character},
    {"Backspace", 0x0E, K::fixed},
    {"Tab", 0x0F, K::fixed},
    {"KeyQ", 0x10, K::character},
    {"KeyW", 0x11, K::character},
    {"KeyE", 0x12, K::character},
    {"KeyR", 0x13, K::character},
    {"KeyT", 0x14, K::character},
    {"KeyY", 0x15, K::character},
    {"KeyU", 0x16, K::character},
    {"KeyI", 0x17, K::character},
    {"KeyO", 0x18, K::character},
    {"KeyP", 0x19, K::character},
    {"BracketLeft", 0x1A, K::character},
    {"BracketRight", 0x1B, K::character},
    {"Enter", 0x1C, K::fixed},
    {"KeyA", 0x1E, K::character},
    {"KeyS", 0x1F, K::character},
    {"KeyD", 0x20, K::character},
    {"KeyF", 0x21, K::character},
    {"KeyG", 0x22, K::character},
    {"KeyH", 0x23, K::character},
    {"KeyJ", 0x24, K::character},
    {"KeyK", 0x25, K::character},
    {"KeyL", 0x26, K::character},
    {"Semicolon", 0x27, K::character},
    {"Quote", 0x28, K::character},
    {"Backquote", 0x29, K::character},
    // The ISO keyboard's # key reports as Backslash: the same place.
    {"Backslash", 0x2B, K::character},
    {"KeyZ", 0x2C, K::character},
    {"KeyX", 0x2D, K::character},
    {"KeyC", 0x2E, K::character},
    {"KeyV", 0x2F, K::character},
    {"KeyB", 0x30, K::character},
    {"KeyN", 0x31, K::character},
    {"KeyM", 0x32, K::character},
    {"Comma", 0x33, K::character},
    {"Period", 0x34, K::character},
    {"Slash", 0x35, K::character},
    {"NumpadMultiply", 0x37, K::keypad_symbol},
    {"Space", 0x39, K::character},
    {"F1", 0x3B, K::fixed},
    {"F2", 0x3C, K::fixed},
    {"F3", 0x3D, K::fixed},
    {"F4", 0x3E, K::fixed},
    {"F5", 0x3F, K::fixed},
    {"F6", 0x40, K::fixed},
    {"F7", 0x41, K::fixed},
    {"F8", 0x42, K::fixed},
    {"F9", 0x43, K::fixed},
    {"F10", 0x44, K::fixed},
    {"Numpad7", 0x47, K::keypad_digit},
    {"Numpad8", 0x48, K::keypad_digit},
    {"Numpad9", 0x49, K::keypad_digit},
    {"NumpadSubtract", 0x4A, K::keypad_symbol},
    {"Numpad4", 0x4B, K::keypad_digit},
    {"Numpad5", 0x4C, K::keypad_digit},
    {"Numpad6", 0x4D, K::keypad_digit},
    {"NumpadAdd", 0x4E, K::keypad_symbol},
    {"Numpad1", 0x4F, K::keypad_digit},
    {"Numpad2", 0x50, K::keypad_digit},
    {"Numpad3", 0x51, K::keypad_digit},
    {"Numpad0", 0x52, K::keypad_digit},
    {"NumpadDecimal", 0x53, K::keypad_digit},
    {"IntlBackslash", 0x56, K::character},
    {"F11", 0x57, K::fixed},
    {"F12", 0x58, K::fixed},
    {"IntlRo", 0x73, K::character},
    // The grey keys of the enhanced keyboard.
    {"Home", 0x47, K::grey},
    {"ArrowUp", 0x48, K::grey},
    {"PageUp", 0x49, K::grey},
    {"ArrowLeft", 0x4B, K::grey},
    {"ArrowRight", 0x4D, K::grey},
    {"End", 0x4F, K::grey},
    {"ArrowDown", 0x50, K::grey},
    {"PageDown", 0x51, K::grey},
    {"Insert", 0x52, K::grey},
    {"Delete", 0x53, K::grey},
    {"NumpadEnter", 0x1C, K::grey},
    {"NumpadDivide", 0x35, K::grey},
};

KeyModifiers modifiers_of(uint32_t flags) {
    KeyModifiers modifiers;
    modifiers.shift = (flags & kDomShift) != 0;
    modifiers.ctrl = (flags & kDomCtrl) != 0;
    modifiers.alt = (flags & kDomAlt) != 0;
    modifiers.num_lock = (flags & kDomNumLock) != 0;
    return modifiers;
}

bool is_alt_key(std::string_view code) {
    return code == "AltLeft" || code == "AltRight";
}

}  // namespace

PcKey dom_key(std::string_view code) {
    for (const CodeRow& row : kCodes) {
        if (row.code == code) {
            PcKey key{row.scan_code, row.kind, -1};
            if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9') {
                key.keypad_value = static_cast<int8_t>(code[6] - '0');
            }
            return key;
        }
    }
    return {};
}

void dom_key_event(DomKeyboard& keyboard, const DomKeyEvent& event, std::vector<uint16_t>& words) {
    if (event.flags & kDomKeyUp) {
        if (is_alt_key(event.code)) alt_released(keyboard.composer, words);
        return;
    }
    const PcKey key = dom_key(event.code);
    const KeyModifiers modifiers = modifiers_of(event.flags);
    if (key.kind == KeyKind::none) {
        if (is_alt_key(event.code)) {
            if (!(event.flags & kDomRepeat)) alt_pressed(keyboard.composer);
        } else if (!modifiers.ctrl && !modifiers.alt && event.character >= 0x20) {
            // A key the PC lacks that still types (some layouts' extra keys).
            character_word(0, event.character, words);
        }
        return;
    }
    if (key_down_words(keyboard.composer, key, modifiers, event.character, words)) {
        character_word(key.scan_code, event.character, words);
    }
}
