#include "host/sdl/keyboard_input.h"

#include <string_view>

#include "common/cp437/cp437.h"

namespace {

KeyKind key_kind(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_BACKSPACE:
        case SDL_SCANCODE_TAB:
            return KeyKind::fixed;
        case SDL_SCANCODE_INSERT:
        case SDL_SCANCODE_DELETE:
        case SDL_SCANCODE_HOME:
        case SDL_SCANCODE_END:
        case SDL_SCANCODE_PAGEUP:
        case SDL_SCANCODE_PAGEDOWN:
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_KP_DIVIDE:
            return KeyKind::grey;
        case SDL_SCANCODE_KP_MULTIPLY:
        case SDL_SCANCODE_KP_MINUS:
        case SDL_SCANCODE_KP_PLUS:
            return KeyKind::keypad_symbol;
        case SDL_SCANCODE_KP_PERIOD:
            return KeyKind::keypad_digit;
        default:
            break;
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return KeyKind::fixed;
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) return KeyKind::keypad_digit;
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_SLASH) return KeyKind::character;
    if (scancode == SDL_SCANCODE_NONUSBACKSLASH || scancode == SDL_SCANCODE_INTERNATIONAL1) {
        return KeyKind::character;
    }
    return KeyKind::none;
}

int keypad_digit_value(SDL_Scancode scancode) {
    if (scancode == SDL_SCANCODE_KP_0) return 0;
    return scancode - SDL_SCANCODE_KP_1 + 1;
}

bool is_keypad_number(SDL_Scancode scancode) {
    return scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0;
}

// Alt Gr (the layout's third level) is reported as KMOD_MODE and types
// characters; only a real Alt makes Alt combinations.
bool alt_held(uint16_t mod) {
    return (mod & KMOD_ALT) != 0;
}
bool ctrl_held(uint16_t mod) {
    return (mod & KMOD_CTRL) != 0;
}
bool shift_held(uint16_t mod) {
    return (mod & KMOD_SHIFT) != 0;
}

KeyModifiers modifiers_of(uint16_t mod) {
    KeyModifiers modifiers;
    modifiers.shift = shift_held(mod);
    modifiers.ctrl = ctrl_held(mod);
    modifiers.alt = alt_held(mod);
    modifiers.num_lock = (mod & KMOD_NUM) != 0;
    return modifiers;
}

// The letter the layout puts on a key, for Ctrl combinations.
char32_t layout_letter(SDL_Keycode sym) {
    return sym >= SDLK_a && sym <= SDLK_z ? static_cast<char32_t>(sym) : 0;
}

HostKey host_key_of(const SDL_Keysym& key) {
    bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    if (enter && alt_held(key.mod) && !ctrl_held(key.mod)) return HostKey::toggle_fullscreen;
    if (key.scancode == SDL_SCANCODE_F5 && ctrl_held(key.mod) && !alt_held(key.mod)) {
        return HostKey::screenshot;
    }
    if (key.sym == SDLK_c && ctrl_held(key.mod) && !alt_held(key.mod)) return HostKey::copy;
    return HostKey::none;
}

}  // namespace

uint8_t pc_scan_code(SDL_Scancode scancode) {
    // Letters in SDL's (alphabetical) order.
    static constexpr uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    // Keypad 1..9, 0 in SDL's order.
    static constexpr uint8_t kKeypad[10] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52};
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return kLetters[scancode - SDL_SCANCODE_A];
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        return static_cast<uint8_t>(0x02 + (scancode - SDL_SCANCODE_1));
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        return static_cast<uint8_t>(0x3B + (scancode - SDL_SCANCODE_F1));
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) {
        return kKeypad[scancode - SDL_SCANCODE_KP_1];
    }
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE:
            return 0x01;
        case SDL_SCANCODE_MINUS:
            return 0x0C;
        case SDL_SCANCODE_EQUALS:
            return 0x0D;
        case SDL_SCANCODE_BACKSPACE:
            return 0x0E;
        case SDL_SCANCODE_TAB:
            return 0x0F;
        case SDL_SCANCODE_LEFTBRACKET:
            return 0x1A;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 0x1B;
        case SDL_SCANCODE_RETURN:
            return 0x1C;
        case SDL_SCANCODE_SEMICOLON:
            return 0x27;
        case SDL_SCANCODE_APOSTROPHE:
            return 0x28;
        case SDL_SCANCODE_GRAVE:
            return 0x29;
        case SDL_SCANCODE_BACKSLASH:
            return 0x2B;
        case SDL_SCANCODE_NONUSHASH:
            return 0x2B;  // same place on ISO keyboards
        case SDL_SCANCODE_COMMA:
            return 0x33;
        case SDL_SCANCODE_PERIOD:
            return 0x34;
        case SDL_SCANCODE_SLASH:
            return 0x35;
        case SDL_SCANCODE_KP_MULTIPLY:
            return 0x37;
        case SDL_SCANCODE_SPACE:
            return 0x39;
        case SDL_SCANCODE_HOME:
            return 0x47;
        case SDL_SCANCODE_UP:
            return 0x48;
        case SDL_SCANCODE_PAGEUP:
            return 0x49;
        case SDL_SCANCODE_KP_MINUS:
            return 0x4A;
        case SDL_SCANCODE_LEFT:
            return 0x4B;
        case SDL_SCANCODE_RIGHT:
            return 0x4D;
        case SDL_SCANCODE_KP_PLUS:
            return 0x4E;
        case SDL_SCANCODE_END:
            return 0x4F;
        case SDL_SCANCODE_DOWN:
            return 0x50;
        case SDL_SCANCODE_PAGEDOWN:
            return 0x51;
        case SDL_SCANCODE_INSERT:
            return 0x52;
        case SDL_SCANCODE_DELETE:
            return 0x53;
        case SDL_SCANCODE_KP_PERIOD:
            return 0x53;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return 0x56;
        case SDL_SCANCODE_F11:
            return 0x57;
        case SDL_SCANCODE_F12:
            return 0x58;
        case SDL_SCANCODE_KP_ENTER:
            return 0x1C;
        case SDL_SCANCODE_KP_DIVIDE:
            return 0x35;
        case SDL_SCANCODE_INTERNATIONAL1:
            return 0x73;
        default:
            return 0;
    }
}

HostKey keyboard_key_down(KeyboardInput& input, const SDL_Keysym& key, bool repeat, std::vector<uint16_t>& words) {
    HostKey host_key = host_key_of(key);
    if (host_key != HostKey::none) {
        input.text_suppressed = true;
        return repeat ? HostKey::none : host_key;
    }
    KeyKind kind = key_kind(key.scancode);
    if (kind == KeyKind::none) {
        if (key.scancode == SDL_SCANCODE_LALT || key.scancode == SDL_SCANCODE_RALT) {
            if (!repeat) alt_pressed(input.composer);
        } else if (pc_scan_code(key.scancode) == 0 && !alt_held(key.mod) && !ctrl_held(key.mod) && key.sym >= 0x20 &&
                   !(key.sym & SDLK_SCANCODE_MASK)) {
            // A key the PC lacks that still types (some layouts' extra keys).
            input.character_scan_code = 0;
            input.text_suppressed = false;
        }
        return HostKey::none;
    }
    PcKey pc_key;
    pc_key.scan_code = pc_scan_code(key.scancode);
    pc_key.kind = kind;
    if (is_keypad_number(key.scancode)) pc_key.keypad_value = static_cast<int8_t>(keypad_digit_value(key.scancode));
    // A character key without Ctrl or Alt stores what the text input types.
    const bool types = key_down_words(input.composer, pc_key, modifiers_of(key.mod), layout_letter(key.sym), words);
    input.text_suppressed = !types;
    if (types) input.character_scan_code = pc_key.scan_code;
    return HostKey::none;
}

void keyboard_key_up(KeyboardInput& input, const SDL_Keysym& key, std::vector<uint16_t>& words) {
    bool alt_key = key.scancode == SDL_SCANCODE_LALT || key.scancode == SDL_SCANCODE_RALT;
    if (alt_key) alt_released(input.composer, words);
}

void keyboard_text(KeyboardInput& input, const char* utf8, std::vector<uint16_t>& words) {
    if (input.text_suppressed) return;
    std::string_view text(utf8);
    size_t pos = 0;
    while (pos < text.size()) {
        std::optional<char32_t> c = next_utf8(text, pos);
        if (!c) continue;
        character_word(input.character_scan_code, *c, words);
    }
}
