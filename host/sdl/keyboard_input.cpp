/*
 * Maps SDL key events onto PC keyboard words. keyboard_key_down first catches the window's own
 * combinations, then looks up the physical key in kKeys and lets the shared key_down_words store
 * any word it can store at once. Plain character keys store nothing yet but record their scan
 * code, and keyboard_text pairs the desktop's later text event with that code. text_suppressed
 * links the two calls: it is set whenever the key down already dealt with the key, so the text
 * that follows is dropped. Presses and releases of Alt drive the keypad composer.
 */
#include "host/sdl/keyboard_input.h"

#include <string_view>

#include "common/cp437/cp437.h"
#include "common/platform/scan_codes.h"

namespace {

using K = KeyKind;

// SDL names a key by its place on a US keyboard; the PC key at that place.
constexpr PlacedKey<SDL_Scancode> kKeys[] = {
    {SDL_SCANCODE_ESCAPE, {kScanEsc, K::fixed}},
    {SDL_SCANCODE_1, {kScan1, K::character}},
    {SDL_SCANCODE_2, {kScan2, K::character}},
    {SDL_SCANCODE_3, {kScan3, K::character}},
    {SDL_SCANCODE_4, {kScan4, K::character}},
    {SDL_SCANCODE_5, {kScan5, K::character}},
    {SDL_SCANCODE_6, {kScan6, K::character}},
    {SDL_SCANCODE_7, {kScan7, K::character}},
    {SDL_SCANCODE_8, {kScan8, K::character}},
    {SDL_SCANCODE_9, {kScan9, K::character}},
    {SDL_SCANCODE_0, {kScan0, K::character}},
    {SDL_SCANCODE_MINUS, {kScanMinus, K::character}},
    {SDL_SCANCODE_EQUALS, {kScanEquals, K::character}},
    {SDL_SCANCODE_BACKSPACE, {kScanBackspace, K::fixed}},
    {SDL_SCANCODE_TAB, {kScanTab, K::fixed}},
    {SDL_SCANCODE_Q, {kScanQ, K::character}},
    {SDL_SCANCODE_W, {kScanW, K::character}},
    {SDL_SCANCODE_E, {kScanE, K::character}},
    {SDL_SCANCODE_R, {kScanR, K::character}},
    {SDL_SCANCODE_T, {kScanT, K::character}},
    {SDL_SCANCODE_Y, {kScanY, K::character}},
    {SDL_SCANCODE_U, {kScanU, K::character}},
    {SDL_SCANCODE_I, {kScanI, K::character}},
    {SDL_SCANCODE_O, {kScanO, K::character}},
    {SDL_SCANCODE_P, {kScanP, K::character}},
    {SDL_SCANCODE_LEFTBRACKET, {kScanBracketLeft, K::character}},
    {SDL_SCANCODE_RIGHTBRACKET, {kScanBracketRight, K::character}},
    {SDL_SCANCODE_RETURN, {kScanEnter, K::fixed}},
    {SDL_SCANCODE_A, {kScanA, K::character}},
    {SDL_SCANCODE_S, {kScanS, K::character}},
    {SDL_SCANCODE_D, {kScanD, K::character}},
    {SDL_SCANCODE_F, {kScanF, K::character}},
    {SDL_SCANCODE_G, {kScanG, K::character}},
    {SDL_SCANCODE_H, {kScanH, K::character}},
    {SDL_SCANCODE_J, {kScanJ, K::character}},
    {SDL_SCANCODE_K, {kScanK, K::character}},
    {SDL_SCANCODE_L, {kScanL, K::character}},
    {SDL_SCANCODE_SEMICOLON, {kScanSemicolon, K::character}},
    {SDL_SCANCODE_APOSTROPHE, {kScanQuote, K::character}},
    {SDL_SCANCODE_GRAVE, {kScanBackquote, K::character}},
    {SDL_SCANCODE_BACKSLASH, {kScanBackslash, K::character}},
    {SDL_SCANCODE_NONUSHASH, {kScanBackslash, K::character}},  // the same place on ISO keyboards
    {SDL_SCANCODE_Z, {kScanZ, K::character}},
    {SDL_SCANCODE_X, {kScanX, K::character}},
    {SDL_SCANCODE_C, {kScanC, K::character}},
    {SDL_SCANCODE_V, {kScanV, K::character}},
    {SDL_SCANCODE_B, {kScanB, K::character}},
    {SDL_SCANCODE_N, {kScanN, K::character}},
    {SDL_SCANCODE_M, {kScanM, K::character}},
    {SDL_SCANCODE_COMMA, {kScanComma, K::character}},
    {SDL_SCANCODE_PERIOD, {kScanPeriod, K::character}},
    {SDL_SCANCODE_SLASH, {kScanSlash, K::character}},
    {SDL_SCANCODE_KP_MULTIPLY, {kScanKeypadMultiply, K::keypad_symbol}},
    {SDL_SCANCODE_SPACE, {kScanSpace, K::character}},
    {SDL_SCANCODE_F1, {kScanF1, K::fixed}},
    {SDL_SCANCODE_F2, {kScanF2, K::fixed}},
    {SDL_SCANCODE_F3, {kScanF3, K::fixed}},
    {SDL_SCANCODE_F4, {kScanF4, K::fixed}},
    {SDL_SCANCODE_F5, {kScanF5, K::fixed}},
    {SDL_SCANCODE_F6, {kScanF6, K::fixed}},
    {SDL_SCANCODE_F7, {kScanF7, K::fixed}},
    {SDL_SCANCODE_F8, {kScanF8, K::fixed}},
    {SDL_SCANCODE_F9, {kScanF9, K::fixed}},
    {SDL_SCANCODE_F10, {kScanF10, K::fixed}},
    {SDL_SCANCODE_KP_7, {kScanHome, K::keypad_digit, 7}},
    {SDL_SCANCODE_KP_8, {kScanUp, K::keypad_digit, 8}},
    {SDL_SCANCODE_KP_9, {kScanPageUp, K::keypad_digit, 9}},
    {SDL_SCANCODE_KP_MINUS, {kScanKeypadMinus, K::keypad_symbol}},
    {SDL_SCANCODE_KP_4, {kScanLeft, K::keypad_digit, 4}},
    {SDL_SCANCODE_KP_5, {kScanKeypad5, K::keypad_digit, 5}},
    {SDL_SCANCODE_KP_6, {kScanRight, K::keypad_digit, 6}},
    {SDL_SCANCODE_KP_PLUS, {kScanKeypadPlus, K::keypad_symbol}},
    {SDL_SCANCODE_KP_1, {kScanEnd, K::keypad_digit, 1}},
    {SDL_SCANCODE_KP_2, {kScanDown, K::keypad_digit, 2}},
    {SDL_SCANCODE_KP_3, {kScanPageDown, K::keypad_digit, 3}},
    {SDL_SCANCODE_KP_0, {kScanInsert, K::keypad_digit, 0}},
    {SDL_SCANCODE_KP_PERIOD, {kScanDelete, K::keypad_digit}},
    {SDL_SCANCODE_NONUSBACKSLASH, {kScanIsoBackslash, K::character}},
    {SDL_SCANCODE_F11, {kScanF11, K::fixed}},
    {SDL_SCANCODE_F12, {kScanF12, K::fixed}},
    {SDL_SCANCODE_INTERNATIONAL1, {kScanRo, K::character}},
    // The grey keys of the enhanced keyboard.
    {SDL_SCANCODE_HOME, {kScanHome, K::grey}},
    {SDL_SCANCODE_UP, {kScanUp, K::grey}},
    {SDL_SCANCODE_PAGEUP, {kScanPageUp, K::grey}},
    {SDL_SCANCODE_LEFT, {kScanLeft, K::grey}},
    {SDL_SCANCODE_RIGHT, {kScanRight, K::grey}},
    {SDL_SCANCODE_END, {kScanEnd, K::grey}},
    {SDL_SCANCODE_DOWN, {kScanDown, K::grey}},
    {SDL_SCANCODE_PAGEDOWN, {kScanPageDown, K::grey}},
    {SDL_SCANCODE_INSERT, {kScanInsert, K::grey}},
    {SDL_SCANCODE_DELETE, {kScanDelete, K::grey}},
    {SDL_SCANCODE_KP_ENTER, {kScanEnter, K::grey}},
    {SDL_SCANCODE_KP_DIVIDE, {kScanSlash, K::grey}},
};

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

// num_lock comes straight from SDL's lock state; the other three use the helpers, so Alt Gr
// (KMOD_MODE) leaves alt false.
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
    // Only keycodes a to z give a letter; digits and every other keycode give 0. On a German
    // layout the key at the US Y place reports SDLK_z, so Ctrl there yields Ctrl+Z.
    return sym >= SDLK_a && sym <= SDLK_z ? static_cast<char32_t>(sym) : 0;
}

HostKey host_key_of(const SDL_Keysym& key) {
    // Either Enter with Alt but not Ctrl toggles fullscreen, and F5 with Ctrl but not Alt takes a
    // screenshot; with both Ctrl and Alt held, neither matches and the key goes on to the program.
    bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    if (enter && alt_held(key.mod) && !ctrl_held(key.mod)) return HostKey::toggle_fullscreen;
    if (key.scancode == SDL_SCANCODE_F5 && ctrl_held(key.mod) && !alt_held(key.mod)) {
        return HostKey::screenshot;
    }
    return HostKey::none;
}

}  // namespace

PcKey pc_key(SDL_Scancode scancode) {
    return pc_key_at(kKeys, scancode);
}

HostKey keyboard_key_down(KeyboardInput& input, const SDL_Keysym& key, bool repeat, std::vector<uint16_t>& words) {
    HostKey host_key = host_key_of(key);
    if (host_key != HostKey::none) {
        // Suppressing text keeps what the desktop types for the combination, such as a newline
        // after Alt+Enter, out of the program; a repeat returns none so the window's action runs
        // once per press.
        input.text_suppressed = true;
        return repeat ? HostKey::none : host_key;
    }
    const PcKey pc = pc_key(key.scancode);
    if (pc.kind == KeyKind::none) {
        // Only the first press of either Alt, not its repeats, is passed to the composer.
        if (key.scancode == SDL_SCANCODE_LALT || key.scancode == SDL_SCANCODE_RALT) {
            if (!repeat) alt_pressed(input.composer);
        } else if (!alt_held(key.mod) && !ctrl_held(key.mod) && key.sym >= 0x20 && !(key.sym & SDLK_SCANCODE_MASK)) {
            // A key the PC lacks that still types (some layouts' extra keys).
            input.character_scan_code = 0;
            // The scan code is reset to 0 and text is let through, so the character this key types
            // is stored with no physical key; a keycode with SDLK_SCANCODE_MASK set carries no
            // character.
            input.text_suppressed = false;
        }
        return HostKey::none;
    }
    // A character key without Ctrl or Alt stores what the text input types.
    const bool types = key_down_words(input.composer, pc, modifiers_of(key.mod), layout_letter(key.sym), words);
    // key_down_words returns true when the key's word must come from its text, which is then
    // awaited. When false, any word is already stored (Alt+a stores 1E00h), and the text the
    // desktop may still send is ignored.
    input.text_suppressed = !types;
    // Kept for keyboard_text: after Shift+2, a double quote arriving as text becomes 0322h, with
    // the scan code in the high byte and the character in the low byte.
    if (types) input.character_scan_code = pc.scan_code;
    return HostKey::none;
}

void keyboard_key_up(KeyboardInput& input, const SDL_Keysym& key, std::vector<uint16_t>& words) {
    bool alt_key = key.scancode == SDL_SCANCODE_LALT || key.scancode == SDL_SCANCODE_RALT;
    // Only the Alt keys matter on release: alt_released may append the character composed on the
    // keypad; Alt held over keypad 1, 3, 0 gives 0082h.
    if (alt_key) alt_released(input.composer, words);
}

void keyboard_text(KeyboardInput& input, const char* utf8, std::vector<uint16_t>& words) {
    // Text after a key down that already stored its word, or after a host key, is dropped whole.
    if (input.text_suppressed) return;
    std::string_view text(utf8);
    size_t pos = 0;
    while (pos < text.size()) {
        std::optional<char32_t> c = next_utf8(text, pos);
        if (!c) continue;
        // Each decoded character goes to character_word with the last character key's scan code;
        // in the tests a character outside the code page, such as the euro sign, adds no word.
        character_word(input.character_scan_code, *c, words);
    }
}
